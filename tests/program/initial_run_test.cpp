// The start of the optimization: row 0 of the initial run on the console and in the monitor file,
// the initial and best values, the combined value of the weighted group only, the end of a pass
// whose initial run has no value, the dispatch by method name, and the initial run of the model
// itself, which evaluates exactly the start vector, with any number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "basin/zone_parameters.hpp"
#include "calibration/monitor_file.hpp"
#include "calibration/pass_dialogue.hpp"
#include "control/model_data.hpp"
#include "methods/evaluation_chain.hpp"
#include "model/run_fixture.hpp"
#include "model/run_model.hpp"
#include "model/stop_console.hpp"
#include "program/initial_run.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/evaluation_fixture.hpp"

using namespace talven;
using talven::test::transcript;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Values the stand-in model gives the two objectives, and the vector it was handed.
float seam_values[2] = {0.5f, 2.0f};
std::vector<float> seam_seen;

void stand_in_model(const ParameterVector& P_VAL) {
    seam_seen = {P_VAL(1), P_VAL(2)};
    OF_VAL(1) = seam_values[0];
    OF_VAL(2) = seam_values[1];
}

// Two objectives, NSE (negated when minimised) and MSE (taken as it is), weights 0.75 and 0.25;
// two parameters; the monitor file open; the stand-in model installed.
struct InitialRun : ::testing::Test {
    test::ScratchFolder folder{"initial-run"};
    CalibrationPass pass;

    void SetUp() override {
        test::set_up_basin(1, 48);
        allocate_calibration_data();
        OF_NUM = 2;
        OF_ISPEC(1, 1) = 1;
        OF_ISPEC(2, 1) = 8;
        OF_RSPEC(1, 3) = 0.75f;
        OF_RSPEC(2, 3) = 0.25f;
        P_NUM = 2;
        P_NAME(1) = "FK";
        P_NAME(2) = "TAB1";
        pass.P_VAL(1) = 0.3f;
        pass.P_VAL(2) = 12.0f;
        OFC_INI = 42.0f;
        OFC_OPT = 42.0f;
        OPT_ITER = 7;
        OPT_NPOP = 20;  // the particles the settings step gives the swarms
        seam_values[0] = 0.5f;
        seam_values[1] = 2.0f;
        seam_seen.clear();
        OPTFILE = "mon.txt";
        ASSERT_TRUE(open_monitor_file());
        set_evaluation_seam(stand_in_model);
    }
    void TearDown() override {
        set_evaluation_seam(nullptr);
        close_monitor_file();
    }

    bool run(const char* method, std::string& console, const std::string& answers = "") {
        OPTMETHOD = method;
        bool result = false;
        console = transcript(answers, [&] { result = run_initial_and_method(pass); });
        return result;
    }
};

const std::string START = "\n\n\n\n ##### Start of optimization #####\n\n\nrun of optimization...\n";

}  // namespace

TEST_F(InitialRun, WeightedGroupRowZeroInitialAndBestValues) {
    std::string console;
    EXPECT_TRUE(run("DDS", console));
    // Combined value: -0.5 x 0.75 + 2.0 x 0.25 = 0.125.
    const std::string header = " step     OF_opt     OF_new     NSE        MSE      FK             TAB1        ";
    const std::string row = "    0     0.1250     0.1250     0.5000     2.0000     0.3000    12.0000";
    // DDS with no iteration: its closing lines follow row 0 on the console and in the file.
    const std::string closing = "...end of optimization\n\nDDS optimization has reached maximum number of iterations.\n";
    EXPECT_EQ(console, START + header + "\n" + row + "\n" + closing);
    close_monitor_file();
    EXPECT_EQ(test::read_text("output/mon.txt"), "\n\nrun of optimization...\n" + header + "\n" + row + "\n" + closing);
    EXPECT_EQ(seam_seen, (std::vector<float>{0.3f, 12.0f}));
    for (int I = 1; I <= 2; ++I) {
        EXPECT_EQ(pass.P_INI(I), pass.P_VAL(I));
        EXPECT_EQ(pass.P_OPT(I), pass.P_VAL(I));
    }
    EXPECT_EQ(OF_INI(1), 0.5f);
    EXPECT_EQ(OF_INI(2), 2.0f);
    EXPECT_EQ(OF_OPT(1), 0.5f);
    EXPECT_EQ(OF_OPT(2), 2.0f);
    EXPECT_EQ(OFC_INI, 0.125f);
    EXPECT_EQ(OFC_OPT, 0.125f);
    EXPECT_EQ(OPT_ITER, 0);
    EXPECT_GE(OPT_START_TIME(1), 2020);
    EXPECT_GE(OPT_START_TIME(2), 1);
}

