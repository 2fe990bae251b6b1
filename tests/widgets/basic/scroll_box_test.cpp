/*
 * Drives scroll boxes through whole frames and checks the offsets, bars, fades and child positions
 * that come out. Fixtures build the box between the harness's begin and end, feed wheel, pointer
 * or key input between frames, and read back copied items, draw vertices or the retained scroll
 * state. That state is kept in the context under the box's id, so an offset or target set in one
 * frame carries on into later ones. Tests therefore run a few frames before the first input, so
 * that sizes are recorded, and then enough frames for the glide to end when they expect an exact
 * offset.
 */
#include "core/upcalls_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

using kivtest::Harness;

namespace {

constexpr float kViewW = 200, kViewH = 100;
// XORed with a box's id, this gives the id under which the box's bar strip appears in ctx->hot_id.
constexpr uint32_t kBarSalt = 0x5c5c5c5cu;

kiv_size_spec fixed(float v) { return kiv_size_spec{KIV_SIZE_FIXED, v}; }

// A 200 x 100 scroll box at the window's top-left holding one block of the given
// size; the layout records the sizes the box scrolls over.
class ScrollBox : public ::testing::Test {
protected:
    Harness h;
    // Initialised from h, so h has to stay declared above it.
    kiv_ctx* ctx = h.ctx();
    uint32_t id = 0;
    float content_w = kViewW, content_h = kViewH;
    int horizontal = 0;
    int32_t direction = KIV_DIRECTION_INHERIT;
    kiv_item shown{};   // the box item of the last frame
    kiv_item content{}; // its child

    // The id is the hash of "list" and frame() passes it to the box, so kiv_scroll_to calls that
    // name "list" reach the same scroll state.
    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 300, 1);
        h.begin();
        id = kiv_id_hash(ctx, "list");
        h.end();
    }

    // Builds one frame from the current fields, so a test changes content_h, horizontal or
    // direction between calls and sees the effect from the next call on. The returned draw data
    // belongs to this frame; tests read it before building another.
    const kiv_draw_data* frame(float dt = 1.0f / 60.0f) {
        h.begin(dt);
        kiv_box_options box{};
        box.width = fixed(kViewW);
        box.height = fixed(kViewH);
        box.direction = direction;
        int32_t i = kiv_scroll_box_begin(ctx, id, &box, horizontal);
        int32_t c = kiv_item_push_anon_sized(ctx, fixed(content_w), fixed(content_h));
        kiv_scroll_end(ctx);
        const kiv_draw_data* d = h.end();
        // Both items are copied after h.end(), when the layout has placed them, so tests can
        // compare positions without holding pointers into the context.
        shown = *kiv_item_at(ctx, i);
        content = *kiv_item_at(ctx, c);
        return d;
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    float offset_y() const { return shown.scroll_y; }
    float offset_x() const { return shown.scroll_x; }
    // Key 0 only sets the modifiers, and the default of 0 clears those of an earlier call. The
    // pointer goes to (50, 50), inside the 200 x 100 view, because the wheel acts on the box under
    // it. A negative delta moves towards the end of the content.
    void wheel(float dx, float dy, int32_t mods = 0) {
        kiv_input_key(ctx, 0, 1, mods);
        kiv_input_mouse_move(ctx, 50, 50);
        kiv_input_wheel(ctx, dx, dy);
    }
};

// The thumb: the mode-1 box of the bar's width drawn at the box's right edge.
struct Quad {
    // x and y are the top left corner, not the centre.
    float x, y, w, h;
};

// Finds thumbs by shape, since the draw data carries no ids: four vertices in a row form a quad,
// and one counts if it is 6 or 8 px wide with its centre between x 188 and 200. A 6 px quad
// centred on x 194 is returned with x 191. An empty result means that no bar was drawn.
std::vector<Quad> thumbs(const kiv_draw_data* d) {
    std::vector<Quad> out;
    // The i + 3 bound keeps the reads of all four corners inside the array.
    for (int32_t i = 0; i + 3 < d->vertex_count; i += 4) {
        const kiv_vertex& v = d->vertices[i];
        if (v.mode != (float)KIV_VERTEX_MODE_BOX) continue;
        float cx = 0, cy = 0;
        // The mean of the four corners is the centre, whichever corner comes first.
        for (int k = 0; k < 4; k++) {
            cx += d->vertices[i + k].pos[0] * 0.25f;
            cy += d->vertices[i + k].pos[1] * 0.25f;
        }
        float w = 2 * v.half[0], hh = 2 * v.half[1];
        if ((w == 6 || w == 8) && cx > kViewW - 12 && cx < kViewW) out.push_back(Quad{cx - w / 2, cy - hh / 2, w, hh});
    }
    return out;
}

