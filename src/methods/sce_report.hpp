#pragma once
// The report file of the shuffled complex evolution search, "output/sceout.txt": the banner, the
// start point, the table of the evolution loops, the reason of the end and the final point.
#include <string>

#include "control/output_file.hpp"
#include "methods/sce_routines.hpp"

namespace talven {

// The label of parameter j: "  X1" .. "  X9", " X10" .. " X20".
std::string sce_parameter_label(int j);

void sce_report_banner(OutputFile& out);
// The start point A with its value.
void sce_report_start_point(OutputFile& out, int N, float value, const Array1<float>& A);
// Heading of the results table.
void sce_report_results_heading(OutputFile& out);
// Column header of the table (written again before every fifth loop).
void sce_report_table_header(OutputFile& out, int N);
// The line of one evolution loop (0 for the initial population).
void sce_report_loop_line(OutputFile& out, int N, int loop, int evaluations, int NGS, float best, float worst,
                          float range, const Array1<float>& BESTX);
// Why the search ended: the maximum (with the sub-complex, complex and loop it stopped at), no
// change of the best value, or a converged population.
void sce_report_end_message(OutputFile& out, int end_code, int maximum, int step, int complex, int loop,
                            float PECNTO, int KSTOP, float range);
// The best point and its value.
void sce_report_final_point(OutputFile& out, int N, float best, const Array1<float>& BESTX);

}  // namespace talven
