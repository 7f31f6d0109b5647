#include "model/run_model.hpp"
#include "model/state_file.hpp"
#include "control/team_size.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "model/run_fixture.hpp"
#include "model/scoped_environment.hpp"
#include "model/stop_console.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// A basin of `counts.size()` subbasins with the given zone counts, zone areas 1, 2, 3, ... in
// global zone order.
void set_basin(const std::vector<int>& counts, const std::vector<int>& links) {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    NB_COUNT = static_cast<int>(counts.size());
    int nz = 0;
    for (int nb = 1; nb <= NB_COUNT; ++nb) {
        IZONE_B(nb) = counts[nb - 1];
        LINK_TO(nb) = links[nb - 1];
        for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
            ++nz;
            NZ_B(nb, iz) = nz;
            DFZON_B(nz) = static_cast<float>(nz);
        }
    }
}

// input/statevar.dmp of the fixture basin: the zones in the order of the file, with the soil
// moisture soil[0], soil[1], ..., the interception store, glacier melt water and firn given (0 by
// default) and no other store (melt reduction 1), and every snow class with the class states
// `class_states`.
void write_fixture_state_file(const std::vector<float>& soil, const std::string& class_states,
                              float interception = 0.0f, float glacier_water = 0.0f, float firn = 0.0f) {
    std::string text = " statevar-date: 2000 10  1 23  0\n\n header\n";
    std::size_t k = 0;
    for (int nb = 1; nb <= 2; ++nb)
        for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
            char record[96];
            std::snprintf(record, sizeof record, "%d %d %.4f %.4f 0 0 0 0 0 0 0 0 0 %.4f %.4f 1\n", nb, iz,
                          static_cast<double>(interception), static_cast<double>(soil.at(k++)),
                          static_cast<double>(glacier_water), static_cast<double>(firn));
            text += record;
        }
    text += "\n header\n";
    for (int nb = 1; nb <= 2; ++nb)
        for (int iz = 1; iz <= IZONE_B(nb); ++iz)
            for (int c = 1; c <= IKL; ++c)
                text += std::to_string(nb) + " " + std::to_string(iz) + " " + std::to_string(c) + " " + class_states + "\n";
    write_text("input/statevar.dmp", text);
}

}  // namespace

TEST(SubbasinAreas, SumsOwnZonesAndLowerNumberedUpstreamSubbasins) {
    struct Case {
        const char* name;
        std::vector<int> counts;
        std::vector<int> links;
        std::vector<float> own;
        std::vector<float> catchment;
    };
    const Case cases[] = {
        // 1 -> 3, 2 -> 3: zones 1+2 | 3 | 4+5+6
        {"two headwaters", {2, 1, 3}, {3, 3, 0}, {3, 3, 15}, {3, 3, 21}},
        // chain 1 -> 2 -> 3: catchments accumulate through subbasin 2
        {"chain", {1, 1, 1}, {2, 3, 0}, {1, 2, 3}, {1, 3, 6}},
        // 2 drains into the lower-numbered 1 and is not counted there; 1 drains into 3 and is
        {"higher number draining down", {1, 1, 1}, {3, 1, 0}, {1, 2, 3}, {1, 2, 4}},
        // subbasin 2 has no zones: area 0, its catchment is that of subbasin 1
        {"subbasin without zones", {2, 0, 1}, {2, 3, 0}, {3, 0, 3}, {3, 3, 6}},
    };
    for (const Case& c : cases) {
        set_basin(c.counts, c.links);
        DFGEB_B.fill(-1.0f);
        DFGEB_T.fill(-1.0f);
        compute_subbasin_areas();
        for (int nb = 1; nb <= NB_COUNT; ++nb) {
            EXPECT_EQ(DFGEB_B(nb), c.own[nb - 1]) << c.name << " NB " << nb;
            EXPECT_EQ(DFGEB_T(nb), c.catchment[nb - 1]) << c.name << " NB " << nb;
        }
    }
}