TEST_F(InitialRun, MultiObjectiveGroupFormsNoCombinedValue) {
    std::string console;
    // moPSO with no iteration: its closing lines, the front of the start set alone, the choice.
    EXPECT_TRUE(run("moPSO", console, "1\n"));
    EXPECT_EQ(console, START + " step     #     NSE        MSE      FK             TAB1        \n" +
                           "    0     1     0.5000     2.0000     0.3000    12.0000\n" +
                           "...end of optimization\n\nmoPSO optimization has reached maximum number of iterations.\n" +
                           "\n parameter sets of the Pareto front:\n" +
                           "    #     NSE        MSE      FK             TAB1        \n" +
                           "    1     0.5000     2.0000     0.3000    12.0000\n" +
                           "\nselect \"best\" parameter set of Pareto front [#]: \n");
    EXPECT_EQ(OFC_INI, 42.0f);
    EXPECT_EQ(OFC_OPT, 42.0f);
    EXPECT_EQ(OF_INI(2), 2.0f);
}

TEST_F(InitialRun, InitialRunWithoutValueEndsThePass) {
    struct Case {
        const char* method;
        float values[2];
        float weight2;
        bool started;
        std::string message;
    };
    const Case cases[] = {
        {"DDS", {0.5f, NaN}, 0.25f, false, " ERROR: the initial run gives no value for objective 2 (MSE of subbasin 1)!\n"},
        {"Monte Carlo", {NaN, 2.0f}, 0.25f, false,
         " ERROR: the initial run gives no value for objective 1 (NSE of subbasin 1)!\n"},
        // A NaN objective of weight 0 is left out of the combination: the method starts.
        {"SCE", {0.5f, NaN}, 0.0f, true, ""},
        // An infinite term with weight 0 makes the combination undefined too.
        {"PSO", {0.5f, std::numeric_limits<float>::infinity()}, 0.0f, false,
         " ERROR: the initial run gives no value for objective 2 (MSE of subbasin 1)!\n"},
    };
    std::filesystem::create_directories("output/res");  // the run files of Monte Carlo
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(open_monitor_file());
        OF_ISPEC(1, 2) = 1;
        OF_ISPEC(2, 2) = 1;
        seam_values[0] = c.values[0];
        seam_values[1] = c.values[1];
        OF_RSPEC(2, 3) = c.weight2;
        std::string console;
        EXPECT_EQ(run(c.method, console), c.started);
        const bool method_called =
            console.find("optimization has reached maximum number of iterations.") != std::string::npos;
        EXPECT_EQ(method_called, c.started);
        EXPECT_EQ(monitor_file_is_open(), c.started);
        if (c.started) continue;
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        const std::string end = " No optimization method can improve on it: the optimization is not started.\n";
        EXPECT_EQ(console.substr(console.size() - end.size()), end);
        const std::string file = test::read_text("output/mon.txt");
        EXPECT_NE(file.find(c.message), std::string::npos);
        EXPECT_EQ(file.substr(file.size() - end.size()), end);
    }
}

