// The model elements that an optimized parameter drives, chosen on the console: the zones of
// listed subbasins, of the simulated subbasins, of a soil type or land class, of the whole basin
// or of a parameter selection table, and for a monthly parameter the months as well. The start
// value of every element and their mean are taken from the current model parameter arrays.
#include "calibration/element_selection.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "calibration/calibration_answers.hpp"
#include "calibration/parameter_targets.hpp"
#include "calibration/selection_table.hpp"
#include "control/console.hpp"
#include "control/file_names.hpp"
#include "control/indexed_array.hpp"
#include "control/input_file_check.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/spacing_lines.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

// What an answer of the element menu leads to.
enum class Next { Menu, Finish };

// Most numbers of one specific-subbasins list.
constexpr int LIST_LENGTH = 100000;

// A refused answer of the dialogue, which asks again.
void refuse(std::string_view message) {
    console_answer_refused();
    free_line(message);
}

[[noreturn]] void fatal(std::string_view message) {
    free_line(message);
    wait_for_enter();
    stop_program(1);
}

// Marks, in months first..last, every zone of the basin for which match(NB, IZ) holds; returns
// the number of zones that matched (marked now or before).
template <class Match>
int mark_zones(int I, int first_month, int last_month, Match match) {
    int zones = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
            if (match(NB, IZ)) {
                for (int NM = first_month; NM <= last_month; ++NM) P_USED(I, NB, IZ, NM) = 1;
                ++zones;
            }
    return zones;
}

class ElementDialogue {
public:
    explicit ElementDialogue(int I) : I_(I), monthly_(P_DIMS(I) == 3) {}

    // The menu until the selection finishes with at least one element.
    void run(ParameterVector& P_MSTART) {
        for (;;) {
            if (answer_menu() == Next::Menu) continue;
            if (finish(P_MSTART)) return;
            refuse("no element selected");
        }
    }

private:
    // Months of a zone marked by the options that take every month.
    int first_month() const { return monthly_ ? 1 : 0; }
    int last_month() const { return monthly_ ? 12 : 0; }

    Next answer_menu() {
        console_line("specify subbasin:");
        console_line("      -6 specific subbasins");
        console_line("      -5 only simulated");
        console_line("      -4 load");
        console_line("      -3 soil");
        console_line("      -2 class");
        console_line("      -1 all");
        console_prompt("      0 done: ");
        switch (read_whole_number()) {
            case 0: return Next::Finish;
            case -6: return specific_subbasins();
            case -5: return simulated_subbasins();
            case -4: return load_table();
            case -3: return by_zone_property(false);
            case -2: return by_zone_property(true);
            case -1: return whole_basin();
            default:
                refuse("ERROR: not a valid selection");
                return Next::Menu;
        }
    }

    Next specific_subbasins() {
        std::array<int, MAXNB + 1> BASIN_OPTIM{};
        for (int k = 0; k < LIST_LENGTH; ++k) {
            console_prompt("[0 done] specify subbasin: ");
            const std::int32_t NB = read_whole_number();
            if (NB == 0) break;
            // Any of the 16 subbasin flags; one beyond the basin has no zones and adds nothing.
            if (NB >= 1 && NB <= MAXNB)
                BASIN_OPTIM[static_cast<std::size_t>(NB)] = 1;
            else
                refuse("ERROR: not a valid subbasin-ID!");
        }
        mark_zones(I_, first_month(), last_month(),
                   [&](int NB, int) { return BASIN_OPTIM[static_cast<std::size_t>(NB)] == 1; });
        return Next::Finish;
    }

    Next simulated_subbasins() {
        mark_zones(I_, first_month(), last_month(), [](int NB, int) { return BASIN_SIM(NB) == 1; });
        return Next::Finish;
    }

    Next whole_basin() {
        const int zones = mark_zones(I_, first_month(), last_month(), [](int, int) { return true; });
        free_line("number of selected parameters:", monthly_ ? zones * 12 : zones);
        return Next::Finish;
    }

