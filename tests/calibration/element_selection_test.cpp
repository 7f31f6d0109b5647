// The model elements of an optimized parameter chosen on the console, on the fixture basin read
// from its parameter file: which zones (and months) each menu answer selects, the number of
// elements, their start values and mean, the compact element list, the parameter selection table
// and the refusals of the dialogue.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "basin/basin_test_support.hpp"
#include "basin/zone_parameters.hpp"
#include "calibration/calibration_data.hpp"
#include "calibration/element_selection.hpp"
#include "calibration/selection_table.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "e2e/fifo_writer.hpp"

using namespace talven;
using namespace talven::testing;

namespace {

// The slot of the optimized parameter in these tests; slot 2 holds an earlier selection that a
// new selection must leave alone.
constexpr int SLOT = 3;
constexpr int OTHER_SLOT = 2;

using Zone = std::pair<int, int>;  // (NB, IZ)

// The fixture basin (subbasin 1: zones NZ 1, 2, 3; subbasin 2: zones NZ 4, 5; zone NZ 1 of land
// class 8, the others of class 1) with values that tell the zones apart: FK 0.125, 0.25, 0.375,
// 0.5, 0.75 for NZ 1 to 5 (above the wilting point 0.1 of every zone); soil type 3 for NZ 3 and 5, 1 for the others; TCOR of zone NZ in month
// m: NZ + m/16 (all exact in binary, so every mean below is exact).
std::vector<FixtureZone> selection_basin() {
    std::vector<FixtureZone> zones = fixture_zones();
    const double fk[] = {0.125, 0.25, 0.375, 0.5, 0.75};
    for (FixtureZone& z : zones) {
        z.values["FK_"] = fk[z.nz - 1];
        z.values["PWP_"] = 0.1;
        z.values["SOILTYPE_"] = (z.nz == 3 || z.nz == 5) ? 3 : 1;
        for (int m = 1; m <= 12; ++m) z.values["TCor" + std::to_string(m) + "_"] = z.nz + m / 16.0;
    }
    return zones;
}

// Parameter selection table of the example: with K = 3 zones (1,1), (1,3), (2,2); with K = 4
// zone (1,2).
const std::string EXAMPLE_TABLE = "NB IZ S1 S2\n1 1 1 0\n1 2 0 1\n1 3 1 0\n2 1 0 0\n2 2 1 0\n";

struct SelectionCase {
    const char* what;
    const char* name;  // parameter name
    int dims;
    std::string answers;
    std::map<std::string, std::string> files;  // input/<name> -> text
    std::vector<Zone> zones;                   // selected zones, in NB, IZ order
    std::vector<int> months;                   // their months ({0} for a per-zone parameter)
    float mean;                                // expected P_MSTART(SLOT), worked out by hand
    std::vector<std::string> console;          // lines the dialogue must have written, in order
    std::vector<std::string> absent = {};      // texts the dialogue must not have written
};

const std::vector<Zone> ALL_ZONES = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}};

// A table whose rows are `row` n times, below the header "NB IZ SEL".
std::string table_of(const std::string& row, long n) {
    std::string text = "NB IZ SEL\n";
    for (long k = 0; k < n; ++k) text += row;
    return text;
}
// A table line of `head`, blanks, and `tail` beginning at character `column`: with column 5000, the
// first character of `tail` is the last one of the 5000 that are read.
std::string long_line(const std::string& head, std::size_t column, const std::string& tail) {
    return head + std::string(column - 1 - head.size(), ' ') + tail + "\n";
}
const std::string CUT_REFUSAL = " is cut by the line length of 5000 characters!";

