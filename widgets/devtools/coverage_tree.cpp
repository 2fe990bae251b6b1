// The coverage table's model: the signature of the caller's files, the directory tree
// built from their paths (with its own copy of the names, so a caller may free or
// reuse its strings between frames), the folding keys and the row list in display
// order. The build and the walk keep their work lists in the frame arena: a tree of any
// depth or width costs no recursion.
#include "widgets/devtools/internal.h"

#include <string.h>

namespace {

constexpr char kCoverageRootName[] = "All files";
constexpr int32_t kCoverageRootLength = 9;
constexpr int32_t kCoverageFirstCapacity = 64; // nodes
constexpr uint32_t kCoverageKeyDepthStep = 977;

// Frame-arena scratch; a failed arena ends the process like the allocator's failure.
template <typename T>
T* coverage_scratch(kiv_ctx* ctx, uint64_t n) {
    if (n > UINT64_MAX / sizeof(T)) kiv_mem_oom_abort();
    T* p = (T*)kiv_arena_alloc(ctx, (n > 0 ? n : 1) * sizeof(T));
    if (!p) kiv_mem_oom_abort();
    return p;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

int32_t append_node(kiv_ctx* ctx, kiv_coverage_state* st, const char* name, int32_t length, int32_t parent,
                    int32_t file) {
    if (st->count == st->capacity) {
        const int32_t grown = st->capacity > 0 ? st->capacity * 2 : kCoverageFirstCapacity;
        if (grown <= st->capacity) kiv_mem_oom_abort();
        st->nodes = (kiv_coverage_node*)kiv_mem_realloc(ctx, st->nodes, sizeof(kiv_coverage_node) * (size_t)grown);
        st->capacity = grown;
    }
    const int32_t index = st->count++;
    kiv_coverage_node& n = st->nodes[index];
    memset(&n, 0, sizeof n);
    n.name = name;
    n.name_length = length;
    n.parent = parent;
    n.depth = parent >= 0 ? st->nodes[parent].depth + 1 : 0;
    n.file = file;
    n.first_child = n.last_child = n.next_sibling = -1;
    if (parent >= 0) {
        kiv_coverage_node& p = st->nodes[parent];
        if (p.last_child >= 0)
            st->nodes[p.last_child].next_sibling = index;
        else
            p.first_child = index;
        p.last_child = index;
    }
    return index;
}

// Directories by (parent, name) while the tree is built: open addressing over a table
// of at least twice the directories there can be.
struct CoverageDirTable {
    int32_t* slots; // node index + 1, 0 empty
    uint32_t mask;
};

uint32_t dir_hash(int32_t parent, const char* name, int32_t length) {
    return kiv_id_mix((uint32_t)parent ^ kiv_fnv_basis, name, length);
}

int32_t find_or_add_dir(kiv_ctx* ctx, kiv_coverage_state* st, CoverageDirTable& t, int32_t parent, const char* name,
                        int32_t length) {
    for (uint32_t at = dir_hash(parent, name, length) & t.mask;; at = (at + 1) & t.mask) {
        const int32_t slot = t.slots[at];
        if (slot == 0) {
            const int32_t index = append_node(ctx, st, name, length, parent, -1);
            t.slots[at] = index + 1;
            return index;
        }
        const kiv_coverage_node& n = st->nodes[slot - 1];
        if (n.parent == parent && n.name_length == length && memcmp(n.name, name, (size_t)length) == 0) return slot - 1;
    }
}

void add_counts(kiv_coverage_state* st, int32_t node, const kiv_coverage_file& f) {
    for (int32_t at = node; at >= 0; at = st->nodes[at].parent) {
        kiv_coverage_node& n = st->nodes[at];
        n.lines_total += f.lines_total;
        n.lines_covered += f.lines_covered;
        n.branches_total += f.branches_total;
        n.branches_covered += f.branches_covered;
        n.functions_total += f.functions_total;
        n.functions_covered += f.functions_covered;
    }
}

// The percentage a sort column orders by: -1 without a total.
double sort_value(const kiv_coverage_node& n, int32_t column) {
    int64_t total = n.lines_total, covered = n.lines_covered;
    if (column == 2) {
        total = n.branches_total;
        covered = n.branches_covered;
    } else if (column == 3) {
        total = n.functions_total;
        covered = n.functions_covered;
    }
    return total > 0 ? (double)covered * 100.0 / (double)total : -1.0;
}

// Directories first, then by the column, reversed when descending; equal is 0.
int compare_nodes(const kiv_coverage_state* st, int32_t a, int32_t b) {
    const kiv_coverage_node& x = st->nodes[a];
    const kiv_coverage_node& y = st->nodes[b];
    const bool xd = x.file < 0, yd = y.file < 0;
    if (xd != yd) return xd ? -1 : 1;
    int c = 0;
    if (st->sort_column == 0) {
        const int32_t shorter = x.name_length < y.name_length ? x.name_length : y.name_length;
        c = memcmp(x.name, y.name, (size_t)shorter);
        if (c == 0) c = x.name_length < y.name_length ? -1 : x.name_length > y.name_length ? 1 : 0;
        c = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
        const double vx = sort_value(x, st->sort_column), vy = sort_value(y, st->sort_column);
        c = vx < vy ? -1 : vx > vy ? 1 : 0;
    }
    return st->descending ? -c : c;
}

// A stable merge sort of the children (equal ones keep their order, as an insertion
// sort would, at n log n for directories of thousands of files).
void sort_children(const kiv_coverage_state* st, int32_t* a, int32_t* tmp, int32_t n) {
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t lo = 0; lo < n; lo += 2 * width) {
            const int32_t mid = lo + width < n ? lo + width : n;
            const int32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            int32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) tmp[k++] = compare_nodes(st, a[j], a[i]) < 0 ? a[j++] : a[i++];
            while (i < mid) tmp[k++] = a[i++];
            while (j < hi) tmp[k++] = a[j++];
        }
        memcpy(a, tmp, sizeof(int32_t) * (size_t)n);
    }
}

