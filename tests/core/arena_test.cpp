#include "core/internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

using kivtest::Harness;

namespace {

// A first frame that used the arena, so the frames after it run in a base block.
void warm(Harness& h) {
    h.begin();
    kiv_arena_alloc(h.ctx(), 1);
    h.end();
}

} // namespace

TEST(Arena, BlocksAreZeroedAlignedAndRoundedTo16) {
    Harness h;
    warm(h);
    h.begin();
    auto* a = (uint8_t*)kiv_arena_alloc(h.ctx(), 1);
    auto* b = (uint8_t*)kiv_arena_alloc(h.ctx(), 16);
    auto* c = (uint8_t*)kiv_arena_alloc(h.ctx(), 17);
    auto* d = (uint8_t*)kiv_arena_alloc(h.ctx(), 1);
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(c - b, 16);
    EXPECT_EQ(d - c, 32);
    for (uint8_t* p : {a, b, c, d}) EXPECT_EQ((uintptr_t)p % 16, 0u);
    for (int i = 0; i < 32; i++) EXPECT_EQ(c[i], 0);
    EXPECT_EQ(kiv_frame_alloc(h.ctx(), 0), nullptr);
    EXPECT_EQ(kiv_frame_alloc(nullptr, 10), nullptr);
    h.end();
}

TEST(Arena, FirstFrameRunsOnOverflowBlocksAndTheResetSizesTheBase) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    EXPECT_EQ(ctx->arena.base, nullptr);
    auto* p = (uint8_t*)kiv_arena_alloc(ctx, 100);
    EXPECT_NE(ctx->arena.overflow, nullptr);
    EXPECT_EQ((uintptr_t)p % 16, 0u);
    h.end();
    h.begin();
    EXPECT_EQ(ctx->arena.capacity, 65536u);
    EXPECT_EQ(ctx->arena.overflow, nullptr);
    h.end();
}

TEST(Arena, GrowsToTheLargestFrameOnReset) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    warm(h);
    h.frames(1);
    ASSERT_EQ(ctx->arena.capacity, 65536u);
    h.begin();
    for (int i = 0; i < 200; i++) kiv_arena_alloc(ctx, 1024); // 200 KiB
    EXPECT_NE(ctx->arena.overflow, nullptr);
    EXPECT_EQ(ctx->arena.used, 200u * 1024u);
    h.end();
    h.begin();
    EXPECT_EQ(ctx->arena.capacity, 256u * 1024u);
    EXPECT_EQ(ctx->arena.overflow, nullptr);
    for (int i = 0; i < 200; i++) kiv_arena_alloc(ctx, 1024);
    EXPECT_EQ(ctx->arena.overflow, nullptr);
    h.end();
}

// An overflowing frame carves its records out of shared overflow blocks: a first frame
// of 20,000 small records (about 5 MiB) makes a few system allocations, not one each,
// and every record stays intact, apart and zeroed until the frame ends.
TEST(Arena, OverflowingFrameSharesItsBlocks) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    const int64_t mallocs = h.alloc.mallocs;
    constexpr int kRecords = 20000;
    uint32_t* records[kRecords];
    for (int i = 0; i < kRecords; i++) {
        records[i] = (uint32_t*)kiv_arena_alloc(ctx, 250);
        ASSERT_NE(records[i], nullptr);
        ASSERT_EQ((uintptr_t)records[i] % 16, 0u);
        for (int w = 0; w < 64; w++) ASSERT_EQ(records[i][w], 0u);
        for (int w = 0; w < 64; w++) records[i][w] = (uint32_t)i;
    }
    // A record larger than any block so far gets a block of its own.
    auto* big = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)20 << 20);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big[((size_t)20 << 20) - 1], 0);
    auto* after = (uint32_t*)kiv_arena_alloc(ctx, 16);
    ASSERT_NE(after, nullptr);
    EXPECT_LT(h.alloc.mallocs - mallocs, 20);
    EXPECT_EQ(ctx->arena.used, (uint64_t)kRecords * 256 + ((uint64_t)20 << 20) + 16);
    for (int i = 0; i < kRecords; i++)
        for (int w = 0; w < 64; w++) ASSERT_EQ(records[i][w], (uint32_t)i) << i;
    const uint64_t demand = ctx->arena.used;
    h.end();
    h.begin();
    EXPECT_EQ(ctx->arena.overflow, nullptr);
    EXPECT_GE(ctx->arena.capacity, demand);
    const int64_t steady = h.alloc.mallocs;
    for (int i = 0; i < kRecords; i++) kiv_arena_alloc(ctx, 250);
    EXPECT_EQ(h.alloc.mallocs, steady);
    h.end();
}

