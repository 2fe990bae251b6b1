// Sorting and moving a caller's tree nodes: every sibling list against a stable sort,
// ties, null inputs and cyclic links; moves before, inside and after, their refusals,
// and moves that change the root.
#include "tree_nodes.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Nodes from their parents, siblings in index order; the top level starts at node 0.
// Each node gets flags of its own, which no sort or move may touch.
std::vector<kiv_tree_node> tree_forest(const std::vector<int32_t>& parents) {
    std::vector<uint32_t> flags;
    for (size_t i = 0; i < parents.size(); i++) flags.push_back((uint32_t)(i * 7 % 16));
    return kivtest::tree_from_parents(parents, flags);
}

// The chain from `head`, at most count + 1 entries (a longer one shows a cycle).
std::vector<int32_t> tree_chain(const std::vector<kiv_tree_node>& n, int32_t head) {
    std::vector<int32_t> out;
    for (int32_t v = head; v >= 0 && v < (int32_t)n.size() && out.size() <= n.size(); v = n[(size_t)v].next_sibling)
        out.push_back(v);
    return out;
}

// The tree as text, nodes as letters: "a(b c) d".
std::string tree_text(const std::vector<kiv_tree_node>& n, int32_t head) {
    std::string s;
    for (int32_t v : tree_chain(n, head)) {
        if (!s.empty()) s += ' ';
        s += (char)('a' + v);
        if (n[(size_t)v].first_child >= 0) s += "(" + tree_text(n, n[(size_t)v].first_child) + ")";
    }
    return s;
}

// Every node's parent link agrees with the chain it hangs in.
void tree_expect_parents_agree(const std::vector<kiv_tree_node>& n, int32_t root) {
    for (int32_t v : tree_chain(n, root)) EXPECT_EQ(n[(size_t)v].parent, -1) << (char)('a' + v);
    for (size_t p = 0; p < n.size(); p++)
        for (int32_t v : tree_chain(n, n[p].first_child)) EXPECT_EQ(n[(size_t)v].parent, (int32_t)p) << (char)('a' + v);
}

struct TreeKeys {
    std::vector<int32_t> key;
    int32_t calls = 0;
};
int32_t tree_by_key(void* user, int32_t a, int32_t b) {
    TreeKeys* k = (TreeKeys*)user;
    k->calls++;
    return (k->key[(size_t)a] > k->key[(size_t)b]) - (k->key[(size_t)a] < k->key[(size_t)b]);
}
int32_t tree_all_equal(void*, int32_t, int32_t) { return 0; }

// Each sibling list of `before`, stably sorted by key, must be the list of `after`.
void tree_expect_stable(const std::vector<kiv_tree_node>& before, const std::vector<kiv_tree_node>& after,
                                    int32_t old_root, int32_t new_root, const std::vector<int32_t>& key) {
    auto stable = [&](std::vector<int32_t> list) {
        std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return key[(size_t)a] < key[(size_t)b]; });
        return list;
    };
    EXPECT_EQ(tree_chain(after, new_root), stable(tree_chain(before, old_root)));
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(tree_chain(after, after[i].first_child), stable(tree_chain(before, before[i].first_child))) << "children of " << i;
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
        std::vector<kiv_tree_node> before = tree_forest(parents), after = before;
        TreeKeys keys;
        for (int32_t i = 0; i < c.count; i++) keys.key.push_back((int32_t)(rng() % (uint32_t)c.key_range));
        const int32_t root = kiv_tree_sort(after.data(), c.count, 0, tree_by_key, &keys);
        SCOPED_TRACE(c.count);
        tree_expect_stable(before, after, 0, root, keys.key);
    }
}

TEST(TreeSort, FiveThousandSiblingsKeepTiesInOrder) {
    const int32_t count = 5000;
    std::vector<kiv_tree_node> before = tree_forest(std::vector<int32_t>((size_t)count, -1)), after = before;
    TreeKeys keys;
    for (int32_t i = 0; i < count; i++) keys.key.push_back((i * 7919) % 13);
    const int32_t root = kiv_tree_sort(after.data(), count, 0, tree_by_key, &keys);
    tree_expect_stable(before, after, 0, root, keys.key);
    // A merge sort: about n log2 n comparisons, far from the n^2 of an insertion sort.
    EXPECT_LT(keys.calls, count * 14);
}

TEST(TreeSort, ReturnsTheNewFirstNode) {
    std::vector<kiv_tree_node> n = tree_forest({-1, -1, -1, 0, 0});
    TreeKeys keys{{2, 0, 1, 9, 8}};
    const int32_t root = kiv_tree_sort(n.data(), 5, 0, tree_by_key, &keys);
    EXPECT_EQ(root, 1);
    EXPECT_EQ(tree_text(n, root), "b c a(e d)");
}

