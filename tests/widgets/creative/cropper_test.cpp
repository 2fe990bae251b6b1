// Cropper: the default placements, a minimum above the image's side, corner and edge
// drags with a locked aspect and the room to the border, round crops that have no edge
// handles, new rectangles, the keys, broken rectangles, and the dim mask's bands.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

using kivtest::Ui;

// Drives the cropper through scripted frames and compares the crop rectangle it writes back, in
// image pixels, with expected numbers; the mask tests draw the dimming alone and read it back from
// the draw data. The fixture keeps the rectangle, options and image size between frames, because
// the widget gets pointers to the first two and a test may change them before the next frame.
// Drags start as image points and become screen points through the rectangle stored for the
// widget, so a frame has to run before the first conversion.
struct CropFixture {
    Ui ui;
    kiv_crop_rect crop{};
    kiv_cropper_options o{};
    int32_t iw = 1000, ih = 500;
    int changed = 0;

    CropFixture() {
        kiv_ctx_set_display(ui.ctx(), 700, 500, 1.0f);
        o.width = kiv_fixed(480.0f);
        o.height = kiv_fixed(360.0f);
    }
    void call() { changed = kiv_cropper(ui.ctx(), "crop", 5, iw, ih, &crop, &o); }
    void frame() { ui.frame([&] { call(); }); }
    // The screen point of an image point, by the layout of the last frame.
    kiv_vec2 screen(float x, float y) {
        // The label must match the one in call(), or the lookup asks for a different widget's
        // rectangle.
        const kiv_rect r = kiv_state_rect(ui.ctx(), kiv_id_hash(ui.ctx(), "crop"));
        // The image is fitted inside a 14 px inset on each side, 28 per axis. For a 480 by 360
        // widget and a 1000 by 500 image that is min(0.452, 0.664) = 0.452 screen px per image px.
        // The inset has to agree with the widget's own, or the presses miss their targets.
        const float s = fminf((r.w - 28.0f) / (float)iw, (r.h - 28.0f) / (float)ih);
        return kiv_vec2{r.x + (r.w - s * (float)iw) * 0.5f + s * x, r.y + (r.h - s * (float)ih) * 0.5f + s * y};
    }
    // Subtracting two converted points cancels the centring offset and leaves the screen px per
    // image px.
    float scale() { return screen(1.0f, 0.0f).x - screen(0.0f, 0.0f).x; }
    // Presses at a screen point, drags to another, releases; a frame for each step.
    void drag(kiv_vec2 from, kiv_vec2 to) {
        ui.move(from.x, from.y);
        frame();
        ui.press();
        frame();
        ui.move(to.x, to.y);
        frame();
        ui.release();
        frame();
    }
};

void expect_rect(const kiv_crop_rect& c, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(c.x, x, 0.01f) << what;
    EXPECT_NEAR(c.y, y, 0.01f) << what;
    EXPECT_NEAR(c.w, w, 0.01f) << what;
    EXPECT_NEAR(c.h, h, 0.01f) << what;
}

