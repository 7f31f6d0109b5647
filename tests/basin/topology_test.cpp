#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "basin/basin_test_support.hpp"
#include "basin/routing_order.hpp"
#include "basin/topology.hpp"

using namespace talven;
using namespace talven::testing;

namespace {

// The ranking walk exactly as the model describes it: for every rank start at the lowest unranked
// zone, scan for an unranked zone draining into the candidate, move there and scan again from 1.
void literal_ranks(int n, const std::vector<int>& down, std::vector<int>& order, std::vector<int>& rank) {
    order.assign(static_cast<std::size_t>(n) + 1, 0);
    rank.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int q = 1; q <= n; ++q) {
        int k = 1;
        while (rank[static_cast<std::size_t>(k)] != 0) ++k;
        rank[static_cast<std::size_t>(k)] = q;
        order[static_cast<std::size_t>(q)] = k;
        for (int j = k + 1; j <= n;) {
            if (rank[static_cast<std::size_t>(j)] == 0 && down[static_cast<std::size_t>(j)] == order[static_cast<std::size_t>(q)]) {
                rank[static_cast<std::size_t>(order[static_cast<std::size_t>(q)])] = 0;
                rank[static_cast<std::size_t>(j)] = q;
                order[static_cast<std::size_t>(q)] = j;
                j = 1;
                continue;
            }
            ++j;
        }
    }
}

std::vector<int> ranks_of(const std::vector<int>& down, bool want_order) {
    std::vector<int> order, rank;
    rank_zones(static_cast<int>(down.size()) - 1, down, order, rank);
    return std::vector<int>((want_order ? order : rank).begin() + 1, (want_order ? order : rank).end());
}

std::string determine(std::vector<FixtureZone> zones) {
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(zones));
    console_capture_begin();
    determine_topology();
    return console_capture_end();
}

const char* HEADER = " NZ NB IZ IZQ TONB TOIZ FACC FDIST TONB_Div  TIZ_Div IZQ_Div QDiv_LT QDiv_UT DIV_Ratio\n";

}  // namespace

TEST(RoutingOrder, ExamplesChainsAndTheLongChain) {
    // Five zones: 5 drains out, 2 and 3 into 5, 1 into 3, 4 into 2.
    EXPECT_EQ(ranks_of({0, 3, 5, 5, 2, 0}, true), (std::vector<int>{1, 4, 2, 3, 5}));
    EXPECT_EQ(ranks_of({0, 3, 5, 5, 2, 0}, false), (std::vector<int>{1, 3, 4, 2, 5}));
    // A chain numbered with the flow and against it.
    EXPECT_EQ(ranks_of({0, 2, 3, 0}, true), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ranks_of({0, 0, 1, 2}, true), (std::vector<int>{3, 2, 1}));
    // A zone that drains into itself takes no part in the walk.
    EXPECT_EQ(ranks_of({0, 1, 1}, true), (std::vector<int>{2, 1}));
    // 1000 zones numbered against the flow: zone 1000 comes first.
    std::vector<int> chain(1001);
    for (int j = 1; j <= 1000; ++j) chain[static_cast<std::size_t>(j)] = j - 1;
    const std::vector<int> order = ranks_of(chain, true);
    for (int q = 1; q <= 1000; ++q) ASSERT_EQ(order[static_cast<std::size_t>(q - 1)], 1001 - q);
}

TEST(RoutingOrder, SameRanksAsTheLiteralWalkOnRandomNetworks) {
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 60);
        // A random forest: each zone drains into a zone that comes later in a random sequence, or
        // leaves the subbasin.
        std::vector<int> seq(static_cast<std::size_t>(n));
        std::iota(seq.begin(), seq.end(), 1);
        std::shuffle(seq.begin(), seq.end(), rng);
        std::vector<int> down(static_cast<std::size_t>(n) + 1, 0);
        for (int p = 0; p < n; ++p) {
            const int later = n - p - 1;
            if (later > 0 && rng() % 5 != 0)
                down[static_cast<std::size_t>(seq[static_cast<std::size_t>(p)])] =
                    seq[static_cast<std::size_t>(p + 1 + static_cast<int>(rng() % static_cast<unsigned>(later)))];
        }
        std::vector<int> order, rank, want_order, want_rank;
        rank_zones(n, down, order, rank);
        literal_ranks(n, down, want_order, want_rank);
        ASSERT_EQ(order, want_order) << "trial " << trial;
        ASSERT_EQ(rank, want_rank) << "trial " << trial;
    }
}