TEST(TreeSort, AConstantComparisonChangesNothing) {
    std::mt19937 rng(7);
    std::vector<int32_t> parents(300);
    for (int32_t i = 0; i < 300; i++) parents[(size_t)i] = i == 0 || rng() % 4 == 0 ? -1 : (int32_t)(rng() % (uint32_t)i);
    std::vector<kiv_tree_node> n = tree_forest(parents);
    const std::vector<kiv_tree_node> before = n;
    EXPECT_EQ(kiv_tree_sort(n.data(), 300, 0, tree_all_equal, nullptr), 0);
    EXPECT_EQ(tree_text(n, 0), tree_text(before, 0));
}

TEST(TreeSort, NullInputsAndABadRootChangeNothing) {
    std::vector<kiv_tree_node> n = tree_forest({-1, -1, 0, 0});
    TreeKeys keys{{3, 2, 1, 0}};
    const std::string before = tree_text(n, 0);
    EXPECT_EQ(kiv_tree_sort(nullptr, 4, 0, tree_by_key, &keys), 0);
    EXPECT_EQ(kiv_tree_sort(n.data(), 0, 0, tree_by_key, &keys), 0);
    EXPECT_EQ(kiv_tree_sort(n.data(), -3, 2, tree_by_key, &keys), 2);
    EXPECT_EQ(kiv_tree_sort(n.data(), 4, 0, nullptr, &keys), 0);
    EXPECT_EQ(tree_text(n, 0), before);
    // A root outside the array: the child lists are sorted, the root comes back as it was.
    EXPECT_EQ(kiv_tree_sort(n.data(), 4, 9, tree_by_key, &keys), 9);
    EXPECT_EQ(tree_text(n, 0), "a(d c) b");
}

TEST(TreeSort, CyclicLinksEnd) {
    // The top level runs a -> b -> c -> a, and d's children loop on themselves.
    std::vector<kiv_tree_node> n = tree_forest({-1, -1, -1, -1, 3, 3});
    n[2].next_sibling = 0;
    n[5].next_sibling = 4;
    TreeKeys keys{{5, 4, 3, 2, 1, 0}};
    const int32_t root = kiv_tree_sort(n.data(), 6, 0, tree_by_key, &keys);
    // Each walk stops after the node count; what it took is sorted and ends properly.
    const std::vector<int32_t> top = tree_chain(n, root);
    EXPECT_LE(top.size(), n.size());
    EXPECT_TRUE(std::is_sorted(top.begin(), top.end(), [&](int32_t a, int32_t b) { return keys.key[(size_t)a] < keys.key[(size_t)b]; }));
    EXPECT_EQ(tree_chain(n, n[3].first_child), (std::vector<int32_t>{5, 4}));
}

// ---- Moves ----

struct TreeMoveCase {
    const char* name;
    std::vector<int32_t> parents; // the tree before, the top level from node 0
    std::vector<int32_t> moved;
    int32_t target;
    uint32_t place;
    const char* after; // the tree after, from the returned root
};

TEST(TreeMove, PlacesTheNodes) {
    const TreeMoveCase cases[] = {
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
    for (const TreeMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kiv_tree_node> n = tree_forest(c.parents);
        std::vector<uint32_t> flags;
        for (const kiv_tree_node& v : n) flags.push_back(v.flags);
        const int32_t root = kiv_tree_move(n.data(), (int32_t)n.size(), 0, c.moved.data(), (int32_t)c.moved.size(),
                                           c.target, c.place);
        EXPECT_EQ(tree_text(n, root), c.after);
        tree_expect_parents_agree(n, root);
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
        std::vector<kiv_tree_node> n = tree_forest(parents);
        const std::string before = tree_text(n, 0);
        const int32_t root = kiv_tree_move(c.null_nodes ? nullptr : n.data(), c.count, 0,
                                           c.null_list ? nullptr : c.moved.data(), (int32_t)c.moved.size(), c.target,
                                           c.place);
        EXPECT_EQ(root, 0);
        EXPECT_EQ(tree_text(n, 0), before);
    }
}

TEST(TreeMove, CyclicLinksEnd) {
    // A parent loop (a under b under a) and a sibling loop at the top level.
    std::vector<kiv_tree_node> n = tree_forest({-1, -1, -1, -1});
    n[0].parent = 1;
    n[1].parent = 0;
    n[3].next_sibling = 0;
    const int32_t moved[] = {2};
    const int32_t root = kiv_tree_move(n.data(), 4, 0, moved, 1, 0, KIV_TREE_DROP_BEFORE);
    EXPECT_GE(root, -1);
    EXPECT_LT(root, 4);
    EXPECT_LE(tree_chain(n, root).size(), n.size() + 1);
}

} // namespace
