// Sorting and moving a caller's tree nodes: every sibling list against a stable sort,
// ties, null inputs and cyclic links; moves before, inside and after, their refusals,
// and moves that change the root.
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Nodes from their parents, siblings in index order; the top level starts at node 0.
std::vector<kiv_tree_node> forest(const std::vector<int32_t>& parents) {
    std::vector<kiv_tree_node> n(parents.size(), kiv_tree_node{-1, -1, -1, 0});
    std::vector<int32_t> last(parents.size() + 1, -1);
    for (size_t i = 0; i < parents.size(); i++) {
        n[i].parent = parents[i];
        n[i].flags = (uint32_t)(i * 7 % 16);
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

// The chain from `head`, at most count + 1 entries (a longer one shows a cycle).
std::vector<int32_t> chain(const std::vector<kiv_tree_node>& n, int32_t head) {
    std::vector<int32_t> out;
    for (int32_t v = head; v >= 0 && v < (int32_t)n.size() && out.size() <= n.size(); v = n[(size_t)v].next_sibling)
        out.push_back(v);
    return out;
}

// The tree as text, nodes as letters: "a(b c) d".
std::string show(const std::vector<kiv_tree_node>& n, int32_t head) {
    std::string s;
    for (int32_t v : chain(n, head)) {
        if (!s.empty()) s += ' ';
        s += (char)('a' + v);
        if (n[(size_t)v].first_child >= 0) s += "(" + show(n, n[(size_t)v].first_child) + ")";
    }
    return s;
}

// Every node's parent link agrees with the chain it hangs in.
void expect_parents_agree(const std::vector<kiv_tree_node>& n, int32_t root) {
    for (int32_t v : chain(n, root)) EXPECT_EQ(n[(size_t)v].parent, -1) << (char)('a' + v);
    for (size_t p = 0; p < n.size(); p++)
        for (int32_t v : chain(n, n[p].first_child)) EXPECT_EQ(n[(size_t)v].parent, (int32_t)p) << (char)('a' + v);
}

struct Keys {
    std::vector<int32_t> key;
    int32_t calls = 0;
};
int32_t by_key(void* user, int32_t a, int32_t b) {
    Keys* k = (Keys*)user;
    k->calls++;
    return (k->key[(size_t)a] > k->key[(size_t)b]) - (k->key[(size_t)a] < k->key[(size_t)b]);
}
int32_t all_equal(void*, int32_t, int32_t) { return 0; }

// Each sibling list of `before`, stably sorted by key, must be the list of `after`.
void expect_sorted_like_stable_sort(const std::vector<kiv_tree_node>& before, const std::vector<kiv_tree_node>& after,
                                    int32_t old_root, int32_t new_root, const std::vector<int32_t>& key) {
    auto stable = [&](std::vector<int32_t> list) {
        std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return key[(size_t)a] < key[(size_t)b]; });
        return list;
    };
    EXPECT_EQ(chain(after, new_root), stable(chain(before, old_root)));
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(chain(after, after[i].first_child), stable(chain(before, before[i].first_child))) << "children of " << i;
        EXPECT_EQ(after[i].parent, before[i].parent);
        EXPECT_EQ(after[i].flags, before[i].flags);
    }
}

TEST(TreeSort, EverySiblingListMatchesAStableSort) {
    std::mt19937 rng(95);
    const struct {
        int32_t count, key_range;
    } cases[] = {{1, 3}, {2, 2}, {17, 4}, {200, 5}, {1000, 1000}, {1000, 2}};
    for (const auto& c : cases) {
        std::vector<int32_t> parents((size_t)c.count);
        for (int32_t i = 0; i < c.count; i++) parents[(size_t)i] = i == 0 || rng() % 3 == 0 ? -1 : (int32_t)(rng() % (uint32_t)i);
        std::vector<kiv_tree_node> before = forest(parents), after = before;
        Keys keys;
        for (int32_t i = 0; i < c.count; i++) keys.key.push_back((int32_t)(rng() % (uint32_t)c.key_range));
        const int32_t root = kiv_tree_sort(after.data(), c.count, 0, by_key, &keys);
        SCOPED_TRACE(c.count);
        expect_sorted_like_stable_sort(before, after, 0, root, keys.key);
    }
}

