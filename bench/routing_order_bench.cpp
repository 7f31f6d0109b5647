// Ranking of the zones of one subbasin (the routing order of the topology), for the largest
// subbasin of 1000 zones: a chain numbered against the flow (each walk climbs the whole rest of
// the chain) and a chain numbered with the flow.
#include <benchmark/benchmark.h>

#include <vector>

#include "basin/routing_order.hpp"

namespace {

void rank_chain(benchmark::State& state, bool against_flow) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> down(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 1; j <= n; ++j) down[static_cast<std::size_t>(j)] = against_flow ? j - 1 : (j < n ? j + 1 : 0);
    std::vector<int> order, rank;
    for (auto _ : state) {
        talven::rank_zones(n, down, order, rank);
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_RankChainAgainstFlow(benchmark::State& state) { rank_chain(state, true); }
void BM_RankChainWithFlow(benchmark::State& state) { rank_chain(state, false); }

}  // namespace

BENCHMARK(BM_RankChainAgainstFlow)->Arg(1000);
BENCHMARK(BM_RankChainWithFlow)->Arg(1000);