// The content is exactly one notch taller than the view, so the target of 44 is also the largest
// offset. One frame after the wheel the view must be strictly between the two ends; after 60 more
// it must rest on 44 exactly.
TEST_F(ScrollBox, OneNotchMovesTheTarget44AndTheViewFollowsSmoothly) {
    content_h = kViewH + 44;
    frames(2);
    wheel(0, -1);
    frame();
    EXPECT_GT(offset_y(), 0.0f);
    EXPECT_LT(offset_y(), 44.0f);
    frames(60);
    EXPECT_EQ(offset_y(), 44.0f);
}

// The offset counts from the side where reading starts, so both directions run from 0 to 600 - 200
// = 400. Only the placement is mirrored: unscrolled, the content's left edge lies 400 px left of
// the box in right-to-left and level with it otherwise.
TEST_F(ScrollBox, RightToLeftSidewaysBoxScrollsToTheFarEndOfWiderContent) {
    for (int32_t dir : {KIV_DIRECTION_LTR, KIV_DIRECTION_RTL}) {
        direction = dir;
        content_w = 600;
        horizontal = 1;
        frames(2);
        // Mirrored, the content starts flush with the box's right edge.
        EXPECT_EQ(content.x, dir == KIV_DIRECTION_RTL ? shown.x + kViewW - 600 : shown.x) << dir;
        // Twenty notches ask for 880 px, more than the 400 there are, so the offset stops at the
        // far end.
        wheel(-20, 0);
        frames(80);
        EXPECT_EQ(offset_x(), 400.0f) << dir;
        // At the far end the other edge of the content is in view.
        EXPECT_EQ(content.x, dir == KIV_DIRECTION_RTL ? shown.x : shown.x + kViewW - 600) << dir;
        // The second direction reuses the same id and its state, so the box is scrolled back to 0
        // before the next pass.
        wheel(20, 0);
        frames(80);
    }
}

// dx and dy are in notches, the expected offsets in pixels.
struct NotchCase {
    const char* name;
    float content_w, content_h;
    int horizontal;
    float dx, dy;
    int32_t mods;
    float expect_x, expect_y;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const NotchCase& c, std::ostream* os) { *os << c.name; }

// ScrollBox already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScrollNotches : public ScrollBox, public ::testing::WithParamInterface<NotchCase> {};

TEST_P(ScrollNotches, MoveTheViewByWholeNotchesWithinTheContent) {
    const NotchCase& c = GetParam();
    content_w = c.content_w;
    content_h = c.content_h;
    horizontal = c.horizontal;
    frames(2);
    wheel(c.dx, c.dy, c.mods);
    frames(80);
    EXPECT_EQ(offset_x(), c.expect_x);
    EXPECT_EQ(offset_y(), c.expect_y);
}

// A notch is 44 px, so three make 132, unless the content ends sooner: 150 - 100 = 50. Shift turns
// the vertical wheel sideways only in a box that scrolls horizontally. In such a box with no
// sideways room the notch is lost rather than moved down, while a box without the flag ignores
// Shift and scrolls down by 44.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollNotches,
    testing::Values(NotchCase{"one_down", 200, 1000, 0, 0, -1, 0, 0, 44},
                    NotchCase{"three_down", 200, 1000, 0, 0, -3, 0, 0, 132},
                    NotchCase{"up_at_the_top", 200, 1000, 0, 0, 1, 0, 0, 0},
                    NotchCase{"clamped_at_the_end", 200, 150, 0, 0, -3, 0, 0, 50},
                    NotchCase{"content_fits", 200, 100, 0, 0, -1, 0, 0, 0},
                    NotchCase{"sideways_wheel", 1000, 1000, 1, -2, 0, 0, 88, 0},
                    NotchCase{"sideways_without_horizontal", 1000, 1000, 0, -2, 0, 0, 0, 0},
                    NotchCase{"shift_turns_sideways", 1000, 1000, 1, 0, -1, KIV_MOD_SHIFT, 44, 0},
                    NotchCase{"shift_without_sideways_room", 200, 1000, 1, 0, -1, KIV_MOD_SHIFT, 0, 0},
                    NotchCase{"shift_without_horizontal", 200, 1000, 0, 0, -1, KIV_MOD_SHIFT, 0, 44},
                    NotchCase{"both_axes", 1000, 1000, 1, -1, -2, 0, 44, 88}));

