#pragma once
// Helpers of the calibration runs of the built program: the set-up answers that lead into a
// calibration pass, the lines of a text and the numbers of a monitor row or report line.
#include <cstdlib>
#include <string>
#include <vector>

namespace talven::testing {

// Set-up: all subbasins, the period as it stands, calibration, states and monthly temperatures
// from the parameter file.
inline const std::string CALIBRATION_SETUP = "1\ny\n2\n1\n1\n";
// After the method number: absolute modification, FK of every zone between 0 and 1, confirmed.
inline const std::string FK_EVERY_ZONE_0_TO_1 = "1\n1\n14\n-1\n0\n1\ny\n";
// After the pass: nothing saved, quit.
inline const std::string SAVE_NOTHING_AND_QUIT = "0\n4\n";

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(p, e - p));
        p = e + 1;
    }
    return lines;
}

// The monitor rows of a method after row 0, up to the closing lines.
inline std::vector<std::string> method_rows(const std::string& monitor) {
    const auto lines = lines_of(monitor);
    std::vector<std::string> rows;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != "run of optimization...") ++i;
    for (i += 3; i < lines.size() && lines[i] != "...end of optimization"; ++i) rows.push_back(lines[i]);
    return rows;
}

// Index of the row of step 0 (the initial run) in the lines of a monitor file; lines.size() when
// there is none.
inline std::size_t first_row(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "run of optimization...") return i + 2;
    return lines.size();
}

// The line of the monitor file's closing report that begins with `label` (" optimized:") in the
// block after the line `block` ("parameter values:"); empty when there is none.
inline std::string report_line(const std::string& monitor, const std::string& block, const std::string& label) {
    const auto at = monitor.find(label, monitor.find(block, monitor.find("...end of optimization")));
    return at == std::string::npos ? "" : monitor.substr(at, monitor.find('\n', at) - at);
}

// How often `part` stands in `text`, each place apart (a part that overlaps itself counted at every
// place it begins).
inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The numbers of a row or report line after its first `skip` characters, in 11-character fields
// (1X,F10.4).
inline std::vector<double> row_fields(const std::string& line, std::size_t skip) {
    std::vector<double> v;
    for (std::size_t p = skip; p + 11 <= line.size(); p += 11) v.push_back(std::strtod(line.substr(p, 11).c_str(), nullptr));
    return v;
}

}  // namespace talven::testing
