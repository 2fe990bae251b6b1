// Image viewer: fit and the zoom floor, the wheel about the pointer and its clamp,
// double clicks both ways, an axis that fits staying centred, keys only under the
// focus, "0" with an arrow, a null or broken view, the checkerboard, and the clipped
// image's uv and corners.
#include "support/draw_probe.h"
#include "support/drawn_text.h"
#include "support/ui.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Drives the image viewer and the clipped image draw through simulated frames, then checks the
// view state, the return value and the quads that came out. The fixture owns the context, the view
// and the options. A test sets those, runs frames so that the viewer has a rectangle, feeds input
// and runs another frame to let the viewer consume it. Positions are relative to a 480 x 360
// viewport, so its middle is (240, 180) in the sums below. The clipped draw needs no fixture and
// gets a new context for each case.
constexpr uint64_t kTexture = 7;

// Holds a pointer to its own view, so a copy would still write to the first object's view. Input
// queued through ui takes effect in the next frame().
struct ViewerFixture {
    Ui ui;
    kiv_image_view view{};
    // What the viewer is really given: the null test swaps this pointer and leaves view alone.
    kiv_image_view* view_arg = &view;
    kiv_image_viewer_options o{};
    // Signed, so that a test can pass the negative size of an image that did not load.
    int32_t iw = 100, ih = 100;
    // The result of the latest frame only; a test that wants to see a change must read it before
    // running another frame.
    int changed = 0;
    const kiv_draw_data* dd = nullptr;

    // The display is larger than the viewer, so the fixed 480 x 360 is not squeezed and the
    // expected numbers hold.
    ViewerFixture() {
        kiv_ctx_set_display(ui.ctx(), 700, 500, 1.0f);
        o.width = kiv_fixed(480.0f);
        o.height = kiv_fixed(360.0f);
    }
    void call() { changed = kiv_image_viewer(ui.ctx(), "viewer", kTexture, iw, ih, view_arg, &o); }
    void frame() {
        dd = ui.frame([&] { call(); });
    }
    // Frames until the springs rest.
    void settle() {
        for (int i = 0; i < 120; i++) frame();
    }
    // The id is hashed in the root scope, as in call(), so this must not run between an id push
    // and its pop. The rectangle comes from an earlier frame.
    kiv_rect rect() { return kiv_state_rect(ui.ctx(), kiv_id_hash(ui.ctx(), "viewer")); }
    // The drawn image quad (the viewer's texture), or a zero quad.
    kivtest::DrawnQuad image() const {
        // Without an image the zero quad has width 0, so a check on the expected size fails
        // instead of reading a stray quad.
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == KIV_VERTEX_MODE_IMAGE) return q;
        return kivtest::DrawnQuad{};
    }
    // Takes a position from the viewer's top left corner. At least one frame must have run,
    // because the rectangle is read back from the context's state.
    void point(float x, float y) {
        const kiv_rect r = rect();
        ui.move(r.x + x, r.y + y);
    }
    // Each press and each release gets a frame of its own, so the viewer sees four separate edges.
    // The pointer must already be over the image.
    void double_click() {
        for (int i = 0; i < 2; i++) {
            ui.press();
            frame();
            ui.release();
            frame();
        }
    }
    // Toolbar buttons are hashed by their tooltip inside the viewer's scope, so the same scope is
    // pushed here. It is popped before the click, since call() runs the viewer from the root scope
    // again.
    void click_button(const char* tooltip) {
        kiv_id_push(ui.ctx(), "viewer");
        const uint32_t id = kiv_id_hash(ui.ctx(), tooltip);
        kiv_id_pop(ui.ctx());
        const kiv_vec2 c = kivtest::centre_of(ui.ctx(), id);
        ui.click_point(c.x, c.y, [&] { call(); });
    }
};

