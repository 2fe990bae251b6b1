// The layered present's pixels and the pacing decisions of a frame step.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

namespace {

constexpr uint32_t kBorder = 0xFF302010u; // kiv_color: R 0x10, G 0x20, B 0x30

uint32_t edge(uint32_t px) {
    const uint32_t border_bgr[3] = {0x30, 0x20, 0x10};
    uint32_t out = 0;
    for (int c = 0; c < 3; c++) out |= (((px >> (8 * c)) & 0xFF) * 159 / 255 + border_bgr[c] * 96 / 255) << (8 * c);
    return out | (((px >> 24) * 159 / 255 + 96) << 24);
}

std::vector<uint8_t> solid_pixels(int32_t w, int32_t h, int32_t stride, uint32_t bgra) {
    std::vector<uint8_t> f((size_t)stride * h, 0xEE);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) memcpy(&f[(size_t)y * stride + x * 4], &bgra, 4);
    return f;
}

TEST(PresentLayered, ExactFrameKeepsPixelsAndMakesAlphaZeroHitTestable) {
    std::vector<uint8_t> frame = solid_pixels(4, 3, 20, 0x80112233u);
    memset(&frame[20 + 4], 0, 4); // pixel (1, 1) fully transparent
    std::vector<uint32_t> section(12, 0xDEADBEEFu);
    kiv_present_compose_layered(section.data(), 4, 3, frame.data(), 4, 3, 20, 0, 0, 1, nullptr, 0, kBorder);
    EXPECT_EQ(section[0], 0x80112233u);
    EXPECT_EQ(section[5], 0x01000000u);
    EXPECT_EQ(section[11], 0x80112233u);
}

TEST(PresentLayered, OffsetFrameGetsATransparentMargin) {
    std::vector<uint8_t> frame = solid_pixels(4, 2, 16, 0xFF0000FFu);
    std::vector<uint32_t> section(6 * 4, 0xDEADBEEFu);
    kiv_present_compose_layered(section.data(), 6, 4, frame.data(), 4, 2, 16, 1, 1, 1, nullptr, 0, kBorder);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 6; x++) {
            bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(section[y * 6 + x], inside ? 0xFF0000FFu : 0u) << x << "," << y;
        }
    // A frame larger than the window is clipped, a negative offset too.
    std::vector<uint8_t> big = solid_pixels(8, 8, 32, 0xFF00FF00u);
    kiv_present_compose_layered(section.data(), 6, 4, big.data(), 8, 8, 32, -1, -2, 1, nullptr, 0, kBorder);
    for (uint32_t px : section) EXPECT_EQ(px, 0xFF00FF00u);
}

TEST(PresentLayered, EdgeLineFollowsTheRoundedCorners) {
    // A 30 x 10 window with corner insets 3, 1: the top row is covered from its inset
    // to the middle (columns 3..14 and their mirrors).
    const int32_t W = 30, H = 10;
    const int32_t insets[2] = {3, 1};
    std::vector<uint8_t> frame = solid_pixels(W, H, W * 4, 0xFF808080u);
    std::vector<uint32_t> section((size_t)W * H);
    kiv_present_compose_layered(section.data(), W, H, frame.data(), W, H, W * 4, 0, 0, 0, insets, 2, kBorder);
    const uint32_t plain = 0xFF808080u, lined = edge(plain);
    EXPECT_EQ(lined >> 24, 255u); // alpha 255 stays 255
    auto covered = [&](int32_t j, int32_t from, int32_t to) {
        for (int32_t k = 0; k < W; k++) {
            bool in = (k >= from && k < to) || (W - 1 - k >= from && W - 1 - k < to);
            EXPECT_EQ(section[(size_t)j * W + k], in ? lined : plain) << "row " << j << " col " << k;
        }
    };
    covered(0, 3, 15);  // first row: inset to the middle
    covered(9, 3, 15);  // last row likewise
    covered(1, 1, 3);   // up to the larger neighbouring inset (row 0's 3)
    covered(2, 0, 1);   // neighbours 1 and 0: up to 1
    covered(5, 0, 1);   // at least one pixel
    covered(8, 1, 3);
}

TEST(PresentLayered, MaximisedWindowHasNoEdgeLine) {
    const int32_t insets[1] = {2};
    std::vector<uint8_t> frame = solid_pixels(5, 3, 20, 0xFF808080u);
    std::vector<uint32_t> section(15);
    kiv_present_compose_layered(section.data(), 5, 3, frame.data(), 5, 3, 20, 0, 0, 1, insets, 1, kBorder);
    for (uint32_t px : section) EXPECT_EQ(px, 0xFF808080u);
    // An odd width covers the middle column once.
    kiv_present_compose_layered(section.data(), 5, 3, frame.data(), 5, 3, 20, 0, 0, 0, nullptr, 0, kBorder);
    EXPECT_EQ(section[2], edge(0xFF808080u));
}