    // Soil type (by_class false) or land class: asked until 0, which finishes the selection.
    Next by_zone_property(bool by_class) {
        for (;;) {
            console_prompt(by_class ? "specify class [0=done]: " : "specify soil [0=done]: ");
            const std::int32_t value = read_whole_number();
            if (value == 0) return Next::Finish;
            if (by_class && (value < 0 || value > NCLASS)) {
                refuse("ERROR: not a valid class!");
                continue;
            }
            const auto match = [&](int NB, int IZ) {
                return (by_class ? NC_B(NB, IZ) : SOILTYPE_B(NB, IZ)) == value;
            };
            if (!monthly_) {
                free_line("number of selected zones:", mark_zones(I_, 0, 0, match));
                continue;
            }
            ask_months_of(match);
        }
    }

    // Months of the zones of one soil type or class, until the answer 0.
    template <class Match>
    void ask_months_of(Match match) {
        for (;;) {
            console_prompt("  specify month [-1=all, 0=done]: ");
            const std::int32_t NM = read_whole_number();
            if (NM == 0) return;
            if (NM == -1) {
                free_line("number of selected parameters:", mark_zones(I_, 1, 12, match) * 12);
                return;
            }
            if (NM >= 1 && NM <= 12)
                free_line("number of selected parameters:", mark_zones(I_, NM, NM, match));
            else
                refuse("  ERROR: not a valid month!");
        }
    }

    // Months marked by a table of a monthly parameter; none when the answer 0 comes first.
    std::array<int, 13> ask_table_months() {
        std::array<int, 13> NM_SELECTOR{};
        for (;;) {
            console_prompt(" specify month [-1=all, 0=done]: ");
            const std::int32_t NM = read_whole_number();
            if (NM == 0) break;
            if (NM == -1) {
                for (int m = 1; m <= 12; ++m) NM_SELECTOR[static_cast<std::size_t>(m)] = 1;
                break;
            }
            if (NM >= 1 && NM <= 12)
                NM_SELECTOR[static_cast<std::size_t>(NM)] = 1;
            else
                refuse("  ERROR: not a valid month!");
        }
        return NM_SELECTOR;
    }

    // The table dialogue. A missing file, a refused name, selector column or table show the menu
    // again; a table that was read finishes a monthly selection and shows the menu again for a
    // per-zone one.
    Next load_table() {
        console_prompt("specify name of parameter selection table: ");
        const std::string name = read_name_answer();
        // The rule of input file names: the table lies in input/ or in a folder below it.
        const NameFault fault = input_name_fault(name, Text50::length());
        if (fault != NameFault::None) {
            write_blank_lines(1);
            free_line(fault == NameFault::Nul     ? "ERROR: a file name cannot hold a NUL character!"
                      : fault == NameFault::Empty ? "ERROR: the name of the table is empty!"
                      : fault == NameFault::TooLong
                          ? "ERROR: the table must be named by a file name of at most 50 bytes!"
                          : "ERROR: the table must lie in the input folder: a relative name without a \"..\" folder part!");
            write_blank_lines(1);
            console_answer_refused();
            return Next::Menu;
        }
        std::int32_t file_ok = 0;
        check_input_file_exists(Text50(name), file_ok, {"parameter selection table", "ERROR: could not find file!"});
        if (file_ok != 1) {
            write_blank_lines(1);
            console_answer_refused();
            return Next::Menu;
        }
        console_prompt("specify number of column of selector: ");
        const std::int32_t K = read_whole_number();
        if (K <= 2) {
            write_blank_lines(1);
            free_line("ERROR: NB and IZ must be in the first two columns!");
            write_blank_lines(1);
            console_answer_refused();
            return Next::Menu;
        }
        std::array<int, 13> NM_SELECTOR{};
        if (monthly_) NM_SELECTOR = ask_table_months();

        SelectionTableReader table(name, K);
        if (table.has_header()) free_line("read parameter selector from column named ", table.column_name());
        // An empty table, and a header of fewer than K names, select nothing: the count of 0 says so.
        // The zones are marked as the rows come, in a set of the table's own that the selection
        // takes only when the whole table has been read: a table refused at a later row selects
        // nothing. The count grows per selecting row, so a repeated row counts each time, and so
        // does a row of a zone outside the basin, which marks nothing.
        Array2<unsigned char> chosen(Bounds{1, MAXNB}, Bounds{1, MAXIZ});
        int count = 0;
        SelectionRow row;
        while (table.next_row(row)) {
            if (row.selector != 1) continue;
            if (!monthly_)
                ++count;
            else
                for (int NM = 1; NM <= 12; ++NM) count += NM_SELECTOR[static_cast<std::size_t>(NM)];
            if (row.NB >= 1 && row.NB <= NB_COUNT && row.IZ >= 1 && row.IZ <= IZONE_B(row.NB))
                chosen(row.NB, row.IZ) = 1;
        }
        if (table.refused()) {
            write_blank_lines(1);
            free_line(table.refusal());
            write_blank_lines(1);
            console_answer_refused();
            return Next::Menu;
        }
        const auto in_table = [&](int NB, int IZ) { return chosen(NB, IZ) == 1; };
        if (!monthly_) mark_zones(I_, 0, 0, in_table);
        for (int NM = 1; NM <= 12; ++NM)
            if (monthly_ && NM_SELECTOR[static_cast<std::size_t>(NM)] == 1) mark_zones(I_, NM, NM, in_table);
        free_line(monthly_ ? "number of selected parameters:" : "number of selected zones:", count);
        write_blank_lines(1);
        return monthly_ ? Next::Finish : Next::Menu;
    }

