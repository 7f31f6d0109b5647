// The parameters of a calibration pass: how many, which catalogue parameter each one is, the
// model elements it drives, its bounds and, for Rosenbrock and the grid methods, its initial step
// or its number of discrete steps; a summary that the user confirms.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/element_selection.hpp"
#include "calibration/optimization_method.hpp"
#include "calibration/parameter_catalogue.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/table_checks.hpp"

namespace talven {

namespace {

// What the chosen method asks beside the bounds of a parameter.
ParameterStep method_step() {
    const OptimizationMethod* method = find_optimization_method(OPTMETHOD);
    return method != nullptr ? method->step : ParameterStep::None;
}

void ask_parameter_count() {
    for (;;) {
        console_line("");
        std::string prompt = "number of parameters to be optimized (max";
        fmt::put_i(prompt, P_MAXNUM, 3);
        prompt += "): ";
        P_NUM = ask_whole_number(prompt);
        if (P_NUM >= 1 && P_NUM <= P_MAXNUM) return;
        console_answer_refused();
        console_line("");
        std::string line = " ERROR: number of parameters to be optimized must be between 1 and";
        fmt::put_i(line, P_MAXNUM, 3);
        line += "!";
        console_line(line);
    }
}

// The table of parameters on the console: the ID and the model array's name of every optimizable
// parameter, those of one value per zone (or per subbasin) first, then the monthly ones.
constexpr std::string_view PER_ZONE_TABLE[] = {
    "NB, IZ Parameter",
    " 1 BAREGR_B       26 SETCON_B",
    " 2 BETA_B         27 SNOWCOR_",
    " 3 CTMAX_B        28 SNOWDET_",
    " 4 CTMIN_B        29 SNOWTRT_",
    " 5 CTNEG_B        30 SPARE1_B",
    " 6 CTRED_B        31 SPARE2_B",
    " 7 QDIV_LT_B      32 SPARE3_B",
    " 8 QDIV_UT_B      33 SRHOMAX_",
    " 9 QDIV_RATIO_B   34 TAB1_B",
    "10 DWHCAP_B       35 TAB2_B",
    "11 ETSLPCOR_B     36 TAB3_B",
    "12 EVPNS_B        37 TAB4_B",
    "13 EVPSNO_B       38 TAB5_B",
    "14 FK_B           39 THRT_B",
    "15 FKFAK_B        40 TSOILMAX",
    "16 H1_B           41 TSOILMIN",
    "17 H2_B           42 TVAR_B",
    "18 KBF_B          43 TVS1_B",
    "19 M_B            44 TVS2_B",
    "20 NSRHOMAX_B     45 UADJ_B",
    "21 NVAR_B         46 WHCAP_B",
    "22 PEX2_B         47 GLAC_CT_B",
    "23 PEX3_B         48 GLAC_GLFAKT_B",
    "24 PWP_B          49 GLAC_ICECOV_B",
    "25 RAINTRT_B      50 GLAC_TAB_B",
    "59 RAINCOR_B",
};
constexpr std::string_view MONTHLY_TABLE[] = {
    "******************************",
    "NB, IZ, NM Parameter",
    "51 DAYSDRY_B      55 INTMAX_C",
    "52 DAYSWET_B      56 PCOR_B",
    "53 ETSYSCOR_B     57 TCOR_B",
    "54 ETVEGCOR_C     58 TMMON_B",
};

// Counts in `times` the IDs that the lines list, each followed by its model array's name (cut
// after eight characters in places); false at an ID beyond the catalogue, of another kind than
// `dims` or with another name, or at an ID not above the one before it in its column of the
// table. A line whose first word is no number is a heading.
template <std::size_t N>
constexpr bool lists_its_kind(const std::string_view (&lines)[N], int dims, std::array<int, PARA_COUNT + 1>& times) {
    std::array<int, 2> last_in_column{};
    for (std::string_view line : lines) {
        for (std::size_t column = 0;; ++column) {
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            if (line.empty() || line.front() < '0' || line.front() > '9') break;
            int id = 0;
            while (!line.empty() && line.front() >= '0' && line.front() <= '9') {
                id = id * 10 + (line.front() - '0');
                line.remove_prefix(1);
            }
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            const std::string_view name = line.substr(0, line.find(' '));
            line.remove_prefix(name.size());
            if (id < 1 || id > PARA_COUNT || column >= last_in_column.size() || id <= last_in_column[column])
                return false;
            last_in_column[column] = id;
            const OptimizableParameter& p = optimizable_parameter(id);
            const std::string_view array = p.array_name;
            const bool cut = name.size() == 8 && name.size() < array.size();
            if (p.dims() != dims || (name != array && !(cut && array.starts_with(name)))) return false;
            ++times[static_cast<std::size_t>(id)];
        }
    }
    return true;
}

// The table as written lists every catalogue ID once, in the part of its kind.
constexpr bool table_lists_catalogue() {
    std::array<int, PARA_COUNT + 1> times{};
    if (!lists_its_kind(PER_ZONE_TABLE, 2, times) || !lists_its_kind(MONTHLY_TABLE, 3, times)) return false;
    for (int id = 1; id <= PARA_COUNT; ++id)
        if (times[static_cast<std::size_t>(id)] != 1) return false;
    return true;
}
TALVEN_ADDRESS_CHECK(table_lists_catalogue(),
              "the table of parameters lists every catalogue ID once, with its array's name, in the part of its\n"
              "kind and in the order of the IDs down each column");

void write_parameter_table() {
    console_line("");
    free_line("Table of parameters: ID number, name");
    console_line("");
    for (std::string_view line : PER_ZONE_TABLE) free_line(line);
    console_line("");
    for (std::string_view line : MONTHLY_TABLE) free_line(line);
    console_line("");
}

std::string value_text(float v) {
    std::string s;
    fmt::put_shortest_float(s, v);
    return s;
}

// One bound, "lower" or "upper", with the catalogue's default shown as F7.1 (shown only, never
// taken). The bound is taken as typed, also outside the values the model's formulas take for the
// parameter: a candidate that puts an element there is not run (parameter_set_fault). It must be
// a 32-bit value; false, with a message, when it is not.
bool ask_bound(const char* which, float shown_default, std::string_view name, float& bound) {
    std::string prompt = "specify " + std::string(which) + " constraint (def=";
    fmt::put_f(prompt, shown_default, 7, 1);
    prompt += "): ";
    console_prompt(prompt);
    std::string beyond;
    if (read_real_answer(bound, beyond)) return true;
    console_answer_refused();
    console_line("ERROR: " + std::string(which) + " constraint " + beyond + " of " + std::string(name) +
                 " must be a finite number within the range of a 32-bit real!");
    return false;
}

// The bounds of parameter I. A bound that is no 32-bit value, or bounds whose difference is no
// finite 32-bit value (the methods scale by it), ask for both bounds again.
void ask_bounds(int I, int ID, CalibrationPass& pass) {
    const float value = pass.P_VAL(I);
    const std::string_view name = P_NAME(I).trimmed();
    for (;;) {
        float lower = 0.0f, upper = 0.0f;
        bool lower_ok = false;
        for (;;) {
            lower_ok = ask_bound("lower", PARA_LCSTR(ID), name, lower);
            if (!lower_ok || lower <= value) break;
            console_answer_refused();
            console_line("ERROR: lower constraint must not be greater than initial parameter value!");
        }
        if (!lower_ok) continue;
        bool upper_ok = false;
        for (;;) {
            upper_ok = ask_bound("upper", PARA_UCSTR(ID), name, upper);
            if (!upper_ok || value <= upper) break;
            console_answer_refused();
            console_line("ERROR: upper constraint must not be smaller than initial parameter value!");
        }
        if (!upper_ok) continue;
        if (lower == upper) {
            console_answer_refused();
            console_line("ERROR: lower and upper constraint must not be the same!");
            continue;
        }
        if (!std::isfinite(upper - lower)) {
            console_answer_refused();
            console_line("ERROR: the constraints " + value_text(lower) + " and " + value_text(upper) + " of " +
                         std::string(name) + " must not lie further apart than the range of a 32-bit real!");
            continue;
        }
        pass.P_LCSTR(I) = lower;
        pass.P_UCSTR(I) = upper;
        return;
    }
}

bool step_within_bounds(float value, float step, float lower, float upper) {
    const float moved = value + step;
    return lower <= moved && moved <= upper;
}

// The initial step: any step but 0 that keeps the value within the bounds, in one direction or
// the other. A step too small to move the value in 32-bit arithmetic is taken as well: the
// search ends by its own stop at a step of 0.
void ask_rosenbrock_step(int I, CalibrationPass& pass) {
    const float value = pass.P_VAL(I);
    const float lower = pass.P_LCSTR(I);
    const float upper = pass.P_UCSTR(I);
    for (;;) {
        float step = ask_real("specify initial stepsize: ");
        if (step == 0.0f) {
            console_answer_refused();
            console_line("ERROR: initial stepsize must not be equal to 0");
            continue;
        }
        if (!step_within_bounds(value, step, lower, upper)) {
            step = -step;  // the other direction, without a message
            if (!step_within_bounds(value, step, lower, upper)) {
                console_answer_refused();
                console_line("ERROR: initial stepsize must stay within constraints");
                continue;
            }
        }
        pass.P_STEP(I) = step;
        return;
    }
}

void ask_discrete_steps(int I, CalibrationPass& pass) {
    for (;;) {
        const float steps = ask_real("number of discrete steps: ");
        if (!(steps >= 2.0f)) {
            console_answer_refused();
            console_line("ERROR: number of steps must be greater than 1!");
            continue;
        }
        pass.P_STEP(I) = steps;
        return;
    }
}

// One parameter: false when the pass starts again (cancel, or a zero mean under the relative or
// mixed method).
bool specify_one_parameter(int I, CalibrationPass& pass) {
    int ID = 0;
    for (;;) {
        std::string step_line = " step";
        fmt::put_i(step_line, I, 3);
        step_line += " of";
        fmt::put_i(step_line, P_NUM, 3);
        console_line(step_line);
        ID = ask_whole_number("specify parameter (ID number) [0=cancel]: ");
        P_ID(I) = ID;
        if (ID == 0) {
            console_line("");
            console_line("Specification of parameters for optimization cancelled!");
            console_line("");
            return false;
        }
        if (ID >= 1 && ID <= PARA_COUNT) break;
        console_line("");
        console_answer_refused();
        free_line("ERROR: not a valid selection! Specify parameter again!");
        console_line("");
    }

    P_NAME(I) = PARA_NAME(ID).padded();
    P_DIMS(I) = PARA_DIMS(ID);
    select_parameter_elements(I, pass.P_MSTART);
    pass.P_VAL(I) = pass.P_MSTART(I);

    std::string current = "current value:";
    fmt::put_f(current, pass.P_VAL(I), 9, 3);
    console_line(current);

    if ((P_MODMETHOD == MOD_RELATIVE || P_MODMETHOD == MOD_MIXED) && pass.P_MSTART(I) == 0.0f) {
        console_line("");
        console_answer_refused();
        console_line(" ERROR: the mean of the parameter " + std::string(P_NAME(I).padded()));
        free_line("       is equal to zero. This must not be the case");
        free_line("       when the relative or mixed parameter");
        free_line("       modification method is chosen!");
        console_line("");
        return false;
    }

    ask_bounds(I, ID, pass);
    const ParameterStep step = method_step();
    if (step == ParameterStep::Initial) ask_rosenbrock_step(I, pass);
    if (step == ParameterStep::Discrete) ask_discrete_steps(I, pass);
    console_line("");
    return true;
}

// The summary table; true when the user confirms it with "y".
bool confirm_parameters(const CalibrationPass& pass) {
    const bool with_step = method_step() != ParameterStep::None;
    console_line("");
    free_line("You selected following parameters for optimization:");
    console_line(with_step ? "parameter      number     c.value   l.constr.   u.constr.    step"
                           : "parameter      number     c.value   l.constr.   u.constr.");
    for (int I = 1; I <= P_NUM; ++I) {
        std::string line(P_NAME(I).padded());
        line += ' ';
        fmt::put_i(line, N_PARAMETERS(I), 12);
        fmt::put_f(line, pass.P_VAL(I), 12, 3);
        fmt::put_f(line, pass.P_LCSTR(I), 12, 3);
        fmt::put_f(line, pass.P_UCSTR(I), 12, 3);
        if (with_step) fmt::put_f(line, pass.P_STEP(I), 12, 3);
        console_line(line);
    }
    console_line("");
    console_prompt("Is this correct? [y/n]: ");
    if (read_yes()) return true;
    console_line("");
    return false;
}

}  // namespace

bool specify_parameters(CalibrationPass& pass) {
    ask_parameter_count();
    write_parameter_table();
    for (int I = 1; I <= P_NUM; ++I)
        if (!specify_one_parameter(I, pass)) return false;
    return confirm_parameters(pass);
}

}  // namespace talven