TEST(InitialStates, ZoneStatesFromTheInitialStateParameters) {
    set_basin({2, 1}, {2, 0});
    IKL = 3;
    // Zone (1,1): storages below their caps. Zone (1,2): above the caps. Zone (2,1): all snow bare.
    for (int nz = 1; nz <= 3; ++nz) {
        FK_B(nz) = 0.5f;
        M_B(nz) = 300.0f;
        PEX2_B(nz) = 100.0f;
        PEX3_B(nz) = 2.0f;     // base flow at the cap, mm per day
        TAB3_B(nz) = 2000.0f;  // cap 2 / 24 * 2000 = 166.67 mm
        BAREGR_B(nz) = nz == 3 ? 1.0f : 0.25f;
    }
    SRHOMAX_B(1) = 0.45f;
    SRHOMAX_B(2) = 0.6f;
    const float bw2[3] = {20.0f, 150.0f, 0.0f};
    const float bw3[3] = {100.0f, 200.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        const int nb = k < 2 ? 1 : 2, iz = k < 2 ? k + 1 : 1;
        BW0INI_B(nb, iz) = 0.8f;
        BW1INI_B(nb, iz) = 5.0f;
        BW2INI_B(nb, iz) = bw2[k];
        BW3INI_B(nb, iz) = bw3[k];
        BW4INI_B(nb, iz) = 750.0f;
        TSOILINI_B(nb, iz) = 2.5f;
        KSWINI_B(nb, iz) = 120.0f;
        KSHINI_B(nb, iz) = 400.0f;
        KMELTRINI_B(nb, iz) = k == 0 ? 6.0f : -4.0f;
        GLAC_INI_B(nb, iz) = k == 0 ? 5000.0f : 0.0f;
        // Values the start must replace, and a class above IKL it must leave alone.
        BWIZON_B(nb, iz) = 9.0f;
        BWLRGLAC_B(nb, iz) = 9.0f;
        QZU4ZONSTART_T(nb, iz) = 9.0f;
        KSWIN_B(nb, iz, 4) = 77.0f;
    }
    set_initial_states();

    // Soil: 0.8 of the field-capacity storage 0.5 * 300.
    EXPECT_FLOAT_EQ(BW0ZON_B(1, 1), 120.0f);
    EXPECT_EQ(BW1ZON_B(1, 1), 5.0f);
    EXPECT_EQ(BW2ZON_B(1, 1), 20.0f);
    EXPECT_EQ(BW2ZON_B(1, 2), 100.0f);  // capped by PEX2_B
    // The base-flow storage is capped by the storage cap, not by the rate PEX3_B.
    EXPECT_EQ(BW3ZON_B(1, 1), 100.0f);
    EXPECT_FLOAT_EQ(BW3ZON_B(1, 2), 2.0f / 24.0f * 2000.0f);
    EXPECT_EQ(BW4ZON_B(1, 1), 750.0f);
    EXPECT_EQ(TSOILZON_B(1, 1), 2.5f);
    EXPECT_EQ(BWIZON_B(1, 1), 0.0f);
    EXPECT_EQ(BWLRGLAC_B(1, 1), 0.0f);
    EXPECT_EQ(QZU4ZONSTART_T(1, 1), 0.0f);
    EXPECT_EQ(ACCGLAC_B(1, 1), 5000.0f);

    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(KSWIN_B(1, 1, k), 120.0f);
        EXPECT_EQ(KSHIN_B(1, 1, k), 400.0f);
        EXPECT_FLOAT_EQ(KSRHOIN_B(1, 1, k), 0.3f);
        EXPECT_EQ(KSWUMIN_B(1, 1, k), 114.0f);  // 120 - 6 liquid
        EXPECT_EQ(KSWUMIN_B(1, 2, k), 120.0f);  // cold content: all frozen
    }
    EXPECT_EQ(KSWIN_B(1, 1, 4), 77.0f);
    // Zone snow: the classes cover 0.75 of the zone.
    EXPECT_FLOAT_EQ(SWWZON_B(1, 1), 90.0f);
    EXPECT_EQ(SWWZON_B(2, 1), 0.0f);  // bare-ground share 1
    EXPECT_EQ(KSWIN_B(2, 1, 1), 120.0f);
    // The initial total leaves out the glacier store.
    EXPECT_FLOAT_EQ(TOTALSZON_B(1, 1), 0.0f + 90.0f + 120.0f + 5.0f + 20.0f + 100.0f);
}

