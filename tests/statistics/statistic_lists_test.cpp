// The catalogue of the statistics against every list of them that README and the guide give: the
// number of statistics wherever a page names it, the console's table of statistics, the heads of
// the statistics file, the example's row column by column and the groups of the transformation
// codes. A statistic added to the catalogue, or one renamed, fails here until the pages say so.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/guide_table.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace fs = std::filesystem;
using namespace talven;

namespace {

// The pages that describe the program, relative to the source tree.
const char* const PAGES[] = {"README.md",       "docs/README.md",    "docs/inputs.md",  "docs/console.md",
                             "docs/results.md", "example/README.md", "bench/README.md"};

std::vector<std::string> lines_of(const std::string& page) {
    std::ifstream in(fs::path(TALVEN_SOURCE_DIR) / page);
    EXPECT_TRUE(in.good()) << page;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The whole number that ends just before position end of text (-1 when none does).
long number_before(const std::string& text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    return start == end ? -1 : std::stol(text.substr(start, end - start));
}

// Every whole number that stands right before `phrase` in the pages, with the page and line.
std::vector<std::pair<std::string, long>> numbers_before(const std::string& phrase) {
    std::vector<std::pair<std::string, long>> found;
    for (const char* page : PAGES) {
        const auto lines = lines_of(page);
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t at = lines[i].find(phrase); at != std::string::npos; at = lines[i].find(phrase, at + 1)) {
                const long n = number_before(lines[i], at);
                if (n >= 0) found.emplace_back(std::string(page) + ":" + std::to_string(i + 1), n);
            }
    }
    return found;
}

std::vector<std::string> catalogue_names() {
    std::vector<std::string> names;
    for (const StatisticRow& row : STATISTICS) names.emplace_back(row.name);
    return names;
}

}  // namespace

TEST(StatisticCatalogueLists, EveryCountOfTheStatisticsIsTheCatalogues) {
    // "the 21 statistics", "The 21 statistics", "1 to 21" at the console's statistic prompt.
    const auto counts = numbers_before(" statistics");
    EXPECT_GE(counts.size(), 5u) << "the pages name the number of statistics in several places";
    for (const auto& [where, n] : counts) EXPECT_EQ(n, STATISTIC_COUNT) << where;
    const auto prompt = numbers_before("! Specify statistic again!");
    ASSERT_EQ(prompt.size(), 1u);
    EXPECT_EQ(prompt[0].second, STATISTIC_COUNT) << prompt[0].first;

    // The console's prompts for objectives: the objective table's capacity and the statistic numbers.
    const talven::testing::GuideTable t =
        talven::testing::guide_table(talven::testing::guide_file("console.md"), "### Objective functions");
    ASSERT_TRUE(t.found);
    std::map<std::string, std::string> takes;
    for (const auto& cells : t.rows)
        if (cells.size() >= 2) takes[cells[0]] = cells[1];
    EXPECT_EQ(takes["total number of objective functions to be optimized:"], "1 to " + std::to_string(MAXOF));
    EXPECT_EQ(takes["statistic [#]: (under step  1 of  2 ...)"],
              "a statistic number, 1 to " + std::to_string(STATISTIC_COUNT));
}

// The table the console writes before the objectives are asked, as docs/console.md shows it: the
// first rows and the last one, each a number, the short name and the description.
TEST(StatisticCatalogueLists, ConsoleTableOfStatistics) {
    const auto lines = lines_of("docs/console.md");
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find("Table of available statistics:") == std::string::npos) ++i;
    ASSERT_LT(i + 1, lines.size()) << "docs/console.md shows no table of available statistics";
    EXPECT_EQ(words_of(lines[i + 1]), (std::vector<std::string>{"#", "stat", "description"}));
    std::vector<int> shown;
    for (i += 2; i < lines.size() && !words_of(lines[i]).empty(); ++i) {
        const auto words = words_of(lines[i]);
        if (words == std::vector<std::string>{"..."}) continue;
        ASSERT_GE(words.size(), 3u) << lines[i];
        const int s = std::stoi(words[0]);
        ASSERT_TRUE(s >= 1 && s <= STATISTIC_COUNT) << lines[i];
        shown.push_back(s);
        EXPECT_EQ(words[1], statistic_row(s).name) << lines[i];
        EXPECT_EQ(words_of(statistic_row(s).desc), std::vector<std::string>(words.begin() + 2, words.end()))
            << lines[i];
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown.back(), STATISTIC_COUNT) << "the table ends with the last statistic";
}