// The frame that receives the wheel must already show the full 2 x 44 = 88 px, with no frames in
// between.
TEST_F(ScrollBox, WithAnimationsOffTheViewJumpsInTheSameFrame) {
    content_h = 1000;
    frames(2);
    kiv_anim_set_off(ctx, 1);
    wheel(0, -2);
    frame();
    EXPECT_EQ(offset_y(), 88.0f);
}

// At a scale of 1.5 a device pixel is 2/3 of a unit, so offsets go in steps of 2/3 and offset x
// 1.5 is whole. The loop checks this in the middle of the glide too, not just at its end; the
// tolerance covers float rounding.
TEST_F(ScrollBox, OffsetsMoveInWholeDevicePixels) {
    kiv_ctx_set_display(ctx, 400, 300, 1.5f);
    content_h = 1000;
    frames(2);
    wheel(0, -1);
    for (int i = 0; i < 10; i++) {
        frame();
        float device = offset_y() * 1.5f;
        EXPECT_NEAR(device, roundf(device), 1e-3f);
    }
}

// The bar is hidden until the wheel moves, then the context asks to be woken when the bar is due
// to fade. Without that request a host that sleeps between inputs would leave the bar on screen.
TEST_F(ScrollBox, TheBarShowsAfterTheWheelAndWakesTheHostToFadeOut) {
    content_h = 1000;
    frames(2);
    EXPECT_TRUE(thumbs(frame()).empty());
    wheel(0, -1);
    EXPECT_FALSE(thumbs(frame()).empty());
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.91f, 0.001f);
    // Half a second passes in this frame, so the remaining delay drops by the same amount, from
    // 0.91 to 0.41.
    frame(0.5f);
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.41f, 0.001f);
    // 120 frames at 1/60 s are two seconds, well past the 0.41 s left and the fade itself.
    for (int i = 0; i < 120; i++) frame();
    EXPECT_TRUE(thumbs(frame()).empty());
}

struct ThumbCase {
    float content_h, length;
};

// The length is 100 x 100 / content height: 50 for 200 and 80 for 125. A height of 400 would give
// 25, which the minimum raises to 28, and 100000 ends at the same 28.
TEST_F(ScrollBox, ThumbLengthFollowsTheViewShareWithA28PixelMinimum) {
    const ThumbCase cases[] = {{200, 50}, {400, 28}, {100000, 28}, {125, 80}};
    for (const ThumbCase& c : cases) {
        content_h = c.content_h;
        frames(2);
        // The wheel is what makes the bar visible, so every case needs its own notch. The pointer
        // it leaves at (50, 50) is away from the strip, which keeps the thumb at 6 px.
        wheel(0, -1);
        frame();
        std::vector<Quad> t = thumbs(frame());
        ASSERT_EQ(t.size(), 1u) << c.content_h;
        EXPECT_FLOAT_EQ(t[0].h, c.length) << c.content_h;
        EXPECT_FLOAT_EQ(t[0].w, 6.0f);
    }
}

class ScrollDrag : public ScrollBox {
protected:
    void SetUp() override {
        // Sets id, which the frames below build the box under.
        ScrollBox::SetUp();
        // The share of 100 x 100 / 500 = 20 px is raised to 28. With 3 px kept free at both ends
        // the thumb can travel 100 - 6 - 28 = 66 px.
        content_h = 500; // max offset 400, thumb 28 px, travel 66 px
        frames(2);
    }
    // Leaves the button down, so that drag_to can continue the same drag. The frame between the
    // move and the press lets the strip become the hovered item first.
    void press_at(float y) {
        kiv_input_mouse_move(ctx, kViewW - 4, y);
        frame();
        kiv_input_mouse_button(ctx, 0, 1);
        frame();
    }
    // Only moves the pointer; it drags just as long as the button from press_at is still held.
    void drag_to(float y) {
        kiv_input_mouse_move(ctx, kViewW - 4, y);
        frame();
    }
};

TEST_F(ScrollDrag, PressingTheTrackCentresTheThumbUnderThePointer) {
    press_at(50);
    // Thumb top = 50 - 14; offset = (36 - 3) / 66 x 400.
    EXPECT_NEAR(offset_y(), 33.0f / 66.0f * 400.0f, 0.01f);
    // The thumb stays centred under the pointer: 60 - 14 - 3 = 43 px of travel, which is 260.6 and
    // shows as 261.
    drag_to(60);
    EXPECT_EQ(offset_y(), roundf(43.0f / 66.0f * 400.0f)); // shown in whole pixels
}