namespace {

// The stand-in model of the runs below: an NSE of at most 0.5 and an MSE for every set but the
// start set (0.3, 12), which gives an NSE of 2, better than any other set, and no MSE at all; with
// `mse_everywhere` false no set gives an MSE (a statistic without value, as of a subbasin without
// observations).
bool mse_everywhere = true;
void nan_mse_model(const ParameterVector& P_VAL) {
    seam_seen = {P_VAL(1), P_VAL(2)};
    const float a = P_VAL(1) - 0.3f;
    const float b = P_VAL(2) - 12.0f;
    const bool start = a == 0.0f && b == 0.0f;
    OF_VAL(1) = start ? 2.0f : 0.5f - a * a;
    OF_VAL(2) = start || !mse_everywhere ? NaN : 1.0f + b * b;
}

// The rows listed in output/Pareto.txt.
std::vector<std::string> front_rows() {
    std::vector<std::string> rows;
    std::string text = test::read_text("output/Pareto.txt");
    for (std::size_t p = 0, n = 0; p < text.size(); ++n) {
        const std::size_t e = text.find('\n', p);
        const std::string line = text.substr(p, e - p);
        if (n >= 2 && !line.empty()) rows.push_back(line);
        p = e == std::string::npos ? text.size() : e + 1;
    }
    return rows;
}

}  // namespace

// The multi-objective methods take an initial run with a NaN objective and run all their
// evaluations. Their fronts count a NaN as worse than any number and equal to another NaN:
// - with a NaN only at the start set, whose NSE no other set reaches, the start set stays on the
//   front of the archive methods (moPSO's particle 1 takes any position with a value as its new
//   personal best when it moves, so with more evaluations than particles it leaves the front);
// - with a NaN MSE for every set, the front is the one set of the best NSE: the NaN never keeps a
//   set on the front by itself, so the front stays bounded.
TEST_F(InitialRun, MultiObjectiveMethodsStartFromAnInitialRunWithoutValue) {
    if (!SHGEB_STORE.allocated()) SHGEB_STORE.allocate(Bounds{1, MAXNB + 1}, Bounds{1, MAXND});
    std::filesystem::create_directories("output/res");  // the run files of moMC
    OF_ISPEC(1, 2) = 1;
    OF_ISPEC(2, 2) = 1;
    set_evaluation_seam(nan_mse_model);
    const struct {
        const char* method;
        const char* closing;
        bool keeps_start;  // with more evaluations than particles
    } cases[] = {
        {"moMC", "Multi-objective Monte Carlo optimization has reached maximum number of iterations.", true},
        {"moDDS", "Multi-objective DDS optimization has reached maximum number of iterations.", true},
        {"moPSO", "moPSO optimization has reached maximum number of iterations.", false},
        {"moDStep", "Multi-objective DStep optimization has reached maximum number of iterations.", true},
    };
    const std::string start_row = "    1     2.0000        NaN     0.3000    12.0000";
    for (const bool everywhere : {true, false}) {
        mse_everywhere = everywhere;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.method) + (everywhere ? ", NaN at the start" : ", NaN everywhere"));
            ASSERT_TRUE(open_monitor_file());
            pass.P_VAL(1) = 0.3f;
            pass.P_VAL(2) = 12.0f;
            pass.P_LCSTR(1) = 0.0f;
            pass.P_UCSTR(1) = 1.0f;
            pass.P_LCSTR(2) = 0.0f;
            pass.P_UCSTR(2) = 24.0f;
            pass.P_STEP(1) = 4.0f;  // moDStep: a grid of 4 x 4 points, none of them the start set
            pass.P_STEP(2) = 4.0f;
            pass.OPT_SETTING = std::string(c.method) == "moPSO" ? 0.9f : 0.2f;
            pass.OPT_MAXITER = 12;
            OPT_NPOP = 5;
            seam_seen.clear();
            std::string console;
            EXPECT_TRUE(run(c.method, console, "1\n"));
            EXPECT_EQ(console.find("gives no value"), std::string::npos) << console;
            EXPECT_NE(console.find(c.closing), std::string::npos) << console;
            EXPECT_FALSE(seam_seen.empty());
            const std::vector<std::string> rows = front_rows();
            ASSERT_FALSE(rows.empty());
            if (everywhere && c.keeps_start) {
                // The start set, listed first with its NaN, is the set chosen.
                EXPECT_EQ(rows[0], start_row);
                EXPECT_EQ(pass.P_OPT(1), 0.3f);
                EXPECT_EQ(pass.P_OPT(2), 12.0f);
                EXPECT_TRUE(std::isnan(OF_OPT(2)));
            }
            if (!everywhere) {
                // One set, the best NSE, with its NaN MSE: the start set.
                EXPECT_EQ(rows.size(), 1u) << test::read_text("output/Pareto.txt");
                EXPECT_EQ(rows[0], start_row);
            }
            close_monitor_file();
        }
    }
    mse_everywhere = true;
}

