// Image compare: dragging past both edges with the frames that report a change, the
// arrow keys up to the end, the texture windows, the labels, divider and handle, the
// focus ring and a null split.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

using kivtest::Ui;

struct CompareFixture {
    Ui ui;
    float split = 0.0f;
    kiv_image_compare_options o{};
    uint64_t before = 0, after = 0;
    int changed = 0;
    const kiv_draw_data* dd = nullptr;

    CompareFixture() {
        kiv_ctx_set_display(ui.ctx(), 600, 500, 1.0f);
        o.width = kiv_size_spec{KIV_SIZE_FIXED, 400.0f};
        o.height = 400.0f;
    }
    void frame() {
        // The split goes in by address, so the widget's edits carry over to the next frame, while
        // changed is overwritten and speaks for this one frame.
        dd = ui.frame([&] { changed = kiv_image_compare(ui.ctx(), "compare", before, after, &split, &o); });
    }
    kiv_rect rect() {
        // The item is recognised by its draw callback. Without a match the zero rectangle comes
        // back, which the width checks turn into a failure.
        for (const kiv_item* it : kivtest::items(ui.ctx()))
            if (it->draw == kiv_image_compare_draw) return kiv_rect{it->x, it->y, it->w, it->h};
        return kiv_rect{0, 0, 0, 0};
    }
    std::vector<kivtest::DrawnQuad> quads() const { return kivtest::drawn_quads(dd); }
};

TEST(ImageCompare, DragClampsAndReportsOnlyMoves) {
    CompareFixture c;
    c.split = 0.5f;
    c.frame();
    c.frame();
    const kiv_rect r = c.rect();
    ASSERT_FLOAT_EQ(r.w, 400.0f);
    // 200 of 400 px is exactly the split of 0.5, so the press that follows grabs the divider
    // without moving it and must report no change.
    c.ui.move(r.x + 200.0f, r.y + 100.0f);
    c.frame();
    c.ui.press();
    c.frame();
    EXPECT_FLOAT_EQ(c.split, 0.5f);
    EXPECT_EQ(c.changed, 0);
    struct Step {
        float x; // pointer, from the widget's left edge
        float split;
        int changed;
    };
    // The split is x / 400 held to 0..1: 100 gives 0.25, 700 gives 1.75 and so 1, -50 gives 0, 40
    // gives 0.1. The order matters, because changed compares with the step before: 900 after 700
    // is still 1 and reports 0.
    const Step steps[] = {{100, 0.25f, 1}, {100, 0.25f, 0}, {700, 1.0f, 1}, {900, 1.0f, 0},
                          {-50, 0.0f, 1},  {-300, 0.0f, 0}, {40, 0.1f, 1}};
    for (const Step& s : steps) {
        // The button stays down throughout, so the drag has to go on outside the widget; 700 is
        // even beyond the 600 px display.
        c.ui.move(r.x + s.x, r.y + 100.0f);
        c.frame();
        EXPECT_FLOAT_EQ(c.split, s.split) << s.x;
        EXPECT_EQ(c.changed, s.changed) << s.x;
    }
    // The pointer leaving the window mid-drag keeps the split.
    kiv_input_mouse_leave(c.ui.ctx());
    c.frame();
    EXPECT_FLOAT_EQ(c.split, 0.1f);
    EXPECT_EQ(c.changed, 0);
    c.ui.release();
    c.frame();
    // Had the drag outlived the release, this position would set the split to 300 / 400 = 0.75.
    c.ui.move(r.x + 300.0f, r.y + 100.0f);
    c.frame();
    EXPECT_FLOAT_EQ(c.split, 0.1f) << "moving without the button leaves the split";
    EXPECT_EQ(c.changed, 0);
}