TEST(InitialStates, SnowClassDensityCases) {
    set_basin({1, 1}, {0, 0});
    IKL = 2;
    BAREGR_B(1) = 0.0f;
    BAREGR_B(2) = 0.0f;
    SRHOMAX_B(1) = 0.45f;
    SRHOMAX_B(2) = 0.6f;
    struct Case {
        float swe, depth, density;
    };
    // Depth only or water only: the largest density of the subbasin; both empty: 0.
    const Case cases[] = {{50.0f, 200.0f, 0.25f}, {0.0f, 30.0f, 0.45f}, {12.0f, 0.0f, 0.45f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        KSWINI_B(1, 1) = c.swe;
        KSHINI_B(1, 1) = c.depth;
        KSWINI_B(2, 1) = c.swe;
        KSHINI_B(2, 1) = c.depth;
        set_initial_states();
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(KSRHOIN_B(1, 1, k), c.density) << c.swe << " " << c.depth;
            // Subbasin 2 takes its own largest density.
            const float other = c.density == 0.45f ? 0.6f : c.density;
            EXPECT_EQ(KSRHOIN_B(2, 1, k), other) << c.swe << " " << c.depth;
        }
    }
}

TEST(InitialStates, FromTheStateFileNothingComesFromTheParameters) {
    ScratchFolder folder("init-from-file");
    set_up_fixture_basin();
    // The state file names every zone with soil moisture 71 (above the wilting point of 60 mm) and
    // every class with 1 mm.
    write_fixture_state_file(std::vector<float>(5, 71.0f), "1 2 0 0.5 1");

    STATE_SOURCE = 1;
    TOTALSZON_B(1, 1) = -3.0f;
    SWWZON_B(1, 1) = -3.0f;
    initialize_run_states();
    EXPECT_EQ(BW0ZON_B(1, 1), 71.0f);
    EXPECT_EQ(BW0ZON_B(2, 2), 71.0f);
    EXPECT_EQ(KSRHOIN_B(1, 3, 2), 0.5f);
    EXPECT_EQ(TOTALSZON_B(1, 1), -3.0f);
    EXPECT_EQ(SWWZON_B(1, 1), -3.0f);
    STATE_SOURCE = 0;
    initialize_run_states();
    EXPECT_FLOAT_EQ(BW0ZON_B(1, 1), 120.0f);
}