// Monte Carlo and moMC write a run file per model run into output/res, which the program does not
// create: without that folder (or with a file in its place, or with a link on its way that leads
// out of output/ or round a loop) no model run is made, nothing is created, and a line on the
// console and in the monitor file names the folder, and the link with its target.
TEST_F(InitialRun, MonteCarloWithoutItsRunFolderMakesNoRun) {
    namespace fs = std::filesystem;
    struct Case {
        const char* label;
        void (*make)();  // what stands at output/res
        const char* fault;
    };
    const Case cases[] = {
        {"missing", [] {}, "is missing"},
        {"a file in its place", [] { test::write_text("output/res", "a file\n"); },
         "cannot be used: output/res is no folder"},
        {"a link that leads out",
         [] {
             fs::create_directories("elsewhere");
             fs::create_directory_symlink("../elsewhere", "output/res");
         },
         "cannot be used: the link \"output/res\" (to \"../elsewhere\") leads out of output/"},
        {"a loop of links", [] { fs::create_symlink("res", "output/res"); },
         "cannot be used: its way holds a loop of links, or more than 40 links: the walk met the link after the "
         "40th, \"output/res\" (to \"res\"), in the folder \"output/\""},
    };
    for (const char* method : {"Monte Carlo", "moMC"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(method) + ", " + c.label);
            fs::remove_all("output/res");
            c.make();
            const std::string line = std::string("\n ERROR: the folder \"output/res\" for the Monte Carlo run files ") +
                                     c.fault + " - the optimization is not started\n";
            ASSERT_TRUE(open_monitor_file());
            seam_seen.clear();
            std::string console;
            EXPECT_FALSE(run(method, console));
            EXPECT_EQ(console, line);
            EXPECT_TRUE(seam_seen.empty());
            EXPECT_FALSE(monitor_file_is_open());
            const std::string monitor = test::read_text("output/mon.txt");
            EXPECT_NE(monitor.find(line.substr(1)), std::string::npos) << monitor;
            EXPECT_EQ(monitor.find("run of optimization"), std::string::npos) << monitor;
        }
        EXPECT_TRUE(fs::is_empty("elsewhere"));
    }
    fs::remove("output/res");
}

TEST_F(InitialRun, DispatchByMethodName) {
    const char* methods[][2] = {{"Rosenbrock", "Rosenbrock"}, {"Monte Carlo", "Monte Carlo"}, {"DDS", "DDS"},
                                {"SCE", "SCE"},               {"PSO", "PSO"},                 {"moMC", "Monte Carlo"},
                                {"moDDS", "moDDS"},           {"moPSO", "moPSO"},             {"DStep", "DStep"},
                                {"moDStep", "moDStep"}};
    // Monte Carlo writes its run files into output/res.
    std::filesystem::create_directories("output/res");
    for (const auto& m : methods) {
        SCOPED_TRACE(m[0]);
        std::string console;
        const std::string name = m[1];
        // The methods with a front end with the choice of a set: set 1.
        const bool chooses = name == "Monte Carlo" || name == "moDDS" || name == "moPSO" || name == "moDStep";
        EXPECT_TRUE(run(m[0], console, chooses ? "1\n" : ""));
        // Every method ends with its closing line or with the choice of a set of its front.
        const std::string called =
            name == "DDS" || name == "PSO" || name == "SCE" || name == "DStep"
                ? name + " optimization has reached maximum number of iterations.\n"
            : name == "Rosenbrock" ? std::string("Rosenbrock optimization has reached the maximum number of iterations.\n")
                                   : std::string("select \"best\" parameter set of Pareto front [#]: \n");
        if (name == "moDStep") {
            EXPECT_NE(console.find("\nMulti-objective DStep optimization has reached maximum number of iterations.\n"),
                      std::string::npos);
        }
        ASSERT_GE(console.size(), called.size());
        EXPECT_EQ(console.substr(console.size() - called.size()), called);
    }
}

