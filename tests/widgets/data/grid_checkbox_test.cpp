// The grid checkbox's amounts and its fill, border and marks, and the hairline under
// an item.
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

using kivtest::Ui;

namespace {

// Tests the checkbox in two halves: kiv_grid_checkbox, which turns the caller's flags into eased
// amounts, and kiv_grid_checkbox_draw, which paints given amounts. The first half needs several
// frames in one context, because the amounts are kept by id from frame to frame. The drawing tests
// skip the widget and attach the draw function to a bare item, so their inputs are exact. The
// hairline is tested the same way.
TEST(GridCheckbox, AmountsEaseAfterTheFirstFramesAndSnapWithAnimationsOff) {
    for (int off : {0, 1}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_anim_set_off(ctx, off);
        bool checked = true;
        kiv_grid_checkbox_data got{};
        // Copies the amounts out inside the frame, so the checks after it do not depend on the
        // returned pointer.
        auto body = [&] { got = *kiv_grid_checkbox(ctx, 7, checked, 0); };
        ui.frame(body);
        EXPECT_EQ(got.check, 1.0f) << "the first frames show the state at once";
        // Gets past the first frames, in which a change would show at once instead of easing.
        ui.frames(3, body);
        checked = false;
        ui.frame(body);
        if (off) {
            EXPECT_EQ(got.check, 0.0f);
            continue;
        }
        // One 1/60 s step of 1 - exp(-4.6 dt / 0.18) toward 0.
        EXPECT_NEAR(got.check, expf(-4.6f / 60.0f / 0.18f), 1e-4f);
        // By the formula 31 steps leave about 2e-6, so the exact 0 below also requires the easing
        // to land on its target.
        ui.frames(30, body);
        EXPECT_EQ(got.check, 0.0f);
        EXPECT_EQ(got.dash, 0.0f);
    }
}

TEST(GridCheckbox, TheCallerReadsItsClickOnTheSameId) {
    // As its header shows it: the interaction of the id, read before or after the
    // checkbox in the frame, reports the click, and the caller's flag follows.
    for (const bool read_first : {true, false}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        bool done = false;
        int clicks = 0;
        auto body = [&] {
            kiv_interaction ia{};
            // Interacting twice with one id in a frame must not use up the click, whichever call
            // comes first.
            if (read_first) kiv_input_interact(&ia, ctx, 7);
            kiv_grid_checkbox(ctx, 7, done, 0);
            if (!read_first) kiv_input_interact(&ia, ctx, 7);
            if (ia.clicked) {
                done = !done;
                clicks++;
            }
        };
        ui.click_through(7, body);
        EXPECT_TRUE(done) << read_first;
        ui.click_through(7, body);
        EXPECT_FALSE(done) << read_first;
        // Two clicks over all the frames of both click_through calls: a click reported in two
        // frames would toggle the flag back and raise the count.
        EXPECT_EQ(clicks, 2);
    }
}

TEST(GridCheckbox, DashGivesWayToTheCheckAtHalf) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        kiv_grid_checkbox_data amounts;
        bool dash;
        kiv_color fill;
    };
    const kiv_color primary = kivtest::slot(ctx, KIV_PAL_PRIMARY);
    const kiv_color surface = kivtest::slot(ctx, KIV_PAL_SURFACE);
    // Each pair is check, then dash. The expected fills match the larger of the two: 0.49 and 1
    // give the full primary, 0 and 0.005 a mix of 0.005.
    const Case cases[] = {
        {{0.0f, 0.0f}, false, surface},
        {{0.0f, 1.0f}, true, primary},
        {{0.49f, 1.0f}, true, primary},
        {{0.5f, 1.0f}, false, primary}, // checked and indeterminate: the check wins
        {{1.0f, 0.0f}, false, primary},
        {{0.0f, 0.005f}, false, kiv_color_mix(surface, primary, 0.005f)},
    };
    for (const Case& c : cases) {
        kiv_grid_checkbox_data d = c.amounts;
        const kiv_draw_data* dd = ui.frame([&] {
            const int32_t index = kiv_item_push_sized(ctx, 0, kiv_size_spec{KIV_SIZE_FIXED, 16},
                                                      kiv_size_spec{KIV_SIZE_FIXED, 16});
            kiv_item_attach_draw(ctx, index, kiv_grid_checkbox_draw, &d, false);
        });
        const auto quads = kivtest::drawn_quads(dd);
        const kiv_color mark = kivtest::slot(ctx, KIV_PAL_PRIMARY_FOREGROUND);
        // The dash is centred in the 16 px box: 4 + 8 / 2 = 8 across and 7.2 + 1.6 / 2 = 8 down.
        const auto dashes = kivtest::find_quads(quads, {.mode = 1, .match_color = true, .color = mark,
                                                        .match_rect = true, .x = 4, .y = 7.2f, .w = 8, .h = 1.6f});
        EXPECT_EQ(!dashes.empty(), c.dash) << c.amounts.check << " " << c.amounts.dash;
        const kivtest::DrawnQuad* box = kivtest::box_at(quads, 0, 0, 16, 16, 0.6f);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->color, c.fill) << c.amounts.check << " " << c.amounts.dash;
    }
}

TEST(Hairline, OneLogicalRowAtTheBottomAndNothingWhenTransparent) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        kiv_color color;
        float scale;
        bool drawn;
    };
    const kiv_color red = 0xFF0000FFu;
    // The last colour is the same red with its alpha, the top byte, at zero.
    const Case cases[] = {{red, 1.0f, true}, {red, 2.0f, true}, {0x000000FFu, 1.0f, false}};
    for (const Case& c : cases) {
        kiv_ctx_set_display(ctx, 400, 300, c.scale);
        kiv_color color = c.color;
        const kiv_draw_data* dd = ui.frame([&] {
            const int32_t index = kiv_item_push_sized(ctx, 0, kiv_size_spec{KIV_SIZE_FIXED, 120},
                                                      kiv_size_spec{KIV_SIZE_FIXED, 30});
            kiv_item_attach_draw(ctx, index, kiv_hairline_bottom_draw, &color, false);
        });
        // Passing the scale gives quads in logical units, so one set of numbers serves both
        // scales: the line fills y 29 to 30 of the 30 px item.
        const auto lines = kivtest::boxes_with_color(kivtest::drawn_quads(dd, c.scale), red);
        ASSERT_EQ(lines.empty(), !c.drawn);
        // Without a line there is no lines[0] to read.
        if (!c.drawn) continue;
        EXPECT_NEAR(lines[0].x, 0.0f, 0.01f);
        EXPECT_NEAR(lines[0].w, 120.0f, 0.01f);
        EXPECT_NEAR(lines[0].y, 29.0f, 0.01f);
        EXPECT_NEAR(lines[0].h, 1.0f, 0.01f);
    }
}

} // namespace
