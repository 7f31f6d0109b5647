#include "statistics/statistics_table.hpp"

#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

struct CatalogueRow {
    const char* name;
    const char* desc;
    int oper;
};

// Statistic s is row s; the transformation code turns each value into one to be minimised.
constexpr CatalogueRow CATALOGUE[21] = {
    {"NSE", "Nash-Sutcliffe efficiency", 2},
    {"KGE", "Kling-Gupta efficiency", 2},
    {"CORR", "correlation coefficient", 2},
    {"ALPHA", "ratio of SigSim/SigObs", 4},
    {"BETA", "ratio of mSim/mObs", 4},
    {"GAMMA", "ratio of CVsim/CVobs", 4},
    {"KGEadj", "adjusted KGE", 2},
    {"MSE", "mean squared error", 1},
    {"ABSERR", "mean absolute error", 1},
    {"BIAS", "bias (mean error)", 3},
    {"MSIM", "mean Qsim (not suitable for optimization)", 1},
    {"MOBS", "mean Qobs (not suitable for optimization)", 1},
    {"SIGSIM", "StdDev Qsim (not suitable for optimization)", 1},
    {"SIGOBS", "StdDev Qobs (not suitable for optimization)", 1},
    {"MAXPOS", "maximum positive error", 1},
    {"MAXNEG", "maximum negative error", 3},
    {"ABSMAX", "maximum absolute error", 1},
    {"PDIFF", "NSE of the largest n peaks", 2},
    {"ACERR", "autocorrelation of error", 3},
    {"NSC", "number of sign changes", 2},
    {"SUMERR", "largest value of cumulative sum of error", 3},
};

}  // namespace

void init_statistics_table() {
    STAT_NUM = 21;
    for (int s = 1; s <= STAT_NUM; ++s) {
        const CatalogueRow& row = CATALOGUE[s - 1];
        STAT_NAME(s) = row.name;
        STAT_DESC(s) = row.desc;
        STAT_OPER(s) = row.oper;
    }
}

}  // namespace talven