TEST(Cropper, DefaultPlacement) {
    struct Case {
        const char* what;
        int32_t iw, ih;
        float aspect, min_size;
        uint8_t round;
        kiv_crop_rect given;
        kiv_crop_rect want;
    };
    // A locked aspect fills 0.86 of the image: on 1000 by 500 the height limits, 0.86 * 500 = 430,
    // and (1000 - 430) / 2 = 285 centres it. A free crop takes 0.8 of each side, 800 by 400. In
    // the last row the minimum of 1000 is cut to the shorter side, 100; x stays at 10, while y
    // drops to 0 because 10 + 100 would leave the image.
    const Case cases[] = {
        {"aspect 1 on a wide image", 1000, 500, 1.0f, 0, 0, {}, {285, 35, 430, 430}},
        {"round forces aspect 1", 1000, 500, 3.0f, 0, 1, {}, {285, 35, 430, 430}},
        {"free", 1000, 500, 0.0f, 0, 0, {}, {100, 50, 800, 400}},
        {"aspect 2 on a square", 400, 400, 2.0f, 0, 0, {}, {28, 114, 344, 172}},
        {"a negative aspect is free", 1000, 500, -2.0f, 0, 0, {}, {100, 50, 800, 400}},
        {"a NaN aspect is free", 1000, 500, NAN, 0, 0, {}, {100, 50, 800, 400}},
        {"a NaN rectangle", 1000, 500, 0.0f, 0, 0, {NAN, 0, 10, 10}, {100, 50, 800, 400}},
        {"an infinite width", 1000, 500, 0.0f, 0, 0, {0, 0, INFINITY, 10}, {100, 50, 800, 400}},
        {"no image size", 0, -4, 0.0f, 0, 0, {}, {0, 0, 1, 1}},
        {"a minimum above the image's side", 200, 100, 0.0f, 1000.0f, 0, {10, 10, 5, 5}, {10, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        CropFixture f;
        f.iw = c.iw;
        f.ih = c.ih;
        f.o.aspect = c.aspect;
        f.o.round = c.round;
        f.o.min_size = c.min_size;
        f.crop = c.given;
        f.frame();
        expect_rect(f.crop, c.want.x, c.want.y, c.want.w, c.want.h, c.what);
        // The frame that places or repairs the rectangle reports a change; the next one must
        // accept that result as it is, or a caller would see a change on every frame.
        EXPECT_EQ(f.changed, 1) << c.what;
        f.frame();
        EXPECT_EQ(f.changed, 0) << c.what;
    }
}

TEST(Cropper, CornerAndEdgeDrags) {
    struct Case {
        const char* what;
        float aspect;
        kiv_crop_rect start;
        kiv_vec2 from, to; // image points
        kiv_crop_rect want;
    };
    // In the first row the corner at (100, 100) stays put and leaves 900 by 400 of room; at 2 : 1
    // the height runs out first, so the result is 800 by 400. In the flip row x = 400 stays fixed
    // and becomes the right side: 300 to 400 wide, 50 to 100 high. For the left edge the right
    // side stays at 600, the width of 300 gives a height of 150, and the centre at y = 250 puts
    // the top at 175.
    const Case cases[] = {
        {"bottom-right past the image corner at 2 : 1", 2.0f, {100, 100, 200, 100}, {300, 200}, {3000, 3000},
         {100, 100, 800, 400}},
        {"bottom-right across the fixed corner flips", 0.0f, {400, 100, 200, 100}, {600, 200}, {300, 50},
         {300, 50, 100, 50}},
        {"top-left free to the image corner", 0.0f, {400, 100, 200, 100}, {400, 100}, {-500, -500},
         {0, 0, 600, 200}},
        {"right edge at its minimum with aspect 2", 2.0f, {100, 100, 200, 100}, {300, 150}, {-400, 150},
         {100, 146, 16, 16}},
        {"right edge past the border", 0.0f, {100, 100, 200, 100}, {300, 150}, {2000, 150}, {100, 100, 900, 100}},
        {"left edge with aspect 2: the height follows about the centre", 2.0f, {400, 200, 200, 100}, {400, 250},
         {300, 250}, {300, 175, 300, 150}},
        {"bottom edge with aspect 4: the width reaches the image's", 4.0f, {100, 100, 400, 100}, {300, 200},
         {300, 900}, {0, 100, 1000, 250}},
        {"move stops at the border", 0.0f, {100, 100, 200, 100}, {200, 150}, {2000, 150}, {800, 100, 200, 100}},
    };
    for (const Case& c : cases) {
        CropFixture f;
        f.o.aspect = c.aspect;
        f.crop = c.start;
        // The rectangle is laid out before the drag because screen() reads the stored layout.
        f.frame();
        f.frame();
        f.drag(f.screen(c.from.x, c.from.y), f.screen(c.to.x, c.to.y));
        expect_rect(f.crop, c.want.x, c.want.y, c.want.w, c.want.h, c.what);
        // At the 16 px floor both sides are 16, so a ratio of 2 cannot hold there and the check is
        // left out.
        if (c.aspect > 0.0f && c.want.w > 16.0f) {
            EXPECT_NEAR(f.crop.w / f.crop.h, c.aspect, 1e-3f) << c.what;
        }
    }
}

TEST(Cropper, RoundHasNoEdgeHandles) {
    CropFixture f;
    f.o.round = 1;
    f.crop = {300, 100, 300, 300};
    f.frame();
    f.frame();
    // Dividing by the scale turns a distance in screen px into image px, so the presses below land
    // 5 screen px from the edge whatever the fit.
    const float s = f.scale();
    // Inside the top edge's zone: a move by 40 image px.
    const kiv_vec2 in = f.screen(450, 100 + 5.0f / s);
    f.drag(in, kiv_vec2{in.x + 40.0f * s, in.y});
    expect_rect(f.crop, 340, 100, 300, 300, "moved");
    // Just outside it: a new rectangle from the press point, square, at least 16.
    const kiv_vec2 out = f.screen(490, 100 - 5.0f / s);
    // The rectangle now spans x 340 to 640, so 490 is the middle of its top edge, well away from
    // the corner handles. Dragging up and to the right makes the press point the bottom-left
    // corner of the new square.
    f.drag(out, f.screen(590, 0));
    EXPECT_NEAR(f.crop.w, f.crop.h, 0.01f);
    EXPECT_NEAR(f.crop.x, 490.0f, 0.01f);
    EXPECT_NEAR(f.crop.y + f.crop.h, 100.0f - 5.0f / s, 0.05f) << "anchored at the press";
}

TEST(Cropper, NewRectangleStartsAtThePress) {
    CropFixture f;
    f.crop = {100, 100, 100, 100};
    f.frame();
    f.frame();
    // The drag goes left and down, so the press becomes the top-right corner: x runs from 450 to
    // 600 and y from 300 to 380.
    f.drag(f.screen(600, 300), f.screen(450, 380));
    expect_rect(f.crop, 450, 300, 150, 80, "free");
    // A click without a drag leaves the minimum square at the press.
    f.drag(f.screen(800, 100), f.screen(800, 100));
    expect_rect(f.crop, 800, 100, 16, 16, "click");
}

TEST(Cropper, KeysMoveUnderTheFocus) {
    CropFixture f;
    // With a width of 95 the largest x is 1000 - 95 = 905, close enough for a few steps to reach
    // it.
    f.crop = {880, 100, 95, 95};
    f.frame();
    // The same key is sent before Tab to show that an unfocused cropper ignores it.
    f.ui.key(KIV_KEY_RIGHT);
    f.frame();
    EXPECT_FLOAT_EQ(f.crop.x, 880.0f) << "no focus";
    f.ui.key(KIV_KEY_TAB);
    f.frame();
    f.frame();
    struct Case {
        int32_t key, mods;
        float x, y;
    };
    // Each row goes on from where the one before left the rectangle, so their order matters. An
    // arrow moves by 1 and with Shift by 10; the fourth row would reach 911 and stops at 905.
    const Case cases[] = {
        {KIV_KEY_RIGHT, 0, 881, 100},           {KIV_KEY_RIGHT, KIV_MOD_SHIFT, 891, 100},
        {KIV_KEY_RIGHT, KIV_MOD_SHIFT, 901, 100}, {KIV_KEY_RIGHT, KIV_MOD_SHIFT, 905, 100},
        {KIV_KEY_DOWN, KIV_MOD_SHIFT, 905, 110},  {KIV_KEY_UP, 0, 905, 109},
        {KIV_KEY_LEFT, KIV_MOD_SHIFT, 895, 109},
    };
    for (const Case& c : cases) {
        kiv_input_key(f.ui.ctx(), c.key, 1, c.mods);
        kiv_input_key(f.ui.ctx(), c.key, 0, c.mods);
        f.frame();
        EXPECT_FLOAT_EQ(f.crop.x, c.x) << c.key << " " << c.mods;
        EXPECT_FLOAT_EQ(f.crop.y, c.y) << c.key << " " << c.mods;
        EXPECT_FLOAT_EQ(f.crop.w, 95.0f);
    }
}

TEST(CropMask, BandsAroundTheSnappedInnerRect) {
    struct Case {
        const char* what;
        float scale;
        kiv_rect inner;
        int bands;
        kiv_rect want[4];
    };
    // The edges are rounded, not the size: at scale 1 the left 20.3 becomes 20 and the right 60.3
    // becomes 60, while the top 30.6 becomes 31 and the bottom 50.6 becomes 51. At scale 2 the
    // left is 40.6 device px, rounded to 41, or 20.5. The top and bottom bands take the full width
    // and the side bands only the height between them, so none overlap. A band with no area is not
    // drawn.
    const Case cases[] = {
        {"snapped to whole pixels", 1.0f, {20.3f, 30.6f, 40.0f, 20.0f}, 4,
         {{0, 0, 100, 31}, {0, 51, 100, 49}, {0, 31, 20, 20}, {60, 31, 40, 20}}},
        {"to half pixels at scale 2", 2.0f, {20.3f, 30.6f, 40.0f, 20.0f}, 4,
         {{0, 0, 100, 30.5f}, {0, 50.5f, 100, 49.5f}, {0, 30.5f, 20.5f, 20}, {60.5f, 30.5f, 39.5f, 20}}},
        {"touching the top-left", 1.0f, {0, 0, 50, 50}, 2, {{0, 50, 100, 50}, {50, 0, 50, 50}}},
        {"the whole outer", 1.0f, {0, 0, 100, 100}, 0, {}},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx_set_display(ui.ctx(), 200, 200, c.scale);
        const kiv_draw_data* dd = ui.frame(
            [&] { kiv_draw_crop_mask(ui.ctx(), kiv_rect{0, 0, 100, 100}, c.inner, 0.0f, 0x8C000000u); });
        const auto bands = kivtest::boxes_with_color(kivtest::drawn_quads(dd, c.scale), 0x8C000000u);
        ASSERT_EQ((int)bands.size(), c.bands) << c.what;
        // The exact count together with a lookup by rectangle accepts the bands in any order but
        // allows no extra one.
        for (int i = 0; i < c.bands; i++)
            EXPECT_NE(kivtest::box_at(bands, c.want[i].x, c.want[i].y, c.want[i].w, c.want[i].h, 0.01f), nullptr)
                << c.what << " band " << i;
    }
}

TEST(CropMask, RoundedCornersFillOnlyPastHalfAPixel) {
    struct Case {
        float radius;
        bool corners;
    };
    // 0.5 draws no corners and 0.6 does. A radius of 500 is far beyond half the 40 px side, so it
    // shows that the corners are held to the inner rectangle.
    const Case cases[] = {{0.0f, false}, {0.5f, false}, {0.6f, true}, {20.0f, true}, {500.0f, true}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx_set_display(ui.ctx(), 200, 200, 1.0f);
        const kiv_draw_data* dd = ui.frame([&] {
            kiv_draw_crop_mask(ui.ctx(), kiv_rect{0, 0, 100, 100}, kiv_rect{30, 30, 40, 40}, c.radius, 0x8C000000u);
        });
        // The bands are boxes, so vertices in the solid mode can only come from the corner fills.
        int solid = 0;
        for (int32_t i = 0; i < dd->vertex_count; i++)
            if (dd->vertices[i].mode == (float)KIV_VERTEX_MODE_SOLID) solid++;
        EXPECT_EQ(solid > 0, c.corners) << c.radius;
        // Every corner point stays within the inner rectangle (and its 1-px fringe).
        for (int32_t i = 0; i < dd->vertex_count; i++)
            if (dd->vertices[i].mode == (float)KIV_VERTEX_MODE_SOLID) {
                // The inner rectangle spans 30 to 70; the limits leave 2 px on either side for the
                // fringe.
                EXPECT_GE(dd->vertices[i].pos[0], 28.0f) << c.radius;
                EXPECT_LE(dd->vertices[i].pos[0], 72.0f) << c.radius;
            }
    }
}

} // namespace