TEST(Arena, AbsurdSizesGiveNull) {
    Harness h;
    h.begin();
    EXPECT_EQ(kiv_arena_alloc(h.ctx(), UINT64_MAX), nullptr);
    EXPECT_EQ(kiv_arena_alloc(h.ctx(), UINT64_MAX - 15), nullptr);
    if (sizeof(size_t) == 4) {
        EXPECT_EQ(kiv_arena_alloc(h.ctx(), (uint64_t)1 << 33), nullptr);
    }
    EXPECT_NE(kiv_arena_alloc(h.ctx(), 8), nullptr);
    h.end();
}

TEST(Arena, StringCopiesAndFormatting) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.frames(1);
    h.begin();
    EXPECT_STREQ(kiv_arena_strndup(ctx, "abcdef", 3), "abc");
    EXPECT_STREQ(kiv_arena_strndup(ctx, "abcdef", -1), "abcdef");
    EXPECT_EQ(kiv_arena_strndup(ctx, nullptr, 3), nullptr);
    EXPECT_EQ(kiv_arena_strdup(ctx, nullptr), nullptr);
    EXPECT_EQ(kiv_frame_strdup(nullptr, "x"), nullptr);
    EXPECT_STREQ(kiv_frame_strdup(ctx, "x"), "x");

    uint64_t before = ctx->arena.used;
    char* s = kiv_arena_printf(ctx, "%s-%05d-%.2f", "abc", 42, 1.5); // 15 characters
    EXPECT_STREQ(s, "abc-00042-1.50");
    s = kiv_arena_printf(ctx, "%015d", 7);
    EXPECT_STREQ(s, "000000000000007");
    EXPECT_EQ(ctx->arena.used - before, 32u); // 16 for each: 14 + NUL and 15 + NUL
    h.end();
}

// The base block is handed out again every frame: what a frame gets must not show what
// the frame before wrote there (zeroed blocks stay zero, copies end at their own NUL).
TEST(Arena, AFrameSeesNothingTheFrameBeforeWrote) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    warm(h);
    h.begin();
    auto* dirty = (uint8_t*)kiv_arena_alloc(ctx, 64);
    memset(dirty, 'x', 64);
    h.end();

    h.begin();
    const char* copy = kiv_arena_strndup(ctx, "abcdef", 3);
    EXPECT_EQ((const void*)copy, (const void*)dirty);
    EXPECT_STREQ(copy, "abc");
    auto* zeroed = (uint8_t*)kiv_arena_alloc(ctx, 17);
    EXPECT_EQ(zeroed, dirty + 16);
    for (int i = 0; i < 32; i++) EXPECT_EQ(zeroed[i], 0) << i;
    h.end();
}

using ArenaDeathTest = testing::Test;

TEST_F(ArenaDeathTest, FailedAllocationEndsTheProcessWithTheMessage) {
    EXPECT_DEATH(
        {
            Harness h;
            h.frames(1);
            h.alloc.fail_after = 0;
            h.begin();
            kiv_arena_alloc(h.ctx(), 1 << 20);
        },
        "^kiv: out of memory\n"); // an emulator may add its own line after it
}
