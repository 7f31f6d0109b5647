// The shuffled complex evolution search: a population of parameter sets (the start point and
// uniform random points within the bounds) is sorted by value, dealt into complexes, each complex
// evolves by competitive steps on sub-complexes, and the complexes are merged and sorted again
// (the shuffle), until the maximum of model runs is reached, the best value stops changing or the
// population has contracted. Progress goes to the console, the monitor rows through the point
// evaluation, and a report to "output/sceout.txt".
#include <cerrno>
#include <cmath>
#include <cstdint>

#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "methods/sce_report.hpp"
#include "methods/sce_routines.hpp"

namespace talven {

namespace {

void loop_number_line(int loop) { free_line(" ***  Evolution Loop Number ", static_cast<std::int32_t>(loop)); }

}  // namespace

void sce_search(const Array1<float>& A, const Array1<float>& BL, const Array1<float>& BU, int N,
                int maximum, int KSTOP, float PECNTO, std::int32_t& RNG_SEED, int NGS, int M, int Q,
                int steps, int& end_code, ParameterVector& P_VAL, ParameterVector& P_LCSTR,
                ParameterVector& P_UCSTR, ParameterVector& P_OPT, ParameterVector& P_MSTART) {
    const std::string report_path = output_path(SCE_REPORT_NAME);
    OutputFile report;
    if (!report.open(report_path, false, record_write_failure, Placement::Whole))
        stop_with_message("ERROR: cannot create the file \"" + report_path + "\"" + refusal_reason(errno));

    Array2<float> X = make_sce_table();
    Array1<float> XF(Bounds{1, SCE_MAXPOINT});
    Array2<float> CX = make_sce_table();
    Array1<float> CF(Bounds{1, SCE_MAXPOINT});
    Array2<float> S(Bounds{1, SCE_MAXSUB}, Bounds{1, SCE_MAXPAR});
    Array1<float> SF(Bounds{1, SCE_MAXSUB});
    Array1<int> LCS(Bounds{1, SCE_MAXSUB});
    Array1<float> XX = make_sce_point();
    Array1<float> BOUND = make_sce_point();
    Array1<float> UNIT = make_sce_point();
    Array1<float> XNSTD = make_sce_point();
    Array1<float> BESTX = make_sce_point();
    Array1<float> CRITER = make_sce_point();

    sce_report_banner(report);
    loop_number_line(0);
    for (int j = 1; j <= N; ++j) {
        BOUND(j) = BU(j) - BL(j);
        UNIT(j) = 1.0f;
    }
    sce_report_start_point(report, N, OFC_OPT, A);

    // The start point is the first member, with the value of the calibration's initial run.
    for (int j = 1; j <= N; ++j) X(1, j) = A(j);
    XF(1) = OFC_OPT;
    int evaluations = 0;

    int loop = 0;
    int complex = 0;
    int step = 0;
    float best = XF(1);
    float range = 0.0f;
    for (int j = 1; j <= N; ++j) BESTX(j) = A(j);

    auto finish = [&](int code) {
        end_code = code;
        sce_report_end_message(report, code, maximum, step, complex, loop, PECNTO, KSTOP, range);
        sce_report_final_point(report, N, best, BESTX);
        // The search is done: its result goes on to the report and the save menu, and the program
        // ends with status 1 naming the file.
        if (!report.close())
            free_line("ERROR: cannot write the file \"", report_path, "\"; the calibration goes on without it.");
    };

    if (evaluations >= maximum) {
        finish(SCE_END_MAXIMUM);
        return;
    }

    // Initial population: uniform points over the bounds.
    const int T = NGS * M;
    int filled = T;
    for (int i = 2; i <= T; ++i) {
        sce_random_point(N, SCE_UNIFORM, RNG_SEED, XX, BL, BU, UNIT, BL);
        for (int j = 1; j <= N; ++j) X(i, j) = XX(j);
        XF(i) = sce_evaluate_point(XX, evaluations, P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
        if (evaluations >= maximum) {
            filled = i;
            break;
        }
    }

    float worst = 0.0f;
    int converged = 0;
    auto order_population = [&]() {
        sce_sort_points(filled, N, X, XF);
        for (int j = 1; j <= N; ++j) BESTX(j) = X(1, j);
        best = XF(1);
        worst = XF(filled);
        sce_parameter_spread(filled, N, X, XNSTD, BOUND, range, converged);
    };
    order_population();

    sce_report_results_heading(report);
    sce_report_table_header(report, N);
    sce_report_loop_line(report, N, loop, evaluations, NGS, best, worst, range, BESTX);

    if (evaluations >= maximum) {
        finish(SCE_END_MAXIMUM);
        return;
    }
    if (converged == 1) {
        finish(SCE_END_CONVERGED);
        return;
    }

    for (;;) {
        ++loop;
        loop_number_line(loop);

        for (complex = 1; complex <= NGS; ++complex) {
            // Deal: complex k takes the points k, k + NGS, k + 2 NGS, ... of the sorted population.
            for (int p = 1; p <= M; ++p) {
                const int i = (p - 1) * NGS + complex;
                for (int j = 1; j <= N; ++j) CX(p, j) = X(i, j);
                CF(p) = XF(i);
            }

            for (step = 1; step <= steps; ++step) {
                sce_choose_subcomplex(M, Q, LCS, RNG_SEED);
                sce_sort_values(Q, LCS);
                for (int r = 1; r <= Q; ++r) {
                    for (int j = 1; j <= N; ++j) S(r, j) = CX(LCS(r), j);
                    SF(r) = CF(LCS(r));
                }
                sce_evolve_complex(N, Q, S, SF, BL, BU, XNSTD, evaluations, maximum, RNG_SEED, P_VAL, P_LCSTR,
                                   P_UCSTR, P_OPT, P_MSTART);
                for (int r = 1; r <= Q; ++r) {
                    for (int j = 1; j <= N; ++j) CX(LCS(r), j) = S(r, j);
                    CF(LCS(r)) = SF(r);
                }
                sce_sort_points(M, N, CX, CF);
                if (evaluations >= maximum) break;
            }

            for (int p = 1; p <= M; ++p) {
                const int i = (p - 1) * NGS + complex;
                for (int j = 1; j <= N; ++j) X(i, j) = CX(p, j);
                XF(i) = CF(p);
            }
            if (evaluations >= maximum) break;
        }

        // Shuffle: the complexes merged and sorted again.
        order_population();
        if (loop % 5 == 0) sce_report_table_header(report, N);
        sce_report_loop_line(report, N, loop, evaluations, NGS, best, worst, range, BESTX);

        if (evaluations >= maximum) {
            finish(SCE_END_MAXIMUM);
            return;
        }
        // Relative change of the best value over the last KSTOP loops; two zero values give no
        // quotient and never stop the search.
        CRITER(20) = best;
        if (loop >= KSTOP + 1) {
            const float a = CRITER(20 - KSTOP);
            const float b = CRITER(20);
            const float change = std::fabs(a - b) / (std::fabs(a + b) * 0.5f);
            if (change < PECNTO) {
                finish(SCE_END_NO_CHANGE);
                return;
            }
        }
        for (int l = 1; l <= 19; ++l) CRITER(l) = CRITER(l + 1);
        if (converged == 1) {
            finish(SCE_END_CONVERGED);
            return;
        }
    }
}

}  // namespace talven
