// The calibration's element tables P_USED and P_START exist only in a calibration: a single run
// never makes them, and a calibration makes them, all zero, for the basin it calibrates.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "control/store_check.hpp"
#include "model/run_fixture.hpp"
#include "model/run_model.hpp"
#include "program/optimization_menu.hpp"

using namespace talven;

namespace {

// Called by the stop of the calibration dialogue (its first answer meets the end of input): the
// tables must exist for the fixture basin (2 subbasins of 3 and 2 zones) and be zero.
[[noreturn]] void check_tables_at_stop(int) {
    test::StoreCheck c;
    const std::array<Bounds, 4> basin{{{1, 58}, {1, 2}, {0, 3}, {0, 12}}};
    c.zero("P_USED", P_USED, basin);
    c.zero("P_START", P_START, basin);
    std::fputs(c.faults.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(c.faults.empty() ? 0 : 1);
}

}  // namespace

TEST(ElementTables, SingleRunNeverMakesThem) {
    test::ScratchFolder folder("element-tables-single");
    test::expect_no_fault_at_program_start([] {
        test::write_fixture_input_files();
        test::set_up_fixture_basin();
        RUN_MODE = 0;
        console_capture_begin();
        run_model();
        console_capture_end();
        return std::string(P_USED.allocated() || P_START.allocated() ? "element tables made by a single run\n" : "");
    });
}

TEST(ElementTables, CalibrationMakesThemForItsBasin) {
    test::ScratchFolder folder("element-tables-calibration");
    test::expect_no_fault_at_program_start([] {
        test::write_fixture_input_files();
        test::set_up_fixture_basin();
        if (P_USED.allocated()) return std::string("element tables made before the calibration\n");
        console_use_input_text("");
        console_capture_begin();
        set_stop_hook(check_tables_at_stop);
        run_optimization_menu();
    });
}
