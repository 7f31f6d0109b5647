#pragma once
// Program-wide model data: the capacities of the model, the arrays that every subsystem reads
// and writes by index, and the run settings and basin counts. Every array is created once with
// fixed extents (allocate_model_arrays, or at program start for the small vectors) and is never
// moved, resized or released; every element starts at zero unless a start value is given here.
//
// Index names: NB subbasin, IZ zone within its subbasin, NZ global zone number, k position in
// the flat zone list, q rank in a routing order, ND time step, NM month, I optimized parameter.
#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// ---- Capacities -------------------------------------------------------------------------------
inline constexpr int MAXNB = 16;        // subbasins, NB 1..16
inline constexpr int MAXIZ = 1000;      // zones per subbasin, IZ 1..1000
inline constexpr int MAXZONE = 5050;    // vectors by global zone number and the flat zone list, 1..5050
inline constexpr int MAX_ZONE_COUNT = MAXZONE - 1;  // zones of a basin (ZONE_COUNT, NZ), 1..5049
inline constexpr int MAXREADZV = 5060;  // entries of one record of a zone-value file
inline constexpr int MAXND = 50000;     // time steps of the simulation period
inline constexpr int MAXKL = 11;        // snow-class slots (classes 1..IKL in use, IKL <= 10)
inline constexpr int MAXPARAM = 58;     // parameters optimized at a time
inline constexpr int MAXMONTH = 12;     // months, NM 1..12
inline constexpr int PARAM_COLUMNS = 169;  // columns of a parameter-file row

// ---- Creation ---------------------------------------------------------------------------------
// Creates every large model array with all elements zero. Only the first call creates anything;
// later calls return at once. Stops the program when the memory cannot be obtained. The arrays
// start as zero pages of the system: what a basin never writes takes no memory.
void allocate_model_arrays();
// Creates the calibration's element tables P_USED and P_START, all zero, for the subbasins
// 1:NB_COUNT and zones 0:(most zones of a subbasin) of the basin read; called when a calibration
// starts (a single run never has them). Stops the program when the memory cannot be obtained.
void allocate_element_tables();

// ---- Zone description and links (NB 1:16, IZ 1:1000; IZ_Q, IZ_Q_DIV by rank q 1:1000) --------
extern Array2<int> NZ_B;         // global zone number of zone (NB, IZ); 0 = no such zone
extern Array2<int> NC_B;         // land class; 8 = glacier
extern Array2<int> SOILTYPE_B;   // soil type
extern Array2<int> WATERBODY_B;  // 1 = the zone is a water body
extern Array2<int> TONB_B;       // subbasin receiving the routed outflow; 0 = basin outlet
extern Array2<int> TOIZ_B;       // zone receiving the routed outflow; 0 = basin outlet
extern Array2<int> TONB_DIV_B;   // subbasin receiving the diversion; 0 = none
extern Array2<int> TOIZ_DIV_B;   // zone receiving the diversion; 0 = none
extern Array2<int> IZ_Q;         // zone routed q-th in its subbasin (upstream first)
extern Array2<int> IZQ_B;        // routing rank of a zone (inverse of IZ_Q)
extern Array2<int> IZ_Q_DIV;     // zone taken q-th in the diversion network
extern Array2<int> IZQ_B_DIV;    // rank of a zone in the diversion network
extern Array2<int> FACC_T;       // flow accumulation: zones draining through the zone, itself included
extern Array2<int> FDIST_T;      // flow distance: zones on the path to the basin outlet, both ends

// ---- Initial zone states (NB 1:16, IZ 1:1000) --------------------------------------------------
extern Array2<float> BW0INI_B;     // relative soil moisture
extern Array2<float> BW1INI_B;     // upper runoff reservoir
extern Array2<float> BW2INI_B;     // interflow reservoir
extern Array2<float> BW3INI_B;     // base-flow reservoir
extern Array2<float> BW4INI_B;     // routing reservoir
extern Array2<float> KSWINI_B;     // snow water equivalent of every snow class
extern Array2<float> KSHINI_B;     // snow depth of every snow class
extern Array2<float> KMELTRINI_B;  // liquid water (or cold content) of every snow class
extern Array2<float> TSOILINI_B;   // soil temperature
extern Array2<float> GLAC_INI_B;   // firn and ice accumulation of a glacier zone

