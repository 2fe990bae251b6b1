#include "core/internal.h"
#include "support/harness.h"
#include "widgets/kit.h"

#include <gtest/gtest.h>

using kivtest::Harness;

TEST(State, BlocksAreZeroedKeptAndGrown) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    auto* a = (uint8_t*)kiv_state_get(ctx, 42, 16);
    for (int i = 0; i < 16; i++) EXPECT_EQ(a[i], 0);
    memset(a, 0xAB, 16);
    EXPECT_EQ(kiv_state_get(ctx, 42, 16), a);
    auto* b = (uint8_t*)kiv_state_get(ctx, 42, 32);
    for (int i = 0; i < 16; i++) EXPECT_EQ(b[i], 0xAB);
    for (int i = 16; i < 32; i++) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(kiv_state_get(ctx, 42, 8), b); // never shrinks
    EXPECT_EQ(kiv_state_get(ctx, 43, 0), nullptr);
    EXPECT_NE(kiv_state_get_global(ctx, 8), nullptr);
    EXPECT_EQ(kiv_state_find(ctx, 0x0C4203E5u, 8, 0), kiv_state_get_global(ctx, 8));
    h.end();
}

TEST(State, FindWithoutCreateLeavesNothingBehind) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    int32_t used = ctx->state.count;
    EXPECT_EQ(kiv_state_find(ctx, 99, 4, 0), nullptr);
    EXPECT_EQ(ctx->state.count, used);
    kiv_state_get(ctx, 100, 8);
    EXPECT_EQ(kiv_state_find(ctx, 100, 16, 0), nullptr);
    EXPECT_NE(kiv_state_find(ctx, 100, 8, 0), nullptr);
    EXPECT_NE(kiv_state_find(ctx, 101, 4, 1), nullptr);
    h.end();
}

TEST(State, RectsOfIdsWithoutItemsAreZero) {
    Harness h;
    h.begin();
    kiv_rect r = kiv_state_rect(h.ctx(), 5);
    EXPECT_EQ(r.x + r.y + r.w + r.h, 0.0f);
    EXPECT_EQ(kiv_state_rect_valid(h.ctx(), 5), 0);
    kiv_state_entry_get(h.ctx(), 5);
    EXPECT_EQ(kiv_state_rect(h.ctx(), 5).w, 0.0f);
    h.end();
}

namespace {

int destroyed = 0;
void count_destroy(kiv_ctx*, void* block) {
    EXPECT_NE(block, nullptr);
    destroyed++;
}

// Runs frames until the frame number reaches `frame`.
void run_to(Harness& h, uint64_t frame) {
    while (kiv_ctx_frame_number(h.ctx()) < frame) h.frames(1);
}

} // namespace

TEST(State, EvictionTiming) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin(); // frame 1
    kiv_state_entry_get(ctx, 1);   // no block: 30 idle frames
    kiv_state_get(ctx, 2, 16);     // block: 300 idle frames
    kiv_state_set_destructor(ctx, 3, count_destroy); // destructor, no block
    kiv_state_get(ctx, 4, 8);
    kiv_state_set_destructor(ctx, 4, count_destroy);
    h.end();
    destroyed = 0;

    run_to(h, 59);
    EXPECT_EQ(ctx->state.entries[0].id, 1u);
    run_to(h, 60); // pass at frame 60: idle 59 >= 30
    EXPECT_EQ(ctx->state.entries[0].id, 0u);
    EXPECT_EQ(ctx->state.free_head, 0);

    run_to(h, 300);
    EXPECT_EQ(destroyed, 0);
    run_to(h, 359);
    EXPECT_NE(ctx->state.entries[1].id, 0u); // frame 360 is the first pass after 300 idle frames
    run_to(h, 360);
    EXPECT_EQ(ctx->state.entries[1].id, 0u);
    EXPECT_EQ(ctx->state.entries[2].id, 0u); // destructor without a block: evicted, never called
    EXPECT_EQ(ctx->state.entries[3].id, 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(State, LookupsKeepEntriesAlive) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    for (int i = 0; i < 130; i++) {
        h.begin();
        kiv_state_entry_get(ctx, 77);
        h.end();
    }
    EXPECT_EQ(ctx->state.entries[0].id, 77u);
}