TEST_F(ScrollDrag, PressingTheThumbKeepsTheGrabPoint) {
    press_at(10); // on the thumb at the top (3..31): grab 7
    EXPECT_EQ(offset_y(), 0.0f);
    // The thumb's top goes to 43 - 7 = 36, which is 33 px into the travel and half of the 400.
    drag_to(43);
    EXPECT_NEAR(offset_y(), 33.0f / 66.0f * 400.0f, 0.01f);
}

TEST_F(ScrollDrag, DraggingPastTheEndsHoldsTheOffset) {
    press_at(50);
    drag_to(1000);
    EXPECT_EQ(offset_y(), 400.0f);
    drag_to(-500);
    EXPECT_EQ(offset_y(), 0.0f);
    // After the release the same pointer move must leave the offset alone, so drag_to(60) is a
    // plain hover here.
    kiv_input_mouse_button(ctx, 0, 0);
    frame();
    drag_to(60);
    EXPECT_EQ(offset_y(), 0.0f);
}

TEST_F(ScrollDrag, PressingTheBarKeepsTheKeyboardFocus) {
    kiv_focus_set(ctx, 4242);
    h.begin();
    kiv_interaction ignored;
    kiv_input_interact(&ignored, ctx, 4242);
    h.end();
    // The focus has to be on 4242 before the press, or the check after it would say nothing about
    // the bar. The offset check then shows that the press did reach the bar.
    ASSERT_EQ(kiv_focus_id(ctx), 4242u);
    press_at(50);
    EXPECT_EQ(kiv_focus_id(ctx), 4242u);
    EXPECT_GT(offset_y(), 0.0f);
}

// No wheel is used, so hovering alone has to reveal the bar. At y 80 the pointer is on the strip
// but well below the thumb, which rests at 3..31.
TEST_F(ScrollDrag, HoveringTheStripRevealsAWiderThumb) {
    kiv_input_mouse_move(ctx, kViewW - 4, 80);
    for (int i = 0; i < 30; i++) frame();
    std::vector<Quad> t = thumbs(frame());
    ASSERT_EQ(t.size(), 1u);
    EXPECT_FLOAT_EQ(t[0].w, 8.0f);
}

// The strip exists only when the content overflows: at 100 px the pointer over its place hits
// nothing of it, at 101 it does. Two frames follow the change because the new size counts only
// once a layout has recorded it.
TEST_F(ScrollBox, ContentThatFitsHasNoBarStrip) {
    content_h = kViewH;
    frames(2);
    kiv_input_mouse_move(ctx, kViewW - 4, 50);
    frame();
    frame();
    EXPECT_NE(ctx->hot_id, id ^ kBarSalt);
    content_h = kViewH + 1;
    frame();
    frame();
    EXPECT_EQ(ctx->hot_id, id ^ kBarSalt);
}

// The negative value is checked on the stored target, straight after the call. The upper limit
// depends on the content, so 5000 is checked after the frames have brought it down to 300 - 100 =
// 200.
TEST_F(ScrollBox, ScrollToStoresZeroForNegativeAndClampsBeyondTheContent) {
    content_h = 300;
    frames(2);
    h.begin();
    kiv_scroll_to(ctx, "list", -50);
    EXPECT_EQ(((kiv_scroll_state*)kiv_state_get(ctx, id, sizeof(kiv_scroll_state)))->target_y, 0.0f);
    kiv_scroll_to(ctx, "list", 5000);
    h.end();
    frames(60);
    EXPECT_EQ(offset_y(), 200.0f);
}

// No box named "later" was ever built, so a state that is found must have been made by
// kiv_scroll_to. It keeps the target for the box's first frame, while the offset is still 0.
TEST_F(ScrollBox, ScrollToCreatesTheStateOfAnUnseenBox) {
    h.begin();
    kiv_scroll_to(ctx, "later", 30);
    kiv_scroll_state* s =
        (kiv_scroll_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "later"), sizeof(kiv_scroll_state), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->target_y, 30.0f);
    EXPECT_EQ(s->offset_y, 0.0f);
    h.end();
}

// A scroll box of rows, the last-frame rectangles coming from a real layout.
class ScrollIntoView : public ::testing::Test {
protected:
    Harness h;
    kiv_ctx* ctx = h.ctx();
    uint32_t box = 0;
    float row_h = 30;
    float tall_h = 30; // height of row 5

