// The canvas widget: its immediate result, the host's drawing with its data, clip and
// disabled depth.
#include "support/ui.h"
#include "widgets/canvas/kiv_canvas.h"

#include <vector>

using kivtest::Ui;

namespace {

// Holds what the latest record call left behind. calls adds up across frames, so a test that
// counts one frame assigns a fresh Seen first.
struct Seen {
    int calls = 0;
    void* user = nullptr;
    kiv_rect rect{};
    bool disabled = false;
};
// SetUp points this at the fixture's seen and TearDown clears it. record dereferences it without a
// check, so record may run only between the two.
Seen* g_seen = nullptr;

void record(kiv_ctx* ctx, const kiv_rect* rect, void* user) {
    g_seen->calls++;
    g_seen->user = user;
    // Copied by value, so a test can read the rectangle after the frame has ended.
    g_seen->rect = *rect;
    g_seen->disabled = kiv_is_disabled(ctx) != 0;
}

// Fills far beyond the canvas in a colour of its own.
constexpr kiv_color kPaint = 0xFF11AA33u;
void paint_everywhere(kiv_ctx* ctx, const kiv_rect*, void*) {
    // Spans -500 to 1500 on both axes, which covers the whole 400 by 300 display; only a clip can
    // confine it to the canvas.
    kiv_draw_rect(ctx, kiv_rect{-500, -500, 2000, 2000}, nullptr, kPaint);
}

class Canvas : public ::testing::Test {
protected:
    Ui ui;
    // Initialised from ui, so ui has to stay declared above it.
    kiv_ctx* ctx = ui.ctx();
    Seen seen;
    const kiv_size_spec w = {KIV_SIZE_FIXED, 120}, h = {KIV_SIZE_FIXED, 80};

    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 300, 1);
        g_seen = &seen;
    }
    void TearDown() override { g_seen = nullptr; }
    // A canvas below a 30-px spacer, so its rectangle does not start at the origin.
    kiv_canvas_result frame(kiv_canvas_draw_fn draw = record, const void* user = nullptr, uint64_t size = 0,
                            const kiv_canvas_options* o = nullptr) {
        // Filled inside the frame callback, so it keeps what kiv_canvas returned while the frame
        // was being built, whereas seen is filled by the drawing function.
        kiv_canvas_result out{};
        ui.frame([&] {
            kiv_item_spacer(ctx, 30);
            out = kiv_canvas(ctx, "pad", w, h, draw, user, size, o);
        });
        return out;
    }
};

TEST_F(Canvas, ReportsLastFramesRectangleAndThePointerAtOnce) {
    ui.move(50, 60);
    // No earlier frame has placed the canvas, so its rectangle is still zero and the pointer comes
    // back unshifted as 50, 60.
    kiv_canvas_result r = frame();
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.w, 0.0f);
    EXPECT_EQ(r.pointer_x, 50.0f);
    EXPECT_EQ(r.pointer_y, 60.0f);
    EXPECT_EQ(seen.calls, 1);
    r = frame();
    EXPECT_EQ(r.w, 120.0f);
    EXPECT_EQ(r.h, 80.0f);
    EXPECT_EQ(r.y, 30.0f);
    EXPECT_EQ(r.pointer_x, 50.0f - r.x);
    // The pointer is now relative to the canvas: 60 minus the 30 px spacer gives 30.
    EXPECT_EQ(r.pointer_y, 30.0f);
    EXPECT_EQ(seen.rect.w, 120.0f);
    EXPECT_TRUE(frame().hovered);
    ui.press();
    EXPECT_TRUE(frame().held);
    ui.release();
    EXPECT_TRUE(frame().clicked);
    // A click lasts one frame; the next frame without new input must not repeat it.
    EXPECT_FALSE(frame().clicked);
    // The canvas is the last widget, for a tooltip that follows it.
    EXPECT_EQ((uint32_t)kiv_item_at(ctx, kiv_kit_last_index(ctx))->id, kiv_id_hash(ctx, "pad"));
}

