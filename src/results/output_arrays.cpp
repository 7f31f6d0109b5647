/*
 * Defines the shared output work arrays and creates them all in one call. allocate_output_arrays
 * sizes them from MAXNB, MAXND and MAXIZ: one-entry name buffers, local discharge per subbasin and
 * step, monthly sums per subbasin, long-term sums per subbasin and five periods, and zone sums per
 * period 0..16, subbasin and zone. The flag every_array_allocated, set only after the last
 * allocation, makes later calls return at once and lets output_arrays_allocated report a complete
 * set.
 */
#include "results/output_arrays.hpp"

#include <new>

#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {
// False until every allocation has succeeded; nothing sets it back.
bool every_array_allocated = false;
}  // namespace

Array1<Text50> OUTTABLEFILE;
Array1<Text50> FILENAME;

Array2<float> QSIML_B;
Array2<float> QOBSL_B;

Array1<float> EZFL_T;
Array1<float> EZFL_T_SIM;

Array1<float> MONTGEB_B, MONPGEB_B, MONETP0GEB_B, MONETATGEB_B, MONQOBSGEB_B, MONQSIMGEB_B;
Array1<int> MONQOBS_NODATAFLAG;

Array2<float> QOBSGEB_S, QSIMGEB_S, AWHCAPGEB_S, BFGEB_S, BFALFGEB_S, BW0GEB_S, BW1GEB_S, BW2GEB_S,
    BW3GEB_S, BW4GEB_S, BWIGEB_S, CTAGEB_S, CTPGEB_S, DATANGEB_S, DATAPGEB_S, DATATGEB_S, DELTASGEB_S,
    ETAGGEB_S, ETAIGEB_S, ETASGEB_S, ETATGEB_S, ETP0GEB_S, ETPEGEB_S, ETPRGEB_S, MELTRGEB_S,
    MELTGEB_S, NGEB_S, PNETRAINGEB_S, PNETGEB_S, PRAINSOILGEB_S, PRAINGEB_S, PSNOWGEB_S, PGEB_S,
    QABGEB_S, QAB1GEB_S, QAB2GEB_S, QAB3GEB_S, QEX2GEB_S, QVS0GEB_S, QVS1GEB_S, QVS2GEB_S, SCOVGEB_S,
    SHGEB_S, SMELTGEB_S, SRHOGEB_S, SWWKLMAXGEB_S, SWWKLMINGEB_S, SWWGEB_S, MELTGLACGEB_S,
    ACCGLACGEB_S, TOTALSGEB_S, TSOILGEB_S, TGEB_S;
Array2<double> TDAYS_S;
Array2<double> TQOBS_S;

Array3<float> MAWHCAPZON_B, MBFZON_B, MBFALFZON_B, MBW0ZON_B, MBW1ZON_B, MBW2ZON_B, MBW3ZON_B,
    MBW4ZON_B, MBWIZON_B, MCTAZON_B, MCTPZON_B, MDATANZON_B, MDATAPZON_B, MDATATZON_B, MDELTASZON_B,
    METAGZON_B, METAIZON_B, METASZON_B, METATZON_B, METP0ZON_B, METPEZON_B, METPRZON_B, MMELTRZON_B,
    MMELTZON_B, MNZON_B, MPNETRAINZON_B, MPNETZON_B, MPRAINSOILZON_B, MPRAINZON_B, MPSNOWZON_B,
    MPZON_B, MQABZON_B, MQAB1ZON_B, MQAB2ZON_B, MQAB3ZON_B, MQAB4ZON_T, MQEX2ZON_B, MQVS0ZON_B,
    MQVS1ZON_B, MQVS2ZON_B, MSCOVZON_B, MSHZON_B, MSMELTZON_B, MSRHOZON_B, MSWWKLMAXZON_B,
    MSWWKLMINZON_B, MSWWZON_B, MTOTALSZON_B, MMELTGLACZON_B, MACCGLACZON_B, MTSOILZON_B, MTZON_B;

bool output_arrays_allocated() { return every_array_allocated; }