bool is_collapsed(const kiv_coverage_state* st, uint32_t key) {
    for (int32_t k = 0; k < st->collapsed_count; k++)
        if (st->collapsed[k] == key) return true;
    return false;
}

} // namespace

int kiv_coverage_is_folded(const kiv_coverage_state* st, int32_t node) {
    return st && node >= 0 && node < st->count && st->nodes[node].file < 0 && is_collapsed(st, kiv_coverage_key(st, node));
}

extern "C" {

uint32_t kiv_coverage_signature(const kiv_coverage_file* files, int32_t count) {
    if (!files || count < 0) count = 0;
    uint32_t h = kiv_id_mix_u32(kiv_fnv_basis, (uint32_t)count);
    for (int32_t i = 0; i < count; i++) {
        const kiv_coverage_file& f = files[i];
        const char* path = f.path ? f.path : "";
        h = kiv_id_mix(h ^ kiv_fnv_basis, path, (int64_t)strlen(path));
        const int32_t counts[6] = {f.lines_total,    f.lines_covered,     f.branches_total,
                                   f.branches_covered, f.functions_total, f.functions_covered};
        uint8_t bytes[24];
        for (int32_t c = 0; c < 6; c++)
            for (int32_t b = 0; b < 4; b++) bytes[c * 4 + b] = (uint8_t)((uint32_t)counts[c] >> (8 * b));
        h = kiv_id_mix(h ^ kiv_fnv_basis, bytes, 24);
    }
    return h;
}

void kiv_coverage_build(kiv_ctx* ctx, kiv_coverage_state* st, const kiv_coverage_file* files, int32_t count) {
    if (!st) return;
    if (!files || count < 0) count = 0;
    // One copy of every path, made before any node names into it, so the names never move.
    uint64_t bytes = kCoverageRootLength, components = 1;
    for (int32_t i = 0; i < count; i++) {
        const char* path = files[i].path ? files[i].path : "";
        const size_t n = strlen(path);
        bytes += n;
        components += 1;
        for (size_t k = 0; k < n; k++) components += is_separator(path[k]) ? 1 : 0;
    }
    if (bytes > (uint64_t)st->names_capacity) {
        kiv_mem_free(ctx, st->names);
        st->names = (char*)kiv_mem_alloc(ctx, (size_t)bytes);
        st->names_capacity = (int64_t)bytes;
    }
    memcpy(st->names, kCoverageRootName, kCoverageRootLength);
    st->count = 0;
    append_node(ctx, st, st->names, kCoverageRootLength, -1, -1);

    uint32_t table_size = 16;
    while (table_size < 2 * components && table_size < (1u << 31)) table_size *= 2;
    CoverageDirTable table = {coverage_scratch<int32_t>(ctx, table_size), table_size - 1};

    char* copy = st->names + kCoverageRootLength;
    for (int32_t i = 0; i < count; i++) {
        const char* path = files[i].path ? files[i].path : "";
        const size_t n = strlen(path);
        memcpy(copy, path, n);
        int32_t parent = 0;
        const char* last = nullptr;
        int32_t last_length = 0;
        for (size_t k = 0; k < n;) {
            while (k < n && is_separator(copy[k])) k++;
            const size_t start = k;
            while (k < n && !is_separator(copy[k])) k++;
            if (k == start) break;
            if (last) parent = find_or_add_dir(ctx, st, table, parent, last, last_length);
            last = copy + start;
            last_length = (int32_t)(k - start);
        }
        // The last component is always a file of its own; a path without one (empty,
        // or separators only) is a file with an empty name under the root.
        const int32_t node = append_node(ctx, st, last ? last : copy, last_length, parent, i);
        add_counts(st, node, files[i]);
        copy += n;
    }
    st->initialised = 1;
    st->rows_valid = 0;
}

uint32_t kiv_coverage_key(const kiv_coverage_state* st, int32_t node) {
    if (!st || node < 0 || node >= st->count) return 0;
    const kiv_coverage_node& n = st->nodes[node];
    const uint32_t seed = (uint32_t)n.depth * kCoverageKeyDepthStep + (uint32_t)n.parent;
    return kiv_id_mix(seed ^ kiv_fnv_basis, n.name, n.name_length);
}

int32_t kiv_coverage_toggle(kiv_coverage_state* st, int32_t node) {
    if (!st || node < 0 || node >= st->count) return -1;
    const uint32_t key = kiv_coverage_key(st, node);
    st->rows_valid = 0;
    for (int32_t k = 0; k < st->collapsed_count; k++) {
        if (st->collapsed[k] == key) {
            st->collapsed[k] = st->collapsed[--st->collapsed_count];
            return k;
        }
    }
    if (st->collapsed_count >= KIV_COVERAGE_MAX_FOLDED) return -1;
    st->collapsed[st->collapsed_count] = key;
    return st->collapsed_count++;
}

int32_t kiv_coverage_flatten(kiv_ctx* ctx, const kiv_coverage_state* st, int32_t* rows) {
    if (!st || !rows || st->count == 0) return 0;
    // Every node enters the stack at most once, so the three lists need a node each.
    int32_t* stack = coverage_scratch<int32_t>(ctx, (uint64_t)st->count);
    int32_t* children = coverage_scratch<int32_t>(ctx, (uint64_t)st->count);
    int32_t* tmp = coverage_scratch<int32_t>(ctx, (uint64_t)st->count);
    int32_t top = 0, out = 0;
    stack[top++] = 0;
    while (top > 0) {
        const int32_t node = stack[--top];
        rows[out++] = node;
        const kiv_coverage_node& n = st->nodes[node];
        if (n.file >= 0 || is_collapsed(st, kiv_coverage_key(st, node))) continue;
        int32_t k = 0;
        for (int32_t c = n.first_child; c >= 0; c = st->nodes[c].next_sibling) children[k++] = c;
        sort_children(st, children, tmp, k);
        while (k > 0) stack[top++] = children[--k];
    }
    return out;
}

void kiv_coverage_state_release(kiv_ctx* ctx, void* block) {
    kiv_coverage_state* st = (kiv_coverage_state*)block;
    if (!st) return;
    kiv_mem_free(ctx, st->nodes);
    kiv_mem_free(ctx, st->names);
    kiv_mem_free(ctx, st->rows);
    st->nodes = nullptr;
    st->names = nullptr;
    st->rows = nullptr;
    st->count = st->capacity = st->row_count = 0;
    st->names_capacity = 0;
    st->rows_valid = 0;
    st->initialised = 0;
}

} // extern "C"
