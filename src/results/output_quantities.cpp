/*
 * Maps each quantity number to its descriptor through a fixed table and defines the quantity lists
 * of the output levels. TABLE is indexed directly by the qty numbers of the header, so its rows
 * must stay in exactly that order: row 48 must be GLACMELT because qty::GLACMELT is 48, and
 * inserting a row without renumbering shifts every later quantity onto the wrong arrays. Each row
 * holds addresses of the global zone, long-term and period-sum arrays, which the step writers read
 * and update through quantity(). The level lists and ALL_QUANTITIES are plain number lists that
 * callers pass to the aggregation, which looks each number up in TABLE.
 */
#include "results/output_quantities.hpp"

#include "control/model_data.hpp"
#include "results/output_arrays.hpp"

namespace talven {

namespace {

// Entry 0 is a placeholder so that quantity numbers index the table directly.
const std::array<QuantityDescriptor, QUANTITY_COUNT + 1> TABLE{{
        {"", "", nullptr, nullptr, nullptr, QuantityKind::Total},
        {"AWHCAP", "AWHCAPGEB_B", &AWHCAPZON_B, &AWHCAPGEB_S, &MAWHCAPZON_B, QuantityKind::Mean},
        {"BF", "BFGEB_B", &BFZON_B, &BFGEB_S, &MBFZON_B, QuantityKind::Mean},
        {"BFALF", "BFALFGEB_B", &BFALFZON_B, &BFALFGEB_S, &MBFALFZON_B, QuantityKind::Mean},
        {"BW0", "BW0GEB_B", &BW0ZON_B, &BW0GEB_S, &MBW0ZON_B, QuantityKind::Mean},
        {"BW1", "BW1GEB_B", &BW1ZON_B, &BW1GEB_S, &MBW1ZON_B, QuantityKind::Mean},
        {"BW2", "BW2GEB_B", &BW2ZON_B, &BW2GEB_S, &MBW2ZON_B, QuantityKind::Mean},
        {"BW3", "BW3GEB_B", &BW3ZON_B, &BW3GEB_S, &MBW3ZON_B, QuantityKind::Mean},
        {"BW4", "BW4GEB_B", &BW4ZON_B, &BW4GEB_S, &MBW4ZON_B, QuantityKind::Mean},
        {"BWI", "BWIGEB_B", &BWIZON_B, &BWIGEB_S, &MBWIZON_B, QuantityKind::Mean},
        {"CTA", "CTAGEB_B", &CTAZON_B, &CTAGEB_S, &MCTAZON_B, QuantityKind::Mean},
        {"CTP", "CTPGEB_B", &CTPZON_B, &CTPGEB_S, &MCTPZON_B, QuantityKind::Mean},
        {"DATAN", "DATANGEB_B", &DATANZON_B, &DATANGEB_S, &MDATANZON_B, QuantityKind::Total},
        {"DATAP", "DATAPGEB_B", &DATAPZON_B, &DATAPGEB_S, &MDATAPZON_B, QuantityKind::Total},
        {"DATAT", "DATATGEB_B", &DATATZON_B, &DATATGEB_S, &MDATATZON_B, QuantityKind::Mean},
        {"DELTAS", "DELTASGEB_B", &DELTASZON_B, &DELTASGEB_S, &MDELTASZON_B, QuantityKind::Total},
        {"ETAG", "ETAGGEB_B", &ETAGZON_B, &ETAGGEB_S, &METAGZON_B, QuantityKind::Total},
        {"ETAI", "ETAIGEB_B", &ETAIZON_B, &ETAIGEB_S, &METAIZON_B, QuantityKind::Total},
        {"ETAS", "ETASGEB_B", &ETASZON_B, &ETASGEB_S, &METASZON_B, QuantityKind::Total},
        {"ETAT", "ETATGEB_B", &ETATZON_B, &ETATGEB_S, &METATZON_B, QuantityKind::Total},
        {"ETP0", "ETP0GEB_B", &ETP0ZON_B, &ETP0GEB_S, &METP0ZON_B, QuantityKind::Total},
        {"ETPE", "ETPEGEB_B", &ETPEZON_B, &ETPEGEB_S, &METPEZON_B, QuantityKind::Total},
        {"ETPR", "ETPRGEB_B", &ETPRZON_B, &ETPRGEB_S, &METPRZON_B, QuantityKind::Total},
        {"MELTR", "MELTRGEB_B", &MELTRZON_B, &MELTRGEB_S, &MMELTRZON_B, QuantityKind::Mean},
        {"MELT", "MELTGEB_B", &MELTZON_B, &MELTGEB_S, &MMELTZON_B, QuantityKind::Total},
        {"N", "NGEB_B", &NZON_B, &NGEB_S, &MNZON_B, QuantityKind::Total},
        {"PNETRAIN", "PNETRAINGEB_B", &PNETRAINZON_B, &PNETRAINGEB_S, &MPNETRAINZON_B, QuantityKind::Total},
        {"PNET", "PNETGEB_B", &PNETZON_B, &PNETGEB_S, &MPNETZON_B, QuantityKind::Total},
        {"PRAINSOIL", "PRAINSOILGEB_B", &PRAINSOILZON_B, &PRAINSOILGEB_S, &MPRAINSOILZON_B, QuantityKind::Total},
        {"PRAIN", "PRAINGEB_B", &PRAINZON_B, &PRAINGEB_S, &MPRAINZON_B, QuantityKind::Total},
        {"PSNOW", "PSNOWGEB_B", &PSNOWZON_B, &PSNOWGEB_S, &MPSNOWZON_B, QuantityKind::Total},
        {"P", "PGEB_B", &PZON_B, &PGEB_S, &MPZON_B, QuantityKind::Total},
        {"QAB", "QABGEB_B", &QABZON_B, &QABGEB_S, &MQABZON_B, QuantityKind::Total},
        {"QAB1", "QAB1GEB_B", &QAB1ZON_B, &QAB1GEB_S, &MQAB1ZON_B, QuantityKind::Total},
        {"QAB2", "QAB2GEB_B", &QAB2ZON_B, &QAB2GEB_S, &MQAB2ZON_B, QuantityKind::Total},
        {"QAB3", "QAB3GEB_B", &QAB3ZON_B, &QAB3GEB_S, &MQAB3ZON_B, QuantityKind::Total},
        {"QEX2", "QEX2GEB_B", &QEX2ZON_B, &QEX2GEB_S, &MQEX2ZON_B, QuantityKind::Total},
        {"QVS0", "QVS0GEB_B", &QVS0ZON_B, &QVS0GEB_S, &MQVS0ZON_B, QuantityKind::Total},
        {"QVS1", "QVS1GEB_B", &QVS1ZON_B, &QVS1GEB_S, &MQVS1ZON_B, QuantityKind::Total},
        {"QVS2", "QVS2GEB_B", &QVS2ZON_B, &QVS2GEB_S, &MQVS2ZON_B, QuantityKind::Total},
        {"SCOV", "SCOVGEB_B", &SCOVZON_B, &SCOVGEB_S, &MSCOVZON_B, QuantityKind::Mean},
        {"SH", "SHGEB_B", &SHZON_B, &SHGEB_S, &MSHZON_B, QuantityKind::Mean},
        {"SMELT", "SMELTGEB_B", &SMELTZON_B, &SMELTGEB_S, &MSMELTZON_B, QuantityKind::Total},
        {"SRHO", "SRHOGEB_B", &SRHOZON_B, &SRHOGEB_S, &MSRHOZON_B, QuantityKind::Mean},
        {"SWWKLMAX", "SWWKLMAXGEB_B", &SWWKLMAXZON_B, &SWWKLMAXGEB_S, &MSWWKLMAXZON_B, QuantityKind::Mean},
        {"SWWKLMIN", "SWWKLMINGEB_B", &SWWKLMINZON_B, &SWWKLMINGEB_S, &MSWWKLMINZON_B, QuantityKind::Mean},
        {"SWW", "SWWGEB_B", &SWWZON_B, &SWWGEB_S, &MSWWZON_B, QuantityKind::Mean},
        {"TOTALS", "TOTALSGEB_B", &TOTALSZON_B, &TOTALSGEB_S, &MTOTALSZON_B, QuantityKind::Mean},
        {"GLACMELT", "MELTGLACGEB_B", &MELTGLAC_B, &MELTGLACGEB_S, &MMELTGLACZON_B, QuantityKind::Mean},
        {"GLACACC", "ACCGLACGEB_B", &ACCGLAC_B, &ACCGLACGEB_S, &MACCGLACZON_B, QuantityKind::Mean},
        {"TSOIL", "TSOILGEB_B", &TSOILZON_B, &TSOILGEB_S, &MTSOILZON_B, QuantityKind::Mean},
        {"T", "TGEB_B", &TZON_B, &TGEB_S, &MTZON_B, QuantityKind::Mean},
}};

}  // namespace

// Plain array indexing: q = qty::BW0 = 4 returns TABLE[4], the BW0 row with zone source &BW0ZON_B.
// The caller keeps q in 1..QUANTITY_COUNT; q = 0 yields the placeholder, whose three pointers are
// null.
const QuantityDescriptor& quantity(int q) { return TABLE[static_cast<std::size_t>(q)]; }

// Kept in increasing quantity number. The list holds P, ETAT and QAB, which update_hydro_year_sums
// reads for its sums, and T, BW0, QAB1 to QAB3, BW3, SWW, PRAIN and PSNOW, which
// write_series_of_step hands on; a quantity left out gets no area mean at this level.
const std::array<int, 12> LEVEL1_QUANTITIES{qty::BW0,  qty::BW3,  qty::ETAT, qty::PRAIN,
                                            qty::PSNOW, qty::P,    qty::QAB,  qty::QAB1,
                                            qty::QAB2, qty::QAB3, qty::SWW,  qty::T};

// Holds all 12 level-1 numbers plus DATAP, DATAT, ETP0, GLACMELT and GLACACC, in table order; the
// array size must equal the count of initializers, 17, or the trailing entries become 0, the
// placeholder.
const std::array<int, 17> LEVEL2_QUANTITIES{qty::BW0,   qty::BW3,      qty::DATAP,   qty::DATAT,
                                            qty::ETAT,  qty::ETP0,     qty::PRAIN,   qty::PSNOW,
                                            qty::P,     qty::QAB,      qty::QAB1,    qty::QAB2,
                                            qty::QAB3,  qty::SWW,      qty::GLACMELT, qty::GLACACC,
                                            qty::T};

// Built once by an immediately invoked lambda during static initialization: slot k holds k + 1, so
// all[0] = 1 and all[50] = 51, covering every row except the placeholder.
const std::array<int, QUANTITY_COUNT> ALL_QUANTITIES = [] {
    std::array<int, QUANTITY_COUNT> all{};
    for (int q = 1; q <= QUANTITY_COUNT; ++q) all[static_cast<std::size_t>(q - 1)] = q;
    return all;
}();

}  // namespace talven
