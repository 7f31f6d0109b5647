// Lines of the report file "output/sceout.txt" of the shuffled complex evolution search.
#include "methods/sce_report.hpp"

#include <algorithm>
#include <string>

#include "control/format.hpp"

namespace talven {

namespace {

// Writes n empty lines; a zero or negative n writes none.
void empty_lines(OutputFile& out, int n) {
    for (int i = 0; i < n; ++i) out.line("");
}

// An empty line, then " CRITERION" and the labels of parameters j1..j2 in columns of ten.
void label_block(OutputFile& out, int j1, int j2) {
    // Each label is four characters wide and gets six blanks in front, so the labels sit in
    // columns of ten that line up with the width-10 values written under them.
    out.line("");
    std::string line = " CRITERION";
    for (int j = j1; j <= j2; ++j) {
        fmt::put_x(line, 6);
        line += sce_parameter_label(j);
    }
    out.line(line);
}

// A point with its value: the value and parameters 1..12 on one line; parameters 13..N with
// their labels on two more lines, indented by ten blanks.
void point_block(OutputFile& out, int N, float value, const Array1<float>& point) {
    // The " CRITERION" heading is ten characters wide, the same as the value field, so parameter
    // j's label stands over its value. Only parameters 1..12 go on the first pair of lines; with N
    // = 5, labels 1..5 are written and no further lines follow.
    label_block(out, 1, std::min(N, 12));
    std::string line;
    fmt::put_g(line, value, 10, 3);
    for (int j = 1; j <= std::min(N, 12); ++j) fmt::put_f(line, point(j), 10, 3);
    out.line(line);
    if (N >= 13) {
        // Ten blanks take the place of the criterion column, so parameters 13..N keep their
        // columns under the first line's layout.
        std::string labels(10, ' ');
        std::string values(10, ' ');
        for (int j = 13; j <= N; ++j) {
            fmt::put_x(labels, 6);
            labels += sce_parameter_label(j);
            fmt::put_f(values, point(j), 10, 3);
        }
        out.line(labels);
        out.line(values);
    }
}

}  // namespace

std::string sce_parameter_label(int j) {
    // Two leading blanks for one-digit indices and one for two-digit ones keep every label four
    // characters long; j = 7 gives "  X7", j = 15 gives " X15".
    std::string label = j <= 9 ? "  X" : " X";
    fmt::put_i_min(label, j);
    return label;
}

void sce_report_banner(OutputFile& out) {
    empty_lines(out, 2);
    // A rule of two blanks and 51 '=' characters, above and below the title.
    const std::string rule = "  " + std::string(51, '=');
    out.line(rule);
    out.line("  ENTER THE SHUFFLED COMPLEX EVOLUTION GLOBAL SEARCH");
    out.line(rule);
}

void sce_report_start_point(OutputFile& out, int N, float value, const Array1<float>& A) {
    empty_lines(out, 2);
    out.line("*** PRINT THE INITIAL POINT AND ITS CRITERION VALUE ***");
    point_block(out, N, value, A);
}

void sce_report_results_heading(OutputFile& out) {
    empty_lines(out, 2);
    out.line(" *** PRINT THE RESULTS OF THE SCE SEARCH ***");
}

void sce_report_table_header(OutputFile& out, int N) {
    out.line("");
    // This heading is 49 characters wide, the same as the fixed fields of a loop line (5 + 1 + 5 +
    // 3 + 5 + 10 + 10 + 10), so the parameter labels stand over the parameter values.
    std::string line = " LOOP TRIALS COMPLXS  BEST F   WORST F   PAR RNG ";
    for (int j = 1; j <= std::min(N, 8); ++j) {
        fmt::put_x(line, 6);
        line += sce_parameter_label(j);
    }
    out.line(line);
    if (N >= 9) {
        // The 49 blanks indent the labels of parameters 9..N to the columns of the first line's
        // labels.
        std::string more(49, ' ');
        for (int j = 9; j <= N; ++j) {
            fmt::put_x(more, 6);
            more += sce_parameter_label(j);
        }
        out.line(more);
    }
}

void sce_report_loop_line(OutputFile& out, int N, int loop, int evaluations, int NGS, float best, float worst,
                          float range, const Array1<float>& BESTX) {
    std::string line;
    // Loop, evaluation count and complex count are integers of width 5. Best value, worst value
    // and range follow in general format, width 10 with 3 digits.
    fmt::put_i(line, loop, 5);
    fmt::put_x(line, 1);
    fmt::put_i(line, evaluations, 5);
    fmt::put_x(line, 3);
    fmt::put_i(line, NGS, 5);
    fmt::put_g(line, best, 10, 3);
    fmt::put_g(line, worst, 10, 3);
    fmt::put_g(line, range, 10, 3);
    for (int j = 1; j <= std::min(N, 8); ++j) fmt::put_f(line, BESTX(j), 10, 3);
    out.line(line);
    if (N >= 9) {
        // Parameters 9..16 go on a second line, indented by 49 blanks under the first line's
        // parameter columns.
        std::string more(49, ' ');
        for (int j = 9; j <= std::min(N, 16); ++j) fmt::put_f(more, BESTX(j), 10, 3);
        out.line(more);
    }
    if (N >= 17) {
        // Parameters 17..N go on a third line, which has no indent.
        std::string last;
        for (int j = 17; j <= N; ++j) fmt::put_f(last, BESTX(j), 10, 3);
        out.line(last);
    }
}

void sce_report_end_message(OutputFile& out, int end_code, int maximum, int step, int complex, int loop,
                            float PECNTO, int KSTOP, float range) {
    empty_lines(out, 2);
    std::string line;
    switch (end_code) {
        case SCE_END_MAXIMUM:
            out.line(" *** OPTIMIZATION SEARCH TERMINATED BECAUSE THE LIMIT ON THE MAXIMUM");
            line = "     NUMBER OF TRIALS ";
            // The maximum number of evaluations is written in five columns.
            fmt::put_i(line, maximum, 5);
            line += " EXCEEDED.  SEARCH WAS STOPPED AT";
            out.line(line);
            line = "     SUB-COMPLEX ";
            fmt::put_i(line, step, 3);
            line += " OF COMPLEX ";
            fmt::put_i(line, complex, 3);
            line += " IN SHUFFLING LOOP ";
            fmt::put_i(line, loop, 3);
            line += " ***";
            out.line(line);
            break;
        case SCE_END_NO_CHANGE:
            out.line(" *** OPTIMIZATION TERMINATED BECAUSE THE CRITERION VALUE HAS NOT CHANGED ");
            line = "     ";
            // The relative change is shown as a percentage: PECNTO = 0.001 is written as " 0.10",
            // width 5 with two decimals.
            fmt::put_f(line, PECNTO * 100.0f, 5, 2);
            line += " PERCENT IN";
            fmt::put_i(line, KSTOP, 3);
            line += " SHUFFLING LOOPS ***";
            out.line(line);
            break;
        default:
            out.line(" *** OPTIMIZATION TERMINATED BECAUSE THE POPULATION HAS CONVERGED INTO ");
            line = "    ";
            // The range is the population's relative spread, scaled to a percentage in the same
            // way: 0.0005 is written as " 0.05".
            fmt::put_f(line, range * 100.0f, 5, 2);
            line += " PERCENT OF THE FEASIBLE SPACE ***";
            out.line(line);
            break;
    }
}

void sce_report_final_point(OutputFile& out, int N, float best, const Array1<float>& BESTX) {
    empty_lines(out, 2);
    out.line("*** PRINT THE FINAL PARAMETER ESTIMATE AND ITS CRITERION VALUE ***");
    point_block(out, N, best, BESTX);
}

}  // namespace talven
