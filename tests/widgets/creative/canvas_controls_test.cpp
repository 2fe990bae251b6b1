// Canvas controls: the bar's geometry and side, stepping in and out with the disabled
// ends, the readout's reset, Fit framing the content and its glide, toggles, the host's
// zoom winning over a glide, broken views and steps, and what is restored afterwards.
#include "support/ui.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

using kivtest::Ui;

// Drives the canvas controls through frames of an 800 x 600 test context and checks the bar's
// layout, the view it edits and the bits it returns. ControlsFixture builds a 600 x 400 canvas
// box, marks it as the last item and calls the controls, which attach to it. Tests set the view or
// options, settle, click a part by name and settle again, because zoom and pan glide over several
// frames. The view is shared: the controls and the test, acting as the host, both write it between
// frames. In the returned bits, 1 means the view is being changed, 2 that Fit was pressed and 4
// that a toggle was.
struct ControlsFixture {
    Ui ui;
    kiv_canvas_view view{0.0f, 0.0f, 1.0f};
    // Points at view unless a test sets it to null to try the call without one.
    kiv_canvas_view* view_arg = &view;
    kiv_canvas_controls_options o{};
    uint8_t rtl = 0;
    uint32_t bits = 0, last_id = 0;
    int32_t canvas_index = -1, last_index = -1;

    ControlsFixture() { kiv_ctx_set_display(ui.ctx(), 800, 600, 1.0f); }
    void call() {
        kiv_ctx* ctx = ui.ctx();
        const uint32_t cid = kiv_id_hash(ctx, "canvas");
        canvas_index = kiv_kit_box(ctx, cid, {.width = kiv_fixed(600.0f), .height = kiv_fixed(400.0f)});
        // The direction is set on the canvas item, before the controls run, since the bar takes
        // its side from the canvas.
        if (rtl) kiv_item_at(ctx, canvas_index)->text_direction = KIV_DIRECTION_RTL;
        // The controls work on the last item, so the canvas has to be made last before they are
        // called; with no item before them they return 0.
        kiv_kit_set_last(ctx, cid, canvas_index);
        bits = kiv_canvas_controls(ctx, "controls", view_arg, &o);
        last_index = kiv_kit_last_index(ctx);
        last_id = kiv_last_item_id(ctx);
    }
    uint32_t frame() {
        ui.frame([&] { call(); });
        return bits;
    }
    // Ninety frames are enough for a glide to come to rest on its target.
    void settle() {
        for (int i = 0; i < 90; i++) frame();
    }
    uint32_t id_of(const char* name) {
        // The bar's parts are hashed inside its own scope, so the same scope is pushed here to get
        // equal ids. The pop must follow, or later ids would be hashed in the wrong scope.
        kiv_id_push(ui.ctx(), "controls");
        const uint32_t id = kiv_id_hash(ui.ctx(), name);
        kiv_id_pop(ui.ctx());
        return id;
    }
    // Clicks a part of the bar; the bits of the frame the click lands in.
    uint32_t click(const char* name) {
        // The centre comes from the layout of an earlier frame, so a frame must have run before a
        // click.
        const kiv_vec2 c = kivtest::centre_of(ui.ctx(), id_of(name));
        ui.click_point(c.x, c.y, [&] { call(); });
        return bits;
    }
    const kiv_item* item(const char* name) { return kivtest::item_with_id(ui.ctx(), id_of(name)); }
    kiv_rect bar() { return kiv_state_rect(ui.ctx(), kiv_id_hash(ui.ctx(), "controls")); }
    kiv_rect canvas() { return kiv_state_rect(ui.ctx(), kiv_id_hash(ui.ctx(), "canvas")); }
    // The content point at the canvas centre.
    kiv_vec2 centre_point() const { return kiv_vec2{(300.0f - view.pan_x) / view.zoom, (200.0f - view.pan_y) / view.zoom}; }
};