TEST(ImageViewer, SmallImageFitsAndZoomOutStopsAtOne) {
    ViewerFixture v;
    v.settle();
    EXPECT_FLOAT_EQ(v.view.zoom, 0.0f) << "fit mode stays fit";
    EXPECT_FLOAT_EQ(v.view.center_x, 50.0f);
    const kivtest::DrawnQuad q = v.image();
    EXPECT_NEAR(q.w, 360.0f, 0.01f) << "fit = min(480 / 100, 360 / 100) = 3.6";
    EXPECT_NEAR(q.h, 360.0f, 0.01f);
    // Each click divides the zoom by 1.5, starting from the fit zoom: 3.6, 2.4, 1.6, 1.0667. The
    // next would be 0.711 but stops at 1, and the repeated 1 shows that a further click stays
    // there.
    const float steps[] = {2.4f, 1.6f, 1.0666667f, 1.0f, 1.0f};
    for (float z : steps) {
        v.click_button("Zoom out");
        EXPECT_NEAR(v.view.zoom, z, 1e-4f);
    }
    v.click_button("Fit");
    EXPECT_FLOAT_EQ(v.view.zoom, 0.0f);
    // The stored 0 means fit, so the step starts from the zoom on screen: 3.6 x 1.5 = 5.4.
    v.click_button("Zoom in");
    EXPECT_NEAR(v.view.zoom, 5.4f, 1e-4f);
}

