/*
 * Edits the evaluation settings of objective k in the tables OF_ISPEC, OF_RSPEC and OF_MON, and
 * also the peak settings PEAK_COUNT and PEAK_RADIUS, which belong to no single objective.
 * statistic_options_menu checks k, shows the menu and reads choices until it gets 0 or an unknown
 * number. Number prompts go through ask_number, which asks again until it can read the answer. The
 * start and end steps are each checked against the simulation period and against each other, so
 * start <= end holds after every accepted answer.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// The numbers in brackets are the cases of the switch in statistic_options_menu.
constexpr std::string_view MENU_LINES[] = {
    "    Available statistic options:",
    "          view current settings [1]",
    "  start time-step of evaluation [2]",
    "    end time-step of evaluation [3]",
    "       transform with logarithm [4]",
    "       lag for auto-correlation [5]",
    " lower threshold for evaluation [6]",
    " upper threshold for evaluation [7]",
    "              evaluation months [8]",
    "           change pdiff settigs [9]",
    "                           done [0]",
};

// Each refusal first goes through console_answer_refused and then explains itself.
void refuse(std::string_view why) {
    console_answer_refused();
    free_line("ERROR: ", why, " - please enter again");
}

// One number answer to a prompt; an answer that is not such a number is refused and asked again.
// A slash answer leaves `value` as it was.
template <class T>
T ask_number(std::string_view prompt, T value) {
    for (;;) {
        console_prompt(prompt);
        // v starts as the current value, so an answer that reads nothing, such as a slash, gives
        // back that value unchanged.
        T v = value;
        if (try_read_answer({item(v)}) == ReadStatus::Ok) return v;
        refuse("not a valid number");
    }
}

void list_menu() {
    console_line("");
    for (std::string_view line : MENU_LINES) console_line(line);
}

void show_settings(int k) {
    free_line("              Current settings:");
    free_line(" start time-step of evaluation:", OF_ISPEC(k, OF_FIRST_STEP));
    free_line("   end time-step of evaluation:", OF_ISPEC(k, OF_LAST_STEP));
    console_line("       transform with logarithm: " + free_text(OF_ISPEC(k, OF_LOG) == 1 ? "yes" : "no"));
    free_line("      lag for auto-correlation:", OF_ISPEC(k, OF_LAG));
    free_line("lower threshold for evaluation:", OF_RSPEC(k, OF_LOWER));
    free_line("upper threshold for evaluation:", OF_RSPEC(k, OF_UPPER));
    std::string months = "              evaluation months:";
    for (int m = 1; m <= 12; ++m)
        if (OF_MON(k, m) == 1) fmt::put_i(months, m, 3);
    console_line(months);
}

// A time step of the simulation period (1..IDAY); anything else is refused with the range.
bool step_in_period(std::int32_t nd) {
    // With IDAY 365, steps 1 to 365 pass, while 0 and 366 are refused with the range shown.
    if (nd >= 1 && nd <= IDAY) return true;
    refuse("the time-step lies outside the simulation period (1 to " + std::to_string(IDAY) + ")");
    return false;
}

void ask_start_step(int k) {
    for (;;) {
        const std::int32_t ts = ask_number(" specify start time-step of evaluation: ", OF_ISPEC(k, OF_FIRST_STEP));
        if (!step_in_period(ts)) continue;
        // Equal steps are allowed. With the end at 100, an answer of 100 is taken and 120 is
        // refused.
        if (ts <= OF_ISPEC(k, OF_LAST_STEP)) {
            OF_ISPEC(k, OF_FIRST_STEP) = ts;
            return;
        }
        refuse("the start time-step lies after the end time-step");
    }
}

void ask_end_step(int k) {
    // A start after the period (a spin-up as long as the period or longer) leaves no end to ask for:
    // the answer is refused like any other, and counts at the menu that asks again.
    if (OF_ISPEC(k, OF_FIRST_STEP) > IDAY) {
        console_answer_refused();
        free_line("ERROR: the start time-step (", std::to_string(OF_ISPEC(k, OF_FIRST_STEP)),
                  ") lies after the simulation period (1 to ", std::to_string(IDAY),
                  "): no end time-step can follow it - specify the start time-step first");
        return;
    }
    // Without the guard above, a start after IDAY (say 400 when IDAY is 365) would make this loop
    // endless, because no end in 1..365 can reach 400.
    for (;;) {
        const std::int32_t te = ask_number(" specify end time-step of evaluation: ", OF_ISPEC(k, OF_LAST_STEP));
        if (!step_in_period(te)) continue;
        if (te >= OF_ISPEC(k, OF_FIRST_STEP)) {
            OF_ISPEC(k, OF_LAST_STEP) = te;
            return;
        }
        refuse("the end time-step lies before the start time-step");
    }
}

void ask_months(int k) {
    // The new list replaces the old one, so answering 0 at once leaves no month selected; naming a
    // month twice only sets it again.
    for (int m = 1; m <= 12; ++m) OF_MON(k, m) = 0;
    for (;;) {
        // The default of 0 means a slash answer ends the list.
        const std::int32_t m = ask_number(" specify evaluation month [0=done]: ", std::int32_t{0});
        if (m == 0) return;
        if (m >= 1 && m <= 12)
            OF_MON(k, m) = 1;
        else
            refuse("a month is a number from 1 to 12, 0 ends the list");
    }
}

}  // namespace

void statistic_options_menu(int k) {
    // k is checked before any table is indexed with it.
    if (k < 1 || k > MAXOF) stop_with_message("ERROR: objective number outside the objective table!");
    if (RUN_MODE == 0) {
        console_empty_lines(3);
        free_line("%%%%%%%%%%%%%%% statistic options %%%%%%%%%%%%%%%");
    }
    list_menu();
    for (;;) {
        console_line("");
        // With a default of 0, a slash answer leaves the menu just as choice 0 does.
        const std::int32_t choice = ask_number("        select statistic option: ", std::int32_t{0});
        console_line("");
        switch (choice) {
            case 0: return;
            case 1:
                show_settings(k);
                list_menu();
                break;
            case 2: ask_start_step(k); break;
            case 3: ask_end_step(k); break;
            case 4: {
                console_prompt(" Transform with logarithm? [y/n]: ");
                FixedText<1> answer;
                read_answer({item(answer)});
                // Only a lowercase 'y' gives 1; 'Y' or any other answer gives 0.
                OF_ISPEC(k, OF_LOG) = answer[0] == 'y' ? 1 : 0;
                break;
            }
            // Any lag is accepted; stat_error_autocorrelation forms its bounds in 64 bits and
            // returns NaN when no pair fits in the window.
            case 5: OF_ISPEC(k, OF_LAG) = ask_number(" specify lag for auto-correlation: ", OF_ISPEC(k, OF_LAG)); break;
            case 6:
                OF_RSPEC(k, OF_LOWER) = ask_number(" specify lower threshold for evaluation: ", OF_RSPEC(k, OF_LOWER));
                break;
            case 7:
                OF_RSPEC(k, OF_UPPER) = ask_number(" specify upper threshold for evaluation: ", OF_RSPEC(k, OF_UPPER));
                break;
            case 8: ask_months(k); break;
            case 9:
                // These two values are shared by all objectives, so the change applies to every
                // objective; stat_peak_nse treats a negative radius as 0.
                PEAK_COUNT = ask_number(" number of maxima: ", PEAK_COUNT);
                PEAK_RADIUS = ask_number(" event window radius in timesteps: ", PEAK_RADIUS);
                break;
            // An unknown number ends the menu after the message, just as 0 does.
            default: free_line("Error: invalid selection."); return;
        }
    }
}

}  // namespace talven