TEST(CanvasControls, BarGeometry) {
    kiv_canvas_toggle toggles[2] = {{nullptr, "Grid", nullptr}, {nullptr, "Snap", nullptr}};
    struct Case {
        const char* what;
        int32_t toggles;
        uint8_t no_fit, start_side, rtl;
        float length_g, length_px; // length = length_g x g + length_px
        bool end_side;
    };
    // The pixels add up as 7 for the separator, 22 for the readout, 2 for each gap and 10 for the
    // padding. With Fit alone there are five parts: three buttons of g, the readout and the
    // separator, with four gaps making 8. Without Fit or toggles, three parts leave two gaps, 4,
    // and no separator.
    const Case cases[] = {
        {"fit", 0, 0, 0, 0, 3, 7 + 22 + 8 + 10, true},
        {"fit and two toggles", 2, 0, 0, 0, 5, 7 + 22 + 12 + 10, true},
        {"no fit, one toggle", 1, 1, 0, 0, 3, 7 + 22 + 8 + 10, true},
        {"no fit, no toggles", 0, 1, 0, 0, 2, 22 + 4 + 10, true},
        {"start side", 0, 0, 1, 0, 3, 7 + 22 + 8 + 10, false},
        {"right to left", 0, 0, 0, 1, 3, 7 + 22 + 8 + 10, false},
        {"start side, right to left", 0, 0, 1, 1, 3, 7 + 22 + 8 + 10, true},
    };
    for (const Case& c : cases) {
        ControlsFixture f;
        f.o.toggles = toggles;
        f.o.toggle_count = c.toggles;
        f.o.no_fit = c.no_fit;
        f.o.start_side = c.start_side;
        f.rtl = c.rtl;
        f.frame();
        f.frame();
        f.frame();
        const float g = kiv_kit_metrics(f.ui.ctx()).control_md;
        const float thickness = g + 10.0f, length = c.length_g * g + c.length_px;
        const kiv_rect bar = f.bar(), canvas = f.canvas();
        EXPECT_FLOAT_EQ(bar.w, thickness) << c.what;
        EXPECT_FLOAT_EQ(bar.h, length) << c.what;
        // The bar is centred along the canvas height and rounded to a whole pixel.
        EXPECT_FLOAT_EQ(bar.y - canvas.y, roundf((400.0f - length) * 0.5f)) << c.what;
        // The gap to the canvas edge is 12 px on either side. Start side and right to left each
        // swap the side, so both together bring the bar back to the right.
        EXPECT_FLOAT_EQ(bar.x - canvas.x, c.end_side ? 600.0f - 12.0f - thickness : 12.0f) << c.what;
        // The separator shows with Fit or toggles: the bar holds the buttons, the readout
        // and, when shown, the separator's item.
        const kiv_item* b = kivtest::item_with_id(f.ui.ctx(), kiv_id_hash(f.ui.ctx(), "controls"));
        ASSERT_NE(b, nullptr);
        // Three parts are in every bar: the two zoom buttons and the readout. Fit alone gives 3 +
        // 1 + 0 + 1 = 5.
        const int parts = 3 + (c.no_fit ? 0 : 1) + c.toggles + (c.no_fit && c.toggles == 0 ? 0 : 1);
        EXPECT_EQ(b->child_count, parts) << c.what;
        EXPECT_EQ(f.last_index, f.canvas_index) << "the canvas stays the last item";
        // The last id names the bar although the last index still points at the canvas.
        EXPECT_EQ(f.last_id, kiv_id_hash(f.ui.ctx(), "controls"));
    }
}

TEST(CanvasControls, StepsGlideAboutTheCentre) {
    ControlsFixture f;
    f.view = {100.0f, 40.0f, 1.1f};
    f.settle();
    // With pan 100, 40 and zoom 1.1 the centre shows content point (200 / 1.1, 160 / 1.1), about
    // (181.8, 145.5). Zooming has to move the pan as well to keep that point in place.
    const kiv_vec2 held = f.centre_point();
    EXPECT_EQ(f.click("Zoom in"), 1u);
    EXPECT_GT(f.view.zoom, 1.1f);
    EXPECT_LT(f.view.zoom, 1.25f) << "it glides";
    f.settle();
    EXPECT_FLOAT_EQ(f.view.zoom, 1.25f);
    EXPECT_NEAR(f.centre_point().x, held.x, 1e-3f);
    EXPECT_NEAR(f.centre_point().y, held.y, 1e-3f);
    EXPECT_EQ(f.click("Zoom out"), 1u);
    f.settle();
    EXPECT_FLOAT_EQ(f.view.zoom, 1.0f);
}