// ---- Monthly zone parameters (NB 1:16, IZ 1:1000, NM 1:12) -------------------------------------
extern Array3<float> PCOR_B;      // precipitation correction factor
extern Array3<float> TCOR_B;      // temperature correction
extern Array3<float> TMMON_B;     // mean temperature of the month
extern Array3<float> INTMAX_C;    // largest interception storage
extern Array3<float> ETVEGCOR_C;  // vegetation correction of evapotranspiration
extern Array3<float> ETSYSCOR_B;  // systematic correction of potential evapotranspiration
extern Array3<float> DAYSWET_B;   // wet days of the month
extern Array3<float> DAYSDRY_B;   // dry days of the month

// ---- Forcing of the current step (NB 1:16, IZ 1:1000) ------------------------------------------
extern Array2<float> DATAPZON_B;  // zone precipitation as read
extern Array2<float> DATATZON_B;  // zone temperature as read
extern Array2<float> DATAEZON_B;  // zone potential evapotranspiration as read
extern Array2<float> DATANZON_B;  // observed new snow; never filled, stays 0.0

// ---- Zone states and fluxes of the current step (NB 1:16, IZ 1:1000) ---------------------------
// zone forcing
extern Array2<float> TZON_B;      // corrected temperature
extern Array2<float> PZON_B;      // corrected precipitation
extern Array2<float> NZON_B;      // new snow
extern Array2<float> PSNOWZON_B;  // snow part of the precipitation
extern Array2<float> PRAINZON_B;  // rain part of the precipitation
// potential evapotranspiration
extern Array2<float> ETP0ZON_B;  // after the systematic correction
extern Array2<float> ETPEZON_B;  // after the wet-day and slope corrections
extern Array2<float> ETPRZON_B;  // demand not yet satisfied
// interception
extern Array2<float> BWIZON_B;       // interception storage
extern Array2<float> ETAIZON_B;      // evaporation from interception
extern Array2<float> PNETZON_B;      // net precipitation below the canopy
extern Array2<float> PNETRAINZON_B;  // net rain below the canopy
// snow
extern Array2<float> SWWZON_B;        // snow water equivalent
extern Array2<float> SHZON_B;         // snow depth
extern Array2<float> SRHOZON_B;       // snow density
extern Array2<float> SCOVZON_B;       // snow-covered share
extern Array2<float> MELTZON_B;       // water leaving the snow pack
extern Array2<float> SMELTZON_B;      // melt of the snow alone
extern Array2<float> MELTRZON_B;      // refrozen or retained water of the pack
extern Array2<float> PRAINSOILZON_B;  // rain reaching the soil directly
extern Array2<float> ETASZON_B;       // evaporation from snow
extern Array2<float> AWHCAPZON_B;     // actual water-holding capacity of the pack
extern Array2<float> CTPZON_B;        // seasonal melt factor
extern Array2<float> CTAZON_B;        // actual melt factor
extern Array2<float> REDMELT;         // melt reduction after snowfall (1.0 = none)
extern Array2<float> SWWKLMINZON_B;   // water equivalent of the first snow class
extern Array2<float> SWWKLMAXZON_B;   // water equivalent of the last snow class
extern Array2<float> SWWTRANS_B;      // water equivalent moved in at the end of the hydrological year
extern Array2<float> SHTRANS_B;       // snow depth moved in
extern Array2<float> SRHOTRANS_B;     // snow density moved in
extern Array2<float> TSOILZON_B;      // soil temperature
// glacier
extern Array2<float> ACCGLAC_B;   // firn and ice accumulation
extern Array2<float> MELTGLAC_B;  // glacier melt leaving the melt-water reservoir
extern Array2<float> BWLRGLAC_B;  // storage of the melt-water reservoir
// soil
extern Array2<float> BW0ZON_B;       // soil moisture storage
extern Array2<float> BFZON_B;        // relative soil moisture
extern Array2<float> BFALFZON_B;     // second soil-moisture indicator
extern Array2<float> QVS0ZON_B;      // recharge into the upper runoff reservoir
extern Array2<float> ETAGZON_B;      // actual evapotranspiration from the soil
extern Array2<float> ETATZON_B;      // total actual evapotranspiration
extern Array2<float> KEEPSCOVZON_B;  // snow-covered share of the previous step
// runoff reservoirs
extern Array2<float> BW1ZON_B;   // upper (fast-runoff) reservoir
extern Array2<float> QAB1ZON_B;  // fast runoff
extern Array2<float> QVS1ZON_B;  // percolation into the interflow reservoir
extern Array2<float> BW2ZON_B;   // interflow reservoir
extern Array2<float> QAB2ZON_B;  // interflow
extern Array2<float> QEX2ZON_B;  // excess outflow of the interflow reservoir
extern Array2<float> QVS2ZON_B;  // percolation into the base-flow reservoir
extern Array2<float> BW3ZON_B;   // base-flow reservoir
extern Array2<float> QAB3ZON_B;  // base flow
// zone balance
extern Array2<float> QABZON_B;     // total runoff of the zone
extern Array2<float> TOTALSZON_B;  // total water storage
extern Array2<float> DELTASZON_B;  // change of storage over the step