TEST_F(InitialRun, UnknownMethodNameStops) {
    test::ThreadsafeDeathTests style;
    EXPECT_EXIT(
        {
            console_use_input_text("");
            OPTMETHOD = "Simplex";
            run_initial_and_method(pass);
        },
        ::testing::ExitedWithCode(1), "ERROR: No such optimization method.");
}

namespace {

// The fixture basin with field capacities that differ from zone to zone, the lumped method on
// the field capacity of every zone, and objectives that do not need spread in the observations.
void set_up_model_pass(CalibrationPass& pass) {
    test::write_fixture_input_files();
    test::set_up_fixture_basin();
    init_statistics_table();
    default_objective_settings();
    allocate_calibration_data();
    RUN_MODE = 1;
    const float fk[test::FIXTURE_ZONES] = {0.2f, 0.35f, 0.5f, 0.65f, 0.8f};
    for (int nz = 1; nz <= test::FIXTURE_ZONES; ++nz) FK_B(nz) = fk[nz - 1];
    OF_NUM = 3;
    const int objectives[3][2] = {{8, 1}, {8, 2}, {10, 2}};  // MSE and BIAS
    for (int k = 1; k <= 3; ++k) {
        OF_ISPEC(k, 1) = objectives[k - 1][0];
        OF_ISPEC(k, 2) = objectives[k - 1][1];
    }
    OPTMETHOD = "DDS";
    P_MODMETHOD = 4;
    P_NUM = 1;
    P_NAME(1) = "FK";
    P_DIMS(1) = 2;
    allocate_element_tables();
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            P_USED(1, NB, IZ, 0) = 1;
            P_START(1, NB, IZ, 0) = FK_B(NZ_B(NB, IZ));
        }
    collect_parameter_elements(1);
    pass.P_VAL(1) = 0.5f;
    pass.P_MSTART(1) = 0.5f;
    pass.P_LCSTR(1) = 0.0f;
    pass.P_UCSTR(1) = 1.0f;
    OPTFILE = "mon.txt";
}

std::vector<float> objective_values() {
    std::vector<float> v;
    for (int k = 1; k <= OF_NUM; ++k) v.push_back(OF_VAL(k));
    return v;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

TEST(InitialModelRun, EvaluatesExactlyTheStartVectorWithAnyNumberOfThreads) {
    test::ScratchFolder folder("initial-model-run");
    CalibrationPass pass;
    set_up_model_pass(pass);

    // The statistics of a single model run with every field capacity at the start value 0.5, and
    // of the set as it was loaded.
    std::vector<float> expected;
    std::vector<float> as_loaded;
    {
        const auto loaded = FK_B;
        transcript("", [&] {
            run_model();
            compute_statistics();
            as_loaded = objective_values();
            for (int nz = 1; nz <= test::FIXTURE_ZONES; ++nz) FK_B(nz) = 0.5f;
            run_model();
            compute_statistics();
            expected = objective_values();
        });
        FK_B = loaded;
    }
    for (float v : expected) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FALSE(same_bits(expected, as_loaded));

    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        set_up_model_pass(pass);
        test::ThreadCount count(threads);
        ASSERT_TRUE(open_monitor_file());
        std::string console;
        bool started = false;
        console = transcript("", [&] { started = run_initial_and_method(pass); });
        EXPECT_TRUE(started);
        close_monitor_file();
        std::vector<float> initial;
        for (int k = 1; k <= OF_NUM; ++k) initial.push_back(OF_INI(k));
        EXPECT_TRUE(same_bits(initial, expected));
        for (int nz = 1; nz <= test::FIXTURE_ZONES; ++nz) EXPECT_EQ(FK_B(nz), 0.5f);
        // Row 0 in the file holds these values.
        std::string row = "    0";
        fmt::put_x(row, 1);
        fmt::put_f(row, OFC_INI, 10, 4);
        fmt::put_x(row, 1);
        fmt::put_f(row, OFC_INI, 10, 4);
        for (float v : expected) {
            fmt::put_x(row, 1);
            fmt::put_f(row, v, 10, 4);
        }
        row += "     0.5000\n";
        // With no iteration the method's closing lines follow row 0.
        row += "...end of optimization\n\nDDS optimization has reached maximum number of iterations.\n";
        const std::string file = test::read_text("output/mon.txt");
        ASSERT_GE(file.size(), row.size());
        EXPECT_EQ(file.substr(file.size() - row.size()), row);
    }
}