const std::vector<int> ALL_MONTHS = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Kind 2 (FK) and kind 3 (TCOR). Subbasin 2 is not simulated in every case.
const std::vector<SelectionCase> kCases = {
    {"all zones, the unsimulated subbasin included", "FK", 2, "-1\n", {}, ALL_ZONES, {0},
     2.0f / 5.0f, {" number of selected parameters:           5"}},
    {"only simulated", "FK", 2, "-5\n", {}, {{1, 1}, {1, 2}, {1, 3}}, {0}, 0.75f / 3.0f, {}},
    {"specific subbasins, subbasin 2 named twice", "FK", 2, "-6\n2\n2\n0\n", {}, {{2, 1}, {2, 2}}, {0},
     1.25f / 2.0f, {}},
    // Numbers 3 to 16 are subbasin flags beyond the basin's two subbasins: taken, they add
    // nothing; numbers outside 1 to 16 are refused and asked again.
    {"subbasins beyond the basin taken, outside 1..16 refused", "FK", 2, "-6\n3\n-1\n17\n16\n1\n0\n", {},
     {{1, 1}, {1, 2}, {1, 3}}, {0}, 0.75f / 3.0f,
     {"[0 done] specify subbasin: [0 done] specify subbasin:  ERROR: not a valid subbasin-ID!",
      "[0 done] specify subbasin:  ERROR: not a valid subbasin-ID!"},
     {"subbasin-ID!\n[0 done] specify subbasin:  ERROR: not a valid subbasin-ID!\n[0 done] specify subbasin:  ERROR"}},
    {"only subbasins beyond the basin select nothing; the empty selection is refused", "FK", 2,
     "-6\n3\n16\n0\n-1\n", {}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"[0 done] specify subbasin:  no element selected", "specify subbasin:"}, {"not a valid subbasin-ID"}},
    {"class 8 (glacier)", "FK", 2, "-2\n8\n0\n", {}, {{1, 1}}, {0}, 0.125f,
     {"specify class [0=done]:  number of selected zones:           1"}},
    {"class answered twice is one selection; class 9 refused", "FK", 2, "-2\n1\n9\n1\n0\n", {},
     {{1, 2}, {1, 3}, {2, 1}, {2, 2}}, {0}, 1.875f / 4.0f,
     {" number of selected zones:           4", "specify class [0=done]:  ERROR: not a valid class!",
      " number of selected zones:           4"}},
    {"soil type 3", "FK", 2, "-3\n3\n0\n", {}, {{1, 3}, {2, 2}}, {0}, 1.125f / 2.0f,
     {"specify soil [0=done]:  number of selected zones:           2"}},
    {"table, selector column 3", "FK", 2, "-4\nsel.txt\n3\n0\n", {{"sel.txt", EXAMPLE_TABLE}},
     {{1, 1}, {1, 3}, {2, 2}}, {0}, 1.25f / 3.0f,
     {"specify name of parameter selection table: specify number of column of selector:  read parameter "
      "selector from column named S1",
      " number of selected zones:           3", ""}},
    {"quoted table name with blanks around it is the name without them", "FK", 2, "-4\n' sel.txt '\n3\n0\n",
     {{"sel.txt", EXAMPLE_TABLE}}, {{1, 1}, {1, 3}, {2, 2}}, {0}, 1.25f / 3.0f,
     {" read parameter selector from column named S1", " number of selected zones:           3"}},
    {"table, selector column 4", "FK", 2, "-4\nsel.txt\n4\n0\n", {{"sel.txt", EXAMPLE_TABLE}}, {{1, 2}}, {0},
     0.25f, {" read parameter selector from column named S2", " number of selected zones:           1"}},
    {"table rows repeated: counted per row, one element", "FK", 2, "-4\nrep.txt\n3\n0\n",
     {{"rep.txt", "NB,IZ,SEL,NOTE\n2,1,1,a\n2,1,1,b\n1,2,0,c\n"}}, {{2, 1}}, {0}, 0.5f,
     {" number of selected zones:           2"}},
    // Rows of zones outside the basin (subbasin 5, 17, 0 or -3; zone 7 of a three-zone subbasin,
    // zone 0, zone 2000) count when they select, without a line of their own, and mark nothing;
    // a row that does not select (2 0 0) counts neither.
    {"table rows outside the basin counted, no element", "FK", 2, "-4\nout.txt\n3\n0\n",
     {{"out.txt", "NB IZ SEL\n5 1 1\n1 7 1\n0 1 1\n2 0 1\n2 0 0\n2 2 1\n-3 1 1\n17 2000 1\n1 -1 1\n"}}, {{2, 2}},
     {0}, 0.75f, {" read parameter selector from column named SEL", " number of selected zones:           8", ""},
     {"Warning", "outside"}},
    {"table of rows outside the basin only selects nothing; the empty selection is refused", "FK", 2,
     "-4\nout.txt\n3\n0\n-2\n8\n0\n", {{"out.txt", "NB IZ SEL\n3 1 1\n1 0 1\n16 1000 1\n"}}, {{1, 1}}, {0}, 0.125f,
     {" number of selected zones:           3", "      0 done:  no element selected"}, {"Warning"}},
    {"table ends at the first empty line", "FK", 2, "-4\nend.txt\n3\n0\n",
     {{"end.txt", "NB IZ SEL\n1 1 1\n\n1 2 1\nnot read at all\n"}}, {{1, 1}}, {0}, 0.125f,
     {" number of selected zones:           1"}},
    {"table and a later class answer: the union, a zone chosen twice once", "FK", 2,
     "-4\nsel.txt\n3\n-2\n8\n0\n", {{"sel.txt", EXAMPLE_TABLE}}, {{1, 1}, {1, 3}, {2, 2}}, {0}, 1.25f / 3.0f,
     {" number of selected zones:           3", " number of selected zones:           1"}},
    {"selector 2 everywhere selects nothing; the empty selection is refused", "FK", 2,
     "-4\ntwo.txt\n3\n0\n-2\n8\n0\n", {{"two.txt", "NB IZ SEL\n1 1 2\n1 2 2\n2 2 2\n"}}, {{1, 1}}, {0}, 0.125f,
     {" number of selected zones:           0", "      0 done:  no element selected"}},
    {"nothing selected at once is refused, then all", "FK", 2, "0\n-1\n", {}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"      0 done:  no element selected", "specify subbasin:"}},
    {"selector column 2 refused", "FK", 2, "-4\nsel.txt\n2\n-1\n", {{"sel.txt", EXAMPLE_TABLE}}, ALL_ZONES, {0},
     2.0f / 5.0f, {"specify number of column of selector: ", " ERROR: NB and IZ must be in the first two columns!", ""}},
    // A header of fewer than K names selects nothing, whatever the rows below it hold: the count
    // is 0 and the menu comes again, with no column name and no word of an empty file.
    {"selector column beyond the header selects nothing", "FK", 2, "-4\nsel.txt\n5\n-1\n",
     {{"sel.txt", EXAMPLE_TABLE + "1 1 1 1 1\n"}}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"specify number of column of selector:  number of selected zones:           0", "", "specify subbasin:"},
     {"read parameter selector", "Warning", "ERROR"}},
    {"a header of no name selects nothing", "FK", 2, "-4\nnames.txt\n3\n-1\n",
     {{"names.txt", "\n1 1 1\n"}}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {" number of selected zones:           0"}, {"Warning", "ERROR"}},
    // No header can hold 2147483647 names in the 5000 characters read of its line.
    {"the largest selector column selects nothing", "FK", 2, "-4\nsel.txt\n2147483647\n-1\n",
     {{"sel.txt", EXAMPLE_TABLE}}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"specify number of column of selector:  number of selected zones:           0"}, {"Warning", "ERROR"}},
    {"monthly: a header of fewer than K names selects nothing", "TCOR", 3, "-4\nsel.txt\n5\n-1\n-1\n",
     {{"sel.txt", EXAMPLE_TABLE}}, ALL_ZONES, ALL_MONTHS, 204.375f / 60.0f,
     {" number of selected parameters:           0", "", " no element selected"}, {"Warning", "ERROR"}},
    // The first line of fewer than K values ends the table: the rows above it select, the rows
    // below it are not read (the word there would refuse the table).
    {"a data line of fewer than K values ends the table", "FK", 2, "-4\nshort.txt\n4\n0\n",
     {{"short.txt", "NB IZ S1 S2\n1 1 1 1\n2 1 0 1\n1 2 1\n2 2 1 1\nnot read\n"}}, {{1, 1}, {2, 1}}, {0},
     0.625f / 2.0f, {" number of selected zones:           2"}, {"ERROR", "Warning"}},
    {"a line cut short by a slash ends the table", "FK", 2, "-4\nslash.txt\n3\n0\n",
     {{"slash.txt", "NB IZ SEL\n1 3 1\n2 2 / 1\n1 1 1\n"}}, {{1, 3}}, {0}, 0.375f,
     {" number of selected zones:           1"}, {"ERROR"}},
    {"a selector that is not a whole number refuses the table", "FK", 2, "-4\nword.txt\n3\n-1\n",
     {{"word.txt", "NB IZ SEL\n1 1 yes\n"}}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {" ERROR: line 2 of input/word.txt: columns 1 to 3 must hold whole numbers!"}},
    {"missing table file", "FK", 2, "-4\nnone.txt\n-1\n", {}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"specify name of parameter selection table: ", " ERROR: could not find file!", "", "specify subbasin:"}},
    {"table names leading outside input/ and names longer than 50 bytes refused", "FK", 2,
     "-4\n'../sel.txt'\n-4\n'sub/../../sel.txt'\n-4\n'/sel.txt'\n-4\n/sel.txt\n-4\n" + std::string(51, 's') + "\n-1\n",
     {{"sel.txt", EXAMPLE_TABLE}, {"sub/sel.txt", EXAMPLE_TABLE}, {std::string(51, 's'), EXAMPLE_TABLE}}, ALL_ZONES,
     {0}, 2.0f / 5.0f,
     {" ERROR: the table must lie in the input folder: a relative name without a \"..\" folder part!",
      " ERROR: the table must lie in the input folder: a relative name without a \"..\" folder part!",
      " ERROR: the table must lie in the input folder: a relative name without a \"..\" folder part!",
      // An unquoted slash first gives no name.
      " ERROR: the name of the table is empty!",
      " ERROR: the table must be named by a file name of at most 50 bytes!"},
     {"read parameter selector"}},
    // Unquoted, a name ends at its slash ("sel.txt/old" reads sel.txt); a colon is a character of
    // a name like any other.
    {"an unquoted table name ends at its slash; a colon belongs to the name", "FK", 2,
     "-4\nsel.txt/old\n3\n-4\nQ:sel.txt\n3\n0\n",
     {{"sel.txt", "NB IZ S\n2 1 1\n"}, {"Q:sel.txt", "NB IZ S\n1 2 1\n"}}, {{1, 2}, {2, 1}}, {0}, 0.75f / 2.0f,
     {" read parameter selector from column named S", " number of selected zones:           1",
      " read parameter selector from column named S", " number of selected zones:           1"},
     {"ERROR"}},
    // A folder below input/ is inside it: its table is read (it selects other zones than the
    // table of the same name in input/ itself).
    {"tables in folders below input/ are read", "FK", 2, "-4\n'sub/sel.txt'\n3\n-4\n\"deep/er/t.txt\"\n3\n0\n",
     {{"sel.txt", EXAMPLE_TABLE}, {"sub/sel.txt", "NB IZ S\n2 1 1\n"}, {"deep/er/t.txt", "NB IZ S\n1 2 1\n"}},
     {{1, 2}, {2, 1}}, {0}, 0.75f / 2.0f,
     {" read parameter selector from column named S", " number of selected zones:           1",
      " read parameter selector from column named S", " number of selected zones:           1"},
     {"ERROR"}},
    {"a typed table name with a NUL is refused as such, not cut to the name before it", "FK", 2,
     "-4\n" + std::string("s\0el.txt\n", 9) + "-1\n", {{"s", EXAMPLE_TABLE}}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"specify name of parameter selection table: ", " ERROR: a file name cannot hold a NUL character!", "",
      "specify subbasin:"}},
    // Its count of 0 follows the answer at once: no line of the program's own stands before it.
    {"an empty table selects nothing and says so by its count alone", "FK", 2, "-4\nnone.txt\n3\n-1\n",
     {{"none.txt", ""}}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"specify number of column of selector:  number of selected zones:           0"}, {"none.txt is empty", "Warning"}},
    {"a table refused at a later row selects none of its earlier rows", "FK", 2, "-4\nlate.txt\n3\n-2\n8\n0\n",
     {{"late.txt", "NB IZ SEL\n1 2 1\n2 2 1\n1 3 x\n"}}, {{1, 1}}, {0}, 0.125f,
     {" ERROR: line 4 of input/late.txt: columns 1 to 3 must hold whole numbers!", "",
      "specify class [0=done]:  number of selected zones:           1"}},
    {"a table of as many rows as a table may hold, one row repeated, counts every row", "FK", 2,
     "-4\nfull.txt\n3\n0\n", {{"full.txt", table_of("2 1 1\n", SELECTION_TABLE_ROWS)}}, {{2, 1}}, {0}, 0.5f,
     {" number of selected zones:      " + std::to_string(SELECTION_TABLE_ROWS)}},
    // A regular file is read to the end of its table: the rows a table that is no regular file
    // may hold bound nothing here.
    {"a regular table of more rows than a pipe may hold is read to its end", "FK", 2, "-4\nlong.txt\n3\n-2\n8\n0\n",
     {{"long.txt", table_of("2 1 1\n", 2 * SELECTION_TABLE_ROWS + 1)}}, {{1, 1}, {2, 1}}, {0}, 0.3125f,
     {" number of selected zones:      " + std::to_string(2 * SELECTION_TABLE_ROWS + 1), "", "specify subbasin:"},
     {"ERROR"}},
    // Only the first 5000 characters of a line are read: a value among the first K columns that
    // goes on at character 5001 refuses the table (read as cut, "10" would be the selector 1); a
    // value that ends at character 5000, or a cut one after column K, does not.
    {"a selector cut by the line length refuses the table", "FK", 2, "-4\ncut.txt\n3\n-1\n",
     {{"cut.txt", "NB IZ SEL\n" + long_line("1 1", 5000, "10")}}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"", " ERROR: line 2 of input/cut.txt: the value in column 3" + CUT_REFUSAL, "", "specify subbasin:"}},
    {"a zone cut by the line length, before the selector, refuses the table", "FK", 2,
     "-4\ncut.txt\n3\n-2\n8\n0\n", {{"cut.txt", "NB IZ SEL\n1 3 1\n" + long_line("1", 5000, "23 1")}}, {{1, 1}}, {0},
     0.125f, {" ERROR: line 3 of input/cut.txt: the value in column 2" + CUT_REFUSAL, "", "specify subbasin:"}},
    {"a subbasin cut by the line length after nothing but blanks refuses the table", "FK", 2,
     "-4\ncut.txt\n3\n-1\n", {{"cut.txt", "NB IZ SEL\n" + long_line("", 5000, "12 1 1")}}, ALL_ZONES, {0},
     2.0f / 5.0f, {" ERROR: line 2 of input/cut.txt: the value in column 1" + CUT_REFUSAL}},
    {"a selector ending at character 5000 is read whole", "FK", 2, "-4\nend.txt\n3\n0\n",
     {{"end.txt", "NB IZ SEL\n" + long_line("1 3", 5000, "1 25") + long_line("2 2", 5000, "1")}}, {{1, 3}, {2, 2}},
     {0}, 1.125f / 2.0f, {" number of selected zones:           2"}},
    {"a value after the selector may be cut", "FK", 2, "-4\nnote.txt\n3\n0\n",
     {{"note.txt", "NB IZ SEL\n" + long_line("1 2 1", 5000, "99")}}, {{1, 2}}, {0}, 0.25f,
     {" number of selected zones:           1"}},
    {"monthly: a repeated row counts its months each time", "TCOR", 3, "-4\nrep.txt\n3\n3\n0\n",
     {{"rep.txt", "NB IZ SEL\n1 2 1\n1 2 1\n"}}, {{1, 2}}, {3}, 2.1875f,
     {" number of selected parameters:           2"}},
    // Zone (1,2) in March and May: (2 + 3/16 + 2 + 5/16) / 2; the rows of subbasin 3 and of zone 0
    // count their two months each too.
    {"monthly: rows outside the basin count their months, no element", "TCOR", 3, "-4\nout.txt\n3\n3\n5\n0\n",
     {{"out.txt", "NB IZ SEL\n3 1 1\n1 0 1\n1 2 1\n"}}, {{1, 2}}, {3, 5}, 2.25f,
     {" number of selected parameters:           6"}, {"Warning"}},
    {"menu answer outside -6..0 refused", "FK", 2, "-7\n1\n-1\n", {}, ALL_ZONES, {0}, 2.0f / 5.0f,
     {"      0 done:  ERROR: not a valid selection", "      0 done:  ERROR: not a valid selection"}},

    // Monthly parameter: 60 elements over the whole basin.
    {"monthly: all", "TCOR", 3, "-1\n", {}, ALL_ZONES, ALL_MONTHS, 204.375f / 60.0f,
     {" number of selected parameters:          60"}},
    {"monthly: only simulated", "TCOR", 3, "-5\n", {}, {{1, 1}, {1, 2}, {1, 3}}, ALL_MONTHS,
     (12.0f * 6.0f + 3.0f * 78.0f / 16.0f) / 36.0f, {}},
    {"monthly: specific subbasin", "TCOR", 3, "-6\n2\n0\n", {}, {{2, 1}, {2, 2}}, ALL_MONTHS,
     (12.0f * 9.0f + 2.0f * 78.0f / 16.0f) / 24.0f, {}},
    {"monthly: class 1 in January and July, month 13 refused", "TCOR", 3, "-2\n1\n1\n13\n7\n0\n0\n", {},
     {{1, 2}, {1, 3}, {2, 1}, {2, 2}}, {1, 7}, 30.0f / 8.0f,
     {"  specify month [-1=all, 0=done]:  number of selected parameters:           4",
      "  specify month [-1=all, 0=done]:    ERROR: not a valid month!",
      "  specify month [-1=all, 0=done]:  number of selected parameters:           4"}},
    {"monthly: soil 3 in every month", "TCOR", 3, "-3\n3\n-1\n0\n", {}, {{1, 3}, {2, 2}}, ALL_MONTHS,
     105.75f / 24.0f, {"  specify month [-1=all, 0=done]:  number of selected parameters:          24"}},
    {"monthly: table in January and February finishes the selection", "TCOR", 3, "-4\nsel.txt\n3\n1\n2\n0\n",
     {{"sel.txt", EXAMPLE_TABLE}}, {{1, 1}, {1, 3}, {2, 2}}, {1, 2}, 18.5625f / 6.0f,
     {" read parameter selector from column named S1", " number of selected parameters:           6", ""}},
    {"monthly: table with no month selects nothing and is refused", "TCOR", 3, "-4\nsel.txt\n3\n0\n-1\n",
     {{"sel.txt", EXAMPLE_TABLE}}, ALL_ZONES, ALL_MONTHS, 204.375f / 60.0f,
     {" number of selected parameters:           0", "", " no element selected"}},
};

