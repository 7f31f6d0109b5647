// The line that a stop during a single run's time loop adds: which time steps the result files in
// output/ hold. Each case stops the fixture basin's run (hourly steps from 2000-10-01 00:00; line
// L of temp.txt is the record of step L - 24) at a chosen step and reads the files it left.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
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

// A step file that reaches the file-size limit cannot be written: the note names it and the step
// of the failure, and says where the other step files end; their files say the same.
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

    // The file and the step as the note names them; the rest of the note follows from them.
    const std::string head = " NOTE: the write of the result file \"output/";
    const std::size_t at = out.find(head);
    ASSERT_NE(at, std::string::npos) << out;
    const std::size_t name_end = out.find('"', at + head.size());
    ASSERT_NE(name_end, std::string::npos) << out;
    const std::string failed = out.substr(at + head.size(), name_end - at - head.size());
    const std::string at_step = "\" failed at step ";
    ASSERT_EQ(out.compare(name_end, at_step.size(), at_step), 0) << out;
    const int step = std::stoi(out.substr(name_end + at_step.size()));
    ASSERT_GT(step, 1) << out;
    EXPECT_NE(out.find(head + failed + at_step + std::to_string(step) + " (" + hourly_step_date(step) +
                       "), and that file ends where its write failed; the other result files in output/ hold the time "
                       "steps up to step " + std::to_string(step - 1) + " (" + hourly_step_date(step - 1) +
                       "), or up to step " + std::to_string(step) + " where it was written before the failure; a file "
                       "whose last write failed too ends where that write failed.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(child.err().find("ERROR: cannot write the result file \"output/" + failed + "\"\n"), std::string::npos)
        << child.err();
    EXPECT_EQ(e2e_fs::file_size(dir / "output" / failed), static_cast<std::uintmax_t>(LIMIT));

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
        if (name == failed) continue;
        const std::string text = read_file(dir / "output" / name);
        if (text.size() == static_cast<std::size_t>(LIMIT)) continue;  // its own last write failed
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.back(), '\n') << name;
        const std::vector<std::string> lines = lines_of(text);
        const int last = step_of(date_fields(lines.back()));
        EXPECT_TRUE(last == step - 1 || last == step) << name << " ends at step " << last;
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(head_lines + last)) << name;
    }
    e2e_fs::remove_all(dir);
}