    void SetUp() override { kiv_ctx_set_display(ctx, 400, 300, 1); }
    uint32_t row_id(int i) { return 7000u + (uint32_t)i; }
    // Sets box as well, so a test has to run a frame before it passes box to a scroll call. Ten
    // rows of 30 px make 300 px of content and a largest offset of 200.
    float frame() {
        h.begin();
        box = kiv_id_hash(ctx, "rows");
        kiv_box_options o{};
        o.width = fixed(200);
        o.height = fixed(100);
        int32_t i = kiv_scroll_box_begin(ctx, box, &o, 0);
        for (int r = 0; r < 10; r++) kiv_item_push_sized(ctx, row_id(r), fixed(200), fixed(r == 5 ? tall_h : row_h));
        kiv_scroll_end(ctx);
        float y = kiv_item_at(ctx, i)->scroll_y;
        h.end();
        return y;
    }
    // Runs long enough for a glide to end and returns the offset of the last frame.
    float settle() {
        float y = 0;
        for (int i = 0; i < 80; i++) y = frame();
        return y;
    }
};

// The row moves by the least that shows it whole. Row 5 ends at 180, so the offset is 180 - 100 =
// 80. Row 1 starts at 30, above that view, so the offset becomes 30. Row 2 covers 60..90, inside
// 30..130, and nothing moves.
TEST_F(ScrollIntoView, BringsARowBelowTheViewUpToTheBottomEdge) {
    settle();
    kiv_scroll_into_view(ctx, box, row_id(5)); // rows 150..180 of a 100 high view
    EXPECT_EQ(settle(), 80.0f);
    kiv_scroll_into_view(ctx, box, row_id(1)); // above the view now: top edge
    EXPECT_EQ(settle(), 30.0f);
    kiv_scroll_into_view(ctx, box, row_id(2)); // already inside: no move
    EXPECT_EQ(settle(), 30.0f);
}

// Row 5 now covers 150..290. Lining up its bottom would give 190 and hide its first 40 px, so its
// top is used instead.
TEST_F(ScrollIntoView, AChildTallerThanTheViewAlignsItsTop) {
    tall_h = 140;
    settle();
    kiv_scroll_into_view(ctx, box, row_id(5));
    EXPECT_EQ(settle(), 150.0f);
}

TEST_F(ScrollIntoView, UnknownIdsChangeNothing) {
    settle();
    kiv_scroll_into_view_if_known(ctx, box, 99999);
    kiv_scroll_into_view_if_known(ctx, 99999, row_id(5));
    EXPECT_EQ(settle(), 0.0f);
    h.begin();
    // This frame builds no box, yet the request must last until the next one that does. Row 9 ends
    // at 300, which gives 300 - 100 = 200.
    kiv_scroll_into_view_label(ctx, "rows", row_id(9));
    h.end();
    EXPECT_EQ(settle(), 200.0f);
}

// Rows of real buttons in a scroll box filling the display, most of them below the
// view on a short display: what the next frame reads of a button out of view (its
// rectangle, its place in the Tab order) is what it would be in view.
struct ButtonList {
    static constexpr int kButtons = 120, kPerRow = 6;
    Harness h;
    kiv_ctx* ctx = h.ctx();
    int clicked = -1; // the button the last frame reported clicked
    int reveal = -1;  // a button the next frame asks the box to scroll into view