// ---- Snow classes (NB 1:16, IZ 1:1000, class 1:11) ---------------------------------------------
extern Array3<float> KSWIN_B;        // water equivalent of the class
extern Array3<float> KSHIN_B;        // snow depth of the class
extern Array3<float> KSRHOIN_B;      // snow density of the class
extern Array3<float> KMELTRIN_B;     // liquid water (or cold content) of the class
extern Array3<float> KSWUMIN_B;      // frozen part of the water equivalent
extern Array3<float> KSWUMIN_TRANS;  // frozen part moved in at the end of the hydrological year

// ---- Time axis (ND 1:50000) --------------------------------------------------------------------
extern Array1<int> NYEAR;
extern Array1<int> NMONTH;
extern Array1<int> NDAY;
extern Array1<int> NHOUR;
extern Array1<int> NMINUTE;
extern Array1<int> JDAY;    // day of the year, shifted so that 22 December is day 1
extern Array1<float> RDT;   // length of the step in hours

// ---- Discharge series and stored snow depth (row, ND 1:50000) ----------------------------------
extern Array2<float> QOBS_T;       // observed discharge (NB 1:16); negative = missing
extern Array2<float> QSIM_T;       // simulated discharge (NB 1:16)
extern Array2<float> QSIMINFLOW;   // inflow series of the QSim file (series 1:16)
extern Array2<float> QADDINFLOW;   // additional-inflow series (series 1:16)
extern Array2<float> SHGEB_STORE;  // area-mean snow depth (NB 1:17; row 17 never written)

// ---- Zone-value records (flat zone position k) -------------------------------------------------
extern Array1<float> PRECIP_READZV;  // precipitation record of the step (k 1:5060)
extern Array1<float> TEMP_READZV;    // temperature record (k 1:5060)
extern Array1<float> ETP_READZV;     // potential-evapotranspiration record (k 1:5060)
extern Array1<float> READDATA_RZV;   // one record during searches (k 1:5050)

// ---- Parameter selection of the calibration (I 1:58, NB 1:NB_COUNT, IZ 0:most zones, NM 0:12) --
// Created by allocate_element_tables when a calibration starts.
extern Array4<int> P_USED;     // 1 = element (NB, IZ, NM) is driven by optimized parameter I
extern Array4<float> P_START;  // value of that element when the parameter was selected

// ---- Routing of the current step (NB 1:16, zone 1:5050, zones above 1000 unused) ---------------
extern Array2<float> BW4ZON_B;        // routing reservoir storage (m3)
extern Array2<float> QAB4ZON_T;       // routed outflow of the zone (m3/s)
extern Array2<float> QZU4ZON_T;       // mean inflow from upstream during the step (m3/s)
extern Array2<float> QZU4ZONSTART_T;  // inflow from upstream at the start of the step (m3/s)
extern Array2<float> QZU4ZONEND_T;    // inflow from upstream at the end of the step (m3/s)
extern Array2<float> QABOLD;          // own runoff of the zone in the previous step (m3/h)
extern Array1<float> QDIV_T_N;        // diverted discharge by target zone NZ (1:5050)

