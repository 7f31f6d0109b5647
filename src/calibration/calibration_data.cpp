/*
 * Defines the calibration globals with their start values. allocate_calibration_data sets every
 * scalar back to that value and gives every array its extent.
 */
#include "calibration/calibration_data.hpp"

#include "statistics/statistics_data.hpp"

namespace talven {

MethodName OPTMETHOD("none");
int P_MAXNUM = 0;
int P_MODMETHOD = 0;
int P_NUM = 0;
Array1<int> P_ID;
Array1<ParameterName> P_NAME;
Array1<int> P_DIMS;
Array1<int> N_PARAMETERS;
int STORE_FLAG = 0;
std::array<std::vector<SelectedElement>, MAXPARAM + 1> P_ELEMENTS;

Array1<float> OF_OPT;
Array1<float> OF_INI;
float OFC_OPT = 0.0f;
float OFC_INI = 0.0f;

int OPT_ITER = 0;
float OPT_SEED = DEFAULT_SEED;
int OPT_NPOP = 0;

Array1<std::int32_t> OPT_START_TIME;
Array1<std::int32_t> OPT_END_TIME;
NameAsWritten OPTFILE_DEFAULT;

void collect_parameter_elements(int I) {
    auto& list = P_ELEMENTS[static_cast<std::size_t>(I)];
    list.clear();
    // P_DIMS 3 walks months 1..12, and any other value walks only month 0; for example, P_DIMS 2
    // gives one pass per zone with NM 0.
    const int first_month = P_DIMS(I) == 3 ? 1 : 0;
    const int last_month = P_DIMS(I) == 3 ? 12 : 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
            for (int NM = first_month; NM <= last_month; ++NM)
                if (P_USED(I, NB, IZ, NM) == 1) list.push_back({NB, IZ, NM});
}

ParameterVector make_parameter_vector() { return ParameterVector(Bounds{1, MAXPARAM}); }

void allocate_calibration_data() {
    OPTMETHOD = "none";
    P_MAXNUM = 0;
    P_MODMETHOD = 0;
    P_NUM = 0;
    P_ID.allocate(Bounds{1, MAXPARAM});
    P_NAME.allocate(Bounds{1, MAXPARAM});
    P_DIMS.allocate(Bounds{1, MAXPARAM});
    N_PARAMETERS.allocate(Bounds{1, MAXPARAM});
    STORE_FLAG = 0;
    // A fixed array rather than an allocated one, so its lists are emptied instead.
    for (auto& list : P_ELEMENTS) list.clear();
    OF_OPT.allocate(Bounds{1, MAXOF});
    OF_INI.allocate(Bounds{1, MAXOF});
    OFC_OPT = 0.0f;
    OFC_INI = 0.0f;
    OPT_ITER = 0;
    OPT_SEED = DEFAULT_SEED;
    OPT_NPOP = 0;
    OPT_START_TIME.allocate(Bounds{1, 8});
    OPT_END_TIME.allocate(Bounds{1, 8});
    OPTFILE_DEFAULT = {};
}

}  // namespace talven