// Reads the selection basin and sets the run settings the selection reads.
void load_selection_basin() {
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(selection_basin()));
    NCLASS = 8;
    BASIN_SIM.fill(0);
    BASIN_SIM(1) = 1;
    allocate_calibration_data();
    allocate_element_tables();
}

// Runs the dialogue for SLOT with the given answers; returns the console output.
std::string select(const char* name, int dims, const std::string& answers, ParameterVector& P_MSTART) {
    P_NAME(SLOT) = name;
    P_DIMS(SLOT) = dims;
    console_use_input_text(answers);
    console_capture_begin();
    select_parameter_elements(SLOT, P_MSTART);
    std::string out = console_capture_end();
    console_use_standard_input();
    return out;
}

}  // namespace

TEST(ElementSelection, TableOfAnswersOnTheFixtureBasin) {
    WorkingFolder wf("element-selection");
    for (const SelectionCase& c : kCases) {
        SCOPED_TRACE(c.what);
        load_selection_basin();
        for (const auto& [file, text] : c.files) write_file(std::filesystem::path("input") / file, text);
        // A selection of another slot, and marks of this slot from an earlier selection.
        P_USED(OTHER_SLOT, 2, 1, 0) = 1;
        P_USED(SLOT, 1, 1, 5) = 1;
        P_USED(SLOT, P_USED.upper(1), P_USED.upper(2), 12) = 1;
        ParameterVector P_MSTART = make_parameter_vector();
        const std::string out = select(c.name, c.dims, c.answers, P_MSTART);

        std::vector<SelectedElement> expected;
        for (const Zone& z : c.zones)
            for (int NM : c.months) expected.push_back({z.first, z.second, NM});
        EXPECT_EQ(N_PARAMETERS(SLOT), static_cast<int>(expected.size()));
        EXPECT_EQ(P_MSTART(SLOT), c.mean);
        ASSERT_EQ(P_ELEMENTS[SLOT].size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(P_ELEMENTS[SLOT][k].NB, expected[k].NB) << k;
            EXPECT_EQ(P_ELEMENTS[SLOT][k].IZ, expected[k].IZ) << k;
            EXPECT_EQ(P_ELEMENTS[SLOT][k].NM, expected[k].NM) << k;
        }
        // P_USED holds exactly these elements (the earlier marks of the slot are cleared); the
        // other slot keeps its selection.
        int used = 0;
        for (int NB = 1; NB <= P_USED.upper(1); ++NB)
            for (int IZ = 0; IZ <= P_USED.upper(2); ++IZ)
                for (int NM = 0; NM <= 12; ++NM) used += P_USED(SLOT, NB, IZ, NM);
        EXPECT_EQ(used, static_cast<int>(expected.size()));
        for (const SelectedElement& e : expected) EXPECT_EQ(P_USED(SLOT, e.NB, e.IZ, e.NM), 1);
        EXPECT_EQ(P_USED(OTHER_SLOT, 2, 1, 0), 1);
        // Start values: the current value of each element.
        for (const SelectedElement& e : expected) {
            const int NZ = NZ_B(e.NB, e.IZ);
            const float start = c.dims == 2 ? 0.125f * static_cast<float>(NZ == 5 ? 6 : NZ)
                                            : static_cast<float>(NZ) + static_cast<float>(e.NM) / 16.0f;
            EXPECT_EQ(P_START(SLOT, e.NB, e.IZ, e.NM), start) << e.NB << " " << e.IZ << " " << e.NM;
        }
        // The console lines, in order.
        std::size_t at = 0;
        for (const std::string& line : c.console) {
            const std::size_t found = out.find(line + "\n", at);
            EXPECT_NE(found, std::string::npos) << "missing line \"" << line << "\" in\n" << out;
            if (found != std::string::npos) at = found + line.size() + 1;
        }
        for (const std::string& text : c.absent) EXPECT_EQ(out.find(text), std::string::npos) << text << " in\n" << out;
    }
}