TEST(ImageCompare, ArrowKeysStepToTheEnds) {
    CompareFixture c;
    c.frame();
    // Tab puts the focus on the widget; without it the arrow keys are ignored, as
    // ArrowKeysNeedTheFocus checks.
    c.ui.key(KIV_KEY_TAB);
    c.frame();
    c.frame();
    // From 0 each press adds 0.05, so the twentieth lands on 1 and still reports a change. A
    // larger step would reach the end sooner and fail on the later presses.
    for (int i = 1; i <= 20; i++) {
        c.ui.key(KIV_KEY_RIGHT);
        c.frame();
        EXPECT_EQ(c.changed, 1) << i;
    }
    EXPECT_FLOAT_EQ(c.split, 1.0f);
    // One press more is held at 1, and a held value counts as no change.
    c.ui.key(KIV_KEY_RIGHT);
    c.frame();
    EXPECT_EQ(c.changed, 0);
    EXPECT_FLOAT_EQ(c.split, 1.0f);
    for (int i = 0; i < 2; i++) {
        c.ui.key(KIV_KEY_LEFT);
        c.frame();
        EXPECT_EQ(c.changed, 1);
    }
    // Two steps back from 1 make 0.9; the tolerance absorbs the rounding that twenty-two float
    // steps can pile up.
    EXPECT_NEAR(c.split, 0.9f, 1e-5);
    // The ring is drawn around the widget, 3 px out, on top of the comparison.
    const kiv_rect r = c.rect();
    const auto rings = kivtest::find_quads(c.quads(), {.mode = 1,
                                                      .match_rect = true,
                                                      .x = r.x - 3.0f,
                                                      .y = r.y - 3.0f,
                                                      .w = r.w + 6.0f,
                                                      .h = r.h + 6.0f,
                                                      .tolerance = 0.5f});
    EXPECT_FALSE(rings.empty());
}

TEST(ImageCompare, ArrowKeysNeedTheFocus) {
    CompareFixture c;
    // The middle leaves room on both sides, so an unchanged split can't be the result of clamping
    // at an end.
    c.split = 0.5f;
    c.frame();
    c.ui.key(KIV_KEY_RIGHT);
    c.frame();
    EXPECT_EQ(c.changed, 0);
    EXPECT_FLOAT_EQ(c.split, 0.5f);
}

