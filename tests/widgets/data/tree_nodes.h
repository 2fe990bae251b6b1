// Tree nodes for the tree tests: built from each node's parent, siblings in index
// order, with the links derived.
#pragma once

#include "widgets/data/kiv_data.h"

#include <vector>

namespace kivtest {

// flags[i] is node i's flags (0 past the end of flags).
inline std::vector<kiv_tree_node> tree_from_parents(const std::vector<int32_t>& parents,
                                                    const std::vector<uint32_t>& flags) {
    std::vector<kiv_tree_node> n(parents.size(), kiv_tree_node{-1, -1, -1, 0});
    std::vector<int32_t> last(parents.size() + 1, -1);
    for (size_t i = 0; i < parents.size(); i++) {
        n[i].parent = parents[i];
        n[i].flags = i < flags.size() ? flags[i] : 0;
        const size_t slot = parents[i] < 0 ? parents.size() : (size_t)parents[i];
        if (last[slot] < 0) {
            if (parents[i] >= 0) n[(size_t)parents[i]].first_child = (int32_t)i;
        } else {
            n[(size_t)last[slot]].next_sibling = (int32_t)i;
        }
        last[slot] = (int32_t)i;
    }
    return n;
}

} // namespace kivtest