TEST(State, FreedSlotsAreReused) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_state_entry_get(ctx, 10);
    kiv_state_entry_get(ctx, 11);
    h.end();
    run_to(h, 60);
    h.begin();
    kiv_state_entry_get(ctx, 12);
    EXPECT_EQ(ctx->state.count, 3); // 10 and 11 freed and reused, and the root item's rectangle
    h.end();
}

TEST(State, BucketsDoubleWithTheEntryCount) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    for (uint32_t id = 1; id <= 1024; id++) kiv_state_entry_get(ctx, id * 2654435761u);
    EXPECT_EQ(ctx->state.bucket_count, 1024);
    kiv_state_entry_get(ctx, 0xDEADBEEF);
    EXPECT_EQ(ctx->state.bucket_count, 2048);
    for (uint32_t id = 1; id <= 1024; id++) {
        kiv_state_entry* e = kiv_state_entry_get(ctx, id * 2654435761u);
        EXPECT_EQ(e->id, id * 2654435761u);
    }
    EXPECT_EQ(ctx->state.count, 1025);
    h.end();
}

TEST(State, CompactionAfterMostEntriesGoIdle) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    for (uint32_t id = 1; id <= 3000; id++) kiv_state_entry_get(ctx, id);
    h.end();
    for (int f = 0; f < 70; f++) {
        h.begin();
        for (uint32_t id = 1; id <= 100; id++) kiv_state_entry_get(ctx, id);
        h.end();
    }
    EXPECT_EQ(ctx->state.count, 101); // and the root item's rectangle
    EXPECT_EQ(ctx->state.capacity, 256);
    EXPECT_EQ(ctx->state.bucket_count, 1024);
    EXPECT_EQ(ctx->state.free_head, -1);
    for (uint32_t id = 1; id <= 100; id++) EXPECT_EQ(kiv_state_entry_get(ctx, id)->id, id);
}

TEST(State, DestroyCallsDestructorsOfBlocks) {
    destroyed = 0;
    {
        Harness h;
        h.begin();
        kiv_state_get(h.ctx(), 9, 4);
        kiv_state_set_destructor_void(h.ctx(), 9, count_destroy);
        kiv_state_set_destructor_void(nullptr, 9, count_destroy);
        h.end();
    }
    EXPECT_EQ(destroyed, 1);
}

namespace {

// One frame: the items of `ids` 10 px tall in a column under the root, each at the
// item index it had before; `between` runs inside the frame first.
template <typename Fn>
void lay_out(Harness& h, std::initializer_list<uint32_t> ids, Fn&& between) {
    h.begin();
    between();
    for (uint32_t id : ids)
        kiv_item_push_sized(h.ctx(), id, kiv_size_spec{KIV_SIZE_FIXED, 10}, kiv_size_spec{KIV_SIZE_FIXED, 10});
    h.end();
}

void expect_column(kiv_ctx* ctx, std::initializer_list<uint32_t> ids) {
    float y = 0.0f;
    for (uint32_t id : ids) {
        EXPECT_TRUE(kiv_state_rect_valid(ctx, id)) << id;
        EXPECT_EQ(kiv_state_rect(ctx, id).y, y) << id;
        y += 10.0f;
    }
}

} // namespace