// NCLASS 0 or less leaves no class to choose: every class is refused, and the selection, empty, is
// refused in turn until another way selects zones.
TEST(ElementSelection, NoClassToChooseWithoutParameterClasses) {
    WorkingFolder wf("element-selection-no-class");
    for (int classes : {0, -3}) {
        SCOPED_TRACE(classes);
        load_selection_basin();
        NCLASS = classes;
        ParameterVector P_MSTART = make_parameter_vector();
        const std::string out = select("FK", 2, "-2\n1\n8\n0\n-1\n", P_MSTART);
        const std::string refused = "specify class [0=done]:  ERROR: not a valid class!\n";
        const std::size_t first = out.find(refused);
        ASSERT_NE(first, std::string::npos) << out;
        EXPECT_NE(out.find(refused, first + refused.size()), std::string::npos) << out;
        EXPECT_NE(out.find(" no element selected"), std::string::npos) << out;
        EXPECT_EQ(N_PARAMETERS(SLOT), 5);  // all zones, the second way
    }
}

TEST(ElementSelection, MenuTranscript) {
    WorkingFolder wf("element-selection-menu");
    load_selection_basin();
    ParameterVector P_MSTART = make_parameter_vector();
    const std::string menu =
        "specify subbasin:\n"
        "      -6 specific subbasins\n"
        "      -5 only simulated\n"
        "      -4 load\n"
        "      -3 soil\n"
        "      -2 class\n"
        "      -1 all\n"
        "      0 done: ";
    EXPECT_EQ(select("FK", 2, "-8\n-2\n8\n0\n", P_MSTART),
              menu + " ERROR: not a valid selection\n" + menu + "specify class [0=done]:  number of selected zones:" +
                  "           1\nspecify class [0=done]: ");
}