struct PacingApp {
    kiv_app* app;
    PacingApp() : app((kiv_app*)calloc(1, sizeof(kiv_app))) { app->ctx = kiv_ctx_create(nullptr); }
    ~PacingApp() {
        kiv_ctx_destroy(app->ctx);
        free(app);
    }
};

TEST(Pacing, RefreshRatesOutsideTheUsableRangeGiveSixty) {
    const int32_t hz[] = {0, 1, 23, 24, 60, 144, 1000, 1001, -5};
    const double want[] = {60, 60, 60, 24, 60, 144, 1000, 60, 60};
    for (size_t i = 0; i < sizeof hz / sizeof hz[0]; i++) EXPECT_EQ(kiv_app_usable_refresh(hz[i]), want[i]) << hz[i];
}

TEST(Pacing, IdleNeedsAPresentedFrameAndNothingWanted) {
    PacingApp r;
    kiv_app* app = r.app;
    kiv_ctx_begin_frame(app->ctx, 0.016f);
    kiv_ctx_end_frame(app->ctx);
    EXPECT_FALSE(kiv_app_step_idle(app)); // nothing presented yet
    app->presented_once = 1;
    for (int i = 0; i < 4 && kiv_ctx_wants_frame(app->ctx); i++) {
        kiv_ctx_begin_frame(app->ctx, 0.016f);
        kiv_ctx_end_frame(app->ctx);
    }
    EXPECT_TRUE(kiv_app_step_idle(app));
    app->settings.continuous = 1;
    EXPECT_FALSE(kiv_app_step_idle(app));
    app->settings.continuous = 0;
    kiv_ctx_request_frame(app->ctx);
    EXPECT_FALSE(kiv_app_step_idle(app));
}

TEST(Pacing, SoftwarePeriods) {
    PacingApp r;
    struct Case {
        uint8_t vsync_off;
        double rate, period;
    };
    const Case cases[] = {{0, 60, 1 / 60.0}, {1, 60, 1 / 120.0}, {1, 144, 1 / 144.0}, {0, 144, 1 / 144.0}};
    for (const Case& c : cases) {
        r.app->settings.vsync_off = c.vsync_off;
        EXPECT_DOUBLE_EQ(kiv_app_pace_period(r.app, c.rate), c.period) << c.rate;
    }
}

TEST(Pacing, IgnoredSwapIntervalIsFoundAfterTwoFastWindows) {
    PacingApp r;
    kiv_app* app = r.app;
    app->gl = (kiv_gl_renderer*)&r; // any non-null renderer: the OpenGL path
    // 300 presents per second on a 60 Hz display.
    int steps = 0;
    double period = 0.0;
    while (period == 0.0 && steps < 100) {
        app->last_present_time = steps / 300.0;
        period = kiv_app_pace_period(app, 60.0);
        steps++;
    }
    EXPECT_EQ(steps, 42); // two windows of 21 steps; the last one already paces
    EXPECT_TRUE(app->vsync_ineffective);
    EXPECT_DOUBLE_EQ(period, 1 / 60.0);
    EXPECT_DOUBLE_EQ(kiv_app_pace_period(app, 60.0), 1 / 60.0);
}

TEST(Pacing, BlockingSwapKeepsTheSwapAsThePace) {
    PacingApp r;
    kiv_app* app = r.app;
    app->gl = (kiv_gl_renderer*)&r;
    for (int s = 0; s < 200; s++) {
        app->last_present_time = s / 60.0;
        EXPECT_EQ(kiv_app_pace_period(app, 60.0), 0.0);
    }
    EXPECT_FALSE(app->vsync_ineffective);
    // One fast window alone is forgiven when the next is in time.
    app->vsync_failed_tests = 1;
    app->vsync_window_frames = 0;
    for (int s = 0; s < 21; s++) {
        app->last_present_time = 10.0 + s / 60.0;
        kiv_app_pace_period(app, 60.0);
    }
    EXPECT_EQ(app->vsync_failed_tests, 0);
    app->vsync_paused = 1;
    EXPECT_DOUBLE_EQ(kiv_app_pace_period(app, 60.0), 1 / 60.0);
    app->settings.vsync_off = 1;
    EXPECT_DOUBLE_EQ(kiv_app_pace_period(app, 60.0), 1 / 120.0);
}

} // namespace
