#pragma once
// The listing of a Pareto front and the choice of one of its sets, shared by the methods with an
// archive and by moPSO (whose front is made of personal bests and labelled with particle
// numbers). The listing goes to the console and to "output/Pareto.txt", which each listing
// replaces.
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace talven {

// One listed set: its label (the archive member or particle number), its statistic values
// (OF_NUM values, the untransformed statistics) and its parameter values (P_NUM values).
struct FrontRow {
    int label;
    std::span<const float> statistics;
    std::span<const float> parameters;
};

// " parameter sets of the Pareto front:"
std::string pareto_front_title_text();
// "    #", then per objective five blanks and the 6-character statistic name (STAT_NAME of
// OF_ISPEC(k, OF_STATISTIC)), then per optimized parameter three blanks and the 12-character P_NAME.
std::string pareto_front_header_text();
// The label (I5), then every statistic and every parameter value (1X,F10.4).
std::string pareto_front_row_text(const FrontRow& row);

// An empty line, then title, header and one line per row on the console; the same lines without
// the empty line in "output/Pareto.txt" (created or replaced). When the file cannot be written
// the console says so, the listing on the console stands and the file is recorded as not
// written (the program goes on and ends with exit status 1).
void list_pareto_front(std::span<const FrontRow> rows);

// The choice, asked until accepted: an empty line, the prompt
// 'select "best" parameter set of Pareto front [#]: ' and one whole number read from the console.
// A number outside 1..upper gives the free-form line "Error: <name> must be between 1 and" with
// upper; a number inside for which `refusal` gives a text gives that text as a free-form line;
// both ask again. An unreadable answer or the end of input stops the program with an input error.
int ask_front_choice(std::string_view name, int upper, const std::function<std::string_view(int)>& refusal = {});

}  // namespace talven