TEST(Topology, FixtureBasinReport) {
    WorkingFolder wf("topology-fixture");
    const std::string console = determine(fixture_zones());
    EXPECT_EQ(console, " determine links between zones and subbasins...\n");
    EXPECT_EQ(read_file("output/topology.txt"),
              std::string(HEADER) +
                  "     1     1     1     1     1     2     1     5     0     0     1 99998.000 99998.000     0.000\n"
                  "     2     1     2     2     1     3     2     4     2     2     2     0.200     1.000     0.500\n"
                  "     3     1     3     3     2     1     3     3     0     0     3 99998.000 99998.000     0.000\n"
                  "     4     2     1     1     2     2     4     2     0     0     1 99998.000 99998.000     0.000\n"
                  "     5     2     2     2     0     0     5     1     0     0     2 99998.000 99998.000     0.000\n"
                  "\n"
                  " NB TONZ NZ TONB\n"
                  "     1     4     3     2\n"
                  "     2     0     5     0\n");
    EXPECT_EQ(LINK_TO(1), 2);
    EXPECT_EQ(LINK_TO(2), 0);
    EXPECT_EQ(IZ_Q(1, 1), 1);
    EXPECT_EQ(IZ_Q(1, 3), 3);
    EXPECT_EQ(IZ_Q(2, 2), 2);
    EXPECT_EQ(TONB_DIV_B(1, 2), 2);
    EXPECT_EQ(TOIZ_DIV_B(1, 2), 2);
    for (int NZ = 1; NZ <= 5; ++NZ) {
        EXPECT_EQ(NB_NZ(NZ), NZ <= 3 ? 1 : 2);
        EXPECT_EQ(IZ_NZ(NZ), NZ <= 3 ? NZ : NZ - 3);
    }
    EXPECT_EQ(NB_NZ(6), 0);
    EXPECT_EQ(IZ_NZ(6), -999);
    EXPECT_EQ(IZ_NZ(MAXZONE), -999);
    // The diversion values stay as read.
    EXPECT_EQ(QDIV_LT_B(2), 0.2f);
}

TEST(Topology, UpstreamWalkBasinReport) {
    // Zones 2 and 3 of subbasin 1 drain into zone 1, which drains into subbasin 2.
    WorkingFolder wf("topology-walk");
    determine({{1, 1, 1, 4, 10.5, 1200, {}},
               {1, 2, 2, 1, 20.25, 1500, {}},
               {1, 3, 3, 1, 5.0, 1800, {}},
               {2, 1, 4, 5, 12.0, 900, {}},
               {2, 2, 5, 0, 8.0, 600, {}}});
    EXPECT_EQ(read_file("output/topology.txt"),
              std::string(HEADER) +
                  "     1     1     1     3     2     1     3     3     0     0     1 99998.000 99998.000     0.000\n"
                  "     2     1     2     1     1     1     1     4     0     0     2 99998.000 99998.000     0.000\n"
                  "     3     1     3     2     1     1     1     4     0     0     3 99998.000 99998.000     0.000\n"
                  "     4     2     1     1     2     2     4     2     0     0     1 99998.000 99998.000     0.000\n"
                  "     5     2     2     2     0     0     5     1     0     0     2 99998.000 99998.000     0.000\n"
                  "\n"
                  " NB TONZ NZ TONB\n"
                  "     1     4     1     2\n"
                  "     2     0     5     0\n");
    EXPECT_EQ(NB_COUNT, 2);
    EXPECT_EQ(ZONE_COUNT, 5);
    EXPECT_EQ(IZONE_B(1), 3);
    EXPECT_EQ(IZONE_B(2), 2);
    EXPECT_EQ(EZFL_B(1), 35.75f);
    EXPECT_EQ(EZFL_B(2), 20.0f);
    EXPECT_EQ(IZ_Q(1, 1), 2);
    EXPECT_EQ(IZ_Q(1, 2), 3);
    EXPECT_EQ(IZ_Q(1, 3), 1);
    EXPECT_EQ(LINK_TO(1), 2);
}