    explicit ButtonList(float display_height = 200) { kiv_ctx_set_display(ctx, 600, display_height, 1); }
    static std::string label(int i) { return "B" + std::to_string(i); }
    // Hashes the bare label with no container open, so it matches a button only as long as the
    // rows and the scroll box add nothing to its id.
    uint32_t id_of(int i) { return kiv_id_hash(ctx, label(i).c_str()); }
    void frame() {
        h.begin();
        kiv_scroll_options scroll{};
        scroll.id = "scene";
        scroll.width = kiv_size_spec{KIV_SIZE_GROW, 1};
        scroll.height = kiv_size_spec{KIV_SIZE_GROW, 1};
        scroll.pad = 8;
        scroll.gap = 8;
        kiv_scroll_begin(ctx, &scroll);
        kiv_box_options row{};
        row.gap = 8;
        row.align = KIV_ALIGN_CENTER;
        // Cleared in every frame, so a click shows up in one frame only.
        clicked = -1;
        for (int i = 0; i < kButtons; i++) {
            // A new row opens at each multiple of six and closes the one before it; i = 0 has none
            // to close, and the last row is closed after the loop.
            if (i % kPerRow == 0) {
                if (i) kiv_container_end(ctx);
                kiv_row_begin(ctx, &row);
            }
            if (kiv_button(ctx, label(i).c_str(), nullptr)) clicked = i;
        }
        kiv_container_end(ctx);
        kiv_scroll_end(ctx);
        if (reveal >= 0) kiv_scroll_into_view_label(ctx, "scene", id_of(reveal));
        // A request counts for one frame; repeating it would hold the box in place against the
        // wheel.
        reveal = -1;
        h.end();
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Where every button lies with nothing scrolled, from a display tall enough to show
    // them all.
    static std::vector<kiv_rect> laid_out_in_view() {
        // The width is the same 600 as in the short list, so only the height differs and the
        // rectangles can be compared field by field.
        ButtonList tall(2000);
        tall.frames(3);
        std::vector<kiv_rect> rects;
        for (int i = 0; i < kButtons; i++) rects.push_back(kiv_state_rect(tall.ctx, tall.id_of(i)));
        return rects;
    }
    float scrolled() {
        return ((const kiv_scroll_state*)kiv_state_get(ctx, kiv_id_hash(ctx, "scene"), sizeof(kiv_scroll_state)))
            ->offset_y;
    }
    // Adding the offset back undoes the scrolling: a button at y 500 in the tall window must
    // report y 50 when the list is scrolled by 450. Buttons out of view are held to the same rule.
    void expect_laid_out_as_in_view(const std::vector<kiv_rect>& in_view) {
        const float dy = scrolled();
        for (int i = 0; i < kButtons; i++) {
            const kiv_rect r = kiv_state_rect(ctx, id_of(i));
            EXPECT_EQ(r.x, in_view[(size_t)i].x) << i;
            EXPECT_EQ(r.y + dy, in_view[(size_t)i].y) << i;
            EXPECT_EQ(r.w, in_view[(size_t)i].w) << i;
            EXPECT_EQ(r.h, in_view[(size_t)i].h) << i;
        }
    }
    // Press and release over the middle of a button's last rectangle: the frame of the
    // release reports the click.
    void click(int i) {
        const kiv_rect r = kiv_state_rect(ctx, id_of(i));
        kiv_input_mouse_move(ctx, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        // A frame with the pointer in place comes before the press, so the button is hovered when
        // it is pressed.
        frame();
        kiv_input_mouse_button(ctx, 0, 1);
        frame();
        EXPECT_EQ(clicked, -1);
        kiv_input_mouse_button(ctx, 0, 0);
        frame();
        EXPECT_EQ(clicked, i);
    }
};

TEST(ButtonList, AButtonScrolledInByTheWheelIsWhereItWouldBeAndTakesTheClick) {
    const std::vector<kiv_rect> in_view = ButtonList::laid_out_in_view();
    ButtonList list;
    kiv_ctx* ctx = list.ctx;
    list.frames(3);
    list.expect_laid_out_as_in_view(in_view);
    const int last = ButtonList::kButtons - 1;
    ASSERT_GT(kiv_state_rect(ctx, list.id_of(last)).y, 200.0f);
    kiv_input_mouse_move(ctx, 300, 100);
    // 40 frames of ten notches ask for 17600 px, far more than the list holds, so the view ends at
    // the bottom with the last button in it.
    for (int k = 0; k < 40; k++) {
        kiv_input_wheel(ctx, 0, -10);
        list.frame();
    }
    list.frames(60);
    const kiv_rect r = kiv_state_rect(ctx, list.id_of(last));
    EXPECT_GT(list.scrolled(), 0.0f);
    EXPECT_GE(r.y, 0.0f);
    EXPECT_LE(r.y + r.h, 200.0f);
    list.expect_laid_out_as_in_view(in_view);
    list.click(last);
}

TEST(ButtonList, TabReachesAButtonOutOfViewThatScrollsInAndTakesTheKey) {
    const std::vector<kiv_rect> in_view = ButtonList::laid_out_in_view();
    ButtonList list;
    kiv_ctx* ctx = list.ctx;
    list.frames(3);
    const int target = 100;
    ASSERT_GT(kiv_state_rect(ctx, list.id_of(target)).y, 200.0f);
    // The first Tab lands on button 0, so target + 1 presses reach the target. Press and release
    // go into the same frame, and each frame moves the focus by one.
    for (int k = 0; k <= target; k++) {
        kiv_input_key(ctx, KIV_KEY_TAB, 1, 0);
        kiv_input_key(ctx, KIV_KEY_TAB, 0, 0);
        list.frame();
    }
    // The 60 frames use the request in the first and let the glide finish in the rest.
    list.reveal = target;
    list.frames(60);
    const kiv_rect r = kiv_state_rect(ctx, list.id_of(target));
    EXPECT_GE(r.y, 0.0f);
    EXPECT_LE(r.y + r.h, 200.0f);
    list.expect_laid_out_as_in_view(in_view);
    kiv_input_key(ctx, KIV_KEY_ENTER, 1, 0);
    kiv_input_key(ctx, KIV_KEY_ENTER, 0, 0);
    list.frame();
    EXPECT_EQ(list.clicked, target);
}

TEST(ScrollBackground, TheFirstOpaqueAncestorElseThePaletteBackground) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_color none = kiv_parent_background(ctx);
    // With no parent open the palette colour is used, with its alpha forced to full.
    EXPECT_EQ(none, kiv_palette_get(ctx, KIV_PAL_BACKGROUND) | 0xFF000000u);
    kiv_box_options panel{};
    panel.bg = 0xFF336699u;
    int32_t outer = kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, outer, &panel);
    kiv_item_parent_push(ctx, outer);
    kiv_box_options glass{};
    // Half transparent, so the search has to pass over this panel to the opaque one around it.
    glass.bg = 0x80FFFFFFu;
    int32_t inner = kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, inner, &glass);
    kiv_item_parent_push(ctx, inner);
    EXPECT_EQ(kiv_parent_background(ctx), 0xFF336699u);
    h.end();
}