// The soil never holds less than its wilting-point storage PWP_ x M_ (here 0.2 x 200 = 40 mm with a
// field-capacity storage of 0.5 x 200 = 100 mm): a start store below it starts at it, from the
// initial soil moisture BW0INI_ (a share of the field-capacity storage) and from the state file
// alike; a store at or above it is taken as it stands. A water body (WATERBODY_ 1), whose store no
// routine uses, keeps the store given: BW0INI_ x 100 mm, or the value of the state file. The
// initial total holds the store taken.
TEST(InitialStates, SoilBelowTheWiltingPointStartsAtIt) {
    struct Case {
        float given;        // BW0INI_, or the soil moisture of the state file (mm)
        float taken;        // mm
        float water_body;   // mm, taken in a water body
    };
    const Case from_parameters[] = {
        {0.0f, 40.0f, 0.0f}, {0.2f, 40.0f, 20.0f}, {0.399f, 40.0f, 39.9f}, {0.4f, 40.0f, 40.0f}, {0.45f, 45.0f, 45.0f}};
    set_basin({5}, {0});
    IKL = 1;
    for (int iz = 1; iz <= 5; ++iz) {
        FK_B(iz) = 0.5f;
        M_B(iz) = 200.0f;
        PWP_B(iz) = 0.2f;
        BW0INI_B(1, iz) = from_parameters[iz - 1].given;
        // No other store, so that the initial total is the soil store alone.
        for (Array2<float>* store : {&BW1INI_B, &BW2INI_B, &BW3INI_B, &KSWINI_B, &KSHINI_B, &KMELTRINI_B})
            (*store)(1, iz) = 0.0f;
    }
    for (const int water_body : {0, 1}) {
        SCOPED_TRACE(water_body);
        for (int iz = 1; iz <= 5; ++iz) WATERBODY_B(1, iz) = water_body;
        set_initial_states();
        for (int iz = 1; iz <= 5; ++iz) {
            const Case& c = from_parameters[iz - 1];
            EXPECT_FLOAT_EQ(BW0ZON_B(1, iz), water_body == 1 ? c.water_body : c.taken) << "BW0INI_ " << c.given;
            EXPECT_EQ(TOTALSZON_B(1, iz), BW0ZON_B(1, iz));
        }
    }

    // The fixture basin: wilting point 0.2 x 300 = 60 mm in every zone.
    ScratchFolder folder("init-soil-from-file");
    set_up_fixture_basin();
    const Case from_file[] = {
        {0.0f, 60.0f, 0.0f}, {11.0f, 60.0f, 11.0f}, {59.9999f, 60.0f, 59.9999f}, {60.0f, 60.0f, 60.0f},
        {60.0001f, 60.0001f, 60.0001f}};
    std::vector<float> soil;
    for (const Case& c : from_file) soil.push_back(c.given);
    write_fixture_state_file(soil, "0 0 0 0 0");
    for (const int water_body : {0, 1}) {
        SCOPED_TRACE(water_body);
        int k = 0;
        for (int nb = 1; nb <= 2; ++nb)
            for (int iz = 1; iz <= IZONE_B(nb); ++iz) WATERBODY_B(nb, iz) = water_body;
        STATE_SOURCE = 1;
        initialize_run_states();
        STATE_SOURCE = 0;
        for (int nb = 1; nb <= 2; ++nb)
            for (int iz = 1; iz <= IZONE_B(nb); ++iz, ++k)
                EXPECT_EQ(BW0ZON_B(nb, iz), water_body == 1 ? from_file[k].water_body : from_file[k].taken)
                    << "soil moisture " << from_file[k].given;
        for (int nb = 1; nb <= 2; ++nb)
            for (int iz = 1; iz <= IZONE_B(nb); ++iz) WATERBODY_B(nb, iz) = 0;
    }
}