// The head of the statistics file, as README and the guide show its first columns.
TEST(StatisticCatalogueLists, StatisticsFileHeadsListTheCatalogueInOrder) {
    const auto names = catalogue_names();
    int heads = 0;
    for (const char* page : PAGES) {
        const auto lines = lines_of(page);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto words = words_of(lines[i]);
            if (words.size() < 2 || words[0] != "sb") continue;
            SCOPED_TRACE(std::string(page) + ":" + std::to_string(i + 1));
            ++heads;
            words.erase(words.begin());
            if (words.back() == "...") words.pop_back();
            ASSERT_LE(words.size(), names.size());
            EXPECT_EQ(words, std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(words.size())));
        }
    }
    EXPECT_GE(heads, 3) << "README.md, docs/README.md and docs/results.md show the head";
}

// docs/results.md gives the example's statistics column by column: every statistic, in order.
TEST(StatisticCatalogueLists, ExampleRowNamesEveryStatisticInOrder) {
    const auto lines = lines_of("docs/results.md");
    const std::string lead = "The whole row of the example, column by column:";
    std::string text;
    bool in_paragraph = false;
    for (const std::string& line : lines) {
        if (!in_paragraph && line.rfind(lead, 0) == 0) {
            in_paragraph = true;
            text = line.substr(lead.size());
        } else if (in_paragraph) {
            if (line.empty()) break;
            text += " " + line;
        }
    }
    ASSERT_TRUE(in_paragraph) << "docs/results.md: " << lead;
    std::vector<std::string> named;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto words = words_of(item);
        ASSERT_EQ(words.size(), 2u) << "'" << item << "' is no name and value";
        named.push_back(words[0]);
    }
    EXPECT_EQ(named, catalogue_names());
}

// docs/results.md says, for the monitor file's OF_new, how each statistic becomes a value to be
// minimised, in groups by transformation code.
TEST(StatisticCatalogueLists, TransformationGroupsAreTheCatalogues) {
    const auto lines = lines_of("docs/results.md");
    std::string groups;
    for (const std::string& line : lines) {
        const std::size_t at = line.find(" negated; ");
        if (line.rfind("| OF_new |", 0) != 0 || at == std::string::npos) continue;
        const std::size_t open = line.rfind('(', at);
        const std::size_t close = line.find(')', at);
        ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << line;
        groups = line.substr(open + 1, close - open - 1);
    }
    ASSERT_FALSE(groups.empty()) << "docs/results.md: the OF_new row with the transformation groups";
    // The words that end each group, by code; code 1 is "the others as they are".
    const std::map<std::string, int> code_of = {
        {" negated", 2}, {" as absolute value", 3}, {" as the distance from 1", 4}};
    std::map<int, std::set<std::string>> listed;
    bool others = false;
    std::istringstream parts(groups);
    std::string part;
    while (std::getline(parts, part, ';')) {
        if (part.find("the others as they are") != std::string::npos) {
            others = true;
            continue;
        }
        int code = 0;
        for (const auto& [ending, c] : code_of)
            if (part.size() > ending.size() && part.compare(part.size() - ending.size(), ending.size(), ending) == 0) {
                code = c;
                part.erase(part.size() - ending.size());
            }
        ASSERT_NE(code, 0) << "'" << part << "' names no transformation";
        std::istringstream names(part);
        std::string name;
        while (std::getline(names, name, ',')) listed[code].insert(words_of(name).at(0));
    }
    EXPECT_TRUE(others) << "the statistics taken as they are";
    for (int code = 2; code <= 4; ++code) {
        std::set<std::string> want;
        for (const StatisticRow& row : STATISTICS)
            if (static_cast<int>(row.oper) == code) want.insert(row.name);
        EXPECT_EQ(listed[code], want) << "transformation code " << code;
    }
}