TEST(ElementSelection, PerSubbasinParameterTakesTheValueOfItsSubbasinForEveryZone) {
    // SETCON holds one value per subbasin at entry NB: 0.25 for subbasin 1 (three zones) and 0.75
    // for subbasin 2 (two zones); entries 3 to 5 belong to no subbasin and must not be read.
    WorkingFolder wf("element-selection-subbasin");
    load_selection_basin();
    SETCON_B(1) = 0.25f;
    SETCON_B(2) = 0.75f;
    for (int NZ = 3; NZ <= 5; ++NZ) SETCON_B(NZ) = 9.0f;
    ParameterVector P_MSTART = make_parameter_vector();
    select("SETCON", 2, "-1\n", P_MSTART);
    EXPECT_EQ(N_PARAMETERS(SLOT), 5);
    EXPECT_EQ(P_MSTART(SLOT), 2.25f / 5.0f);  // (3 x 0.25 + 2 x 0.75) / 5
    for (const Zone& z : ALL_ZONES) EXPECT_EQ(P_START(SLOT, z.first, z.second, 0), z.first == 1 ? 0.25f : 0.75f);

    select("SETCON", 2, "-6\n2\n0\n", P_MSTART);
    EXPECT_EQ(N_PARAMETERS(SLOT), 2);
    EXPECT_EQ(P_MSTART(SLOT), 0.75f);
}