// ---- Further observation storage (NB 1:16, 1:7, ND 1:50000); no routine reads or writes them:
// they stay the zero pages they were created as. -----------------------------------------------
extern Array3<float> DATATVAR1_B;
extern Array3<float> DATATVAR2_B;

// ---- Subbasin vectors (NB 1:16) ----------------------------------------------------------------
extern Array1<int> BASIN_SIM;   // 1 = subbasin simulated in this program start
extern Array1<int> IZONE_B;     // number of zones of the subbasin
extern Array1<float> EZFL_B;    // subbasin area (km2), sum of its zone areas
extern Array1<int> LINK_TO;     // subbasin drained into; 0 = basin outlet
extern Array1<float> DFGEB_B;   // subbasin area (km2), recomputed by every model run
extern Array1<float> DFGEB_T;   // area of the subbasin and everything draining into it (km2)
extern Array1<float> ADVCRP_B;  // critical daily rain of rain-on-snow melt; 10.0 everywhere
extern Array1<int> NB_TRANS;    // QSim file: subbasin column of series j
extern Array1<int> TONZ_QSIM;   // QSim file: receiving zone of series j
extern Array1<int> TONB_QADD;   // additional inflow: receiving subbasin of series j
extern Array1<int> TONZ_QADD;   // additional inflow: receiving zone NZ of series j; 0 = unused

// ---- Flat zone list (k 1:5050) and parameter-file column names (1:169) -------------------------
extern Array1<int> NB_NZ;                     // subbasin of global zone k
extern Array1<int> IZ_NZ;                     // zone within its subbasin of global zone k
extern Array1<FixedText<16>> COLUMN_NAMES;    // column names of the parameter file as read

// ---- Run settings ------------------------------------------------------------------------------
extern Text50 PROJECTINFO;  // project title; "[none]" = no title
extern Text50 DATAFILE;     // observed-discharge data file in input/
extern Text50 PARAFILE;     // parameter file in input/
extern Text50 RUNOFFFILE;   // runoff result file in output/
extern Text50 STATSFILE;    // statistics result file in output/
extern Text50 OPTFILE;      // calibration monitor file in output/
extern Text50 ADDFLUXFILE;  // additional-inflow file in input/
extern Text100 ZONES_FILE;  // zones-for-cells file in input/; "zones_for_cells.txt" at start
extern int RASTER_FLAG;     // 1 = grid files are written; 1 at start
extern int IKL;             // snow classes per zone
extern int NCLASS;          // number of land classes
extern int OUTPUTTYPE;      // per-step output level 0..3
extern int SPINUP;          // leading steps left out of the evaluation
extern int SC_FLAG;         // 1 = subbasin values describe the whole upstream catchment
extern int OUTCONTROL;      // per-zone output tables of the full output level
extern int ADDFLUXCONT;     // 1 = the additional-inflow file is used
extern int START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE;  // first step
extern int END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE;            // last step
extern Text50 PRECFILE;     // precipitation zone-value file in input/
extern Text50 TEMPFILE;     // temperature zone-value file in input/
extern Text50 ETPFILE;      // potential-evapotranspiration zone-value file in input/
extern int ETPCONTROL;      // 1 = the evapotranspiration file is read
extern int ASCIIorBIN;      // 1 = the zone-value files are binary

// ---- Dialogue results, counts and run state ----------------------------------------------------
extern int ERROR_NUMBER;         // number of the error about to be reported
extern Array1<int> DATE_VALUES;  // date and time (1:8): year, month, day, UTC offset, h, min, s, ms
extern int RUN_MODE;             // 0 single run, 1 calibration, 2 single run without step outputs
extern int STATE_SOURCE;         // 1 = initial states from the state file
extern int QSIM_FLAG;            // 1 = not simulated subbasins feed the QSim discharge
extern int TMMON_SOURCE;         // 1 = monthly mean temperatures computed from the data
extern int NB_COUNT;             // number of subbasins
extern int ZONE_COUNT;           // number of zone rows of the parameter file
extern int IDAY;                 // number of time steps of the simulation period
extern int ND_START;             // first step with grid files; 1 at start
extern int ND_END;               // last step with grid files; 2147483647 at start

}  // namespace talven