// Compares the whole colour including alpha, so a panel's opaque vertices do not count as its
// transparent fade colour.
int32_t vertices_of(const kiv_draw_data* d, kiv_color c) {
    int32_t n = 0;
    for (int32_t i = 0; i < d->vertex_count; i++) n += d->vertices[i].color == c;
    return n;
}

TEST(ScrollFades, FadeToTheOpaquePanelBehindOrTheGivenColour) {
    struct Case {
        const char* name;
        kiv_color panel;
        uint8_t fade_edges;
        kiv_color fade_color;
        kiv_color expect; // 0: no fade drawn
    };
    const Case cases[] = {
        {"panel", 0xFF446688u, 1, 0, 0xFF446688u},
        {"given", 0xFF446688u, 1, 0xFF0000FFu, 0xFF0000FFu},
        {"off", 0xFF446688u, 0, 0, 0},
        // The token pattern with slot 0 is no token: a plain transparent colour.
        {"slot 0", 0xFF446688u, 1, 0x001DC500u, 0xFF446688u},
    };
    for (const Case& c : cases) {
        // A context for each case, so no scroll state is shared under the id "faded".
        Harness h;
        kiv_ctx* ctx = h.ctx();
        kiv_ctx_set_display(ctx, 400, 300, 1);
        const kiv_draw_data* d = nullptr;
        for (int f = 0; f < 3; f++) {
            h.begin();
            kiv_box_options panel{};
            panel.bg = c.panel;
            int32_t p = kiv_item_push_anon(ctx);
            kiv_item_apply_style(ctx, p, &panel);
            kiv_item_parent_push(ctx, p);
            kiv_scroll_options o{};
            o.id = "faded";
            o.height = fixed(100);
            o.width = fixed(200);
            o.fade_edges = c.fade_edges;
            o.fade_color = c.fade_color;
            kiv_scroll_begin(ctx, &o);
            // 400 px of content in a 100 px view, never scrolled: the expected count of 2 stands
            // for a single fade.
            kiv_item_push_anon_sized(ctx, fixed(200), fixed(400));
            kiv_scroll_end(ctx);
            kiv_item_parent_pop(ctx);
            d = h.end();
        }
        // A fade is a gradient whose far end is its colour at alpha 0: two vertices.
        kiv_color rgb = (c.expect ? c.expect : c.panel) & 0xFFFFFFu;
        EXPECT_EQ(vertices_of(d, rgb), c.expect ? 2 : 0) << c.name;
    }
}

TEST(ScrollUnnamed, KeepsItsOffsetWhileItsPlaceInTheFrameStays) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    auto build = [&](int before, bool move) {
        h.begin();
        for (int i = 0; i < before; i++) kiv_item_push_anon(ctx);
        // A box without an id is named after the number of items before it, so the count has to be
        // read before the box is pushed. One extra item in front changes the name, and the box
        // then starts from a fresh state at offset 0.
        const char* name = kiv_arena_printf(ctx, "#scroll%d", (int)ctx->layout.item_count);
        if (move) kiv_scroll_to(ctx, name, 120);
        kiv_scroll_options o{}; // no id
        o.height = fixed(100);
        int32_t i = kiv_scroll_begin(ctx, &o);
        EXPECT_EQ((uint32_t)kiv_item_at(ctx, i)->id, kiv_id_hash(ctx, name));
        kiv_item_push_anon_sized(ctx, fixed(100), fixed(1000));
        kiv_scroll_end(ctx);
        float y = kiv_item_at(ctx, i)->scroll_y;
        h.end();
        return y;
    };
    build(0, false);
    build(0, true);
    for (int i = 0; i < 60; i++) build(0, false);
    EXPECT_EQ(build(0, false), 120.0f);
    EXPECT_EQ(build(1, false), 0.0f);
}