// The solver remembers which entry each item index wrote last frame; once eviction or
// compaction gives that slot to another id, the rectangle must still reach its own
// entry and never the other id's.
TEST(State, ItemRectanglesReachTheirOwnEntries) {
    constexpr uint32_t kX = 0x5151u, kY = 0x6262u, kZ = 0x7373u;
    {
        SCOPED_TRACE("a freed slot taken by a block");
        Harness h;
        kiv_ctx* ctx = h.ctx();
        lay_out(h, {kX, kY}, [] {});
        expect_column(ctx, {kX, kY});
        run_to(h, 60); // both idle long enough: evicted, their slots freed
        lay_out(h, {kY, kX}, [&] {
            kiv_state_get(ctx, kZ, 8); // takes the slot kX had
        });
        EXPECT_FALSE(kiv_state_rect_valid(ctx, kZ));
        expect_column(ctx, {kY, kX});
    }
    {
        SCOPED_TRACE("entries moved by compaction");
        Harness h;
        kiv_ctx* ctx = h.ctx();
        lay_out(h, {kX}, [&] { kiv_state_entry_get(ctx, 1); }); // idle below kX's slot
        const auto keep_z = [&] {
            kiv_state_get(ctx, kZ, 8);
            kiv_state_get(ctx, kZ + 1, 8);
        };
        lay_out(h, {kX}, [&] {
            keep_z(); // right above kX's slot
            for (uint32_t id = 2; id < 3000; id++) kiv_state_entry_get(ctx, id);
        });
        const int32_t before = ctx->state.count;
        for (int f = 0; f < 120 && ctx->state.count == before; f++) lay_out(h, {kX}, keep_z);
        ASSERT_LT(ctx->state.count, before);
        lay_out(h, {kX}, keep_z);
        EXPECT_FALSE(kiv_state_rect_valid(ctx, kZ));
        EXPECT_FALSE(kiv_state_rect_valid(ctx, kZ + 1));
        expect_column(ctx, {kX});
    }
}

// A lookup tries the slot after the last one found before the buckets; a freed slot
// there holds id 0, and a lookup of id 0 must not take it while it is still free.
TEST(State, IdZeroNeverTakesAFreeSlot) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    for (uint32_t id : {1u, 2u, 3u}) kiv_state_entry_get(ctx, id);
    h.end();
    while (kiv_ctx_frame_number(ctx) < 61) {
        h.begin();
        kiv_state_entry_get(ctx, 1); // 2 and 3 go idle and are freed
        h.end();
    }
    ASSERT_EQ(ctx->state.entries[1].id, 0u);
    h.begin();
    kiv_state_entry_get(ctx, 1);
    kiv_state_entry* zero = kiv_state_entry_get(ctx, 0);
    kiv_state_entry* a = kiv_state_entry_get(ctx, 77);
    kiv_state_entry* b = kiv_state_entry_get(ctx, 78);
    EXPECT_NE(zero, a);
    EXPECT_NE(zero, b);
    h.end();
}

namespace {

// Two kinds of widget whose blocks own memory, and a plain one: each keeps a pointer
// to memory of its own in its block, and its destructor frees it.
struct Owner {
    char* name;
    int32_t kind;
};

int64_t owner_frees[3];
template <int Kind>
void free_owner(kiv_ctx* ctx, void* block) {
    auto* o = (Owner*)block;
    EXPECT_EQ(o->kind, Kind) << "a block destroyed as another kind's";
    kiv_mem_free(ctx, o->name);
    owner_frees[Kind]++;
}

template <int Kind>
Owner* owner_block(kiv_ctx* ctx, uint32_t id) {
    auto* o = (Owner*)kiv_state_get_owned(ctx, id, sizeof(Owner), free_owner<Kind>);
    if (!o->name) {
        o->name = (char*)kiv_mem_alloc(ctx, 8);
        o->kind = Kind;
    }
    EXPECT_EQ(o->kind, Kind) << "a block read as another kind's";
    return o;
}

} // namespace

