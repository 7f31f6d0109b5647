#pragma once
// The candidate step of the dynamically dimensioned search, shared by DDS and moDDS: the generators
// restarted from the seed, working copies of the bounds, and in every iteration the choice of the
// parameters to move and their Gaussian steps around a centre set.
#include <cstdint>

#include "calibration/calibration_data.hpp"
#include "control/indexed_array.hpp"
#include "control/model_data.hpp"

namespace talven {

struct DdsStep {
    int N;                 // number of parameters (P_NUM)
    float r;               // step size as a share of the parameter range (OPT_SETTING)
    float c;               // 1 / ln(m) of m iterations; the probability of a move falls with it
    std::int32_t RNG_SEED;
    ParameterVector XLC = make_parameter_vector();
    ParameterVector XUC = make_parameter_vector();
    ParameterVector XNEW = make_parameter_vector();  // the candidate of the last step
    Array1<int> XUSE{Bounds{1, MAXPARAM}};            // 1 for a parameter moved in the last step

    // Restarts both generators from OPT_SEED (one Gaussian call with the negative seed, whose
    // value is discarded) and copies the bounds of the N = P_NUM parameters.
    DdsStep(const ParameterVector& P_LCSTR, const ParameterVector& P_UCSTR, float OPT_SETTING, int OPT_MAXITER);

    // The candidate of iteration `iteration` around `X` in XNEW: each parameter moves when a
    // uniform deviate does not exceed 1 - ln(iteration) / ln(m); when none does, one drawn
    // parameter moves. A moved parameter takes a Gaussian step of r times its range, mirrored
    // back inside its bounds; the others keep their values of X.
    void perturb(int iteration, const ParameterVector& X);
};

}  // namespace talven
