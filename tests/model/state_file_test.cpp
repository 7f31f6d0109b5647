#include "control/format_text.hpp"
#include "model/state_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "model/run_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

std::vector<Array2<float>*> zone_arrays() {
    return {&BWIZON_B,   &BW0ZON_B,      &BW1ZON_B,      &BW2ZON_B,      &BW3ZON_B,  &BW4ZON_B,  &QZU4ZONSTART_T,
            &TSOILZON_B, &SCOVZON_B,     &SWWKLMAXZON_B, &SWWKLMINZON_B, &BWLRGLAC_B, &ACCGLAC_B, &REDMELT};
}
std::vector<Array3<float>*> class_arrays() { return {&KSWIN_B, &KSHIN_B, &KMELTRIN_B, &KSRHOIN_B, &KSWUMIN_B}; }

// Distinct values in [-100, 1000) for every state of the fixture basin, stores too; [0, 1000) for
// the water equivalent of a snow class, which is never negative in a state file, and for the soil
// moisture, which the reading raises to the wilting point.
void set_all_states(unsigned seed) {
    unsigned x = seed;
    const auto next = [&x]() {
        x = x * 1664525u + 1013904223u;
        return static_cast<float>((x >> 8) % 1100000u) / 1000.0f - 100.0f;
    };
    const std::vector<bool> zone_store = {false, true,  false, false, false, false, false,
                                          false, false, false, false, false, false, false};
    const std::vector<bool> class_store = {true, false, false, false, false};
    for (int nb = 1; nb <= NB_COUNT; ++nb)
        for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
            const auto zone = zone_arrays();
            for (std::size_t s = 0; s < zone.size(); ++s) {
                const float v = next();
                (*zone[s])(nb, iz) = zone_store[s] ? std::fabs(v) : v;
            }
            for (int k = 1; k <= IKL; ++k) {
                const auto klass = class_arrays();
                for (std::size_t s = 0; s < klass.size(); ++s) {
                    const float v = next();
                    (*klass[s])(nb, iz, k) = class_store[s] ? std::fabs(v) : v;
                }
            }
        }
}

std::vector<float> all_states() {
    std::vector<float> v;
    for (int nb = 1; nb <= NB_COUNT; ++nb)
        for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
            for (Array2<float>* a : zone_arrays()) v.push_back((*a)(nb, iz));
            for (int k = 1; k <= IKL; ++k)
                for (Array3<float>* a : class_arrays()) v.push_back((*a)(nb, iz, k));
        }
    return v;
}

std::string saved_file() {
    console_capture_begin();
    save_state_variables();
    place_state_file();
    console_capture_end();
    return read_text("output/statevar.dmp");
}

std::string join(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

const std::string NAME_FIELD = "statevar.dmp" + std::string(38, ' ');

const std::string NEGATIVE_SNOW_WATER =
    "the water equivalent of a snow class cannot be negative: the snow routine divides by it plus the new snow of "
    "the class, which a snowfall of its size makes 0";

}  // namespace