TEST(ImageViewer, AMissingImageZoomsNoFurtherThanTheMaximum) {
    // A failed load hands over texture 0 and no size: the toolbar's percentage and the
    // zoom in button stop at the maximum (16 by default, 4 when asked).
    const struct {
        int32_t w, h;
        float max_zoom;
    } cases[] = {{0, 0, 0}, {-3, 0, 0}, {0, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        ViewerFixture v;
        v.iw = c.w;
        v.ih = c.h;
        v.o.max_zoom = c.max_zoom;
        // A max_zoom of 0 asks for the default.
        const float most = c.max_zoom > 0 ? c.max_zoom : 16.0f;
        v.settle();
        // Guards the loop below, which would pass without checking anything if no percentage were
        // drawn.
        bool percent = false;
        for (const std::string& t : kivtest::drawn_texts(v.ui.ctx(), v.dd))
            if (!t.empty() && t.back() == '%') {
                percent = true;
                // atof stops at the percent sign, so "400%" reads as 400, the most allowed when
                // max_zoom is 4.
                EXPECT_LE(atof(t.c_str()), 100.0f * most) << t;
            }
        EXPECT_TRUE(percent);
        v.click_button("Zoom in");
        EXPECT_LE(v.view.zoom, most);
    }
}

TEST(ImageViewer, WheelKeepsThePointedPixelAndClamps) {
    ViewerFixture v;
    v.iw = v.ih = 1000;
    v.view = {1.0f, 500.0f, 500.0f};
    v.settle();
    v.point(100.0f, 50.0f);
    v.frame();
    // The image pixel under the pointer is the centre plus the pointer's offset from the
    // viewport's middle, divided by the zoom: 500 + (100 - 240) / 1 = 360, and 370 down.
    const float before_x = v.view.center_x + (100.0f - 240.0f) / v.view.zoom;
    const float before_y = v.view.center_y + (50.0f - 180.0f) / v.view.zoom;
    kiv_input_wheel(v.ui.ctx(), 0.0f, 4.0f);
    v.frame();
    EXPECT_EQ(v.changed, 1);
    // Each wheel step multiplies the zoom by 1.2, so four give 2.0736. To keep pixel 360 under the
    // pointer the centre moves to 360 + 140 / 2.0736, about 427.5.
    EXPECT_NEAR(v.view.zoom, powf(1.2f, 4.0f), 1e-4f);
    EXPECT_NEAR(v.view.center_x + (100.0f - 240.0f) / v.view.zoom, before_x, 1e-3f);
    EXPECT_NEAR(v.view.center_y + (50.0f - 180.0f) / v.view.zoom, before_y, 1e-3f);
    // Forty steps would multiply the zoom by more than a thousand, so this lands on the default
    // maximum. The sixty steps back then overshoot the floor, min(480 / 1000, 360 / 1000) = 0.36.
    kiv_input_wheel(v.ui.ctx(), 0.0f, 40.0f);
    v.frame();
    EXPECT_FLOAT_EQ(v.view.zoom, 16.0f);
    kiv_input_wheel(v.ui.ctx(), 0.0f, -60.0f);
    v.frame();
    EXPECT_NEAR(v.view.zoom, 0.36f, 1e-5f) << "the floor is the fit zoom below 1";
    v.settle();
    EXPECT_EQ(v.changed, 0) << "at rest nothing changes";
}

TEST(ImageViewer, DoubleClickGoesToHundredPercentAndBack) {
    ViewerFixture v;
    v.iw = v.ih = 2000;
    v.view = {0.5f, 1000.0f, 1000.0f};
    v.settle();
    v.point(300.0f, 200.0f);
    v.frame();
    // The pointed pixel is 1000 + 60 / 0.5 = 1120. At zoom 1 it lies 60 px right of the middle, so
    // the centre must become 1060.
    const float px = v.view.center_x + (300.0f - 240.0f) / 0.5f;
    v.double_click();
    EXPECT_FLOAT_EQ(v.view.zoom, 1.0f);
    EXPECT_NEAR(v.view.center_x + (300.0f - 240.0f), px, 1e-3f) << "about the pointer";
    v.settle();
    // From 100 percent a double click returns to fit, stored as zoom 0 with the centre back in the
    // middle of the image.
    v.double_click();
    EXPECT_FLOAT_EQ(v.view.zoom, 0.0f);
    EXPECT_FLOAT_EQ(v.view.center_x, 1000.0f);
}

TEST(ImageViewer, AxisThatFitsStaysCentred) {
    ViewerFixture v;
    v.iw = 100;
    v.ih = 1000;
    // Both coordinates start out of range. At zoom 1 the viewport shows 360 of the 1000 rows, so
    // center_y may run from 180 to 820, while the narrow axis has no room to pan. One frame
    // corrects the caller's view.
    v.view = {1.0f, 5.0f, 900.0f};
    v.frame();
    EXPECT_FLOAT_EQ(v.view.center_x, 50.0f) << "100 px wide in a 480 px viewport";
    EXPECT_FLOAT_EQ(v.view.center_y, 820.0f) << "clamped to 1000 - 180";
    v.view = {1.0f, 5.0f, 2.0f};
    v.frame();
    EXPECT_FLOAT_EQ(v.view.center_y, 180.0f);
}

TEST(ImageViewer, KeysActOnlyWithFocus) {
    ViewerFixture v;
    v.iw = v.ih = 1000;
    v.view = {1.0f, 500.0f, 500.0f};
    v.settle();
    // Both keys would change the view if they were taken, so an unchanged zoom and centre show
    // that both were ignored.
    v.ui.key(KIV_KEY_EQUAL);
    v.ui.key(KIV_KEY_RIGHT);
    v.frame();
    EXPECT_FLOAT_EQ(v.view.zoom, 1.0f) << "no focus, no keys";
    EXPECT_FLOAT_EQ(v.view.center_x, 500.0f);
    // Tab moves the focus to the viewer; the frames let it arrive before the first case sends its
    // key.
    v.ui.key(KIV_KEY_TAB);
    v.frame();
    v.frame();
    struct Case {
        int32_t keys[2];
        float zoom, cx, cy;
    };
    // The rows run in order on one view, each starting where the last ended. Keys zoom by 1.5 and
    // an arrow pans 48 screen px, which is 48 / 1.5 = 32 image px at zoom 1.5. With "0" and Left
    // in one frame the arrow wins: the zoom stays 1 and the centre goes from 532 to 484. "1" wins
    // over "0" as well.
    const Case cases[] = {
        {{KIV_KEY_EQUAL, 0}, 1.5f, 500.0f, 500.0f},
        {{KIV_KEY_RIGHT, 0}, 1.5f, 532.0f, 500.0f},
        {{KIV_KEY_UP, 0}, 1.5f, 532.0f, 468.0f},
        {{KIV_KEY_MINUS, 0}, 1.0f, 532.0f, 468.0f},
        {{KIV_KEY_0, KIV_KEY_LEFT}, 1.0f, 484.0f, 468.0f},
        {{KIV_KEY_DOWN, 0}, 1.0f, 484.0f, 516.0f},
        {{KIV_KEY_0, 0}, 0.0f, 500.0f, 500.0f},
        {{KIV_KEY_1, KIV_KEY_0}, 1.0f, 500.0f, 500.0f},
    };
    for (const Case& c : cases) {
        for (int32_t k : c.keys)
            if (k) v.ui.key(k);
        v.frame();
        EXPECT_NEAR(v.view.zoom, c.zoom, 1e-5f) << c.keys[0];
        EXPECT_NEAR(v.view.center_x, c.cx, 1e-3f) << c.keys[0];
        EXPECT_NEAR(v.view.center_y, c.cy, 1e-3f) << c.keys[0];
    }
}

TEST(ImageViewer, NullOrBrokenViewDrawsFit) {
    ViewerFixture v;
    v.view_arg = nullptr;
    for (int i = 0; i < 5; i++) {
        v.frame();
        EXPECT_EQ(v.changed, 0);
    }
    EXPECT_NEAR(v.image().w, 360.0f, 0.01f);
    // Zooming with no view to write to must be harmless; there is no state to compare afterwards.
    v.click_button("Zoom in");
    v.view_arg = &v.view;
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (float b : bad) {
        v.view = {b, 10.0f, 10.0f};
        v.frame();
        EXPECT_FLOAT_EQ(v.view.zoom, 0.0f);
        EXPECT_FLOAT_EQ(v.view.center_x, 50.0f);
        // A centre that is not finite discards the zoom too: the valid 2 is replaced by fit
        // instead of being kept with a repaired centre.
        v.view = {2.0f, b, 10.0f};
        v.frame();
        EXPECT_FLOAT_EQ(v.view.zoom, 0.0f);
        EXPECT_TRUE(isfinite(v.image().x) && isfinite(v.image().w));
    }
}

TEST(ImageViewer, DragPansTheCentre) {
    ViewerFixture v;
    v.iw = v.ih = 1000;
    v.view = {2.0f, 500.0f, 500.0f};
    v.settle();
    v.point(200.0f, 200.0f);
    v.frame();
    v.ui.press();
    v.frame();
    v.point(140.0f, 160.0f);
    v.frame();
    // The pointer went 60 px left and 40 px up. At zoom 2 that is 30 and 20 image px, and the
    // centre moves against the drag, to 530 and 520.
    EXPECT_FLOAT_EQ(v.view.center_x, 530.0f);
    EXPECT_FLOAT_EQ(v.view.center_y, 520.0f);
    v.ui.release();
    v.frame();
    EXPECT_FLOAT_EQ(v.view.center_x, 530.0f);
}

TEST(ImageViewer, CheckerboardUnderTheImage) {
    for (int dark = 0; dark < 2; dark++) {
        ViewerFixture v;
        kiv_theme_init(v.ui.ctx(), dark, 0);
        v.o.checkerboard = 1;
        v.o.no_toolbar = 1;
        v.iw = 45;
        v.ih = 25;
        // The centre given is the image's corner, but both axes fit in the viewport, so the image
        // is drawn in the middle and x0, y0 follow from half its size.
        v.view = {1.0f, 0.0f, 0.0f};
        v.settle();
        const auto quads = kivtest::drawn_quads(v.dd);
        const kiv_color base = dark ? 0xFF322E2Eu : 0xFFEEECECu;
        const kiv_color square = dark ? 0xFF3E3A3Au : 0xFFFBFAFAu;
        const kiv_rect r = v.rect();
        const float x0 = r.x + 240.0f - 22.5f, y0 = r.y + 180.0f - 12.5f;
        ASSERT_NE(kivtest::box_at(quads, x0, y0, 45.0f, 25.0f, 0.01f), nullptr);
        EXPECT_EQ(kivtest::box_at(quads, x0, y0, 45.0f, 25.0f, 0.01f)->color, base);
        const auto squares = kivtest::boxes_with_color(quads, square);
        // Rows of 10, 10, 5 px; row k starts at column (k mod 2) x 10, steps by 20, and
        // the last column is cut at 45.
        struct Cell {
            float x, y, w, h;
        };
        const Cell cells[] = {{0, 0, 10, 10},  {20, 0, 10, 10},  {40, 0, 5, 10}, {10, 10, 10, 10},
                              {30, 10, 10, 10}, {0, 20, 10, 5},  {20, 20, 10, 5}, {40, 20, 5, 5}};
        // Three squares in the first row, two in the second and three in the last make 8. The
        // exact count also catches extra squares, which the lookups below would not notice.
        ASSERT_EQ(squares.size(), std::size(cells));
        for (const Cell& c : cells)
            EXPECT_NE(kivtest::box_at(squares, x0 + c.x, y0 + c.y, c.w, c.h, 0.01f), nullptr) << c.x << "," << c.y;
    }
}

TEST(DrawImageClipped, CutsTheUvAndRoundsOnlyTheClipsCorners) {
    struct Case {
        // Both are x, y, width, height. The second case runs from -50 to 150 and so covers the
        // clip from 0 to 100 on both axes.
        float d[4], clip[4];
        bool drawn;
        float radii[4]; // top-left, top-right, bottom-right, bottom-left
    };
    const Case cases[] = {
        // inside the clip: no corner of the clip
        {{20, 20, 40, 40}, {0, 0, 100, 100}, true, {0, 0, 0, 0}},
        // over the whole clip: every corner
        {{-50, -50, 200, 200}, {0, 0, 100, 100}, true, {8, 8, 8, 8}},
        // past the left and top only
        {{-20, -10, 60, 50}, {0, 0, 100, 100}, true, {8, 0, 0, 0}},
        // past the right and bottom, within half a pixel of the clip's edges
        {{50.3f, 60, 49.9f, 40.2f}, {0, 0, 100, 100}, true, {0, 0, 8, 0}},
        // beside the clip, touching it, and with no area
        {{120, 0, 40, 40}, {0, 0, 100, 100}, false, {}},
        {{100, 0, 40, 40}, {0, 0, 100, 100}, false, {}},
        {{10, 10, 0, 40}, {0, 0, 100, 100}, false, {}},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx_set_display(ui.ctx(), 300, 300, 1.0f);
        const kiv_draw_data* dd = ui.frame([&] {
            kiv_draw_image_clipped(ui.ctx(), kTexture, c.d[0], c.d[1], c.d[2], c.d[3], c.clip[0], c.clip[1],
                                   c.clip[2], c.clip[3], 8.0f, 0xFFFFFFFFu);
        });
        std::vector<kivtest::DrawnQuad> images;
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == KIV_VERTEX_MODE_IMAGE) images.push_back(q);
        // An image outside the clip must add no quad at all, not an empty one.
        ASSERT_EQ(images.size(), c.drawn ? 1u : 0u) << c.d[0];
        if (!c.drawn) continue;
        const kivtest::DrawnQuad& q = images[0];
        for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(q.radii[k], c.radii[k]) << c.d[0] << " corner " << k;
        // Every vertex samples the texture where it lies in the destination.
        for (int k = 0; k < 4; k++) {
            // The expected uv comes from the vertex's own position, so it holds wherever the cut
            // falls. With x = -50 and width 200, a vertex at the clip's left edge, 0, samples u =
            // 50 / 200 = 0.25.
            const kiv_vertex& vx = dd->vertices[q.first_vertex + k];
            EXPECT_NEAR(vx.uv[0], (vx.pos[0] - c.d[0]) / c.d[2], 1e-4f) << c.d[0];
            EXPECT_NEAR(vx.uv[1], (vx.pos[1] - c.d[1]) / c.d[3], 1e-4f) << c.d[0];
        }
        EXPECT_GE(q.x, c.clip[0] - 0.01f);
        EXPECT_LE(q.x + q.w, c.clip[0] + c.clip[2] + 0.01f);
    }
}

} // namespace