// A list of 100 rows of 20 px with 8 px of padding in a 400 x 400 window, inside
// each kind of parent: the box gets the height the parent gives and the whole list
// is reachable by the wheel.
struct ReachCase {
    const char* name;
    uint8_t parent_dir;      // KIV_COLUMN, KIV_ROW or KIV_STACK; 0xFF: the root itself
    int32_t parent_height;   // size mode of the parent's height
    int32_t box_height;      // size mode of the box's height
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class ScrollReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ScrollReach, TheViewIsWhatTheParentGivesAndTheRestScrolls) {
    const ReachCase& c = GetParam();
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_ctx_set_display(ctx, 400, 400, 1);
    kiv_anim_set_off(ctx, 1);
    uint32_t id = 0;
    kiv_item box{};
    // Opens and closes the parent under the same condition, so the parent stack stays balanced.
    // The box is copied after h.end(), as its height comes from the layout.
    auto frame = [&] {
        h.begin();
        id = kiv_id_hash(ctx, "rows");
        if (c.parent_dir != 0xFF) {
            int32_t p = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_GROW, 1},
                                                 kiv_size_spec{c.parent_height, 1});
            kiv_item_at(ctx, p)->dir = c.parent_dir;
            kiv_item_parent_push(ctx, p);
        }
        kiv_box_options o{};
        o.width = kiv_size_spec{KIV_SIZE_GROW, 1};
        o.height = kiv_size_spec{c.box_height, 1};
        o.pad = 8;
        int32_t i = kiv_scroll_box_begin(ctx, id, &o, 0);
        for (int r = 0; r < 100; r++) kiv_item_push_anon_sized(ctx, fixed(100), fixed(20));
        kiv_scroll_end(ctx);
        if (c.parent_dir != 0xFF) kiv_item_parent_pop(ctx);
        h.end();
        box = *kiv_item_at(ctx, i);
    };
    frame();
    frame();
    // Even a box or parent that fits its content is held to the window's 400 px instead of growing
    // to the 2016 px of the list.
    EXPECT_FLOAT_EQ(box.h, 400) << c.name;
    kiv_input_mouse_move(ctx, 50, 50);
    kiv_input_wheel(ctx, 0, -100);
    frame();
    frame();
    // 100 rows of 20 px and twice 8 px of padding make 2016. The 100 notches ask for 4400 px, so
    // the offset stops at 1616.
    EXPECT_FLOAT_EQ(box.scroll_y, 2016 - 400) << c.name;
}

// The root cases open no parent, so their parent height of 0 is not read.
INSTANTIATE_TEST_SUITE_P(
    Parents, ScrollReach,
    testing::Values(ReachCase{"root_fit", 0xFF, 0, KIV_SIZE_FIT}, ReachCase{"root_grow", 0xFF, 0, KIV_SIZE_GROW},
                    ReachCase{"fit_column", KIV_COLUMN, KIV_SIZE_FIT, KIV_SIZE_FIT},
                    ReachCase{"grow_column", KIV_COLUMN, KIV_SIZE_GROW, KIV_SIZE_GROW},
                    ReachCase{"fit_row", KIV_ROW, KIV_SIZE_FIT, KIV_SIZE_FIT},
                    ReachCase{"grow_row", KIV_ROW, KIV_SIZE_GROW, KIV_SIZE_GROW},
                    ReachCase{"fit_stack", KIV_STACK, KIV_SIZE_FIT, KIV_SIZE_FIT}),
    [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST(ScrollBegin, DefaultsToAGrowingHeightAndPopsOneLevel) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    int32_t depth = ctx->layout.parent_depth;
    kiv_scroll_options o{};
    o.id = "s";
    o.horizontal = 1;
    o.pad = 6;
    o.gap = 4;
    int32_t i = kiv_scroll_begin(ctx, &o);
    const kiv_item* it = kiv_item_at(ctx, i);
    // The options leave the height at zero, which has to turn into a growing height of weight 1.
    EXPECT_EQ(it->height.mode, KIV_SIZE_GROW);
    EXPECT_EQ(it->height.value, 1.0f);
    EXPECT_EQ(it->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y), (uint32_t)(KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y));
    EXPECT_EQ(it->pad_left, 6.0f);
    EXPECT_EQ(it->gap, 4.0f);
    EXPECT_EQ(kiv_item_parent_top(ctx), i);
    // The end returns the depth from before the begin, which shows that exactly one level was
    // popped.
    EXPECT_EQ(kiv_scroll_end(ctx), depth);
    h.end();
}

} // namespace
