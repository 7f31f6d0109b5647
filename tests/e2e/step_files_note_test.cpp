// The line that a stop during a single run's time loop adds: which time steps the result files in
// output/ hold. Each case stops the fixture basin's run (hourly steps from 2000-10-01 00:00; line
// L of temp.txt is the record of step L - 24) at a chosen step and reads the files it left; a stop
// at a file written after the last step, with every step written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/calibration_runs.hpp"
#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// The five date fields at the start of a line of a step file, as "2000 10 1 0 0".
std::string date_fields(const std::string& line) {
    std::istringstream in(line);
    std::string out;
    for (int k = 0; k < 5; ++k) {
        std::string f;
        in >> f;
        out += (k > 0 ? " " : "") + f;
    }
    return out;
}

// Replaces value `token` (1-based) of line `line` of the file.
void replace_value(const e2e_fs::path& file, int line, int token, const std::string& value) {
    std::vector<std::string> lines = lines_of(read_file(file));
    std::istringstream in(lines.at(static_cast<std::size_t>(line - 1)));
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    tokens.at(static_cast<std::size_t>(token - 1)) = value;
    std::string rebuilt, text;
    for (const std::string& t : tokens) rebuilt += (rebuilt.empty() ? "" : " ") + t;
    lines[static_cast<std::size_t>(line - 1)] = rebuilt;
    for (const std::string& l : lines) text += l + "\n";
    write_file(file, text);
}

// "2000-10-01 05:00": the date of step n of the hourly axis from 2000-10-01 00:00.
std::string hourly_step_date(int n) {
    static constexpr int DAYS[] = {31, 30, 31, 31, 28, 31, 30, 31, 31, 30, 31, 30};  // Oct 2000 to Sep 2001
    int day = (n - 1) / 24, month = 10, year = 2000;
    for (int k = 0; day >= DAYS[k]; ++k) {
        day -= DAYS[k];
        month = month % 12 + 1;
        if (month == 1) ++year;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:00", year, month, day + 1, (n - 1) % 24);
    return text;
}

// The step files of output level 2, in the order the run opens them.
const char* const STEP_FILES[] = {"TALVEN.prec",  "TALVEN.plus",   "TALVEN.plus1",      "TALVEN.precB", "TALVEN.plusB",
                                  "TALVEN.plus1B", "TalReg_mm.runoffB", "var_MET.txt", "var_glac.txt",
                                  "monthly_variables.txt"};
constexpr const char* EARLIER = "earlier run\n";

}  // namespace

