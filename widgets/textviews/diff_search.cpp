// The bounded search of the diff engines: a linear-space Myers search over two id
// sequences that keeps its pending ranges on an explicit stack instead of recursing,
// and whose work is counted so that any two inputs finish in bounded time. When a
// bound stops it, the best split found so far is taken: the edit script stays correct,
// only not minimal, and the state's approximate flag says so.

#include "internal.h"

#include <cstring>

namespace {

constexpr int64_t kFirstCostBound = 256; // diagonals searched at least, before sqrt growth

struct split_point {
    int32_t x, y; // (0, 0) means: no useful split, both sides changed
};

void flag_all(uint8_t* flags, int32_t low, int32_t high) {
    if (high > low) memset(flags + low, 1, (size_t)(high - low));
}

bool push_range(kiv_diff_myers_state* s, int32_t old_low, int32_t old_high, int32_t new_low, int32_t new_high) {
    if (!kiv_diff_grow(s->allocator, (void**)&s->stack, &s->stack_capacity, (int64_t)s->stack_count + 4,
                       sizeof(int32_t)))
        return false;
    int32_t* top = s->stack + s->stack_count;
    top[0] = old_low;
    top[1] = old_high;
    top[2] = new_low;
    top[3] = new_high;
    s->stack_count += 4;
    return true;
}

// The furthest-reaching point of either search when a bound stopped it: the one that
// has covered most of both sides (forward candidates before backward ones on ties).
split_point approximate_split(kiv_diff_myers_state* s, const int32_t* vf, const int32_t* vb, int32_t length,
                              int32_t o, int32_t n, int32_t m) {
    s->approximate = 1;
    int64_t best = -1;
    split_point p = {0, 0};
    for (int32_t j = 0; j < length; j++) {
        int32_t k = j - o;
        const int32_t xs[2] = {vf[j], vb[j]};
        for (int side = 0; side < 2; side++) {
            int32_t x = xs[side];
            int64_t y = (int64_t)x - k;
            if (x < 0 || y < 0 || y > m || x > n || x + y <= best) continue;
            best = x + y;
            p = side == 0 ? split_point{x, (int32_t)y} : split_point{n - x, (int32_t)(m - y)};
        }
    }
    return p;
}

// Extends the furthest path on diagonal k at cost d by one edit and then along its
// snake of equal elements, from the start (or, reversed, from the end) of a and b.
// Stores and returns the x it reaches; the snake's length plus 1 is counted as work.
template <bool Reversed>
int32_t follow_diagonal(kiv_diff_myers_state* s, int32_t* v, int32_t o, int32_t d, int32_t k, const int32_t* a,
                        int32_t n, const int32_t* b, int32_t m) {
    int32_t x = (k == -d || (k != d && v[o + k - 1] < v[o + k + 1])) ? v[o + k + 1] : v[o + k - 1] + 1;
    int32_t y = x - k;
    const int32_t x0 = x;
    while (x < n && y < m && (Reversed ? a[n - x - 1] == b[m - y - 1] : a[x] == b[y])) {
        x++;
        y++;
    }
    s->work += x - x0 + 1;
    v[o + k] = x;
    return x;
}

// The middle snake of a and b (lengths n, m, both non-empty), searching at most w
// diagonals each way from both ends at once. Forward paths run in vf; backward paths
// run in vb in reversed coordinates (x counts from the end of a). The trims drop the
// diagonals that have left the edit graph.
split_point middle_snake(kiv_diff_myers_state* s, const int32_t* a, int32_t n, const int32_t* b, int32_t m,
                         int32_t w) {
    const int32_t delta = n - m;
    const bool odd = (delta & 1) != 0;
    const int32_t half = (int32_t)(((int64_t)n + m + 1) / 2);
    const int32_t dmax = half < w ? half : w;
    const int32_t length = 2 * dmax + 3;
    const int32_t o = dmax + 1;
    int32_t* vf = s->v;
    int32_t* vb = s->v + length;
    for (int32_t j = 0; j < length; j++) vf[j] = vb[j] = -1;
    vf[o + 1] = vb[o + 1] = 0;
    int32_t forward_low = 0, forward_high = 0, backward_low = 0, backward_high = 0;

    for (int32_t d = 0; d < dmax; d++) {
        for (int32_t k = -d + forward_low; k <= d - forward_high; k += 2) {
            const int32_t x = follow_diagonal<false>(s, vf, o, d, k, a, n, b, m), y = x - k;
            if (x > n) {
                forward_high += 2;
            } else if (y > m) {
                forward_low += 2;
            } else if (odd) {
                int32_t j = o + delta - k;
                if (j >= 0 && j < length && vb[j] != -1 && x >= n - vb[j]) return {x, y};
            }
        }
        for (int32_t k = -d + backward_low; k <= d - backward_high; k += 2) {
            const int32_t x = follow_diagonal<true>(s, vb, o, d, k, a, n, b, m), y = x - k;
            if (x > n) {
                backward_high += 2;
            } else if (y > m) {
                backward_low += 2;
            } else if (!odd) {
                int32_t j = o + delta - k;
                if (j >= 0 && j < length && vf[j] != -1 && vf[j] >= n - x) return {vf[j], vf[j] - (delta - k)};
            }
        }
        if (s->work > s->work_cap) return approximate_split(s, vf, vb, length, o, n, m);
    }
    if (dmax < half) return approximate_split(s, vf, vb, length, o, n, m);
    return {0, 0};
}

} // namespace

