/*
 * Builds the list of zones draining directly into each zone, then for each rank walks a stack-held
 * path upstream to a zone with no unranked contributor and ranks it.
 */
#include "basin/routing_order.hpp"

namespace talven {

void rank_zones(int n, const std::vector<int>& down, std::vector<int>& order, std::vector<int>& rank) {
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    order.assign(size, 0);
    rank.assign(size, 0);
    // Zones that drain directly into each zone, in increasing number (filled in increasing iz).
    std::vector<std::vector<int>> upstream(size);
    for (int iz = 1; iz <= n; ++iz) {
        const int d = down[static_cast<std::size_t>(iz)];
        // A link to the zone itself or outside 1..n adds no upstream entry.
        if (d >= 1 && d <= n && d != iz) upstream[static_cast<std::size_t>(d)].push_back(iz);
    }
    std::vector<std::size_t> next_up(size, 0);  // first entry of upstream[] not yet ranked
    std::vector<char> on_path(size, 0);
    std::vector<int> path;
    int lowest = 1;
    // Example: with down[3] = 2 and down[2] = 1, the first walk goes 1, 2, 3 and ranks 3; the next
    // two rank 2 and 1, giving order 3, 2, 1.
    for (int q = 1; q <= n; ++q) {
        if (path.empty()) {
            while (rank[static_cast<std::size_t>(lowest)] != 0) ++lowest;
            path.push_back(lowest);
            on_path[static_cast<std::size_t>(lowest)] = 1;
        }
        for (;;) {
            const std::size_t z = static_cast<std::size_t>(path.back());
            const std::vector<int>& up = upstream[z];
            std::size_t& k = next_up[z];
            // next_up persists across ranks, so each list is scanned once in total; skipping zones
            // on the path keeps a cycle of links from looping forever.
            while (k < up.size() && (rank[static_cast<std::size_t>(up[k])] != 0 || on_path[static_cast<std::size_t>(up[k])]))
                ++k;
            if (k == up.size()) break;
            path.push_back(up[k]);
            on_path[static_cast<std::size_t>(up[k])] = 1;
        }
        const int zone = path.back();
        path.pop_back();
        on_path[static_cast<std::size_t>(zone)] = 0;
        rank[static_cast<std::size_t>(zone)] = q;
        order[static_cast<std::size_t>(q)] = zone;
    }
}

}  // namespace talven