TEST(StateFile, LayoutOfTheWrittenFile) {
    ScratchFolder folder("state-layout");
    set_up_fixture_basin();
    set_all_states(1);
    BWIZON_B(1, 1) = 12.34567f;
    BW0ZON_B(1, 1) = 0.5f;
    BW0ZON_B(1, 2) = 1e10f;           // 11 digits: too wide for 15 characters
    BW1ZON_B(1, 2) = -1e9f;           // 10 digits and a sign: too wide
    BW2ZON_B(1, 2) = 1234567936.0f;   // 10 digits fit
    BW3ZON_B(1, 2) = -123456792.0f;   // 9 digits and a sign fit
    KSWIN_B(1, 1, 1) = 12.34567f;
    KSHIN_B(1, 1, 1) = 1234567.0f;    // 7 digits fit in 12 characters
    KMELTRIN_B(1, 1, 1) = 12345678.0f;  // 8 digits do not
    KSRHOIN_B(1, 1, 1) = -123456.0f;  // 6 digits and a sign fit
    KSWUMIN_B(1, 1, 1) = -1234567.0f; // 7 digits and a sign do not

    console_capture_begin();
    save_state_variables();
    place_state_file();
    EXPECT_EQ(console_capture_end(), " save state-variables to " + NAME_FIELD + "\n");

    const std::vector<std::string> lines = split_lines(read_text("output/statevar.dmp"));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], " statevar-date: 2000 10  1 23  0");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2],
              " NB IZ BWIZON BW0ZON BW1ZON BW2ZON BW3ZON BW4ZON  QZU4ZONstart_T TSOILZON SCOVZON SWWKLMAXZON "
              "SWWKLMINZON  BWLRGLAC_B ACCGLAC_B redmelt");
    EXPECT_EQ(lines[3].substr(0, 40), "    1    1        12.3457         0.5000");
    EXPECT_EQ(lines[4].substr(25, 60),
              std::string(15, '*') + std::string(15, '*') + "1234567936.0000-123456792.0000");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], " NB IZ NKL KSWIN KSHIN KMELTRIN KSRHOIN KSWUMIN");
    EXPECT_EQ(lines[10], "    1    1    1     12.34571234567.0000************-123456.0000************");
    // Zone lines by subbasin, then zone; class lines with the class innermost.
    const char* keys[] = {"    1    1", "    1    2", "    1    3", "    2    1", "    2    2"};
    for (int z = 0; z < 5; ++z) {
        EXPECT_EQ(lines[3 + z].size(), 220u);
        EXPECT_EQ(lines[3 + z].substr(0, 10), keys[z]);
        for (int k = 1; k <= 3; ++k) {
            const std::string& l = lines[10 + z * 3 + (k - 1)];
            EXPECT_EQ(l.size(), 75u);
            EXPECT_EQ(l.substr(0, 15), std::string(keys[z]) + "    " + std::to_string(k));
        }
    }
    // A value in the middle of a zone line: 14 fields of 15 characters after the numbers.
    EXPECT_EQ(lines[6].substr(10 + 13 * 15, 15), fmt::f(REDMELT(2, 1), 15, 4));
}

TEST(StateFile, RoundTripRestoresEveryStateToFourDecimals) {
    ScratchFolder folder("state-round-trip");
    set_up_fixture_basin();
    set_all_states(7);
    const std::vector<float> written = all_states();
    const std::string file = saved_file();
    std::filesystem::copy_file("output/statevar.dmp", "input/statevar.dmp");

    set_all_states(99);  // other values everywhere
    RUN_MODE = 0;
    console_capture_begin();
    load_state_variables();
    EXPECT_EQ(console_capture_end(),
              " load statevariables from " + NAME_FIELD + "\n NB, IZ fertig\n NB,IZ, NKL fertig\n\n");
    const std::vector<float> read = all_states();
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_NEAR(read[i], written[i], 0.00005 + std::fabs(written[i]) * 1.2e-7) << "state " << i;
    }
    // Written again, the states give the same file.
    EXPECT_EQ(saved_file(), file);

    // Records in another order are stored at the numbers they carry; a calibration run prints nothing.
    std::vector<std::string> lines = split_lines(file);
    std::swap(lines[3], lines[7]);
    std::swap(lines[10], lines[24]);
    std::swap(lines[11], lines[17]);
    write_text("input/statevar.dmp", join(lines));
    set_all_states(5);
    RUN_MODE = 1;
    console_capture_begin();
    load_state_variables();
    EXPECT_EQ(console_capture_end(), "");
    EXPECT_EQ(saved_file(), file);
    RUN_MODE = 2;
}

namespace {

struct BadFile {
    const char* name;
    std::string text;  // empty: no file at all, unless empty_file
    int error;
    int last_nb, last_iz;
    std::string detail;       // error 9: the line after "Last IZ", without its "ERROR: "
    bool empty_file = false;  // an empty file in place of none
};

// Runs the reader in a child process on `text` and returns the console output of the child.
std::string expect_refused(const BadFile& c) {
    std::filesystem::remove("input/statevar.dmp");
    std::filesystem::remove("console.txt");
    std::filesystem::remove("errorfile.log");
    if (!c.text.empty() || c.empty_file) write_text("input/statevar.dmp", c.text);
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            console_use_input_text("\n");
            load_state_variables();
        },
        ::testing::ExitedWithCode(1), "")
        << c.name;
    return read_text("console.txt");
}

}  // namespace