TEST(Topology, OutletOfASubbasinWithSeveralZonesLeavingIt) {
    // Zone 1 drains out of the basin, zone 2 into subbasin 2, zone 3 into zone 1, zone 4 into zone 2.
    WorkingFolder wf("topology-outlet");
    determine({{1, 1, 1, 0, 1, 900, {}},
               {1, 2, 2, 5, 1, 900, {}},
               {1, 3, 3, 1, 1, 900, {}},
               {1, 4, 4, 2, 1, 900, {}},
               {2, 1, 5, 0, 1, 900, {}}});
    EXPECT_EQ(IZ_Q(1, 1), 3);
    EXPECT_EQ(IZ_Q(1, 2), 1);
    EXPECT_EQ(IZ_Q(1, 3), 4);
    EXPECT_EQ(IZ_Q(1, 4), 2);
    EXPECT_EQ(LINK_TO(1), 2);
    const std::string report = read_file("output/topology.txt");
    EXPECT_NE(report.find("\n NB TONZ NZ TONB\n     1     5     2     2\n     2     0     5     0\n"), std::string::npos)
        << report;
    // Flow accumulation crosses into subbasin 2; distance counts the zones to the basin outlet.
    EXPECT_EQ(FACC_T(2, 1), 3);  // zones 4 and 2 of subbasin 1 and the zone itself
    EXPECT_EQ(FDIST_T(1, 4), 3);
    EXPECT_EQ(FDIST_T(1, 3), 2);
}

// Zones that drain out of the basin, into their own subbasin or into a higher-numbered subbasin
// are accepted; the flow accumulation then counts every zone of the basin at its outlet. (A zone
// that drains into a lower-numbered subbasin stops the program: see the refusals run by the program.)
TEST(Topology, SubbasinsNumberedWithTheFlowAreAccepted) {
    const struct {
        const char* name;
        std::vector<FixtureZone> zones;
        std::vector<int> link_to;  // LINK_TO of subbasins 1, 2, ...
        int outlet_nb, outlet_iz;  // an outlet zone of the basin
        int outlet_facc;           // the zones upstream of it, itself included
    } cases[] = {
        // Two zones of subbasin 1 drain into subbasin 2: the refused case's links numbered upstream-first.
        {"upstream-first",
         {{1, 1, 1, 2, 1, 900, {}}, {1, 2, 2, 3, 1, 900, {}}, {2, 1, 3, 4, 1, 900, {}}, {2, 2, 4, 0, 1, 900, {}}},
         {2, 0}, 2, 2, 4},
        // Both subbasins drain out of the basin; the outlet of subbasin 1 collects its two zones.
        {"out-of-the-basin",
         {{1, 1, 1, 2, 1, 900, {}}, {1, 2, 2, 0, 1, 900, {}}, {2, 1, 3, 0, 1, 900, {}}},
         {0, 0}, 1, 2, 2},
        // Subbasins 1 and 2 drain into different zones of subbasin 3, subbasin 1 past subbasin 2.
        {"into-a-higher-numbered-subbasin",
         {{1, 1, 1, 2, 1, 900, {}},
          {1, 2, 2, 6, 1, 900, {}},
          {2, 1, 3, 5, 1, 900, {}},
          {3, 1, 4, 5, 1, 900, {}},
          {3, 2, 5, 6, 1, 900, {}},
          {3, 3, 6, 0, 1, 900, {}}},
         {3, 3, 0}, 3, 3, 6},
    };
    for (const auto& c : cases) {
        WorkingFolder wf(std::string("topology-numbering-") + c.name);
        EXPECT_EQ(determine(c.zones), " determine links between zones and subbasins...\n") << c.name;
        for (std::size_t nb = 1; nb <= c.link_to.size(); ++nb)
            EXPECT_EQ(LINK_TO(static_cast<int>(nb)), c.link_to[nb - 1]) << c.name << " subbasin " << nb;
        EXPECT_EQ(FACC_T(c.outlet_nb, c.outlet_iz), c.outlet_facc) << c.name;
    }
    // In the last basin zone 2 of subbasin 3 collects itself, zone 1 of subbasin 3 and subbasin 2;
    // zone 1 of subbasin 1 lies 3 zones from the basin outlet, both ends counted.
    EXPECT_EQ(FACC_T(3, 2), 3);
    EXPECT_EQ(FDIST_T(1, 1), 3);
}