// The note names the last step that the step files hold and its date, or says that they hold
// none; a stop before the time loop adds no note. The dates: step 1 is 2000-10-01 00:00, step 3999
// is 3998 hours later, 166 days and 14 hours: 2001-03-16 14:00 (31 + 30 + 31 + 31 + 28 days to
// 1 March, 15 more).
TEST(StepFilesNote, TheNoteNamesTheLastStepTheStepFilesHold) {
    struct Case {
        const char* name;
        const char* file;  // a value of line `line` made "nan" (nullptr: none)
        int line;
        const char* outputtype;
        bool pln_output_missing;  // zone tables of every step asked for without their folder
        const char* note;         // nullptr: no note
        int prec_lines;           // lines of output/TALVEN.prec: its head and one per step written (0: no file)
        const char* last_date;    // the date fields of its last line
    };
    const Case cases[] = {
        {"a temperature that is no number at step 1", "temp.txt", 25, "1", false,
         " NOTE: the result files in output/ hold no time step of this run.\n",
         0, nullptr},
        {"a temperature that is no number at step 4000", "temp.txt", 4024, "1", false,
         " NOTE: the result files in output/ hold only the time steps before this error, up to step 3999 "
         "(2001-03-16 14:00).\n",
         4000, "2001 3 16 14 0"},
        {"the folder of the zone tables missing at step 1", nullptr, 0, "3", true,
         " NOTE: the result files in output/ hold only the time steps before this error, up to step 1 "
         "(2000-10-01 00:00).\n",
         2, "2000 10 1 0 0"},
        {"a discharge that is no number before the run", "QOBS_test.txt", 500, "1", false, nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = basin_small_copy("step-files-note");
        set_default(dir, "OUTPUTTYPE", c.outputtype);
        if (c.pln_output_missing) set_default(dir, "OUTCONTROL", "1");
        if (c.file != nullptr) replace_value(dir / "input" / c.file, c.line, 6, "nan");
        const std::string all = run_to_its_stop(dir, SINGLE_RUN, c.name);
        if (c.note == nullptr) {
            EXPECT_EQ(all.find("NOTE"), std::string::npos) << all;
        } else {
            EXPECT_NE(all.find(c.note), std::string::npos) << all;
            // No step written: the step files are not even created.
            EXPECT_EQ(e2e_fs::exists(dir / "output" / "TALVEN.prec"), c.prec_lines > 0);
            if (c.prec_lines > 0) {
                const std::vector<std::string> prec = lines_of(read_file(dir / "output" / "TALVEN.prec"));
                EXPECT_EQ(prec.size(), static_cast<std::size_t>(c.prec_lines));
                if (!prec.empty()) {
                    EXPECT_EQ(date_fields(prec.back()), c.last_date);
                }
            }
        }
        e2e_fs::remove_all(dir);
    }
}

// A folder in the place of the grid file of the first step of the window: that file cannot be
// made, and the note says that the run wrote nothing to it, not that it ends where a write failed.
TEST(StepFilesNote, AGridFileThatCannotBeMadeIsNamedAsHoldingNothingOfTheRun) {
    const auto dir = basin_small_copy("step-files-note-grid");
    const std::string file = "output/grid/snowfall/PSNOW_200010010000.asc";
    e2e_fs::create_directory(dir / file);
    const std::string all = run_to_its_stop(dir, SINGLE_RUN, "a folder in the place of a grid file");
    EXPECT_NE(all.find(" NOTE: the result file \"" + file + "\" could not be opened at step 1 (2000-10-01 00:00), so "
                       "this run wrote nothing to it; the other result files in output/ hold no time step, or step 1 "
                       "alone where it was written before the failure.\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("ERROR: cannot write the result file \"" + file + "\": Is a directory"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("ends where its write failed"), std::string::npos) << all;
    e2e_fs::remove_all(dir);
}

// A step file that reaches the file-size limit cannot be written: the note names it (and every
// other whose write failed, at that step or at the stop) and the step of the failure, and says
// where the other step files end; their files say the same.
TEST(StepFilesNote, AFailedWriteNamesTheFileAndWhereTheOthersEnd) {
    const auto dir = basin_small_copy("step-files-note-limit");
    set_default(dir, "OUTPUTTYPE", "1");
    constexpr long LIMIT = 300000;
    ChildProgram child(dir, SINGLE_RUN, LIMIT, ConsoleOut::File);
    ASSERT_TRUE(child.started());
    const int status = child.finish(300);
    const std::string out = read_file(dir / ".stdout");
    ASSERT_TRUE(WIFEXITED(status)) << out << child.err();
    EXPECT_EQ(WEXITSTATUS(status), 1) << out << child.err();

    // The files and the step as the note names them (each file whose write failed, in the order of
    // the failures); the rest of the note follows from them.
    const std::size_t at = out.find(" NOTE: the write");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string at_step = " failed at step ";
    const std::size_t names_end = out.find(at_step, at);
    ASSERT_NE(names_end, std::string::npos) << out;
    std::vector<std::string> failed;
    for (std::size_t q = out.find("\"output/", at); q < names_end; q = out.find("\"output/", q)) {
        const std::size_t end = out.find('"', q + 1);
        failed.push_back(out.substr(q + 8, end - q - 8));
        q = end + 1;
    }
    ASSERT_FALSE(failed.empty()) << out;
    std::string names;
    for (std::size_t k = 0; k < failed.size(); ++k)
        names += (k == 0 ? "" : k + 1 == failed.size() ? " and " : ", ") + ("\"output/" + failed[k] + "\"");
    const int step = std::stoi(out.substr(names_end + at_step.size()));
    ASSERT_GT(step, 1) << out;
    const std::string which = failed.size() == 1 ? " NOTE: the write of the result file " + names + at_step
                                                 : " NOTE: the writes of the result files " + names + at_step;
    const std::string where = failed.size() == 1 ? "and that file ends where its write failed"
                                                 : "and each of these files ends where its write failed";
    EXPECT_NE(out.find(which + std::to_string(step) + " (" + hourly_step_date(step) + "), " + where +
                       "; the other result files in output/ hold the time steps up to step " + std::to_string(step - 1) +
                       " (" + hourly_step_date(step - 1) + "), or up to step " + std::to_string(step) +
                       " where it was written before the failure.\n"),
              std::string::npos)
        << out;
    // Each is named on standard error with the reason, and ends where its write failed.
    for (const std::string& name : failed) {
        EXPECT_NE(child.err().find("ERROR: cannot write the result file \"output/" + name + "\": File too large\n"),
                  std::string::npos)
            << child.err();
        EXPECT_EQ(e2e_fs::file_size(dir / "output" / name), static_cast<std::uintmax_t>(LIMIT)) << name;
    }

    // Step N of the hourly axis is N - 1 hours after 2000-10-01 00:00: the dates of the note are
    // those of the steps in the text step files.
    const auto step_of = [](const std::string& fields) {
        std::istringstream in(fields);
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        in >> y >> mo >> d >> h >> mi;
        static constexpr int DAYS[] = {31, 30, 31, 31, 28, 31, 30, 31, 31, 30, 31, 30};  // Oct 2000 to Sep 2001
        int days = d - 1;
        for (int k = 0, month = 10; month != mo; ++k, month = month % 12 + 1) days += DAYS[k];
        return days * 24 + h + 1;
    };
    const struct {
        const char* name;
        int head_lines;
    } text_files[] = {{"TALVEN.prec", 1}, {"TALVEN.plus", 2}, {"TALVEN.plus1", 2}};
    for (const auto& [name, head_lines] : text_files) {
        if (std::find(failed.begin(), failed.end(), name) != failed.end()) continue;
        // Every other file is whole up to its last step: the stop has named each that failed.
        const std::string text = read_file(dir / "output" / name);
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.back(), '\n') << name;
        const std::vector<std::string> lines = lines_of(text);
        const int last = step_of(date_fields(lines.back()));
        EXPECT_TRUE(last == step - 1 || last == step) << name << " ends at step " << last;
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(head_lines + last)) << name;
    }
    e2e_fs::remove_all(dir);
}