// A start set the model cannot run (here a field capacity of 1.5, within the bounds typed) is no
// result any method may hand back: the initial run is not made, row 0 holds NaN, and the pass is
// asked again, for the weighted and for the multi-objective methods alike.
TEST(InitialModelRun, StartValuesTheModelCannotRunEndThePass) {
    test::ScratchFolder folder("initial-run-not-made");
    std::filesystem::create_directories("output/res");  // the run files of moMC
    const std::string why = " ERROR: the start values cannot be run: the value 1.5 of FK in subbasin 1, zone 1 must "
                            "lie between 0 and 1!\n The optimization is not started.\n";
    for (const char* method : {"DDS", "moMC", "moPSO"}) {
        SCOPED_TRACE(method);
        CalibrationPass pass;
        set_up_model_pass(pass);
        OPTMETHOD = method;
        pass.P_VAL(1) = 1.5f;
        pass.P_UCSTR(1) = 2.0f;
        pass.OPT_MAXITER = 3;
        ASSERT_TRUE(open_monitor_file());
        bool started = true;
        const std::string console = transcript("1\n", [&] { started = run_initial_and_method(pass); });
        EXPECT_FALSE(started);
        EXPECT_FALSE(monitor_file_is_open());
        EXPECT_NE(console.find(" run not made: the value 1.5 of FK in subbasin 1, zone 1 must lie between 0 and 1\n"),
                  std::string::npos)
            << console;
        EXPECT_EQ(console.find("Time elapsed"), std::string::npos) << console;
        ASSERT_GE(console.size(), why.size());
        EXPECT_EQ(console.substr(console.size() - why.size()), why);
        const std::string file = test::read_text("output/mon.txt");
        ASSERT_GE(file.size(), why.size());
        EXPECT_EQ(file.substr(file.size() - why.size()), why);
        EXPECT_NE(file.find("    0 "), std::string::npos);
        EXPECT_NE(file.find("NaN"), std::string::npos) << file;
    }
}

// A set that was not run never enters a Pareto archive, also where every set the archive holds has
// no value at all: here the discharge of every run that is made is no finite number (an inflow of
// NaN), so the start set has NaN in every objective, as has every field capacity drawn above 1,
// which is not run. Taken in, such a set would be equal to the start set in every objective and
// replace it; the front keeps the start set, the one set the model can run.
TEST(InitialModelRun, ASetNotRunNeverEntersTheArchive) {
    test::ScratchFolder folder("archive-not-run");
    std::filesystem::create_directories("output/res");
    CalibrationPass pass;
    set_up_model_pass(pass);
    test::add_fixture_inflow(NaN);
    OPTMETHOD = "moMC";
    OPT_SEED = 1976.0f;
    pass.P_UCSTR(1) = 1000.0f;
    pass.OPT_MAXITER = 3;
    ASSERT_TRUE(open_monitor_file());
    bool started = false;
    const std::string console = transcript("1\n", [&] { started = run_initial_and_method(pass); });
    ADDFLUXCONT = 0;
    EXPECT_TRUE(started);
    EXPECT_NE(console.find(" run not made: the value "), std::string::npos) << console;
    for (int k = 1; k <= OF_NUM; ++k) EXPECT_TRUE(std::isnan(OF_INI(k))) << k;
    const std::vector<std::string> rows = front_rows();
    ASSERT_EQ(rows.size(), 1u) << test::read_text("output/Pareto.txt");
    EXPECT_EQ(rows[0].substr(rows[0].size() - 11), "     0.5000");
    EXPECT_EQ(pass.P_OPT(1), 0.5f);
    close_monitor_file();
}
