// Sorting and moving the caller's tree nodes. Both touch only the parent, first-child
// and next-sibling links, never the flags, and allocate nothing. Every walk along the
// caller's links is bounded by the node count, so cyclic links end the walk instead of
// hanging it.
#include "internal.h"

namespace {

constexpr int32_t kTreeSortBins = 32; // bin j holds a sorted run of 2^j nodes; the last collects the rest

struct tree_sort_pass {
    kiv_tree_node* nodes;
    int32_t count;
    kiv_tree_compare_fn compare;
    void* user;
};

bool tree_link_valid(int32_t count, int32_t n) { return (uint32_t)n < (uint32_t)count; }

// Merges two sorted lists into one, linked through next_sibling. `a` holds the nodes
// that came first in the input and wins ties, so the sort is stable.
int32_t kiv_tree_merge(const tree_sort_pass& p, int32_t a, int32_t b) {
    int32_t head = -1, tail = -1;
    for (int64_t taken = 0; taken <= p.count; taken++) {
        const bool has_a = tree_link_valid(p.count, a), has_b = tree_link_valid(p.count, b);
        if (!has_a && !has_b) break;
        int32_t pick;
        if (!has_b || (has_a && p.compare(p.user, b, a) >= 0)) {
            pick = a;
            a = p.nodes[a].next_sibling;
        } else {
            pick = b;
            b = p.nodes[b].next_sibling;
        }
        if (tail < 0) head = pick;
        else p.nodes[tail].next_sibling = pick;
        tail = pick;
    }
    if (tail >= 0) p.nodes[tail].next_sibling = -1;
    return head;
}

// Bottom-up merge sort of one sibling list; its new head.
int32_t kiv_tree_sort_list(const tree_sort_pass& p, int32_t head) {
    if (!tree_link_valid(p.count, head)) return head;
    int32_t bins[kTreeSortBins];
    for (int32_t& b : bins) b = -1;
    int32_t n = head;
    for (int32_t taken = 0; taken < p.count && tree_link_valid(p.count, n); taken++) {
        const int32_t next = p.nodes[n].next_sibling;
        p.nodes[n].next_sibling = -1;
        int32_t carry = n;
        int32_t j = 0;
        for (; j < kTreeSortBins - 1 && bins[j] >= 0; j++) {
            carry = kiv_tree_merge(p, bins[j], carry);
            bins[j] = -1;
        }
        bins[j] = bins[j] >= 0 ? kiv_tree_merge(p, bins[j], carry) : carry;
        n = next;
    }
    int32_t result = -1;
    for (int32_t j = 0; j < kTreeSortBins; j++)
        if (bins[j] >= 0) result = kiv_tree_merge(p, bins[j], result);
    return result;
}

// The node whose next_sibling is v on the chain from `head`, -1 when none.
int32_t tree_predecessor(const kiv_tree_node* nodes, int32_t count, int32_t head, int32_t v) {
    int32_t n = head;
    for (int32_t steps = 0; steps < count && tree_link_valid(count, n); steps++) {
        if (nodes[n].next_sibling == v) return n;
        n = nodes[n].next_sibling;
    }
    return -1;
}

// The last node of the chain from `head` (a valid node).
int32_t tree_chain_last(const kiv_tree_node* nodes, int32_t count, int32_t head) {
    int32_t n = head;
    for (int32_t steps = 0; steps < count && tree_link_valid(count, nodes[n].next_sibling); steps++)
        n = nodes[n].next_sibling;
    return n;
}

bool tree_listed(const int32_t* list, int32_t length, int32_t n) {
    for (int32_t i = 0; i < length; i++)
        if (list[i] == n) return true;
    return false;
}

bool tree_move_allowed(const kiv_tree_node* nodes, int32_t count, const int32_t* moved, int32_t moved_count,
                       int32_t target, uint32_t place) {
    if (!nodes || count <= 0 || !moved || moved_count <= 0) return false;
    if (!tree_link_valid(count, target) || place > KIV_TREE_DROP_AFTER) return false;
    for (int32_t i = 0; i < moved_count; i++)
        if (!tree_link_valid(count, moved[i]) || tree_listed(moved, i, moved[i])) return false;
    int32_t a = target;
    for (int64_t steps = 0; steps <= count && tree_link_valid(count, a); steps++) {
        if (tree_listed(moved, moved_count, a)) return false;
        a = nodes[a].parent;
    }
    return true;
}

// Takes v out of its sibling chain; v keeps its children.
void tree_unlink(kiv_tree_node* nodes, int32_t count, int32_t* root, int32_t v) {
    const int32_t next = tree_link_valid(count, nodes[v].next_sibling) ? nodes[v].next_sibling : -1;
    const int32_t parent = nodes[v].parent;
    if (!tree_link_valid(count, parent)) {
        if (v == *root) {
            *root = next;
        } else {
            const int32_t before = tree_predecessor(nodes, count, *root, v);
            if (before >= 0) nodes[before].next_sibling = next;
        }
    } else if (nodes[parent].first_child == v) {
        nodes[parent].first_child = next;
    } else {
        const int32_t before = tree_predecessor(nodes, count, nodes[parent].first_child, v);
        if (before >= 0) nodes[before].next_sibling = next;
    }
    nodes[v].parent = -1;
    nodes[v].next_sibling = -1;
}

void tree_insert_before(kiv_tree_node* nodes, int32_t count, int32_t* root, int32_t v, int32_t t) {
    const int32_t parent = tree_link_valid(count, nodes[t].parent) ? nodes[t].parent : -1;
    nodes[v].parent = parent;
    nodes[v].next_sibling = t;
    if (t == *root) {
        *root = v;
    } else if (parent >= 0 && nodes[parent].first_child == t) {
        nodes[parent].first_child = v;
    } else {
        const int32_t head = parent >= 0 ? nodes[parent].first_child : *root;
        const int32_t before = tree_predecessor(nodes, count, head, t);
        if (before >= 0) nodes[before].next_sibling = v;
    }
}

} // namespace