TEST(CanvasControls, StepsAndDisabledEnds) {
    struct Case {
        float zoom;
        const char* button;
        float want;
    };
    // A zoom between steps goes to the nearest step in the button's direction. 9 is first held to
    // the maximum of 4, so its next step down is 3 and not 4; -2 can't be a zoom and is read as 1,
    // which gives 1.25.
    const Case cases[] = {
        {1.1f, "Zoom in", 1.25f}, {1.1f, "Zoom out", 1.0f}, {4.0f, "Zoom in", 4.0f},  {3.5f, "Zoom in", 4.0f},
        {0.25f, "Zoom out", 0.25f}, {0.3f, "Zoom out", 0.25f}, {9.0f, "Zoom out", 3.0f}, {-2.0f, "Zoom in", 1.25f},
    };
    for (const Case& c : cases) {
        ControlsFixture f;
        f.view.zoom = c.zoom;
        f.settle();
        f.click(c.button);
        f.settle();
        EXPECT_FLOAT_EQ(f.view.zoom, c.want) << c.zoom << " " << c.button;
    }
    ControlsFixture f;
    f.view.zoom = 4.0f;
    f.settle();
    // The disabled state is seen through the button's lowered opacity.
    EXPECT_LT(f.item("Zoom in")->opacity, 1.0f) << "disabled at the maximum";
    EXPECT_FLOAT_EQ(f.item("Zoom out")->opacity, 1.0f);
}

TEST(CanvasControls, ReadoutResetsToHundred) {
    ControlsFixture f;
    f.view = {-200.0f, -100.0f, 2.5f};
    f.settle();
    // The readout's text is the first child of its button.
    EXPECT_EQ(kivtest::text_of(kivtest::children(f.ui.ctx(), f.item("#zoom"))[0]), "250%");
    // The centre shows (500 / 2.5, 300 / 2.5) = (200, 120), so at zoom 1 the pan has to end at
    // (100, 80).
    const kiv_vec2 held = f.centre_point();
    EXPECT_EQ(f.click("#zoom"), 1u);
    f.settle();
    EXPECT_FLOAT_EQ(f.view.zoom, 1.0f);
    EXPECT_NEAR(f.centre_point().x, held.x, 1e-3f);
    EXPECT_NEAR(f.centre_point().y, held.y, 1e-3f);
    EXPECT_EQ(kivtest::text_of(kivtest::children(f.ui.ctx(), f.item("#zoom"))[0]), "100%");
}

TEST(CanvasControls, FitFramesTheContent) {
    ControlsFixture f;
    f.o.content_w = 500.0f;
    f.o.content_h = 500.0f;
    f.settle();
    // Both bits are set, 1 for the view that starts to move and 2 for the press itself.
    EXPECT_EQ(f.click("Fit"), 3u);
    f.settle();
    EXPECT_NEAR(f.view.zoom, 0.72f, 1e-5f) << "0.9 x 400 / 500";
    // The content's middle, 250, is brought to the canvas centre: pan x is 300 - 180 = 120 and pan
    // y 200 - 180 = 20.
    EXPECT_NEAR(f.view.pan_x, 300.0f - 250.0f * 0.72f, 1e-3f);
    EXPECT_NEAR(f.view.pan_y, 200.0f - 250.0f * 0.72f, 1e-3f);
    // Framed already, the zoom target stays but the pan glides back: bit 1 all the same.
    f.view.pan_x += 50.0f;
    f.settle();
    EXPECT_EQ(f.click("Fit"), 3u);
    f.settle();
    EXPECT_NEAR(f.view.pan_x, 300.0f - 250.0f * 0.72f, 1e-3f);
}

TEST(CanvasControls, FitWithoutContentOnlyReports) {
    const float bad[] = {0.0f, -5.0f, NAN};
    for (float w : bad) {
        ControlsFixture f;
        f.view = {10.0f, 20.0f, 2.0f};
        f.o.content_w = w;
        // The height is usable, so the width alone is what stops the framing.
        f.o.content_h = 100.0f;
        f.settle();
        // Only the press is reported, without bit 1, and the view stays as the host set it.
        EXPECT_EQ(f.click("Fit"), 2u) << w;
        f.settle();
        EXPECT_FLOAT_EQ(f.view.zoom, 2.0f);
        EXPECT_FLOAT_EQ(f.view.pan_x, 10.0f);
    }
}