TEST(TreeSort, FiveThousandSiblingsKeepTiesInOrder) {
    const int32_t count = 5000;
    std::vector<kiv_tree_node> before = forest(std::vector<int32_t>((size_t)count, -1)), after = before;
    Keys keys;
    for (int32_t i = 0; i < count; i++) keys.key.push_back((i * 7919) % 13);
    const int32_t root = kiv_tree_sort(after.data(), count, 0, by_key, &keys);
    expect_sorted_like_stable_sort(before, after, 0, root, keys.key);
    // A merge sort: about n log2 n comparisons, far from the n^2 of an insertion sort.
    EXPECT_LT(keys.calls, count * 14);
}

TEST(TreeSort, ReturnsTheNewFirstNode) {
    std::vector<kiv_tree_node> n = forest({-1, -1, -1, 0, 0});
    Keys keys{{2, 0, 1, 9, 8}};
    const int32_t root = kiv_tree_sort(n.data(), 5, 0, by_key, &keys);
    EXPECT_EQ(root, 1);
    EXPECT_EQ(show(n, root), "b c a(e d)");
}

TEST(TreeSort, AConstantComparisonChangesNothing) {
    std::mt19937 rng(7);
    std::vector<int32_t> parents(300);
    for (int32_t i = 0; i < 300; i++) parents[(size_t)i] = i == 0 || rng() % 4 == 0 ? -1 : (int32_t)(rng() % (uint32_t)i);
    std::vector<kiv_tree_node> n = forest(parents);
    const std::vector<kiv_tree_node> before = n;
    EXPECT_EQ(kiv_tree_sort(n.data(), 300, 0, all_equal, nullptr), 0);
    EXPECT_EQ(show(n, 0), show(before, 0));
}

TEST(TreeSort, NullInputsAndABadRootChangeNothing) {
    std::vector<kiv_tree_node> n = forest({-1, -1, 0, 0});
    Keys keys{{3, 2, 1, 0}};
    const std::string before = show(n, 0);
    EXPECT_EQ(kiv_tree_sort(nullptr, 4, 0, by_key, &keys), 0);
    EXPECT_EQ(kiv_tree_sort(n.data(), 0, 0, by_key, &keys), 0);
    EXPECT_EQ(kiv_tree_sort(n.data(), -3, 2, by_key, &keys), 2);
    EXPECT_EQ(kiv_tree_sort(n.data(), 4, 0, nullptr, &keys), 0);
    EXPECT_EQ(show(n, 0), before);
    // A root outside the array: the child lists are sorted, the root comes back as it was.
    EXPECT_EQ(kiv_tree_sort(n.data(), 4, 9, by_key, &keys), 9);
    EXPECT_EQ(show(n, 0), "a(d c) b");
}

TEST(TreeSort, CyclicLinksEnd) {
    // The top level runs a -> b -> c -> a, and d's children loop on themselves.
    std::vector<kiv_tree_node> n = forest({-1, -1, -1, -1, 3, 3});
    n[2].next_sibling = 0;
    n[5].next_sibling = 4;
    Keys keys{{5, 4, 3, 2, 1, 0}};
    const int32_t root = kiv_tree_sort(n.data(), 6, 0, by_key, &keys);
    // Each walk stops after the node count; what it took is sorted and ends properly.
    const std::vector<int32_t> top = chain(n, root);
    EXPECT_LE(top.size(), n.size());
    EXPECT_TRUE(std::is_sorted(top.begin(), top.end(), [&](int32_t a, int32_t b) { return keys.key[(size_t)a] < keys.key[(size_t)b]; }));
    EXPECT_EQ(chain(n, n[3].first_child), (std::vector<int32_t>{5, 4}));
}

// ---- Moves ----

struct MoveCase {
    const char* name;
    std::vector<int32_t> parents; // the tree before, the top level from node 0
    std::vector<int32_t> moved;
    int32_t target;
    uint32_t place;
    const char* after; // the tree after, from the returned root
};

