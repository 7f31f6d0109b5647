#pragma once
// Output work arrays shared by the step writers of every output level: local discharge, upstream
// areas, monthly sums, long-term period sums per subbasin and period sums per zone. They are
// created by allocate_output_arrays on the first call of any step writer, start at zero and are
// kept until the program ends; every writer zeroes the sums it accumulates at the start of its run.
#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// Creates every output work array below. Only the first call creates anything. Stops the program
// when memory runs out.
void allocate_output_arrays();

// True once allocate_output_arrays has created every array (an interrupted allocation is none).
bool output_arrays_allocated();

// ---- Name buffers of the full output level (1:1): the name of one file at a time ---------------
extern Array1<Text50> OUTTABLEFILE;  // the zone-mean table or zone snapshot file being written
extern Array1<Text50> FILENAME;      // the subbasin monitor file being opened

// ---- Local discharge (NB 1:16, ND 1:50000), m3/s ------------------------------------------------
// Outlet discharge of a simulated subbasin minus that of the subbasins draining directly into it.
// QOBSL_B holds -0.01 where the local observation is missing (own-area mode).
extern Array2<float> QSIML_B;
extern Array2<float> QOBSL_B;

// ---- Catchment areas (NB 1:16), km2, set at the first step of a run ------------------------------
extern Array1<float> EZFL_T;      // own area plus the catchments of all subbasins upstream
extern Array1<float> EZFL_T_SIM;  // the part of EZFL_T covered by simulated subbasins: own area
                                  // plus EZFL_T_SIM of the simulated subbasins draining directly in

// ---- Sums of the running month (NB 1:16) ---------------------------------------------------------
extern Array1<float> MONTGEB_B;     // temperature as read
extern Array1<float> MONPGEB_B;     // precipitation as read
extern Array1<float> MONETP0GEB_B;  // potential evapotranspiration
extern Array1<float> MONETATGEB_B;  // actual evapotranspiration
extern Array1<float> MONQOBSGEB_B;  // observed runoff depth
extern Array1<float> MONQSIMGEB_B;  // simulated runoff depth
extern Array1<int> MONQOBS_NODATAFLAG;  // 1 = a step of the month had no observed runoff depth

// ---- Long-term sums after the spin-up (NB 1:16, period 0:4) --------------------------------------
// Period 0 the whole year, 1 December-February, 2 March-May, 3 June-August, 4 September-November.
extern Array2<float> QOBSGEB_S, QSIMGEB_S, AWHCAPGEB_S, BFGEB_S, BFALFGEB_S, BW0GEB_S, BW1GEB_S,
    BW2GEB_S, BW3GEB_S, BW4GEB_S, BWIGEB_S, CTAGEB_S, CTPGEB_S, DATANGEB_S, DATAPGEB_S, DATATGEB_S,
    DELTASGEB_S, ETAGGEB_S, ETAIGEB_S, ETASGEB_S, ETATGEB_S, ETP0GEB_S, ETPEGEB_S, ETPRGEB_S,
    MELTRGEB_S, MELTGEB_S, NGEB_S, PNETRAINGEB_S, PNETGEB_S, PRAINSOILGEB_S, PRAINGEB_S, PSNOWGEB_S,
    PGEB_S, QABGEB_S, QAB1GEB_S, QAB2GEB_S, QAB3GEB_S, QEX2GEB_S, QVS0GEB_S, QVS1GEB_S, QVS2GEB_S,
    SCOVGEB_S, SHGEB_S, SMELTGEB_S, SRHOGEB_S, SWWKLMAXGEB_S, SWWKLMINGEB_S, SWWGEB_S,
    MELTGLACGEB_S, ACCGLACGEB_S, TOTALSGEB_S, TSOILGEB_S, TGEB_S;
extern Array2<double> TDAYS_S;  // hours counted
extern Array2<double> TQOBS_S;  // hours counted with an observation

// ---- Zone period sums after the spin-up (period 0:16, NB 1:16, IZ 1:1000) ------------------------
// Period 0 the whole year, 1-12 the months, 13-16 the seasons as above.
extern Array3<float> MAWHCAPZON_B, MBFZON_B, MBFALFZON_B, MBW0ZON_B, MBW1ZON_B, MBW2ZON_B,
    MBW3ZON_B, MBW4ZON_B, MBWIZON_B, MCTAZON_B, MCTPZON_B, MDATANZON_B, MDATAPZON_B, MDATATZON_B,
    MDELTASZON_B, METAGZON_B, METAIZON_B, METASZON_B, METATZON_B, METP0ZON_B, METPEZON_B,
    METPRZON_B, MMELTRZON_B, MMELTZON_B, MNZON_B, MPNETRAINZON_B, MPNETZON_B, MPRAINSOILZON_B,
    MPRAINZON_B, MPSNOWZON_B, MPZON_B, MQABZON_B, MQAB1ZON_B, MQAB2ZON_B, MQAB3ZON_B, MQAB4ZON_T,
    MQEX2ZON_B, MQVS0ZON_B, MQVS1ZON_B, MQVS2ZON_B, MSCOVZON_B, MSHZON_B, MSMELTZON_B, MSRHOZON_B,
    MSWWKLMAXZON_B, MSWWKLMINZON_B, MSWWZON_B, MTOTALSZON_B, MMELTGLACZON_B, MACCGLACZON_B,
    MTSOILZON_B, MTZON_B;

}  // namespace talven