    // Start values of the selected elements, their number and their mean; false when nothing is
    // selected.
    bool finish(ParameterVector& P_MSTART) {
        const ParameterTarget target = find_parameter_target(P_NAME(I_), P_DIMS(I_));
        int count = 0;
        float sum = 0.0f;
        if (!monthly_) {
            int most_zones = 0;
            for (int NB = 1; NB <= NB_COUNT; ++NB) {
                most_zones = IZONE_B(NB) > most_zones ? IZONE_B(NB) : most_zones;
                for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
                    if (P_USED(I_, NB, IZ, 0) != 1) continue;
                    if (!target.found()) fatal("ERROR: Invalid name to assign parameter NB,IZ!");
                    const Array1<float>& values = *target.zone_vector;
                    P_START(I_, NB, IZ, 0) = target.per_subbasin ? values(NB) : values(NZ_B(NB, IZ));
                    ++count;
                }
            }
            // The sum runs zone number by zone number, and within one zone number by subbasin.
            for (int IZ = 1; IZ <= most_zones; ++IZ)
                for (int NB = 1; NB <= NB_COUNT; ++NB)
                    if (IZ <= IZONE_B(NB) && P_USED(I_, NB, IZ, 0) == 1) sum += P_START(I_, NB, IZ, 0);
        } else {
            for (int NB = 1; NB <= NB_COUNT; ++NB)
                for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
                    for (int NM = 1; NM <= 12; ++NM) {
                        if (P_USED(I_, NB, IZ, NM) != 1) continue;
                        if (!target.found()) fatal("ERROR: Invalid name to assign parameter NB,IZ,NM!");
                        const float value = (*target.monthly)(NB, IZ, NM);
                        P_START(I_, NB, IZ, NM) = value;
                        ++count;
                        sum += value;
                    }
        }
        if (count == 0) return false;
        N_PARAMETERS(I_) = count;
        P_MSTART(I_) = sum / static_cast<float>(count);
        collect_parameter_elements(I_);
        return true;
    }

    int I_;
    bool monthly_;
};

}  // namespace

void select_parameter_elements(int I, ParameterVector& P_MSTART) {
    for (int NB = P_USED.lower(1); NB <= P_USED.upper(1); ++NB)
        for (int IZ = P_USED.lower(2); IZ <= P_USED.upper(2); ++IZ)
            for (int NM = P_USED.lower(3); NM <= P_USED.upper(3); ++NM) P_USED(I, NB, IZ, NM) = 0;
    if (P_DIMS(I) != 2 && P_DIMS(I) != 3) fatal("ERROR: Invalid dimension of parameter!");
    ElementDialogue(I).run(P_MSTART);
}

}  // namespace talven