TEST(InitialStates, ClassCountBeyondTheClassArraysStopsBeforeAnyClassIsSet) {
    // The class arrays hold classes 1..11; IKL 12 would set or read a twelfth class of every
    // zone, which lies outside them. Both sources of the initial states refuse it first with the
    // snow routine's message.
    ScratchFolder folder("ikl-beyond-arrays");
    set_up_fixture_basin();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int source : {0, 1}) {
        SCOPED_TRACE(source);
        std::filesystem::remove("console.txt");
        EXPECT_EXIT(
            {
                std::freopen("console.txt", "w", stdout);
                console_use_input_text("\n");
                RUN_MODE = 0;
                STATE_SOURCE = source;
                IKL = 12;
                initialize_run_states();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "");
        const std::string out = read_text("console.txt");
        EXPECT_NE(out.find(" IKL must be equal to 1, 2, 3, 5, 7, 9 or 10.\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("load statevariables"), std::string::npos) << out;
    }
    GTEST_FLAG_SET(death_test_style, style);
}

namespace {

// Console output of one model run of the fixture basin.
std::string run_captured() {
    console_capture_begin();
    run_model();
    return console_capture_end();
}

// True when `text` begins with the elapsed-time block of a run; `rest` receives what follows it.
bool starts_with_elapsed_block(const std::string& text, std::string& rest) {
    const std::string dashes = "\n -------------------------------------\n";
    const std::string head = dashes + " Time elapsed: ";
    const std::string tail = " minutes" + dashes + "\n";
    if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + 15 + tail.size()) return false;
    const std::string minutes = text.substr(head.size(), 15);
    if (minutes.find_first_not_of(" 0123456789.E+-") != std::string::npos) return false;
    if (text.compare(head.size() + 15, tail.size(), tail) != 0) return false;
    rest = text.substr(head.size() + 15 + tail.size());
    return true;
}

}  // namespace

TEST(ModelRun, RunModeTwoPrintsOnlyTheElapsedTimeAndWritesNoStateFile) {
    ScratchFolder folder("run-mode-2");
    set_up_fixture_basin();
    write_fixture_input_files();
    RUN_MODE = 2;
    const std::string out = run_captured();
    std::string rest;
    EXPECT_TRUE(starts_with_elapsed_block(out, rest)) << out;
    EXPECT_EQ(rest, "");
    EXPECT_FALSE(std::filesystem::exists("output/statevar.dmp"));
    // The areas of the run: subbasin 1 drains into subbasin 2.
    EXPECT_FLOAT_EQ(DFGEB_B(1), 40.5f);
    EXPECT_FLOAT_EQ(DFGEB_T(2), 59.0f);

    RUN_MODE = 1;
    EXPECT_TRUE(starts_with_elapsed_block(run_captured(), rest));
    EXPECT_EQ(rest, "");
    EXPECT_FALSE(std::filesystem::exists("output/statevar.dmp"));
}

TEST(ModelRun, RunModeZeroPrintsBannerProgressAndWritesTheStateFile) {
    ScratchFolder folder("run-mode-0");
    set_up_fixture_basin();
    write_fixture_input_files();
    RUN_MODE = 0;
    const std::string out = run_captured();

    const std::string banner =
        "\n\n\n %%%%%%%%%%%%%%% run model %%%%%%%%%%%%%%%\n initialize variables for each subbasin...\n";
    EXPECT_EQ(out.substr(0, banner.size()), banner);
    // 48 steps: one value per step until 100 at the last step ends the line.
    const std::string progress =
        " simulate subbasins...\n progress in simulation period (percent):   0  10  20  30  40  50  60  70  80  90 100\n";
    const std::size_t at = out.find(progress);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string tail = out.substr(at + progress.size());
    std::string rest;
    EXPECT_TRUE(starts_with_elapsed_block(tail, rest)) << tail;
    EXPECT_EQ(rest, " save state-variables to statevar.dmp" + std::string(38, ' ') + "\n");

    place_state_file();
    const std::vector<std::string> lines = split_lines(read_text("output/statevar.dmp"));
    // 3 lines, 5 zone lines, 2 lines, 5 zones x 3 classes.
    ASSERT_EQ(lines.size(), 3u + 5u + 2u + 15u);
    EXPECT_EQ(lines[0], " statevar-date: 2000 10  1 23  0");
    EXPECT_EQ(lines[1], "");
    for (int k = 3; k < 8; ++k) EXPECT_EQ(lines[k].size(), 220u) << lines[k];
    EXPECT_EQ(lines[3].substr(0, 10), "    1    1");
    EXPECT_EQ(lines[7].substr(0, 10), "    2    2");
    EXPECT_EQ(lines[8], "");
    for (int k = 10; k < 25; ++k) EXPECT_EQ(lines[k].size(), 75u) << lines[k];
    EXPECT_EQ(lines[24].substr(0, 15), "    2    2    3");
}

TEST(ModelRun, ResultsDoNotDependOnThreadsOrOnEarlierRuns) {
    ScratchFolder folder("determinism");
    set_up_fixture_basin();
    write_fixture_input_files();
    RUN_MODE = 0;

    const auto one_run = [](int threads, std::vector<unsigned char>& bits, std::string& state_file) {
        ThreadCount tc(threads);
        std::filesystem::remove("output/statevar.dmp");
        run_captured();
        place_state_file();
        bits = run_results_bits();
        state_file = read_text("output/statevar.dmp");
    };
    std::vector<unsigned char> first, again, single, many;
    std::string first_file, again_file, single_file, many_file;
    one_run(4, first, first_file);
    one_run(4, again, again_file);
    one_run(1, single, single_file);
    one_run(std::max(omp_get_num_procs(), 2), many, many_file);

    EXPECT_FALSE(first_file.empty());
    EXPECT_TRUE(first == again) << "a second run in the same process differs from the first";
    EXPECT_EQ(first_file, again_file);
    EXPECT_TRUE(first == single) << "one thread differs from four";
    EXPECT_EQ(first_file, single_file);
    EXPECT_TRUE(first == many) << "all threads differ from four";
    EXPECT_EQ(first_file, many_file);

    // In a calibration run the stored snow depth is the same for every thread count too.
    RUN_MODE = 1;
    one_run(1, single, single_file);
    one_run(4, many, many_file);
    EXPECT_TRUE(single == many);
}

// The team loop (thread 0 loads and routes, all threads share the zones) gives the bits of the
// loop of one thread for every team size, more threads than zones included: in a single run, in a
// calibration run (stored snow depth) and in a run without outputs, where the routing of a step
// runs beside the zones of the next. The period crosses the end of the hydrological year and a
// month; the second variant adds a snow transfer across the year end and a diversion.
TEST(ModelRun, EveryTeamSizeGivesTheBitsOfOneThread) {
    ScratchFolder folder("team-sizes");
    std::vector<unsigned char> plain_one_thread;
    for (const bool transfer_and_diversion : {false, true}) {
        set_up_fixture_basin();
        write_fixture_input_files();
        if (transfer_and_diversion) {
            SPARE1_B(1) = 3.0f;  // the snow of zone 1 goes to zone 3 at the end of September
            TONZ_DIV_B(2) = 5;   // zone 2 diverts 30 % of its outflow into zone (2, 2)
            TONB_DIV_B(1, 2) = 2;
            TOIZ_DIV_B(1, 2) = 2;
            QDIV_LT_B(2) = 0.0f;
            QDIV_UT_B(2) = 1000.0f;
            QDIV_RATIO_B(2) = 0.3f;
        }
        // Run mode and output level: a single run with and without step outputs, a calibration
        // run and a run without outputs.
        for (const auto& [run_mode, level] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 0}}) {
            RUN_MODE = run_mode;
            OUTPUTTYPE = level;
            const std::string what = std::string(transfer_and_diversion ? "transfer and diversion" : "plain") +
                                     ", run mode " + std::to_string(run_mode) + ", level " + std::to_string(level);
            std::vector<unsigned char> reference;
            std::string reference_file;
            for (const int team : {1, 2, 3, 5, 8}) {
                set_team_size_seam(team);
                std::filesystem::remove_all("output");
                std::filesystem::create_directory("output");
                run_captured();
                place_state_file();
                const std::vector<unsigned char> bits = run_results_bits();
                // Every file of the output folder (the state file, and the step output at level 1).
                std::string state_file;
                std::vector<std::filesystem::path> files;
                for (const auto& e : std::filesystem::directory_iterator("output")) files.push_back(e.path());
                std::sort(files.begin(), files.end());
                for (const auto& f : files) state_file += f.filename().string() + "\n" + read_text(f.string());
                if (team == 1) {
                    reference = bits;
                    reference_file = state_file;
                    if (run_mode == 0) {
                        EXPECT_NE(reference_file.find("statevar.dmp"), std::string::npos) << what;
                        if (level == 1) {
                            EXPECT_GE(files.size(), 2u) << what << ": no step output written";
                        }
                    }
                } else {
                    EXPECT_TRUE(bits == reference) << what << ", team of " << team;
                    EXPECT_EQ(state_file, reference_file) << what << ", team of " << team;
                }
            }
            if (run_mode == 2 && !transfer_and_diversion) plain_one_thread = reference;
            if (run_mode == 2 && transfer_and_diversion) {
                EXPECT_FALSE(reference == plain_one_thread) << "the transfer and the diversion change nothing";
            }
        }
    }
    set_team_size_seam(0);
    RUN_MODE = 2;
    OUTPUTTYPE = 0;
}