int32_t kiv_tree_sort(kiv_tree_node* nodes, int32_t count, int32_t root, kiv_tree_compare_fn compare, void* user) {
    if (!nodes || count <= 0 || !compare) return root;
    const tree_sort_pass p = {nodes, count, compare, user};
    for (int32_t i = 0; i < count; i++)
        if (tree_link_valid(count, nodes[i].first_child)) nodes[i].first_child = kiv_tree_sort_list(p, nodes[i].first_child);
    return tree_link_valid(count, root) ? kiv_tree_sort_list(p, root) : root;
}

int32_t kiv_tree_move(kiv_tree_node* nodes, int32_t count, int32_t root, const int32_t* moved, int32_t moved_count,
                      int32_t target, uint32_t place) {
    if (!tree_move_allowed(nodes, count, moved, moved_count, target, place)) return root;
    int32_t t = target;
    for (int32_t i = 0; i < moved_count; i++) {
        const int32_t v = moved[i];
        tree_unlink(nodes, count, &root, v);
        if (place == KIV_TREE_DROP_INSIDE) {
            nodes[v].parent = t;
            if (tree_link_valid(count, nodes[t].first_child))
                nodes[tree_chain_last(nodes, count, nodes[t].first_child)].next_sibling = v;
            else
                nodes[t].first_child = v;
        } else if (place == KIV_TREE_DROP_AFTER) {
            nodes[v].parent = tree_link_valid(count, nodes[t].parent) ? nodes[t].parent : -1;
            nodes[v].next_sibling = tree_link_valid(count, nodes[t].next_sibling) ? nodes[t].next_sibling : -1;
            nodes[t].next_sibling = v;
            t = v; // the following nodes go after this one, keeping the list's order
        } else {
            tree_insert_before(nodes, count, &root, v, t);
        }
    }
    return root;
}