int kiv_diff_myers(kiv_diff_myers_state* s, const int32_t* a, int32_t n, const int32_t* b, int32_t m,
                   uint8_t* old_flags, uint8_t* new_flags) {
    if (n < 0) n = 0;
    if (m < 0) m = 0;
    // The cost bound grows with the square root of the input.
    const int64_t total = (int64_t)n + m;
    int64_t g = kFirstCostBound;
    while (g * g < total) g *= 2;
    int64_t w = (total + 1) / 2 < g ? (total + 1) / 2 : g;
    if (w < 1) w = 1;
    if (!kiv_diff_grow(s->allocator, (void**)&s->v, &s->v_capacity, 4 * w + 6, sizeof(int32_t))) return 0;

    s->stack_count = 0;
    if (!push_range(s, 0, n, 0, m)) return 0;
    while (s->stack_count > 0) {
        s->stack_count -= 4;
        const int32_t* top = s->stack + s->stack_count;
        int32_t old_low = top[0], old_high = top[1], new_low = top[2], new_high = top[3];

        int32_t advanced = 0;
        while (old_low < old_high && new_low < new_high && a[old_low] == b[new_low]) {
            old_low++;
            new_low++;
            advanced++;
        }
        s->work += (int64_t)advanced + 1;
        while (old_low < old_high && new_low < new_high && a[old_high - 1] == b[new_high - 1]) {
            old_high--;
            new_high--;
        }
        if (old_low == old_high) {
            flag_all(new_flags, new_low, new_high);
            continue;
        }
        if (new_low == new_high) {
            flag_all(old_flags, old_low, old_high);
            continue;
        }
        if (s->work >= s->work_cap) {
            s->approximate = 1;
            flag_all(old_flags, old_low, old_high);
            flag_all(new_flags, new_low, new_high);
            continue;
        }

        const int32_t n1 = old_high - old_low, m1 = new_high - new_low;
        split_point p = middle_snake(s, a + old_low, n1, b + new_low, m1, (int32_t)w);
        if ((p.x == 0 && p.y == 0) || (p.x == n1 && p.y == m1)) {
            flag_all(old_flags, old_low, old_high);
            flag_all(new_flags, new_low, new_high);
            continue;
        }
        // The lower part goes on top, so it is taken next.
        if (!push_range(s, old_low + p.x, old_high, new_low + p.y, new_high)) return 0;
        if (!push_range(s, old_low, old_low + p.x, new_low, new_low + p.y)) return 0;
    }
    return 1;
}