// Where the runtime grants fewer threads than the team asked for (here a team of 8 forced under
// OMP_THREAD_LIMIT=3, in a child that starts with the limit), the run goes on with the threads it
// got, with the bits of a run on one thread: in a single run with step outputs and in a run
// without outputs.
TEST(ModelRunDeathTest, RunUsesTheThreadsTheRuntimeGrants) {
    ScratchFolder folder("granted-team");
    ThreadsafeDeathTests style;
    const ScopedEnvironment limit({{"OMP_THREAD_LIMIT", "3"}});
    for (const auto& [run_mode, level] : {std::pair{0, 1}, std::pair{2, 0}}) {
        EXPECT_EXIT(
            {
                set_up_fixture_basin();
                write_fixture_input_files();
                RUN_MODE = run_mode;
                OUTPUTTYPE = level;
                set_team_size_seam(1);
                run_captured();
                const std::vector<unsigned char> one_thread = run_results_bits();
                set_team_size_seam(8);
                run_captured();
                const bool same = run_results_bits() == one_thread;
                std::fprintf(stderr, "threads %d same %d\n", last_run_threads(), same ? 1 : 0);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "threads 3 same 1\n")
            << "run mode " << run_mode << ", level " << level;
    }
}

TEST(ModelRun, SubbasinNotSimulatedKeepsItsStates) {
    ScratchFolder folder("not-simulated");
    set_up_fixture_basin();
    write_fixture_input_files();
    BASIN_SIM(2) = 0;
    set_initial_states();
    const auto states_of_subbasin_2 = []() {
        std::vector<float> v;
        for (int iz = 1; iz <= 2; ++iz) {
            for (const Array2<float>* a : {&BW0ZON_B, &BW1ZON_B, &BW2ZON_B, &BW3ZON_B, &BW4ZON_B, &SWWZON_B,
                                           &TSOILZON_B, &TOTALSZON_B, &QABZON_B})
                v.push_back((*a)(2, iz));
            for (int k = 1; k <= IKL; ++k) v.push_back(KSWIN_B(2, iz, k));
        }
        return v;
    };
    const std::vector<float> before = states_of_subbasin_2();
    RUN_MODE = 2;
    run_captured();
    EXPECT_EQ(states_of_subbasin_2(), before);
    BASIN_SIM(2) = 1;
}

TEST(ModelRun, InvalidOutputLevelStopsAtTheFirstStep) {
    ScratchFolder folder("bad-output-level");
    set_up_fixture_basin();
    write_fixture_input_files();
    RUN_MODE = 0;
    OUTPUTTYPE = 5;
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            console_use_input_text("\n");
            run_model();
        },
        ::testing::ExitedWithCode(1), "");
    GTEST_FLAG_SET(death_test_style, style);
    const std::string out = read_text("console.txt");
    // No step was written: the note says that the result files hold none of this run.
    const std::string stop = " No valid OUTPUTTYPE selected\n check defaults file\n programm terminated, press any key\n"
                             " NOTE: the result files in output/ hold no time step of this run.\n";
    ASSERT_GE(out.size(), stop.size()) << out;
    EXPECT_EQ(out.substr(out.size() - stop.size()), stop);
    // Stopped at step 1: only the first progress value was printed, and the message that follows
    // starts a line of its own.
    EXPECT_NE(out.find("(percent):   0\n No valid"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("output/statevar.dmp"));
    OUTPUTTYPE = 0;
}

