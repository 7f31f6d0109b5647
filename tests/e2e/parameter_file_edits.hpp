#pragma once
// Edits of the fixture basin's parameter file in the end-to-end runs: a value put into a column
// of chosen zone rows, the column found by its name in the header line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"

namespace talven::testing {

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

// Replaces token `token` (1-based, separated by blanks) of lines `first`..`last` (1-based; 0 for
// the last line of the file) of the file.
inline void replace_tokens(const std::filesystem::path& file, int first, int last, int token, const std::string& value) {
    std::vector<std::string> lines = split_lines(read_file(file));
    if (last == 0) last = static_cast<int>(lines.size());
    ASSERT_LE(static_cast<std::size_t>(last), lines.size()) << file;
    for (int line = first; line <= last; ++line) {
        std::istringstream in(lines[static_cast<std::size_t>(line - 1)]);
        std::vector<std::string> tokens;
        std::string t;
        while (in >> t) tokens.push_back(t);
        ASSERT_LE(static_cast<std::size_t>(token), tokens.size()) << file << " line " << line;
        tokens[static_cast<std::size_t>(token - 1)] = value;
        std::string rebuilt;
        for (const std::string& s : tokens) rebuilt += (rebuilt.empty() ? "" : " ") + s;
        lines[static_cast<std::size_t>(line - 1)] = rebuilt;
    }
    write_file(file, joined(lines));
}

inline void replace_token(const std::filesystem::path& file, int line, int token, const std::string& value) {
    replace_tokens(file, line, line, token, value);
}

// The position of a column of the parameter file (1-based), from its header line.
inline int parameter_column(const std::filesystem::path& dir, const std::string& name) {
    const std::vector<std::string> lines = split_lines(read_file(dir / "input" / "params.txt"));
    std::istringstream in(lines.at(1));
    std::string t;
    for (int k = 1; in >> t; ++k)
        if (t == name) return k;
    ADD_FAILURE() << name << " is no column of the fixture parameter file";
    return 1;
}

}  // namespace talven::testing