// Widgets of different kinds under one id: a block that owns memory is never read or
// destroyed as another kind's, and one taken from a widget built earlier in the frame
// stays readable until the frame is drawn.
TEST(State, KindsUnderOneIdNeverShareABlockThatOwnsMemory) {
    kivtest::CountingAllocator counts;
    kiv_ctx_options options = kivtest::counting_options(&counts);
    {
        Harness h(&options);
        kiv_ctx* ctx = h.ctx();
        memset(owner_frees, 0, sizeof owner_frees);
        for (int frame = 0; frame < 3; frame++) {
            h.begin();
            Owner* first = owner_block<1>(ctx, 7);
            owner_block<2>(ctx, 7);
            EXPECT_EQ(first->kind, 1); // let go of, not yet freed
            auto* plain = (uint8_t*)kiv_state_get(ctx, 7, 64);
            memset(plain, 0xFF, 64);
            EXPECT_EQ(kiv_state_find_owned(ctx, 7, sizeof(Owner), free_owner<1>), nullptr);
            owner_block<1>(ctx, 7);
            EXPECT_EQ(kiv_state_find(ctx, 7, 8, 0), nullptr) << "a plain find never sees an owned block";
            h.end();
        }
        EXPECT_EQ(owner_frees[1], 3);
        EXPECT_EQ(owner_frees[2], 3);
        // Widgets of one kind keep sharing their block.
        h.begin();
        Owner* a = owner_block<1>(ctx, 7);
        EXPECT_EQ(owner_block<1>(ctx, 7), a);
        h.end();
        EXPECT_EQ(owner_frees[1], 3);
        h.frames(400); // evicted with its destructor
        EXPECT_EQ(owner_frees[1], 4);
    }
    EXPECT_EQ(counts.live, 0);
}

// A caller that sets its destructor after a plain get, every frame, keeps its block; a
// destructor set on another kind's block destroys that block once the frame is drawn.
TEST(State, ADestructorSetAfterAPlainGetKeepsTheBlock) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    destroyed = 0;
    void* first = nullptr;
    for (int frame = 0; frame < 3; frame++) {
        h.begin();
        void* block = kiv_state_get(ctx, 9, 16);
        kiv_state_set_destructor(ctx, 9, count_destroy);
        if (frame == 0) first = block;
        EXPECT_EQ(block, first);
        h.end();
    }
    EXPECT_EQ(destroyed, 0);
    h.begin();
    memset(owner_frees, 0, sizeof owner_frees);
    kiv_state_set_destructor(ctx, 9, free_owner<1>);
    EXPECT_EQ(destroyed, 0);
    h.end();
    EXPECT_EQ(destroyed, 1);
}

// Widgets ask for their blocks by their type's size: a block of another size under the
// id is another kind's, so the asker starts from zeros, and a find of another size sees
// nothing. The plain calls keep their grow-and-keep rule.
TEST(State, ExactBlocksOfAnotherSizeStartAfresh) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    auto* a = (uint8_t*)kiv_state_get_exact(ctx, 9, 24);
    memset(a, 0xCD, 24);
    EXPECT_EQ(kiv_state_get_exact(ctx, 9, 24), a) << "its own size: kept";
    EXPECT_EQ(kiv_state_find_exact(ctx, 9, 24), a);
    EXPECT_EQ(kiv_state_find_exact(ctx, 9, 16), nullptr);
    EXPECT_EQ(kiv_state_find_exact(ctx, 10, 24), nullptr);
    for (uint64_t size : {16u, 40u, 24u}) {
        auto* b = (uint8_t*)kiv_state_get_exact(ctx, 9, size);
        for (uint64_t i = 0; i < size; i++) ASSERT_EQ(b[i], 0) << size << " byte " << i;
        memset(b, 0xEE, size);
    }
    EXPECT_EQ(ctx->state.retired.count, 3) << "the old blocks stay readable until the frame is drawn";
    auto* plain = (uint8_t*)kiv_state_get(ctx, 9, 8);
    EXPECT_EQ(plain[0], 0xEE) << "a plain get of a smaller size keeps the block";
    h.end();
    h.begin();
    const float fresh = kiv_kit_state_of<float>(ctx, 9)[0];
    EXPECT_EQ(fresh, 0.0f) << "the kit's typed block over a 24-byte block";
    h.end();
}