// A run that has emptied its step files and stops before it writes its first step (here a grid
// folder missing, found when the zones-for-cells file is read at step 1) names in the note the
// step files that held something of an earlier run, in the order they were opened: not a file that
// was empty (var_glac.txt), nor one the run made (monthly_variables.txt).
TEST(StepFilesNote, AStopBeforeTheFirstStepNamesTheStepFilesItEmptied) {
    const auto dir = basin_small_copy("step-files-emptied");
    set_default(dir, "OUTPUTTYPE", "2");
    std::string names;
    for (const char* name : STEP_FILES) {
        const std::string file(name);
        if (file == "monthly_variables.txt") continue;
        const bool held = file != "var_glac.txt";
        write_file(dir / "output" / name, held ? EARLIER : "");
        if (held) names += std::string(names.empty() ? "" : ", ") + "\"output/" + file + "\"";
    }
    // The last comma of the list is "and".
    names.replace(names.rfind(", "), 2, " and ");
    e2e_fs::remove(dir / "output" / "grid" / "LT");
    const std::string all = run_to_its_stop(dir, SINGLE_RUN, "a grid folder missing");
    EXPECT_NE(all.find(" ERROR: zones-for-cells file input/zones_for_cells.txt: the grid folder \"output/grid/LT/\" "
                       "cannot be used: it does not exist\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find(" NOTE: the result files in output/ hold no time step of this run; " + names +
                       " were emptied before the failure and no longer hold what an earlier run wrote.\n"),
              std::string::npos)
        << all;
    for (const char* name : STEP_FILES) EXPECT_EQ(read_file(dir / "output" / name), "") << name;
    e2e_fs::remove_all(dir);
}

