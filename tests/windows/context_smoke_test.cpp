// Runs inside tarn64.dll under Wine: the library loads, and a context lives
// through frames with the C runtime's allocator.
#include "kiv.h"

#include <gtest/gtest.h>
#include <windows.h>

// Separate tests check that the library is loaded under its own name and exports the C API, that
// one context keeps running and counting over 120 frames, and that its printf formats numbers as
// expected. State and arena calls sit between the begin and end of a frame.
TEST(WindowsSmoke, LibraryIsTheTarn64Dll) {
    HMODULE dll = GetModuleHandleA("tarn64.dll");
    ASSERT_NE(dll, nullptr);
    EXPECT_NE(GetProcAddress(dll, "kiv_ctx_create"), nullptr);
}

TEST(WindowsSmoke, ContextRunsFrames) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    ASSERT_NE(ctx, nullptr);
    kiv_ctx_set_display(ctx, 640, 480, 1.25f);
    for (int i = 0; i < 120; i++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_id_push(ctx, "scope");
        // The key is hashed inside the pushed scope, so the lookup must come before the pop.
        void* block = kiv_state_get(ctx, kiv_id_hash(ctx, "counter"), 16);
        ASSERT_NE(block, nullptr);
        ++*(int*)block;
        kiv_id_pop(ctx);
        EXPECT_NE(kiv_arena_printf(ctx, "frame %d", i), nullptr);
        kiv_ctx_end_frame(ctx);
    }
    const kiv_draw_data* dd = kiv_draw_data_get(ctx);
    // 640 x 1.25 = 800 and 480 x 1.25 = 600.
    EXPECT_EQ(dd->width, 800);
    EXPECT_EQ(dd->height, 600);
    EXPECT_EQ(kiv_ctx_frame_number(ctx), 120u);
    kiv_ctx_destroy(ctx);
}

TEST(WindowsSmoke, FormattingMatchesTheNativeBuild) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_begin_frame(ctx, 0.016f);
    EXPECT_STREQ(kiv_arena_printf(ctx, "%lld %.3f %zu", 1234567890123LL, 2.5, (size_t)7), "1234567890123 2.500 7");
    kiv_ctx_end_frame(ctx);
    kiv_ctx_destroy(ctx);
}