TEST(CanvasControls, TogglesFlipAndReport) {
    uint8_t grid = 0;
    kiv_canvas_toggle toggles[2] = {{nullptr, "Grid", &grid}, {"\xee\x80\x80", "Snap", nullptr}};
    ControlsFixture f;
    f.o.toggles = toggles;
    f.o.toggle_count = 2;
    f.settle();
    // The toggles' buttons sit in scopes of their index; find them by tooltip order.
    const kiv_item* b = kivtest::item_with_id(f.ui.ctx(), kiv_id_hash(f.ui.ctx(), "controls"));
    const auto parts = kivtest::children(f.ui.ctx(), b);
    // Two zoom buttons, the readout, Fit, the separator and two toggles; the toggles come last, at
    // 5 and 6.
    ASSERT_EQ(parts.size(), 7u);
    for (int i = 0; i < 2; i++) {
        const kiv_item* t = parts[5 + i];
        f.ui.click_point(t->x + t->w * 0.5f, t->y + t->h * 0.5f, [&] { f.call(); });
        // A toggle with a null value pointer has nothing to flip but still reports its press.
        EXPECT_EQ(f.bits, 4u) << i;
    }
    EXPECT_EQ(grid, 1);
}

TEST(CanvasControls, HostZoomWinsOverAGlide) {
    ControlsFixture f;
    f.settle();
    f.click("Zoom in");
    // The glide must still be under way here, or the host's write below would not interrupt
    // anything.
    EXPECT_LT(f.view.zoom, 1.25f);
    f.view.zoom = 3.0f;
    f.view.pan_x = 7.0f;
    // A change made by the host is not reported back to it as one of the controls' own.
    EXPECT_EQ(f.frame(), 0u);
    f.settle();
    EXPECT_FLOAT_EQ(f.view.zoom, 3.0f);
    EXPECT_FLOAT_EQ(f.view.pan_x, 7.0f);
    f.click("Zoom in");
    f.settle();
    EXPECT_FLOAT_EQ(f.view.zoom, 4.0f) << "3 is the new target, its next step 4";
}

TEST(CanvasControls, BrokenInputs) {
    {
        ControlsFixture f;
        f.view_arg = nullptr;
        EXPECT_EQ(f.frame(), 0u);
        EXPECT_EQ(kivtest::item_with_id(f.ui.ctx(), kiv_id_hash(f.ui.ctx(), "controls")), nullptr);
    }
    {
        Ui ui;
        kiv_canvas_view view{0, 0, 1};
        // Starts at 1 so that the 0 checked below has to come from the call.
        uint32_t bits = 1;
        ui.frame([&] { bits = kiv_canvas_controls(ui.ctx(), "controls", &view, nullptr); });
        EXPECT_EQ(bits, 0u) << "no item before it";
    }
    // Steps that do not ascend, or are not finite, give way to the built-in ones.
    const float descending[] = {2.0f, 1.0f}, nan_step[] = {0.5f, NAN, 2.0f}, good[] = {0.5f, 2.0f};
    struct Case {
        const float* steps;
        int32_t count;
        float want; // after one "Zoom in" from 1
    };
    // One bad entry drops the whole list, even with usable steps around it. The good list goes
    // from 1 straight to 2, and the same list with a count of 0 falls back to 1.25.
    const Case cases[] = {{descending, 2, 1.25f}, {nan_step, 3, 1.25f}, {good, 2, 2.0f}, {good, 0, 1.25f}};
    for (const Case& c : cases) {
        ControlsFixture f;
        f.o.steps = c.steps;
        f.o.step_count = c.count;
        f.settle();
        f.click("Zoom in");
        f.settle();
        EXPECT_FLOAT_EQ(f.view.zoom, c.want) << c.count;
    }
    // A view holding no numbers reads as zoom 1 and pan 0; nothing not finite comes back.
    ControlsFixture f;
    f.view = {NAN, INFINITY, NAN};
    f.settle();
    f.click("Zoom in");
    f.settle();
    // The step up is taken from the repaired zoom of 1, so it ends at 1.25.
    EXPECT_FLOAT_EQ(f.view.zoom, 1.25f);
    EXPECT_TRUE(isfinite(f.view.pan_x) && isfinite(f.view.pan_y));
}

} // namespace
