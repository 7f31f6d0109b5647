/*
 * Holds the model's global data: arrays per subbasin and zone, the time axis, discharge series,
 * run settings and counters. The small subbasin and zone vectors are built during static
 * initialisation, so they hold their starting values before main runs. The large arrays stay
 * unallocated until allocate_model_arrays gives them their fixed capacities. P_USED and P_START
 * are sized later by allocate_element_tables from NB_COUNT and IZONE_B, so that call belongs after
 * those are set. A failed allocation in either routine stops the program with its own message
 * rather than the generic out-of-memory line.
 */
#include "control/model_data.hpp"

#include <initializer_list>
#include <new>

#include "control/stop.hpp"

namespace talven {

namespace {

// A small vector that exists from program start, every entry v.
template <class T>
Array1<T> vector_of(int lo, int hi, T v = T{}) {
    // The constructor already zeroes every element, so the fill only changes something when v is
    // not zero (ADVCRP_B starts at 10.0).
    Array1<T> a(Bounds{lo, hi});
    a.fill(v);
    return a;
}

// Every zone grid uses these bounds, whatever the basin holds. Subbasins that a basin does not use
// stay untouched zero pages, because the last index, the zone, runs fastest.
constexpr Bounds kNB{1, MAXNB};
constexpr Bounds kIZ{1, MAXIZ};

template <class T>
void allocate_zone_grid(std::initializer_list<Array2<T>*> arrays) {
    // allocate first releases any storage the array already held, so each listed array ends up
    // empty of old data and all zero.
    for (Array2<T>* a : arrays) a->allocate(kNB, kIZ);
}

}  // namespace

// Zone description and links
Array2<int> NZ_B, NC_B, SOILTYPE_B, WATERBODY_B, TONB_B, TOIZ_B, TONB_DIV_B, TOIZ_DIV_B, IZ_Q, IZQ_B,
    IZ_Q_DIV, IZQ_B_DIV, FACC_T, FDIST_T;

// Initial zone states
Array2<float> BW0INI_B, BW1INI_B, BW2INI_B, BW3INI_B, BW4INI_B, KSWINI_B, KSHINI_B, KMELTRINI_B,
    TSOILINI_B, GLAC_INI_B;

// Monthly zone parameters
Array3<float> PCOR_B, TCOR_B, TMMON_B, INTMAX_C, ETVEGCOR_C, ETSYSCOR_B, DAYSWET_B, DAYSDRY_B;

// Forcing of the current step
Array2<float> DATAPZON_B, DATATZON_B, DATAEZON_B, DATANZON_B;

// Zone states and fluxes
Array2<float> TZON_B, PZON_B, NZON_B, PSNOWZON_B, PRAINZON_B;
Array2<float> ETP0ZON_B, ETPEZON_B, ETPRZON_B;
Array2<float> BWIZON_B, ETAIZON_B, PNETZON_B, PNETRAINZON_B;
Array2<float> SWWZON_B, SHZON_B, SRHOZON_B, SCOVZON_B, MELTZON_B, SMELTZON_B, MELTRZON_B,
    PRAINSOILZON_B, ETASZON_B, AWHCAPZON_B, CTPZON_B, CTAZON_B, REDMELT, SWWKLMINZON_B, SWWKLMAXZON_B,
    SWWTRANS_B, SHTRANS_B, SRHOTRANS_B, TSOILZON_B;
Array2<float> ACCGLAC_B, MELTGLAC_B, BWLRGLAC_B;
Array2<float> BW0ZON_B, BFZON_B, BFALFZON_B, QVS0ZON_B, ETAGZON_B, ETATZON_B, KEEPSCOVZON_B;
Array2<float> BW1ZON_B, QAB1ZON_B, QVS1ZON_B, BW2ZON_B, QAB2ZON_B, QEX2ZON_B, QVS2ZON_B, BW3ZON_B,
    QAB3ZON_B;
Array2<float> QABZON_B, TOTALSZON_B, DELTASZON_B;

// Snow classes
Array3<float> KSWIN_B, KSHIN_B, KSRHOIN_B, KMELTRIN_B, KSWUMIN_B, KSWUMIN_TRANS;

// Time axis
Array1<int> NYEAR, NMONTH, NDAY, NHOUR, NMINUTE, JDAY;
// Like the other step arrays, RDT gets one entry per possible step, 1..MAXND, in
// allocate_model_arrays.
Array1<float> RDT;

// Discharge series and stored snow depth
Array2<float> QOBS_T, QSIM_T, QSIMINFLOW, QADDINFLOW, SHGEB_STORE;

// Zone-value records
Array1<float> PRECIP_READZV, TEMP_READZV, ETP_READZV, READDATA_RZV;

// Parameter selection of the calibration
Array4<int> P_USED;
Array4<float> P_START;

// Routing of the current step
Array2<float> BW4ZON_B, QAB4ZON_T, QZU4ZON_T, QZU4ZONSTART_T, QZU4ZONEND_T, QABOLD;
Array1<float> QDIV_T_N;

// Further observation storage
Array3<float> DATATVAR1_B, DATATVAR2_B;

// Subbasin vectors: they exist from program start
Array1<int> BASIN_SIM = vector_of<int>(1, MAXNB);
Array1<int> IZONE_B = vector_of<int>(1, MAXNB);
Array1<float> EZFL_B = vector_of<float>(1, MAXNB);
Array1<int> LINK_TO = vector_of<int>(1, MAXNB);
Array1<float> DFGEB_B = vector_of<float>(1, MAXNB);
Array1<float> DFGEB_T = vector_of<float>(1, MAXNB);
Array1<float> ADVCRP_B = vector_of<float>(1, MAXNB, 10.0f);
Array1<int> NB_TRANS = vector_of<int>(1, MAXNB);
Array1<int> TONZ_QSIM = vector_of<int>(1, MAXNB);
Array1<int> TONB_QADD = vector_of<int>(1, MAXNB);
Array1<int> TONZ_QADD = vector_of<int>(1, MAXNB);

// Flat zone list and parameter-file column names
Array1<int> NB_NZ = vector_of<int>(1, MAXZONE);
Array1<int> IZ_NZ = vector_of<int>(1, MAXZONE);
// Unlike the numeric vectors, these are value-initialised rather than taken from zero pages
// whenever FixedText<16> is not a trivial type.
Array1<FixedText<16>> COLUMN_NAMES = vector_of<FixedText<16>>(1, PARAM_COLUMNS);

// Run settings
Text50 PROJECTINFO, DATAFILE, PARAFILE, RUNOFFFILE, STATSFILE, OPTFILE, ADDFLUXFILE;
Text100 ZONES_FILE{"zones_for_cells.txt"};
int RASTER_FLAG = 1;
int IKL = 0, NCLASS = 0, OUTPUTTYPE = 0, SPINUP = 0, SC_FLAG = 0, OUTCONTROL = 0, ADDFLUXCONT = 0;
int START_YEAR = 0, START_MONTH = 0, START_DAY = 0, START_HOUR = 0, START_MINUTE = 0;
int END_YEAR = 0, END_MONTH = 0, END_DAY = 0, END_HOUR = 0, END_MINUTE = 0;
Text50 PRECFILE, TEMPFILE, ETPFILE;
int ETPCONTROL = 0;
int ASCIIorBIN = 0;

// Dialogue results, counts and run state
int ERROR_NUMBER = 0;
Array1<int> DATE_VALUES = vector_of<int>(1, 8);
int RUN_MODE = 0;
int STATE_SOURCE = 0;
int QSIM_FLAG = 0;
int TMMON_SOURCE = 0;
int NB_COUNT = 0;
int ZONE_COUNT = 0;
int IDAY = 0;
int ND_START = 1;
// The largest int value, kept until a run sets its own end step.
int ND_END = 2147483647;

// The flag is set before any allocation, so every later call returns at once, even one made after
// an allocation failed.
void allocate_model_arrays() {
    static bool done = false;
    if (done) return;
    done = true;
    try {
        // Each allocate can throw std::bad_alloc from its storage request. The catch below turns
        // that into a stop naming the model arrays.
        allocate_zone_grid<int>({&NZ_B, &NC_B, &SOILTYPE_B, &WATERBODY_B, &TONB_B, &TOIZ_B, &TONB_DIV_B,
                                 &TOIZ_DIV_B, &IZ_Q, &IZQ_B, &IZ_Q_DIV, &IZQ_B_DIV, &FACC_T, &FDIST_T});
        allocate_zone_grid<float>({&BW0INI_B, &BW1INI_B, &BW2INI_B, &BW3INI_B, &BW4INI_B, &KSWINI_B,
                                   &KSHINI_B, &KMELTRINI_B, &TSOILINI_B, &GLAC_INI_B});
        for (Array3<float>* a : {&PCOR_B, &TCOR_B, &TMMON_B, &INTMAX_C, &ETVEGCOR_C, &ETSYSCOR_B,
                                 &DAYSWET_B, &DAYSDRY_B})
            a->allocate(kNB, kIZ, Bounds{1, MAXMONTH});
        allocate_zone_grid<float>({&DATAPZON_B, &DATATZON_B, &DATAEZON_B, &DATANZON_B});
        allocate_zone_grid<float>({&TZON_B,        &PZON_B,        &NZON_B,         &PSNOWZON_B,
                                   &PRAINZON_B,    &ETP0ZON_B,     &ETPEZON_B,      &ETPRZON_B,
                                   &BWIZON_B,      &ETAIZON_B,     &PNETZON_B,      &PNETRAINZON_B,
                                   &SWWZON_B,      &SHZON_B,       &SRHOZON_B,      &SCOVZON_B,
                                   &MELTZON_B,     &SMELTZON_B,    &MELTRZON_B,     &PRAINSOILZON_B,
                                   &ETASZON_B,     &AWHCAPZON_B,   &CTPZON_B,       &CTAZON_B,
                                   &REDMELT,       &SWWKLMINZON_B, &SWWKLMAXZON_B,  &SWWTRANS_B,
                                   &SHTRANS_B,     &SRHOTRANS_B,   &TSOILZON_B,     &ACCGLAC_B,
                                   &MELTGLAC_B,    &BWLRGLAC_B,    &BW0ZON_B,       &BFZON_B,
                                   &BFALFZON_B,    &QVS0ZON_B,     &ETAGZON_B,      &ETATZON_B,
                                   &KEEPSCOVZON_B, &BW1ZON_B,      &QAB1ZON_B,      &QVS1ZON_B,
                                   &BW2ZON_B,      &QAB2ZON_B,     &QEX2ZON_B,      &QVS2ZON_B,
                                   &BW3ZON_B,      &QAB3ZON_B,     &QABZON_B,       &TOTALSZON_B,
                                   &DELTASZON_B});
        for (Array3<float>* a : {&KSWIN_B, &KSHIN_B, &KSRHOIN_B, &KMELTRIN_B, &KSWUMIN_B, &KSWUMIN_TRANS})
            a->allocate(kNB, kIZ, Bounds{1, MAXKL});

        // The time axis, the discharge series and the stored snow depth share this step capacity.
        // The snow depth has one more row than the subbasins, 1..MAXNB+1.
        const Bounds steps{1, MAXND};
        for (Array1<int>* a : {&NYEAR, &NMONTH, &NDAY, &NHOUR, &NMINUTE, &JDAY}) a->allocate(steps);
        RDT.allocate(steps);
        for (Array2<float>* a : {&QOBS_T, &QSIM_T, &QSIMINFLOW, &QADDINFLOW}) a->allocate(kNB, steps);
        SHGEB_STORE.allocate(Bounds{1, MAXNB + 1}, steps);

        for (Array1<float>* a : {&PRECIP_READZV, &TEMP_READZV, &ETP_READZV}) a->allocate(Bounds{1, MAXREADZV});
        READDATA_RZV.allocate(Bounds{1, MAXZONE});

        // These routing arrays are indexed by subbasin and then by an entry up to MAXZONE, not up
        // to MAXIZ like the zone grids.
        for (Array2<float>* a : {&BW4ZON_B, &QAB4ZON_T, &QZU4ZON_T, &QZU4ZONSTART_T, &QZU4ZONEND_T, &QABOLD})
            a->allocate(kNB, Bounds{1, MAXZONE});
        QDIV_T_N.allocate(Bounds{1, MAXZONE});

        for (Array3<float>* a : {&DATATVAR1_B, &DATATVAR2_B}) a->allocate(kNB, Bounds{1, 7}, steps);
    } catch (const std::bad_alloc&) {
        stop_with_message("ERROR: not enough memory for the model arrays");
    }
}

// Sizes the parameter-selection tables to the basin read rather than to fixed capacity. Calling it
// again reallocates both tables with the current counts and resets them to zero.
void allocate_element_tables() {
    int most_zones = 0;
    // Reads IZONE_B(1..NB_COUNT), so NB_COUNT must not exceed MAXNB. For example, IZONE_B = 4, 7,
    // 2 with NB_COUNT = 3 gives most_zones = 7.
    for (int NB = 1; NB <= NB_COUNT; ++NB) most_zones = IZONE_B(NB) > most_zones ? IZONE_B(NB) : most_zones;
    // Zones and months count from 0, so 7 zones give 8 entries (0..7). A count of 0 subbasins
    // still yields the single subbasin 1..1.
    const Bounds params{1, MAXPARAM}, subbasins{1, NB_COUNT > 1 ? NB_COUNT : 1}, zones0{0, most_zones},
        months0{0, MAXMONTH};
    try {
        P_USED.allocate(params, subbasins, zones0, months0);
        P_START.allocate(params, subbasins, zones0, months0);
    } catch (const std::bad_alloc&) {
        stop_with_message("ERROR: not enough memory for the model arrays");
    }
}

}  // namespace talven