TEST(TreeMove, PlacesTheNodes) {
    const MoveCase cases[] = {
        {"before the root makes the new root", {-1, -1, -1}, {2}, 0, KIV_TREE_DROP_BEFORE, "c a b"},
        {"the root moved: its next sibling leads", {-1, -1, -1}, {0}, 2, KIV_TREE_DROP_INSIDE, "b c(a)"},
        {"inside an empty target, in list order", {-1, -1, -1, -1}, {3, 1}, 0, KIV_TREE_DROP_INSIDE, "a(d b) c"},
        {"inside a filled target, after its children", {-1, 0, 0, -1, -1}, {4, 3}, 0, KIV_TREE_DROP_INSIDE,
         "a(b c e d)"},
        {"after chains the list after the target", {-1, -1, -1, -1, -1}, {3, 0, 4}, 1, KIV_TREE_DROP_AFTER,
         "b d a e c"},
        {"before keeps its target", {-1, -1, -1, -1, -1}, {4, 0}, 2, KIV_TREE_DROP_BEFORE, "b e a c d"},
        {"before a later sibling", {-1, -1, -1, -1}, {0}, 2, KIV_TREE_DROP_BEFORE, "b a c d"},
        {"before a first child", {-1, 0, 0, -1}, {3}, 1, KIV_TREE_DROP_BEFORE, "a(d b c)"},
        {"a parent with its child become siblings", {-1, 0, 1, -1}, {1, 2}, 3, KIV_TREE_DROP_AFTER, "a d b c"},
        {"a child out to the top level", {-1, 0, 0, -1}, {1}, 3, KIV_TREE_DROP_AFTER, "a(c) d b"},
        {"a subtree goes with its node", {-1, 0, 1, -1}, {1}, 3, KIV_TREE_DROP_INSIDE, "a d(b(c))"},
        {"after the last child", {-1, 0, 0, -1}, {3}, 2, KIV_TREE_DROP_AFTER, "a(b c d)"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kiv_tree_node> n = forest(c.parents);
        std::vector<uint32_t> flags;
        for (const kiv_tree_node& v : n) flags.push_back(v.flags);
        const int32_t root = kiv_tree_move(n.data(), (int32_t)n.size(), 0, c.moved.data(), (int32_t)c.moved.size(),
                                           c.target, c.place);
        EXPECT_EQ(show(n, root), c.after);
        expect_parents_agree(n, root);
        for (size_t i = 0; i < n.size(); i++) EXPECT_EQ(n[i].flags, flags[i]);
    }
}

TEST(TreeMove, RefusedMovesChangeNothing) {
    const std::vector<int32_t> parents = {-1, 0, 1, -1};
    const struct {
        const char* name;
        bool null_nodes;
        int32_t count;
        std::vector<int32_t> moved;
        bool null_list;
        int32_t target;
        uint32_t place;
    } cases[] = {
        {"null array", true, 4, {3}, false, 0, KIV_TREE_DROP_INSIDE},
        {"count 0", false, 0, {3}, false, 0, KIV_TREE_DROP_INSIDE},
        {"null list", false, 4, {3}, true, 0, KIV_TREE_DROP_INSIDE},
        {"empty list", false, 4, {}, false, 0, KIV_TREE_DROP_INSIDE},
        {"target outside", false, 4, {3}, false, 4, KIV_TREE_DROP_INSIDE},
        {"negative target", false, 4, {3}, false, -1, KIV_TREE_DROP_AFTER},
        {"place 3", false, 4, {3}, false, 0, 3},
        {"moved node outside", false, 4, {3, 7}, false, 0, KIV_TREE_DROP_INSIDE},
        {"a node listed twice", false, 4, {3, 1, 3}, false, 0, KIV_TREE_DROP_AFTER},
        {"inside itself", false, 4, {1}, false, 1, KIV_TREE_DROP_INSIDE},
        {"after itself", false, 4, {1}, false, 1, KIV_TREE_DROP_AFTER},
        {"inside its descendant", false, 4, {0}, false, 2, KIV_TREE_DROP_INSIDE},
        {"before its descendant", false, 4, {3, 1}, false, 2, KIV_TREE_DROP_BEFORE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kiv_tree_node> n = forest(parents);
        const std::string before = show(n, 0);
        const int32_t root = kiv_tree_move(c.null_nodes ? nullptr : n.data(), c.count, 0,
                                           c.null_list ? nullptr : c.moved.data(), (int32_t)c.moved.size(), c.target,
                                           c.place);
        EXPECT_EQ(root, 0);
        EXPECT_EQ(show(n, 0), before);
    }
}

TEST(TreeMove, CyclicLinksEnd) {
    // A parent loop (a under b under a) and a sibling loop at the top level.
    std::vector<kiv_tree_node> n = forest({-1, -1, -1, -1});
    n[0].parent = 1;
    n[1].parent = 0;
    n[3].next_sibling = 0;
    const int32_t moved[] = {2};
    const int32_t root = kiv_tree_move(n.data(), 4, 0, moved, 1, 0, KIV_TREE_DROP_BEFORE);
    EXPECT_GE(root, -1);
    EXPECT_LT(root, 4);
    EXPECT_LE(chain(n, root).size(), n.size() + 1);
}

} // namespace