// Too few descriptors to open every step file (`ulimit -n`): whatever the limit, a run that stops
// leaves the step files of the earlier run all as they were or has emptied them all, never some
// of each; where it stops at the step files it names the file and the reason, and says that the
// files hold no step of this run. The limits go up from 4 until a run ends normally.
TEST(StepFilesNote, StepFilesThatCannotAllBeOpenedAreNoneEmptied) {
    int stopped_at_the_step_files = 0;
    bool ended = false;
    for (int limit = 4; limit <= 64 && !ended; ++limit) {
        SCOPED_TRACE("open files at most " + std::to_string(limit));
        const auto dir = basin_small_copy("step-files-open");
        set_default(dir, "OUTPUTTYPE", "2");
        for (const char* name : STEP_FILES) write_file(dir / "output" / name, EARLIER);
        // The shell sets the limit for the program alone.
        const ProgramRun r = run_program(dir, SINGLE_RUN, "ulimit -n " + std::to_string(limit) + " && OMP_NUM_THREADS=1");
        ASSERT_GE(r.status, 0) << r.err;
        ended = r.status == 0;
        int earlier = 0;
        for (const char* name : STEP_FILES)
            if (read_file(dir / "output" / name) == EARLIER) ++earlier;
        EXPECT_TRUE(earlier == 0 || earlier == static_cast<int>(std::size(STEP_FILES))) << earlier << r.err;
        const std::string& err = r.err;
        bool step_file_named = false;
        for (const char* name : STEP_FILES)
            if (err.find("ERROR: cannot write the result file \"output/" + std::string(name) + "\"") != std::string::npos)
                step_file_named = true;
        const std::size_t named = err.find("ERROR: cannot write the result file \"output/");
        if (r.status == 1 && step_file_named) {
            ++stopped_at_the_step_files;
            EXPECT_NE(err.find("\": Too many open files\n", named), std::string::npos) << err;
            EXPECT_EQ(earlier, static_cast<int>(std::size(STEP_FILES))) << err;
            EXPECT_NE(r.out.find(" NOTE: the result files in output/ hold no time step of this run.\n"), std::string::npos);
        }
        e2e_fs::remove_all(dir);
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(stopped_at_the_step_files, 0);
}

// The files of output level 3 written after the last step (the long-term means, the zone-mean
// tables) are opened only then, in their order: where one cannot be made (a folder in its place),
// the run has written every step of its step files, stops there, naming the file and the reason,
// and the note says so; every file the run has written is as a run that ends writes it, and the
// files that come after the one named (the rest of the files of the run's end, the zone snapshot
// table of the last step where it follows, the runoff and statistics files, TALVEN.runoffB,
// statevar.dmp) are not written.
TEST(StepFilesNote, AFileOfTheRunsEndThatCannotBeMadeStopsAfterTheLastStep) {
    // 49 hourly steps, 2000-10-01 00:00 to 2000-10-03 00:00; a zone snapshot table at every step.
    const std::string answers = single_run_over("2000 10 1 0 0", "2000 10 3 0 0", 1);
    const auto prepare = [](const std::string& name) {
        const auto dir = basin_small_copy(name);
        set_default(dir, "OUTPUTTYPE", "3");
        set_default(dir, "OUTCONTROL", "1");
        e2e_fs::create_directories(dir / "pln" / "output");
        return dir;
    };
    // Every file of output/ and pln/output/, without its clock time stamps.
    const auto files_of = [](const e2e_fs::path& dir) {
        std::map<std::string, std::string> files;
        for (const auto& [name, text] : output_files(dir)) files["output/" + name] = without_time_stamp(text);
        for (const auto& entry : e2e_fs::directory_iterator(dir / "pln" / "output"))
            files["pln/output/" + entry.path().filename().string()] = without_time_stamp(read_file(entry.path()));
        return files;
    };
    const auto whole_run = prepare("end-file-whole");
    ASSERT_EQ(run_program(whole_run, answers, ONE_THREAD).status, 0);
    const auto whole = files_of(whole_run);
    e2e_fs::remove_all(whole_run);

    const std::vector<std::string> after_the_run = {"output/runoff.txt", "output/stats.txt", "output/TALVEN.runoffB",
                                                    "output/statevar.dmp"};
    std::vector<std::string> zone_tables;
    for (const char* t : {"00_avg_Year", "01_avg_Jan", "02_avg_Feb", "03_avg_Mar", "04_avg_Apr", "05_avg_May",
                          "06_avg_Jun", "07_avg_Jul", "08_avg_Aug", "09_avg_Sep", "10_avg_Oct", "11_avg_Nov",
                          "12_avg_Dec", "13_avg_Winter", "14_avg_Spring", "15_avg_Summer", "16_avg_Fall"})
        zone_tables.push_back(std::string("output/") + t + ".txt");
    const std::string last_snapshot = "pln/output/output_20000010000300000000.txt";
    ASSERT_EQ(whole.count(last_snapshot), 1u);
    struct Case {
        std::string file;                      // the file that cannot be made
        std::vector<std::string> not_written;  // the files after it
    };
    std::vector<Case> cases;
    {
        std::vector<std::string> after = {"output/long-term_annual_means.txt", last_snapshot};
        after.insert(after.end(), zone_tables.begin(), zone_tables.end());
        cases.push_back({"output/long-term_seasonal_means.txt", after});
        after.erase(after.begin());
        cases.push_back({"output/long-term_annual_means.txt", after});
        after.assign(zone_tables.begin() + 6, zone_tables.end());
        cases.push_back({"output/05_avg_May.txt", after});
        cases.push_back({"output/16_avg_Fall.txt", {}});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.not_written.insert(c.not_written.end(), after_the_run.begin(), after_the_run.end());
        const auto dir = prepare("end-file-folder");
        e2e_fs::create_directories(dir / c.file);
        const ProgramRun r = run_program(dir, answers, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("ERROR: cannot write the result file \"" + c.file + "\": Is a directory\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.out.find(" NOTE: the result file \"" + c.file +
                             "\", written after the last time step, could not be made; every other file "
                             "that this run has written is whole, the step files with every time step up to step 49 "
                             "(2000-10-03 00:00), and the files that the run writes after that one are not written.\n"),
                  std::string::npos)
            << r.out;
        EXPECT_TRUE(e2e_fs::is_directory(dir / c.file));
        // Every other file as the run that ends writes it, but those after the one named.
        auto expected = whole;
        expected.erase(c.file);
        for (const std::string& name : c.not_written) EXPECT_EQ(expected.erase(name), 1u) << name;
        const auto written = files_of(dir);
        for (const auto& [name, text] : expected) {
            ASSERT_EQ(written.count(name), 1u) << name << " is missing";
            EXPECT_EQ(written.at(name), text) << name;
        }
        for (const auto& [name, text] : written) EXPECT_EQ(expected.count(name), 1u) << name << " was written";
        e2e_fs::remove_all(dir);
    }
}