TEST(ImageCompare, TextureWindowFromTheAspect) {
    struct Case {
        float aspect;
        float u0, v0, u1, v1;
    };
    // The widget is square and the image covers it, cropped evenly about its centre. At aspect 2
    // half of the width is visible, so u runs from 0.25 to 0.75; at 0.5 the same happens to v. An
    // aspect of zero or below shows the whole texture.
    const Case cases[] = {
        {2.0f, 0.25f, 0.0f, 0.75f, 1.0f},
        {0.5f, 0.0f, 0.25f, 1.0f, 0.75f},
        {1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {-2.0f, 0.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& k : cases) {
        CompareFixture c;
        c.o.aspect = k.aspect;
        c.before = 7;
        c.after = 9;
        c.split = 0.3f;
        c.frame();
        c.frame();
        const kiv_rect r = c.rect();
        int found = 0;
        for (int32_t i = 0; i < c.dd->command_count; i++) {
            const kiv_draw_cmd& cmd = c.dd->commands[i];
            if (cmd.texture != 7 && cmd.texture != 9) continue;
            // One bit for each texture, so 3 at the end means that both images were drawn.
            found |= cmd.texture == 7 ? 1 : 2;
            // The bounds start inside out, so the first vertex sets both; a command without
            // indices would keep these values and fail the checks.
            float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
            for (uint32_t n = 0; n < cmd.index_count; n++) {
                const kiv_vertex& v = c.dd->vertices[c.dd->indices[cmd.first_index + n]];
                for (int a = 0; a < 2; a++) lo[a] = fminf(lo[a], v.uv[a]), hi[a] = fmaxf(hi[a], v.uv[a]);
            }
            // The fringe of the quad reaches a little past the window.
            EXPECT_NEAR(lo[0], k.u0, 0.01f) << k.aspect;
            EXPECT_NEAR(lo[1], k.v0, 0.01f) << k.aspect;
            EXPECT_NEAR(hi[0], k.u1, 0.01f) << k.aspect;
            EXPECT_NEAR(hi[1], k.v1, 0.01f) << k.aspect;
            if (cmd.texture == 7) {
                // The before image keeps its full texture window and is cut by its clip rectangle
                // instead, whose right edge sits at the split: 0.3 * 400 = 120 px from the left.
                EXPECT_NEAR(cmd.clip[0] + cmd.clip[2], r.x + 0.3f * r.w, 1.0f);
            }
        }
        EXPECT_EQ(found, 3) << k.aspect;
    }
}

TEST(ImageCompare, LabelsDividerAndHandleWithoutImages) {
    CompareFixture c;
    // Zeroed sizes ask for the defaults: a height of 280 and the full width of the 600 px window.
    c.o.width = kiv_size_spec{};
    c.o.height = 0.0f;
    c.split = 0.25f;
    c.frame();
    c.frame();
    const kiv_rect r = c.rect();
    EXPECT_FLOAT_EQ(r.h, 280.0f);
    EXPECT_FLOAT_EQ(r.w, 600.0f) << "grows to the window";
    auto q = c.quads();
    const auto pills = kivtest::boxes_with_color(q, 0x78000000u);
    ASSERT_EQ(pills.size(), 2u);
    EXPECT_NEAR(pills[0].x, r.x + 12.0f, 0.01f);
    EXPECT_NEAR(pills[0].y, r.y + 12.0f, 0.01f);
    EXPECT_NEAR(pills[0].h, 22.0f, 0.01f);
    EXPECT_NEAR(pills[0].radii[0], 6.0f, 0.01f);
    // The second label is anchored by its right edge, so its left edge depends on the width of its
    // text.
    EXPECT_NEAR(pills[1].x + pills[1].w, r.x + r.w - 12.0f, 0.01f);
    EXPECT_GT(pills[0].w, 16.0f);
    EXPECT_GT(pills[0].w, pills[1].w) << "\"Before\" is the longer text";
    const auto divider = kivtest::boxes_with_color(q, 0xE6FFFFFFu);
    ASSERT_EQ(divider.size(), 1u);
    // The 2 px line is centred on the split: 0.25 * 600 = 150, so it starts at 149.
    EXPECT_NEAR(divider[0].x, r.x + 0.25f * r.w - 1.0f, 0.01f);
    EXPECT_NEAR(divider[0].w, 2.0f, 0.01f);
    EXPECT_NEAR(divider[0].h, r.h, 0.01f);
    auto handle = kivtest::boxes_with_color(q, 0xFFFFFFFFu);
    ASSERT_FALSE(handle.empty());
    // The last opaque white box drawn is taken as the handle. It is 34 px across, so adding 17
    // gives its centre, which lies on the split and at half of the 280 px height.
    EXPECT_NEAR(handle.back().w, 34.0f, 0.01f);
    EXPECT_NEAR(handle.back().x + 17.0f, r.x + 0.25f * r.w, 0.01f);
    EXPECT_NEAR(handle.back().y + 17.0f, r.y + 140.0f, 0.01f);
    EXPECT_FALSE(kivtest::find_quads(q, {.mode = 2}).empty()) << "the handle's shadow";
    EXPECT_GT(kivtest::glyph_bounds(q, 0xFF221E1Eu).w, 0.0f) << "the arrow glyphs";
    EXPECT_GT(kivtest::glyph_bounds(q, 0xFFFFFFFFu).w, 0.0f) << "the label texts";

    // Hovered, the handle grows to 19 and the widget asks for the resize cursor.
    c.ui.move(r.x + 400.0f, r.y + 100.0f);
    // The growth is animated; sixty frames let it settle at 2 * 19 = 38 px.
    for (int i = 0; i < 60; i++) c.frame();
    handle = kivtest::boxes_with_color(c.quads(), 0xFFFFFFFFu);
    ASSERT_FALSE(handle.empty());
    EXPECT_NEAR(handle.back().w, 38.0f, 0.01f);
    EXPECT_EQ(kiv_ctx_cursor(c.ui.ctx()), KIV_CURSOR_SIZE_WE);
}

TEST(ImageCompare, NullSplitDrawsTheMiddle) {
    CompareFixture c;
    // Starts at a value the checks don't accept, so the 0 has to come from the call.
    int changed = -1;
    // Built by hand because the fixture's frame() passes the address of its own split.
    c.ui.frame([&] { changed = kiv_image_compare(c.ui.ctx(), "compare", 0, 0, nullptr, &c.o); });
    c.dd = c.ui.frame([&] { changed = kiv_image_compare(c.ui.ctx(), "compare", 0, 0, nullptr, &c.o); });
    EXPECT_EQ(changed, 0);
    const kiv_rect r = c.rect();
    const auto divider = kivtest::boxes_with_color(c.quads(), 0xE6FFFFFFu);
    ASSERT_EQ(divider.size(), 1u);
    // Adding 1, half the divider's width, gives its centre, expected at 0.5 * 400 = 200 px.
    EXPECT_NEAR(divider[0].x + 1.0f, r.x + 0.5f * r.w, 0.01f);
}

} // namespace