void allocate_output_arrays() {
    // A repeated call keeps the existing arrays and their contents.
    if (output_arrays_allocated()) return;
    try {
        // Subbasin bounds 1..MAXNB, shared by every array below.
        const Bounds nb{1, MAXNB};
        FILENAME.allocate(Bounds{1, 1});
        OUTTABLEFILE.allocate(Bounds{1, 1});

        // Subbasin by step: with 16 subbasins and 50000 steps that is 800000 floats, about 3.2 MB
        // per array with 4-byte floats.
        QSIML_B.allocate(nb, Bounds{1, MAXND});
        QOBSL_B.allocate(nb, Bounds{1, MAXND});
        EZFL_T.allocate(nb);
        EZFL_T_SIM.allocate(nb);

        for (Array1<float>* a :
             {&MONTGEB_B, &MONPGEB_B, &MONETP0GEB_B, &MONETATGEB_B, &MONQOBSGEB_B, &MONQSIMGEB_B})
            a->allocate(nb);
        MONQOBS_NODATAFLAG.allocate(nb);

        // Period 0 the whole year and 1..4 the four seasons.
        const Bounds periods{0, 4};
        for (Array2<float>* a :
             {&QOBSGEB_S, &QSIMGEB_S, &AWHCAPGEB_S, &BFGEB_S, &BFALFGEB_S, &BW0GEB_S, &BW1GEB_S,
              &BW2GEB_S, &BW3GEB_S, &BW4GEB_S, &BWIGEB_S, &CTAGEB_S, &CTPGEB_S, &DATANGEB_S,
              &DATAPGEB_S, &DATATGEB_S, &DELTASGEB_S, &ETAGGEB_S, &ETAIGEB_S, &ETASGEB_S, &ETATGEB_S,
              &ETP0GEB_S, &ETPEGEB_S, &ETPRGEB_S, &MELTRGEB_S, &MELTGEB_S, &NGEB_S, &PNETRAINGEB_S,
              &PNETGEB_S, &PRAINSOILGEB_S, &PRAINGEB_S, &PSNOWGEB_S, &PGEB_S, &QABGEB_S, &QAB1GEB_S,
              &QAB2GEB_S, &QAB3GEB_S, &QEX2GEB_S, &QVS0GEB_S, &QVS1GEB_S, &QVS2GEB_S, &SCOVGEB_S,
              &SHGEB_S, &SMELTGEB_S, &SRHOGEB_S, &SWWKLMAXGEB_S, &SWWKLMINGEB_S, &SWWGEB_S,
              &MELTGLACGEB_S, &ACCGLACGEB_S, &TOTALSGEB_S, &TSOILGEB_S, &TGEB_S})
            a->allocate(nb, periods);
        TDAYS_S.allocate(nb, periods);
        TQOBS_S.allocate(nb, periods);

        // Each zone array holds 17 periods by MAXNB subbasins by MAXIZ zones; with 16 and 1000
        // that is 272000 floats, about 1.1 MB with 4-byte floats, and about 57 MB for all 52
        // arrays.
        const Bounds zone_periods{0, 16}, zones{1, MAXIZ};
        for (Array3<float>* a :
             {&MAWHCAPZON_B, &MBFZON_B, &MBFALFZON_B, &MBW0ZON_B, &MBW1ZON_B, &MBW2ZON_B, &MBW3ZON_B,
              &MBW4ZON_B, &MBWIZON_B, &MCTAZON_B, &MCTPZON_B, &MDATANZON_B, &MDATAPZON_B,
              &MDATATZON_B, &MDELTASZON_B, &METAGZON_B, &METAIZON_B, &METASZON_B, &METATZON_B,
              &METP0ZON_B, &METPEZON_B, &METPRZON_B, &MMELTRZON_B, &MMELTZON_B, &MNZON_B,
              &MPNETRAINZON_B, &MPNETZON_B, &MPRAINSOILZON_B, &MPRAINZON_B, &MPSNOWZON_B, &MPZON_B,
              &MQABZON_B, &MQAB1ZON_B, &MQAB2ZON_B, &MQAB3ZON_B, &MQAB4ZON_T, &MQEX2ZON_B,
              &MQVS0ZON_B, &MQVS1ZON_B, &MQVS2ZON_B, &MSCOVZON_B, &MSHZON_B, &MSMELTZON_B,
              &MSRHOZON_B, &MSWWKLMAXZON_B, &MSWWKLMINZON_B, &MSWWZON_B, &MTOTALSZON_B,
              &MMELTGLACZON_B, &MACCGLACZON_B, &MTSOILZON_B, &MTZON_B})
            a->allocate(zone_periods, nb, zones);

        // Last, so that an interrupted allocation is not taken for a complete one.
        every_array_allocated = true;
    } catch (const std::bad_alloc&) {
        // A failure in any allocation lands here with the flag still false.
        stop_with_message("ERROR: not enough memory for the output work arrays");
    }
}

}  // namespace talven
