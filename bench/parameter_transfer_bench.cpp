// What a calibration does to the parameter arrays around every model run: the transfer of a
// candidate (apply_parameter_value for each optimized parameter) and a restore of the stored
// parameter set. Both on two basin shapes held in memory: /0 the bundled example basin (one
// subbasin of five zones, the basin of BM_CalibrationPattern) and /1 the synthetic basin of the
// model-run benchmarks (16 subbasins of 300 zones). The candidate optimizes 58 parameters,
// catalogue IDs 1 to 58 (50 per zone or per subbasin, 8 monthly), each over every zone and, for
// the monthly ones, every month: the largest selection a calibration can make. Counter
// elements: model elements written per candidate.
#include <benchmark/benchmark.h>

#include "basin/zone_parameters.hpp"
#include "calibration/calibration_data.hpp"
#include "calibration/parameter_catalogue.hpp"
#include "calibration/parameter_store.hpp"
#include "calibration/parameter_transfer.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"

namespace {

using namespace talven;

// The basin shape: subbasins of equal zone counts, global zone numbers in subbasin order.
void set_up_shape(int subbasins, int zones_per_subbasin) {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    allocate_calibration_data();
    init_parameter_catalogue();
    NB_COUNT = subbasins;
    ZONE_COUNT = subbasins * zones_per_subbasin;
    for (int NB = 1; NB <= MAXNB; ++NB) IZONE_B(NB) = NB <= subbasins ? zones_per_subbasin : 0;
    for (int NB = 1; NB <= subbasins; ++NB)
        for (int IZ = 1; IZ <= zones_per_subbasin; ++IZ) NZ_B(NB, IZ) = (NB - 1) * zones_per_subbasin + IZ;
    allocate_element_tables();
}

// Parameters 1..58 are catalogue IDs 1..58 over every zone (and month); start values spread
// around 1 so that the mixed method has real work and some values are clamped.
long select_everything(ParameterVector& P_VAL, ParameterVector& P_LCSTR, ParameterVector& P_UCSTR,
                       ParameterVector& P_MSTART) {
    P_NUM = MAXPARAM;
    P_MODMETHOD = 3;
    long elements = 0;
    for (int I = 1; I <= P_NUM; ++I) {
        P_NAME(I) = PARA_NAME(I);
        P_DIMS(I) = PARA_DIMS(I);
        const bool monthly = P_DIMS(I) == 3;
        for (int NB = 1; NB <= NB_COUNT; ++NB)
            for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
                for (int NM = monthly ? 1 : 0; NM <= (monthly ? 12 : 0); ++NM) {
                    P_USED(I, NB, IZ, NM) = 1;
                    P_START(I, NB, IZ, NM) = 0.5f + 0.001f * static_cast<float>((IZ * 7 + NM) % 1000);
                }
        collect_parameter_elements(I);
        elements += static_cast<long>(P_ELEMENTS[static_cast<std::size_t>(I)].size());
        P_VAL(I) = 1.1f;
        P_LCSTR(I) = 0.0f;
        P_UCSTR(I) = 1.5f;
        P_MSTART(I) = 1.0f;
    }
    return elements;
}

void set_up_basin(int shape) {
    if (shape == 0)
        set_up_shape(1, 5);
    else
        set_up_shape(16, 300);
}

void BM_ApplyCandidate(benchmark::State& state) {
    set_up_basin(static_cast<int>(state.range(0)));
    auto P_VAL = make_parameter_vector(), P_LCSTR = make_parameter_vector(), P_UCSTR = make_parameter_vector(),
         P_MSTART = make_parameter_vector();
    const long elements = select_everything(P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
    float step = 0.0f;
    for (auto _ : state) {
        // A new candidate each time, as an optimization proposes.
        step = step > 0.3f ? 0.0f : step + 0.01f;
        for (int I = 1; I <= P_NUM; ++I) P_VAL(I) = 1.0f + step;
        for (int I = 1; I <= P_NUM; ++I) apply_parameter_value(I, P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
        benchmark::DoNotOptimize(FK_B.data());
        benchmark::DoNotOptimize(TMMON_B.data());
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["zones"] = ZONE_COUNT;
}
BENCHMARK(BM_ApplyCandidate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RestoreParameterSet(benchmark::State& state) {
    set_up_basin(static_cast<int>(state.range(0)));
    console_capture_begin();
    STORE_FLAG = 1;
    store_restore_parameters();
    STORE_FLAG = 2;
    for (auto _ : state) {
        store_restore_parameters();
        console_capture_end();  // the console line of each restore is dropped
        console_capture_begin();
        benchmark::DoNotOptimize(FK_B.data());
        benchmark::ClobberMemory();
    }
    console_capture_end();
    state.counters["zones"] = ZONE_COUNT;
}
BENCHMARK(BM_RestoreParameterSet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