TEST(StateFile, ReaderRefusesMissingShortAndForeignFiles) {
    ScratchFolder folder("state-refused");
    set_up_fixture_basin();
    set_all_states(3);
    const std::vector<std::string> good = split_lines(saved_file());
    ASSERT_EQ(good.size(), 25u);
    const auto edited = [&](auto edit) {
        std::vector<std::string> l = good;
        edit(l);
        return join(l);
    };
    const auto first = [&](std::size_t n) { return join(std::vector<std::string>(good.begin(), good.begin() + n)); };
    // The same states written for 2 and for 5 snow classes.
    IKL = 2;
    const std::string two_classes = saved_file();
    IKL = 5;
    const std::string five_classes = saved_file();
    IKL = 3;

    // The fixture's file: the date line, an empty line and the heading (lines 1 to 3), the zone
    // records of subbasin 1, zones 1 to 3 and of subbasin 2, zones 1 and 2 (lines 4 to 8), an empty
    // line and the heading (lines 9 and 10), and the records of the 3 snow classes of each zone in
    // the same order (lines 11 to 25).
    const std::string file = "\"input/statevar.dmp\"";
    const BadFile cases[] = {
        {"missing file", "", 8, 0, 0, ""},
        {"empty file", "", 9, 0, 0, file + " is empty", true},
        // Value 8 (from character 63 on) written as asterisks, right after the last digit of value 7.
        {"asterisks in a class record", edited([](auto& l) { l[12].replace(63, 12, std::string(12, '*')); }), 9,
         1, 1, "value 7 of the record of subbasin 1, zone 1, snow class 3 in line 13 is " +
                   good[12].substr(good[12].find_last_of(' ', 62) + 1, 62 - good[12].find_last_of(' ', 62)) +
                   std::string(12, '*') + ": a state must be a finite number within the range of a 32-bit real"},
        {"ends after three zone records", first(6), 9, 2, 1,
         file + " ends in line 6, after the records of 3 of the 5 zones of the basin - check the file"},
        {"ends in the header", first(2), 9, 0, 0,
         file + " ends in line 2, before the heading of the zone records - check the file"},
        {"ends after the zone records", first(9), 9, 2, 2,
         file + " ends in line 9, before the heading of the snow-class records - check the file"},
        {"ends inside a zone record", first(5) + good[5].substr(0, 40) + "\n", 9, 1, 3,
         file + " ends inside a zone record in line 6, after 4 of its 16 values - check the file"},
        {"ends one class record early", first(24), 9, 2, 2,
         file + " ends in line 24, after 14 of the 15 snow-class records of the basin (5 zones of 3 snow classes"
                " each, IKL) - check the file"},
        {"written for 2 snow classes", two_classes, 9, 2, 1,
         file + " ends in line 20, after 10 of the 15 snow-class records of the basin (5 zones of 3 snow classes"
                " each, IKL): it holds 2 snow classes of each zone - check the file"},
        {"written for 5 snow classes", five_classes, 9, 1, 2,
         "the snow-class record in line 14 names subbasin 1, zone 1, snow class 4: the basin has 3 snow classes (IKL)"},
        {"subbasin outside the basin", edited([](auto& l) { l[7].replace(0, 5, "    3"); }), 9, 2, 2,
         "the zone record in line 8 names subbasin 3, zone 2: the basin has 2 subbasins"},
        {"zone outside its subbasin", edited([](auto& l) { l[5].replace(5, 5, "    4"); }), 9, 1, 3,
         "the zone record in line 6 names subbasin 1, zone 4: subbasin 1 has 3 zones"},
        {"class outside IKL", edited([](auto& l) { l[11].replace(10, 5, "    0"); }), 9, 1, 1,
         "the snow-class record in line 12 names subbasin 1, zone 1, snow class 0: the basin has 3 snow classes (IKL)"},
        {"zone record twice", edited([](auto& l) { l[4] = l[3]; }), 9, 1, 2,
         "the zone record in line 5 names subbasin 1, zone 1 a second time (first in line 4)"},
        {"class record twice", edited([](auto& l) { l[20] = l[19]; }), 9, 2, 1,
         "the snow-class record in line 21 names subbasin 2, zone 1, snow class 1 a second time (first in line 20)"},
        {"one zone fewer: class header read as a zone record",
         edited([](auto& l) { l.erase(l.begin() + 7); }), 9, 2, 2, "line 9, value 1: 'NB' cannot be read as a number"},
        {"one zone more: class header read as a class record",
         edited([](auto& l) { l.insert(l.begin() + 8, "    2    3" + l[7].substr(10)); }), 9, 1, 1,
         "line 11, value 1: 'NB' cannot be read as a number"},
        // Values that are numbers but no states, said alike: a negative water equivalent of a snow
        // class and a value that is no finite number, with the record as it names itself and the
        // line.
        {"NaN soil temperature", edited([](auto& l) { l[4].replace(115, 15, "            nan"); }), 9, 1, 2,
         "value 10 of the record of subbasin 1, zone 2 in line 5 is nan: a state must be a finite number within the "
         "range of a 32-bit real"},
        {"negative snow water of a snow class", edited([](auto& l) { l[11].replace(15, 12, "     -1.0000"); }), 9,
         1, 1, "value 4 of the record of subbasin 1, zone 1, snow class 2 in line 12 is -1: " + NEGATIVE_SNOW_WATER},
        {"huge negative snow water of a snow class", edited([](auto& l) { l[24].replace(15, 12, "       -1e30"); }),
         9, 2, 2,
         "value 4 of the record of subbasin 2, zone 2, snow class 3 in line 25 is -1.0000000150474662e+30: " +
             NEGATIVE_SNOW_WATER},
        {"infinite snow depth", edited([](auto& l) { l[13].replace(27, 12, "    Infinity"); }), 9, 1, 2,
         "value 5 of the record of subbasin 1, zone 2, snow class 1 in line 14 is Infinity: a state must be a finite "
         "number within the range of a 32-bit real"},
        {"soil moisture beyond 32 bits", edited([](auto& l) { l[3].replace(25, 15, "           1e39"); }), 9, 1, 1,
         "value 4 of the record of subbasin 1, zone 1 in line 4 is 1e39: a state must be a finite number within the "
         "range of a 32-bit real"},
        {"letter in a state", edited([](auto& l) { l[4].replace(20, 5, "  abc"); }), 9, 1, 2,
         "value 4 of the record of subbasin 1, zone 2 in line 5 is abc: a state must be a finite number within the "
         "range of a 32-bit real"},
        // A record out of order is named as it names itself; "Last NB" and "Last IZ" name the record
        // looked for (subbasin 1, zone 1).
        {"negative snow water in a record out of order",
         edited([](auto& l) {
             std::swap(l[10], l[11]);
             l[10].replace(15, 12, "     -1.0000");
         }),
         9, 1, 1, "value 4 of the record of subbasin 1, zone 1, snow class 2 in line 11 is -1: " + NEGATIVE_SNOW_WATER},
        {"NaN in a snow-class record out of order",
         edited([](auto& l) {
             std::swap(l[10], l[11]);
             l[10].replace(15, 12, "         nan");
         }),
         9, 1, 1,
         "value 4 of the record of subbasin 1, zone 1, snow class 2 in line 11 is nan: a state must be a finite "
         "number within the range of a 32-bit real"},
        {"zone record cut short by a slash", edited([](auto& l) { l[4].replace(60, 1, "/"); }), 9, 1, 2,
         "a slash in line 5 of " + file + " cuts the zone record short after 5 of its 16 values - check the file"},
        {"class record cut short by a slash", edited([](auto& l) { l[14].replace(40, 1, "/"); }), 9, 1, 2,
         "a slash in line 15 of " + file + " cuts the snow-class record short after 5 of its 8 values - check the file"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RUN_MODE = 1;  // the reader prints nothing of its own
    for (const BadFile& c : cases) {
        const std::string out = expect_refused(c);
        const std::string log = read_text("errorfile.log");
        EXPECT_NE(log.find(c.error == 8 ? " Error #:  8\n" : " Error #:  9\n"), std::string::npos) << c.name << log;
        if (c.error == 8) {
            EXPECT_EQ(out, " Error opening " + NAME_FIELD + "\n ERROR: \"input/statevar.dmp\" does not exist\n") << c.name;
        } else {
            const std::string want = " Error reading " + NAME_FIELD + "\n Last NB " + fmt::free_int(c.last_nb) +
                                     "\n Last IZ " + fmt::free_int(c.last_iz) + "\n";
            // Every refusal names the line of the file and what is wrong on a line of its own.
            EXPECT_EQ(out, want + " ERROR: " + c.detail + "\n") << c.name;
        }
    }
    GTEST_FLAG_SET(death_test_style, style);
    RUN_MODE = 2;
}

TEST(StateFile, WriterReportsOpenAndWriteFailures) {
    ScratchFolder folder("state-write-fail");
    set_up_fixture_basin();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        int error;
        const char* line;
        const char* reason;  // the system's reason, on a line of its own
    };
    // A disk that fills up: a file-size limit of 1000 bytes, below the file (but above the error
    // log and the console), which the writer finds at the close at the latest.
    const Case cases[] = {
        {"no output folder", 10, " Error opening ",
         " ERROR: cannot create the result file \"output/statevar.dmp\": No such file or directory\n"},
        {"disk full", 11, " Error writing ",
         " ERROR: cannot write the result file \"output/statevar.dmp\": File too large\n"}};
    const rlimit disk_full{1000, 1000};
    for (const Case& c : cases) {
        std::filesystem::remove_all("output");
        std::filesystem::remove("console.txt");
        if (c.error == 11) {
            std::filesystem::create_directories("output");
            write_text("output/statevar.dmp", "earlier run\n");
        }
        EXPECT_EXIT(
            {
                std::freopen("console.txt", "w", stdout);
                console_use_input_text("\n");
                std::signal(SIGXFSZ, SIG_IGN);
                if (c.error == 11 && ::setrlimit(RLIMIT_FSIZE, &disk_full) != 0) std::_Exit(3);
                save_state_variables();
            },
            ::testing::ExitedWithCode(1), "")
            << c.name;
        const std::string out = read_text("console.txt");
        EXPECT_EQ(out, " save state-variables to " + NAME_FIELD + "\n" + c.line + NAME_FIELD + "\n" + c.reason)
            << c.name;
        EXPECT_NE(read_text("errorfile.log").find(" Error #: " + std::to_string(c.error) + "\n"), std::string::npos)
            << c.name;
        // The earlier file stays whole, and no temporary file is left.
        if (c.error == 11) {
            EXPECT_EQ(read_text("output/statevar.dmp"), "earlier run\n");
        }
        EXPECT_FALSE(std::filesystem::exists("output/.talven-new.statevar.dmp")) << c.name;
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// A kill while the file is written (here at the last moment, when the new copy is whole and about
// to be put in place) leaves the earlier file whole; an uninterrupted write then replaces it.
TEST(StateFile, KillWhileTheFileIsWrittenLeavesTheEarlierFileWhole) {
    ScratchFolder folder("state-write-kill");
    set_up_fixture_basin();
    set_all_states(5);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories("output");
    write_text("output/statevar.dmp", "earlier run\n");
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "w", stdout);
            set_replace_hook([](const std::string&) { ::raise(SIGKILL); });
            save_state_variables();
            place_state_file();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_text("output/statevar.dmp"), "earlier run\n");
    EXPECT_EQ(saved_file().substr(0, 32), " statevar-date: 2000 10  1 23  0");
    EXPECT_FALSE(std::filesystem::exists("output/.talven-new.statevar.dmp"));
    GTEST_FLAG_SET(death_test_style, style);
}