// A run whose soil starts below the wilting point (BW0INI_ 0.1 of the field-capacity storage of
// 150 mm: 15 mm, below 60 mm) gives every result of the run that starts at the wilting point
// (BW0INI_ 0.4): no water is made in its first step. The water body (2,1) keeps the store given,
// which enters its totals: it starts from BW0INI_ 0.4 in every run.
TEST(ModelRun, SoilStartingBelowTheWiltingPointRunsAsFromIt) {
    ScratchFolder folder("soil-below-wilting-point");
    set_up_fixture_basin();
    write_fixture_input_files();
    const auto run_from = [](float bw0ini) {
        for (int nb = 1; nb <= NB_COUNT; ++nb)
            for (int iz = 1; iz <= IZONE_B(nb); ++iz) BW0INI_B(nb, iz) = WATERBODY_B(nb, iz) == 1 ? 0.4f : bw0ini;
        run_captured();
        return run_results_bits();
    };
    const std::vector<unsigned char> at_wilting_point = run_from(0.4f);
    EXPECT_TRUE(run_from(0.1f) == at_wilting_point);
    EXPECT_TRUE(run_from(0.0f) == at_wilting_point);
    EXPECT_FALSE(run_from(0.45f) == at_wilting_point);
}

// A state file holds the states as the run left them, negative ones too, and the run starts from
// them as held: a negative interception store, glacier melt-water store, firn, snow depth and
// density of a class run to the end with a finite discharge at every step (a soil moisture below
// the wilting point starts at it in a land zone; a water body keeps it). The cases: snow classes
// without water, with frozen water only, and with liquid water and a cold content.
TEST(ModelRun, NegativeStoresOfTheStateFileRunToTheEnd) {
    ScratchFolder folder("negative-stores");
    set_up_fixture_basin();
    write_fixture_input_files();
    RUN_MODE = 2;
    const struct {
        const char* classes;  // water equivalent, depth, liquid water, density, frozen water
        float depth, density;
    } cases[] = {{"0 -4 0 -0.3 0", -4.0f, -0.3f}, {"5 -4 0 -0.3 5", -4.0f, -0.3f}, {"30 -40 -2 -0.5 25", -40.0f, -0.5f}};
    for (const auto& [classes, depth, density] : cases) {
        SCOPED_TRACE(classes);
        write_fixture_state_file(std::vector<float>(5, -1.0f), classes, -5.0f, -3.0f, -10.0f);
        STATE_SOURCE = 1;
        initialize_run_states();
        EXPECT_EQ(BWIZON_B(1, 1), -5.0f);
        EXPECT_EQ(BW0ZON_B(1, 1), 60.0f);  // the wilting point, 0.2 x 300 mm
        EXPECT_EQ(BW0ZON_B(2, 1), -1.0f);  // the water body
        EXPECT_EQ(BWLRGLAC_B(1, 1), -3.0f);
        EXPECT_EQ(ACCGLAC_B(1, 1), -10.0f);
        EXPECT_EQ(KSHIN_B(1, 1, 2), depth);
        EXPECT_EQ(KSRHOIN_B(1, 1, 2), density);
        run_captured();
        STATE_SOURCE = 0;
        for (int nb = 1; nb <= NB_COUNT; ++nb)
            for (int nd = 1; nd <= IDAY; ++nd) EXPECT_TRUE(std::isfinite(QSIM_T(nb, nd))) << nb << " " << nd;
        for (int nb = 1; nb <= NB_COUNT; ++nb)
            for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
                EXPECT_TRUE(std::isfinite(SHZON_B(nb, iz))) << nb << " " << iz;
                EXPECT_TRUE(std::isfinite(SWWZON_B(nb, iz))) << nb << " " << iz;
            }
    }
}