TEST(Topology, DiversionOrderWithinASubbasin) {
    // As the upstream-walk basin, with zone 2 diverting into zone 1, which is routed after it.
    WorkingFolder wf("topology-divorder");
    const std::string console = determine({{1, 1, 1, 4, 10.5, 1200, {}},
                                           {1, 2, 2, 1, 20.25, 1500, {{"Div_TONZ", 1}, {"QDIV_LT", 2}, {"QDIV_UT", 4}, {"QDIV_RATIO", 0.25}}},
                                           {1, 3, 3, 1, 5.0, 1800, {}},
                                           {2, 1, 4, 5, 12.0, 900, {}},
                                           {2, 2, 5, 0, 8.0, 600, {}}});
    EXPECT_EQ(console, " determine links between zones and subbasins...\n");
    const std::string report = read_file("output/topology.txt");
    EXPECT_NE(report.find("     1     1     1     3     2     1     3     3     0     0     2 99998.000"), std::string::npos);
    EXPECT_NE(report.find("     2     1     2     1     1     1     1     4     1     1     1     2.000     4.000     0.250\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("     3     1     3     2     1     1     1     4     0     0     3 99998.000"), std::string::npos);
}

TEST(Topology, InconsistentDiversionsAreSwitchedOff) {
    WorkingFolder wf("topology-switch");
    const std::string test1 =
        "\n\n"
        "  Problem in diversions: Lower threshold larger than\n"
        "  upper threshold: \n"
        "  NB/IZ =            1/           2\n"
        "  Check values in parameter file \n"
        "  Diversions have been deactivated in this NB/IZ\n";
    const std::string test2_zone3 =
        "\n\n"
        "  Problem in diversions: Diversion ratio\n"
        "  (Qdiv/Qin) larger than 1: \n"
        "  NB / IZ =            1/           3\n"
        "  Check values in parameter file \n"
        "  Diversions have been deactivated in this NB/IZ\n";

    std::vector<FixtureZone> zones = fixture_zones();
    zones[1].values["QDIV_LT"] = 5.0;
    zones[1].values["QDIV_UT"] = 3.0;
    // Zone 3 diverts into zone 5 of subbasin 2, which is routed after it: switched off by the
    // ratio test, it still passes the test of the receiving zone's place in the routing.
    zones[2].values["Div_TONZ"] = 5;
    zones[2].values["QDIV_LT"] = 1.0;
    zones[2].values["QDIV_UT"] = 2.0;
    zones[2].values["QDIV_RATIO"] = 1.5;
    const std::string console = determine(zones);
    EXPECT_EQ(console, " determine links between zones and subbasins...\n" + test1 + test2_zone3);
    for (int NZ : {2, 3}) {
        EXPECT_EQ(QDIV_LT_B(NZ), 99998.0f);
        EXPECT_EQ(QDIV_UT_B(NZ), 99998.0f);
        EXPECT_EQ(QDIV_RATIO_B(NZ), 0.0f);
    }
    // The report shows the values as read.
    const std::string report = read_file("output/topology.txt");
    EXPECT_NE(report.find("     5.000     3.000     0.500\n"), std::string::npos) << report;
    EXPECT_NE(report.find("     1.000     2.000     1.500\n"), std::string::npos) << report;

    // Equal thresholds and a ratio of exactly 1 are consistent.
    zones = fixture_zones();
    zones[1].values["QDIV_LT"] = 1.0;
    zones[1].values["QDIV_UT"] = 1.0;
    zones[1].values["QDIV_RATIO"] = 1.0;
    EXPECT_EQ(determine(zones), " determine links between zones and subbasins...\n");
    EXPECT_EQ(QDIV_RATIO_B(2), 1.0f);

    // Both thresholds 0: nothing is diverted, so a diversion into an earlier zone does no harm.
    zones = fixture_zones();
    zones[2].values["Div_TONZ"] = 1;
    zones[2].values["QDIV_LT"] = 0.0;
    zones[2].values["QDIV_UT"] = 0.0;
    EXPECT_EQ(determine(zones), " determine links between zones and subbasins...\n");
    // A zone draining out of the basin gets no diversion link.
    zones = fixture_zones();
    zones[4].values["Div_TONZ"] = 1;
    zones[4].values["QDIV_LT"] = 1.0;
    zones[4].values["QDIV_UT"] = 2.0;
    EXPECT_EQ(determine(zones), " determine links between zones and subbasins...\n");
    EXPECT_EQ(TONB_DIV_B(2, 2), 0);
    EXPECT_EQ(TOIZ_DIV_B(2, 2), 0);
}