TEST_F(Canvas, UserDataIsCopiedForTheDrawingOrPassedAsItIs) {
    struct Stroke {
        float x, y;
        int32_t n;
    };
    Stroke local = {1.5f, 2.5f, 7};
    Stroke outside = {0, 0, 0};
    struct Case {
        const char* name;
        const void* user;
        uint64_t size;
        bool copied;
        // Compared only when copied is false; the copied case checks address and bytes instead.
        const void* want;
    } cases[] = {
        {"copied", &local, sizeof local, true, nullptr},
        {"as it is", &outside, 0, false, &outside},
        {"null, size 0", nullptr, 0, false, nullptr},
        {"null with a size", nullptr, sizeof local, false, nullptr},
    };
    for (const Case& c : cases) {
        seen = Seen{};
        frame(record, c.user, c.size);
        ASSERT_EQ(seen.calls, 1) << c.name;
        if (c.copied) {
            ASSERT_NE(seen.user, nullptr);
            // Equal bytes alone would not prove a copy, because local is still alive; the address
            // must differ too.
            EXPECT_NE(seen.user, c.user) << c.name;
            EXPECT_EQ(memcmp(seen.user, &local, sizeof local), 0) << c.name;
        } else {
            EXPECT_EQ(seen.user, c.want) << c.name;
        }
    }
    // Without a function nothing runs.
    seen = Seen{};
    frame(nullptr, &local, sizeof local);
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(Canvas, DrawingIsClippedToTheCanvas) {
    frame(paint_everywhere);
    // Calls ui.frame directly because the frame helper returns the canvas result and drops the
    // draw data.
    const kiv_draw_data* dd = ui.frame([&] {
        kiv_item_spacer(ctx, 30);
        kiv_canvas(ctx, "pad", w, h, paint_everywhere, nullptr, 0, nullptr);
    });
    const auto quads = kivtest::boxes_with_color(kivtest::drawn_quads(dd), kPaint);
    // Must stop the test on failure, since quads[0] is read below.
    ASSERT_EQ(quads.size(), 1u);
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "pad"));
    const float* clip = dd->commands[quads[0].command].clip;
    EXPECT_EQ(clip[0], r.x);
    EXPECT_EQ(clip[1], r.y);
    // The clip is stored as x, y, width, height, not as two corners.
    EXPECT_EQ(clip[2], r.w);
    EXPECT_EQ(clip[3], r.h);
}

TEST_F(Canvas, ADisabledRegionReachesTheDrawing) {
    ui.frame([&] {
        kiv_disabled_push(ctx, 1);
        kiv_canvas_simple(ctx, "pad", w, h, record, nullptr, 0);
        kiv_disabled_pop(ctx);
    });
    EXPECT_TRUE(seen.disabled);
    frame();
    // seen is not reset in between, so false here also shows that record ran again and overwrote
    // the earlier true.
    EXPECT_FALSE(seen.disabled);
}

TEST_F(Canvas, OnlyAFocusableCanvasTakesTheFocus) {
    kiv_canvas_options o{};
    o.focusable = 1;
    o.component_input = 1;
    frame(record, nullptr, 0, &o);
    frame(record, nullptr, 0, &o);
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "pad"));
    // Five pixels in from the corner puts the pointer inside the canvas; press and release then
    // each get a frame of their own.
    ui.move(r.x + 5, r.y + 5);
    ui.press();
    frame(record, nullptr, 0, &o);
    ui.release();
    frame(record, nullptr, 0, &o);
    EXPECT_EQ(kiv_focus_id(ctx), kiv_id_hash(ctx, "pad"));
    // A plain canvas never takes the focus.
    ui.frame([&] { kiv_canvas_simple(ctx, "plain", w, h, record, nullptr, 0); });
    ui.frame([&] { kiv_canvas_simple(ctx, "plain", w, h, record, nullptr, 0); });
    const kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "plain"));
    ui.move(c.x, c.y);
    ui.press();
    ui.frame([&] { kiv_canvas_simple(ctx, "plain", w, h, record, nullptr, 0); });
    ui.release();
    ui.frame([&] { kiv_canvas_simple(ctx, "plain", w, h, record, nullptr, 0); });
    // Checks only that the plain canvas lacks the focus, not where the focus is.
    EXPECT_NE(kiv_focus_id(ctx), kiv_id_hash(ctx, "plain"));
}

} // namespace