TEST(ElementSelection, StartValuesAreSummedZoneNumberByZoneNumber) {
    // SPARE1 of (1,1) = 2^24, (1,2) = 1, (2,1) = -2^24, the others 0. Zone number by zone number
    // (and by subbasin within one): 2^24 - 2^24 = 0, + 1 = 1, mean 1/5. Subbasin by subbasin the
    // 1 would be lost in 2^24 + 1 and the mean would be 0.
    WorkingFolder wf("element-selection-order");
    load_selection_basin();
    for (int NZ = 1; NZ <= 5; ++NZ) SPARE1_B(NZ) = 0.0f;
    SPARE1_B(NZ_B(1, 1)) = 16777216.0f;
    SPARE1_B(NZ_B(1, 2)) = 1.0f;
    SPARE1_B(NZ_B(2, 1)) = -16777216.0f;
    ParameterVector P_MSTART = make_parameter_vector();
    select("SPARE1", 2, "-1\n", P_MSTART);
    EXPECT_EQ(P_MSTART(SLOT), 1.0f / 5.0f);
}

// A named pipe given as the table is read like a file: the check that it exists does not open it,
// so its one reader is the reading of the table.
TEST(ElementSelection, TableGivenAsPipeIsRead) {
    WorkingFolder wf("element-selection-pipe");
    load_selection_basin();
    FifoWriter pipe("input/pipe.txt", EXAMPLE_TABLE);
    ASSERT_TRUE(pipe.made());
    ParameterVector P_MSTART = make_parameter_vector();
    const std::string out = select("FK", 2, "-4\npipe.txt\n3\n0\n", P_MSTART);
    EXPECT_NE(out.find(" number of selected zones:           3\n"), std::string::npos) << out;
    EXPECT_TRUE(pipe.opened());
    EXPECT_EQ(N_PARAMETERS(SLOT), 3);
}
