// The commit graph's lane model: hand-worked lane rows for the typical histories, the
// shared last lane, the cache's rebuild rule (counted through the allocator hooks),
// and the buffer's release at eviction and when the context goes.
#include "support/harness.h"
#include "support/id_oracle.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

namespace {

constexpr uint8_t N = KIV_COMMIT_LANE_NONE;

// A row as text, so a failure shows the whole row: "L0 t[0 . ...] b[...] j[. .] m0",
// "." for no line.
std::string show(const kiv_commit_lane_row& r) {
    auto lane = [](uint8_t v) { return v == N ? std::string(".") : std::to_string(v); };
    std::string s = "L" + std::to_string(r.lane) + " t[";
    for (int k = 0; k < 12; k++) s += (k ? " " : "") + lane(r.top[k]);
    s += "] b[";
    for (int k = 0; k < 12; k++) s += (k ? " " : "") + lane(r.bottom[k]);
    s += "] j[" + lane(r.join[0]) + " " + lane(r.join[1]) + "] m" + std::to_string(r.merge);
    return s;
}

// An expected row: the dot's lane, (lane, value) pairs of the top and bottom lines
// (every other lane none), the joins and the merge flag.
struct Row {
    uint8_t lane;
    std::vector<std::pair<int, uint8_t>> top, bottom;
    uint8_t join0 = N, join1 = N;
    uint8_t merge = 0;
};

kiv_commit_lane_row expand(const Row& e) {
    kiv_commit_lane_row r;
    memset(&r, N, sizeof r);
    r.lane = e.lane;
    for (auto [k, v] : e.top) r.top[k] = v;
    for (auto [k, v] : e.bottom) r.bottom[k] = v;
    r.join[0] = e.join0;
    r.join[1] = e.join1;
    r.merge = e.merge;
    return r;
}

std::vector<kiv_commit_graph_entry> history(const std::vector<std::pair<int32_t, int32_t>>& parents) {
    std::vector<kiv_commit_graph_entry> entries(parents.size());
    for (size_t i = 0; i < parents.size(); i++) {
        entries[i] = kiv_commit_graph_entry{"0123456789abcdef", "message", "author", "date", nullptr, {}};
        entries[i].parents[0] = parents[i].first;
        entries[i].parents[1] = parents[i].second;
    }
    return entries;
}

class CommitLanes : public testing::Test {
protected:
    void TearDown() override { kiv_commit_graph_state_free(h.ctx(), &state); }
    void assign(const std::vector<kiv_commit_graph_entry>& entries) {
        kiv_commit_graph_assign_lanes(h.ctx(), &state, entries.data(), (int32_t)entries.size());
    }
    kivtest::Harness h;
    kiv_commit_graph_state state = {};
};

TEST_F(CommitLanes, TypicalHistories) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> parents;
        int32_t lanes_used;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"linear",
         {{1, -1}, {2, -1}, {3, -1}, {-1, -1}},
         1,
         {{0, {}, {{0, 0}}}, {0, {{0, 0}}, {{0, 0}}}, {0, {{0, 0}}, {{0, 0}}}, {0, {{0, 0}}, {}}}},
        // Two tips with one parent: the second sits on lane 1 and joins lane 0.
        {"two tips",
         {{2, -1}, {2, -1}, {-1, -1}},
         2,
         {{0, {}, {{0, 0}}}, {1, {{0, 0}}, {{0, 0}}, 0}, {0, {{0, 0}}, {}}}},
        // A merge whose parents share a parent: a new lane bends out of the merge dot
        // and joins back into lane 0 at row 2.
        {"merge",
         {{1, 2}, {3, -1}, {3, -1}, {-1, -1}},
         2,
         {{0, {}, {{0, 0}, {1, 0}}, N, N, 1},
          {0, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
          {1, {{0, 0}, {1, 1}}, {{0, 0}}, 0},
          {0, {{0, 0}}, {}}}},
        // A second parent that a lane already heads for: a join, no new lane, still a merge.
        {"second parent awaited",
         {{2, -1}, {3, 2}, {3, -1}, {-1, -1}},
         2,
         {{0, {}, {{0, 0}}}, {1, {{0, 0}}, {{0, 0}, {1, 1}}, 0, N, 1}, {0, {{0, 0}, {1, 1}}, {{1, 1}}, 1},
          {1, {{1, 1}}, {}}}},
        // Parents on the row itself, above it, negative or past the end draw nothing
        // and make no merge.
        {"invalid parents", {{0, 3}, {0, 1}, {-1, 2}}, 1, {{0, {}, {}}, {0, {}, {}}, {0, {}, {}}}},
        // Both parents the same row: one line and a join into it.
        {"twin parents", {{1, 1}, {-1, -1}}, 1, {{0, {}, {{0, 0}}, 0, N, 1}, {0, {{0, 0}}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiv_commit_graph_state_free(h.ctx(), &state);
        state = {};
        assign(history(c.parents));
        ASSERT_EQ(state.row_count, (int32_t)c.rows.size());
        EXPECT_EQ(state.lanes_used, c.lanes_used);
        for (size_t i = 0; i < c.rows.size(); i++) EXPECT_EQ(show(state.lane_rows[i]), show(expand(c.rows[i]))) << i;
    }
}

TEST_F(CommitLanes, ThirteenLinesShareTheLastLane) {
    // Tips 0..12 each head for their own parent 13..25: twelve lanes fill, the
    // thirteenth tip takes lane 11 and sends its line down it, so the line lane 11 was
    // carrying (toward row 24) stops there.
    std::vector<std::pair<int32_t, int32_t>> parents;
    for (int32_t i = 0; i < 13; i++) parents.push_back({13 + i, -1});
    for (int32_t i = 13; i < 26; i++) parents.push_back({-1, -1});
    assign(history(parents));
    EXPECT_EQ(state.lanes_used, 12);
    for (int32_t i = 0; i < 12; i++) EXPECT_EQ(state.lane_rows[i].lane, i) << i;
    const kiv_commit_lane_row& thirteenth = state.lane_rows[12];
    EXPECT_EQ(thirteenth.lane, 11);
    EXPECT_EQ(thirteenth.top[11], 11);    // the old line reaches the row
    EXPECT_EQ(thirteenth.bottom[11], 11); // and what leaves is the new commit's line
    // Row 24's line never arrives: nothing converges into its dot.
    const kiv_commit_lane_row& orphan = state.lane_rows[24];
    for (int32_t k = 0; k < 12; k++) EXPECT_NE(orphan.top[k], orphan.lane) << k;
    // Row 25, the thirteenth tip's parent, receives lane 11.
    EXPECT_EQ(state.lane_rows[25].lane, 11);
    EXPECT_EQ(state.lane_rows[25].top[11], 11);
}

TEST_F(CommitLanes, RowsJoinUpInRandomHistories) {
    // Each row is drawn alone, so the rows must agree at their shared edges: a line
    // leaves a row's bottom in lane k exactly when one enters the next row's top in k,
    // joins end in lanes that carry a line on, and the column counts every lane drawn.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 200; round++) {
        int32_t count = 1 + (int32_t)next(60);
        std::vector<std::pair<int32_t, int32_t>> parents;
        for (int32_t i = 0; i < count; i++) {
            int32_t spread = 1 + (int32_t)next(round % 2 ? 4 : 20);
            int32_t p = next(8) ? i + (int32_t)next((uint32_t)spread) + 1 : -1;
            int32_t q = next(3) ? -1 : i + (int32_t)next((uint32_t)spread) + 1;
            parents.push_back({p < count ? p : -1, q < count ? q : (int32_t)next(5) - 2});
        }
        assign(history(parents));
        SCOPED_TRACE(round);
        int32_t widest = 0;
        for (int32_t i = 0; i < count; i++) {
            const kiv_commit_lane_row& r = state.lane_rows[i];
            ASSERT_LT(r.lane, 12);
            for (int32_t k = 0; k < 12; k++) {
                if (r.top[k] != N || r.bottom[k] != N || k == r.lane) widest = std::max(widest, k + 1);
                uint8_t below = i + 1 < count ? state.lane_rows[i + 1].top[k] : N;
                EXPECT_EQ(r.bottom[k] != N, below != N) << "row " << i << " lane " << k;
            }
            for (uint8_t j : r.join) {
                EXPECT_TRUE(j == N || r.bottom[j] != N) << "row " << i;
            }
        }
        EXPECT_EQ(state.lanes_used, widest);
    }
}

TEST_F(CommitLanes, EmptyHistory) {
    kiv_commit_graph_assign_lanes(h.ctx(), &state, nullptr, 5);
    EXPECT_EQ(state.lane_rows, nullptr);
    EXPECT_EQ(state.row_count, 0);
    EXPECT_EQ(state.lanes_used, 1);
    EXPECT_NE(state.topology_hash, 0u);
    std::vector<kiv_commit_graph_entry> entries = history({{1, -1}});
    kiv_commit_graph_assign_lanes(h.ctx(), &state, entries.data(), 0);
    kiv_commit_graph_assign_lanes(h.ctx(), &state, entries.data(), -3);
    EXPECT_EQ(state.lane_rows, nullptr);
    EXPECT_EQ(state.lanes_used, 1);
}

TEST_F(CommitLanes, RebuildsOnlyForTopologyChanges) {
    std::vector<kiv_commit_graph_entry> entries = history({{1, 2}, {3, -1}, {3, -1}, {-1, -1}});
    assign(entries);
    const kiv_commit_lane_row* rows = state.lane_rows;
    uint32_t hash = state.topology_hash;
    int64_t mallocs = h.alloc.mallocs, frees = h.alloc.frees;

    // Texts, refs and authors do not enter the hash: same buffer, no allocation.
    entries[0].message = "edited";
    entries[1].refs = "main, origin/main";
    entries[2].author = "someone else";
    entries[3].id = "ffff";
    assign(entries);
    EXPECT_EQ(state.lane_rows, rows);
    EXPECT_EQ(state.topology_hash, hash);
    EXPECT_EQ(h.alloc.mallocs, mallocs);
    EXPECT_EQ(h.alloc.frees, frees);

    // One parent index: one free and one allocation, and the new layout.
    entries[1].parents[0] = 2;
    assign(entries);
    EXPECT_NE(state.topology_hash, hash);
    EXPECT_EQ(h.alloc.mallocs, mallocs + 1);
    EXPECT_EQ(h.alloc.frees, frees + 1);
    EXPECT_EQ(state.lane_rows[1].join[0], 1); // row 1 now joins the lane heading for row 2
    EXPECT_EQ(state.lane_rows[1].bottom[0], N);

    // The count: a shorter prefix rebuilds as well.
    assign(std::vector<kiv_commit_graph_entry>(entries.begin(), entries.begin() + 3));
    EXPECT_EQ(state.row_count, 3);
    EXPECT_EQ(h.alloc.mallocs, mallocs + 2);
}

TEST_F(CommitLanes, HashFollowsTheFnvStepsOverCountAndParents) {
    // FNV-1a from basis ^ 0xc0117 over the count's four bytes, then per entry from
    // h ^ basis over both parents' eight bytes, each step finalised.
    auto le = [](std::initializer_list<int32_t> values) {
        std::string bytes;
        for (int32_t v : values)
            for (int b = 0; b < 4; b++) bytes.push_back((char)(uint8_t)((uint32_t)v >> (8 * b)));
        return bytes;
    };
    std::vector<std::pair<int32_t, int32_t>> parents = {{1, -1}, {-7, 300000}};
    uint32_t expected = kivtest::id_oracle(0xc0117u, le({2}));
    for (auto [p, q] : parents) expected = kivtest::id_oracle(expected, le({p, q}));
    assign(history(parents));
    EXPECT_EQ(state.topology_hash, expected);
}

TEST(CommitLanesMemory, FreedAtEvictionAndAtDestroy) {
    constexpr uint32_t kId = 0x1234567u;
    std::vector<kiv_commit_graph_entry> entries = history({{1, -1}, {2, -1}, {-1, -1}});
    auto use = [&](kiv_ctx* ctx) {
        auto* state = (kiv_commit_graph_state*)kiv_state_get(ctx, kId, sizeof(kiv_commit_graph_state));
        kiv_state_set_destructor(ctx, kId, kiv_commit_graph_state_free);
        kiv_commit_graph_assign_lanes(ctx, state, entries.data(), (int32_t)entries.size());
    };

    kivtest::Harness h;
    h.frames(2);
    int64_t idle = h.alloc.live;
    for (int i = 0; i < 3; i++) {
        h.begin();
        use(h.ctx());
        h.end();
    }
    EXPECT_GT(h.alloc.live, idle);
    h.frames(400); // past the 300 idle frames of a block with a destructor
    EXPECT_EQ(kiv_state_find(h.ctx(), kId, 0, 0), nullptr);
    EXPECT_EQ(h.alloc.live, idle);

    kivtest::CountingAllocator counts;
    kiv_ctx_options o = kivtest::counting_options(&counts);
    o.no_builtin_fonts = 1;
    kiv_ctx* ctx = kiv_ctx_create(&o);
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    use(ctx);
    kiv_ctx_end_frame(ctx);
    kiv_ctx_destroy(ctx);
    EXPECT_EQ(counts.live, 0);
}

} // namespace
