// The inflows from outside the simulated zones as the built program routes them in the fixture
// basin (subbasin 1: zones 1 to 3; subbasin 2: zones 4 and 5, zone 3 draining into zone 4): an
// additional-inflow series enters the zone of its named subbasin that has the index of its named
// zone, and a negative QSim discharge of a subbasin that is not simulated enters unchanged.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// input/addflux.txt of the folder with the head line of series 1 replaced (series 2 stays 0 0).
void set_first_series(const e2e_fs::path& dir, const std::string& target) {
    const auto path = dir / "input" / "addflux.txt";
    std::string text = read_file(path);
    const std::size_t line3 = text.find('\n', text.find('\n') + 1) + 1;
    text.replace(line3, text.find('\n', line3) - line3, target);
    write_file(path, text);
}

// input/QSim_test.txt of the folder with the discharge of subbasin 1 replaced in every record.
void set_qsim_of_subbasin_1(const e2e_fs::path& dir, const std::string& value) {
    const auto path = dir / "input" / "QSim_test.txt";
    const std::string text = read_file(path);
    std::string out;
    std::size_t p = 0;
    for (int line = 1; p < text.size(); ++line) {
        const std::size_t e = text.find('\n', p);
        std::string l = text.substr(p, e - p);
        if (line > 5) {  // a record: five date fields, then Q1 and Q2
            std::size_t at = 0;
            for (int field = 0; field < 5; ++field) at = l.find(' ', l.find_first_not_of(' ', at));
            const std::size_t q1 = l.find_first_not_of(' ', at);
            l.replace(q1, l.find(' ', q1) - q1, value);
        }
        out += l + "\n";
        p = e + 1;
    }
    write_file(path, out);
}

// The runoff file of a run with subbasin 2 alone simulated: per step the inflow from subbasin 1 as
// the file shows it, the discharge of subbasin 2 less its local discharge (columns QOBS_0002,
// Qloc_0002, QSIM_0002 after the date).
std::vector<double> inflow_from_upstream(const e2e_fs::path& dir) {
    std::istringstream in(read_file(dir / "output" / "runoff.txt"));
    std::vector<double> inflow;
    std::string line;
    bool records = false;
    while (std::getline(in, line)) {
        if (line.find("yyyy mm dd hh mm") != std::string::npos) {
            records = true;
            continue;
        }
        if (!records) continue;
        std::istringstream fields(line);
        double v[8] = {};
        for (double& x : v) fields >> x;
        if (fields) inflow.push_back(v[7] - v[6]);
    }
    return inflow;
}

}  // namespace

// A series named by a subbasin and a zone of another subbasin enters the zone of the named
// subbasin with the named zone's index: subbasin 1 and zone 5 (zone 2 of subbasin 2) gives the
// results of subbasin 1 and zone 2, subbasin 2 and zone 1 those of subbasin 2 and zone 4. A
// subbasin without a zone of that index is refused, naming the line.
TEST(InflowTargets, AdditionalInflowIntoTheZoneOfTheNamedSubbasinWithTheNamedIndex) {
    const struct {
        const char* named;
        const char* same_as;
    } taken[] = {{"1 5", "1 2"}, {"2 1", "2 4"}};
    for (const auto& c : taken) {
        const auto named = basin_small_copy("addflux-named");
        const auto same = basin_small_copy("addflux-same");
        set_first_series(named, c.named);
        set_first_series(same, c.same_as);
        const ProgramRun a = run_program(named, SINGLE_RUN, ONE_THREAD);
        const ProgramRun b = run_program(same, SINGLE_RUN, ONE_THREAD);
        ASSERT_EQ(a.status, 0) << c.named << a.out << a.err;
        ASSERT_EQ(b.status, 0) << c.same_as << b.out << b.err;
        expect_same_results(named, same);
        e2e_fs::remove_all(named);
        e2e_fs::remove_all(same);
    }

    const auto dir = basin_small_copy("addflux-no-such-zone");
    set_first_series(dir, "2 3");
    const std::string all = run_to_its_stop(dir, SINGLE_RUN, "zone 3 of subbasin 2");
    EXPECT_NE(all.find(" ERROR: series 1 in line 3 of \"input/addflux.txt\" names subbasin 2 and zone 3; the series "
                       "enters zone 3 of subbasin 2 (the index of zone 3 within its subbasin), and subbasin 2 has 2 "
                       "zones\n"),
              std::string::npos)
        << all;
    e2e_fs::remove_all(dir);
}

// Subbasin 2 alone, with the QSim discharge of subbasin 1: a discharge of -0.2 m3/s enters the
// routing unchanged at every step, so the discharge of subbasin 2 lies 0.2 m3/s below its local
// discharge (0 with a QSim discharge of 0), and its mean below that of the run with 0; -1e20 is
// refused naming its line and value.
TEST(InflowTargets, NegativeQsimDischargeEntersTheRouting) {
    const auto zero = basin_small_copy("qsim-zero");
    const auto negative = basin_small_copy("qsim-negative");
    set_qsim_of_subbasin_1(zero, "0");
    set_qsim_of_subbasin_1(negative, "-0.2");
    for (const auto& dir : {zero, negative}) {
        const ProgramRun r = run_program(dir, SINGLE_RUN_WITH_QSIM, ONE_THREAD);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    }
    const std::vector<double> from_zero = inflow_from_upstream(zero), from_negative = inflow_from_upstream(negative);
    ASSERT_EQ(from_zero.size(), static_cast<std::size_t>(talven::test::Basin2Forcing::STEPS));
    ASSERT_EQ(from_negative.size(), from_zero.size());
    for (std::size_t t = 0; t < from_zero.size(); ++t) {
        ASSERT_NEAR(from_zero[t], 0.0, 0.011) << "step " << t + 1;  // two values of two decimals
        ASSERT_NEAR(from_negative[t], -0.2, 0.011) << "step " << t + 1;
    }
    EXPECT_LT(statistic_of(negative, 2, "MSIM"), statistic_of(zero, 2, "MSIM") - 0.1);
    e2e_fs::remove_all(zero);
    e2e_fs::remove_all(negative);

    const auto dir = basin_small_copy("qsim-negative-marker");
    set_qsim_of_subbasin_1(dir, "-1e20");
    const std::string all = run_to_its_stop(dir, SINGLE_RUN_WITH_QSIM, "QSim -1e20");
    EXPECT_NE(all.find(" ERROR: value 6 of the record of step 1 (2000-10-01 00:00) in line "), std::string::npos)
        << all;
    EXPECT_NE(all.find(" of \"input/QSim_test.txt\": -1e+20 is below -1e+15 m3/s, the lowest inflow the routing and "
                       "the statistics carry as finite values\n"),
              std::string::npos)
        << all;
    e2e_fs::remove_all(dir);
}
