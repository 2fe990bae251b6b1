/*
 * Checks which widget gets the pointer, the wheel or a click on the window caption when several
 * overlap. Most tests follow one path: a frame records rectangles and scroll sizes, input calls
 * move the pointer or turn the wheel, and the next frame reads the targets chosen from what the
 * finished frame recorded. A widget that should be found again later must therefore be put in
 * again in each frame. Wheel tests go on to take the delta, which is used up by the taking.
 */
#include "core/input_internal.h"
#include "core/upcalls_internal.h"
#include "support/ui.h"

#include <string>

using kivtest::Box;
using kivtest::Ui;

namespace {

// The values only have to differ from each other and from 0, which stands for no widget.
constexpr uint32_t kPage = 1001, kList = 1002, kRow = 1003;

// Fills in by hand the scroll state kept under this id. Content less view is the overflow that the
// wheel cases depend on: 500 in a view of 200 leaves 300 to scroll.
void set_scroll_sizes(kiv_ctx* ctx, uint32_t id, float content_w, float content_h, float view_w, float view_h) {
    kiv_scroll_state* s = (kiv_scroll_state*)kiv_state_get(ctx, id, sizeof(kiv_scroll_state));
    s->content_w = content_w;
    s->content_h = content_h;
    s->view_w = view_w;
    s->view_h = view_h;
}

struct WheelCase {
    const char* name;
    float page_content_h, list_content_h; // both views are 200 high and 300 wide
    float dx, dy;
    int32_t mods;
    uint32_t list_flags;
    float list_content_w;
    uint32_t target;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class WheelRouting : public testing::TestWithParam<WheelCase> {};

// A scrollable list inside a scrollable page, a row inside the list, the pointer on the row.
TEST_P(WheelRouting, GoesToTheInnermostTargetThatCanScroll) {
    const WheelCase& c = GetParam();
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        ui.hit(kPage, Box{0, 0, 300, 200}, KIV_ITEM_SCROLL_Y | KIV_ITEM_CLIP);
        ui.hit(kList, Box{10, 10, 280, 100}, c.list_flags);
        ui.hit(kRow, Box{10, 10, 280, 20}, KIV_ITEM_HIT);
        set_scroll_sizes(ctx, kPage, 300, c.page_content_h, 300, 200);
        set_scroll_sizes(ctx, kList, c.list_content_w, c.list_content_h, 300, 200);
    });
    // The point (50, 15) lies in the page, the list and the row, so only flags and sizes decide.
    kiv_input_mouse_move(ctx, 50, 15);
    // The modifiers go in before the wheel, so that Shift already applies to it.
    kiv_input_key(ctx, 0, 1, c.mods);
    kiv_input_wheel(ctx, c.dx, c.dy);
    ui.frame([&] {
        // The row stays hovered while the wheel goes to a widget behind it: the two targets are
        // chosen separately.
        EXPECT_EQ(ctx->hot_id, kRow);
        EXPECT_EQ(ctx->wheel_target, c.target);
    });
}

// A list with 0.5 of overflow counts as fitting, so the page, with 500 - 200 = 300, gets the
// wheel. If nothing can scroll, or the wheel did not turn, the innermost scroller is the target.
// Shift turns the wheel sideways: the list has 900 - 300 = 600 to go in one case and nothing in
// the next, where it still wins because the page only scrolls vertically. KIV_HIT_WHEEL_DOWN takes
// a dy of -1 without any overflow, but lets a dy of 1 through to the page.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelRouting,
    testing::Values(
        WheelCase{"list_taller", 500, 400, 0, -1, 0, KIV_ITEM_SCROLL_Y, 300, kList},
        WheelCase{"list_fits_page_taller", 500, 200, 0, -1, 0, KIV_ITEM_SCROLL_Y, 300, kPage},
        WheelCase{"list_fits_by_half_a_pixel", 500, 200.5f, 0, -1, 0, KIV_ITEM_SCROLL_Y, 300, kPage},
        WheelCase{"nothing_scrolls_innermost", 200, 200, 0, -1, 0, KIV_ITEM_SCROLL_Y, 300, kList},
        WheelCase{"no_wheel_innermost", 500, 200, 0, 0, 0, KIV_ITEM_SCROLL_Y, 300, kList},
        WheelCase{"shift_sideways_list", 500, 400, 0, 1, KIV_MOD_SHIFT, KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y, 900,
                  kList},
        WheelCase{"shift_list_without_overflow", 500, 400, 0, 1, KIV_MOD_SHIFT,
                  KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y, 300, kList},
        WheelCase{"one_way_down", 500, 200, 0, -1, 0, KIV_HIT_WHEEL_DOWN, 300, kList},
        WheelCase{"one_way_wrong_direction", 500, 200, 0, 1, 0, KIV_HIT_WHEEL_DOWN, 300, kPage}),
    [](const testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST(WheelTake, TargetConsumesTheDelta) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        ui.hit(kPage, Box{0, 0, 300, 200}, KIV_ITEM_SCROLL_Y);
        set_scroll_sizes(ctx, kPage, 300, 900, 300, 200);
    });
    kiv_input_mouse_move(ctx, 50, 50);
    kiv_input_wheel(ctx, 0.25f, -2);
    ui.frame([&] {
        ui.hit(kPage, Box{0, 0, 300, 200}, KIV_ITEM_SCROLL_Y);
        // Asking for a widget that is not the target gives 0 and leaves the delta for the one that
        // is.
        EXPECT_EQ(kiv_input_wheel_take(ctx, kList), 0.0f);
        kiv_vec2 d = {0, 0};
        kiv_disabled_push(ctx, 1);
        // A disabled widget gets nothing, and the refusal must not use up the delta, since the
        // enabled call below still expects all of it.
        EXPECT_FALSE(kiv_input_wheel_for(ctx, kPage, &d));
        kiv_disabled_pop(ctx);
        EXPECT_TRUE(kiv_input_wheel_for(ctx, kPage, &d));
        EXPECT_EQ(d.x, 0.25f);
        EXPECT_EQ(d.y, -2.0f);
        // The first successful call took both axes, so one turn of the wheel cannot scroll twice.
        EXPECT_FALSE(kiv_input_wheel_for(ctx, kPage, &d));
        EXPECT_EQ(kiv_input_wheel_take(ctx, kPage), 0.0f);
    });
    kiv_input_wheel(ctx, 0, 3);
    ui.frame([&] {
        ui.hit(kPage, Box{0, 0, 300, 200}, KIV_ITEM_SCROLL_Y);
        EXPECT_EQ(kiv_input_wheel_take(ctx, kPage), 3.0f);
        EXPECT_EQ(kiv_input_wheel_take(ctx, kPage), 0.0f);
    });
}

// A horizontal wheel over a widget that scrolls one way vertically: that widget keeps
// the vertical part for this frame, the sideways part goes to the scroller.
TEST(WheelTake, HorizontalWheelParksTheVerticalPart) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        ui.hit(kPage, Box{0, 0, 300, 200}, KIV_ITEM_SCROLL_X);
        ui.hit(kList, Box{0, 0, 100, 100}, KIV_HIT_WHEEL_UP);
        set_scroll_sizes(ctx, kPage, 900, 200, 300, 200);
    });
    kiv_input_mouse_move(ctx, 50, 50);
    // The dy of 1 points up, which is the one direction the list accepts; the dx of -3 is for the
    // page.
    kiv_input_wheel(ctx, -3, 1);
    ui.frame([&] {
        EXPECT_EQ(ctx->wheel_target, kPage);
        // This call returns the vertical part only. The page is the target, but that part is set
        // aside for the list.
        EXPECT_EQ(kiv_input_wheel_take(ctx, kPage), 0.0f);
        EXPECT_EQ(kiv_input_wheel_take(ctx, kList), 1.0f);
        EXPECT_EQ(kiv_input_wheel_take(ctx, kList), 0.0f);
    });
    ui.frame([&] { EXPECT_EQ(kiv_input_wheel_take(ctx, kList), 0.0f); });
}

struct HoverCase {
    const char* name;
    uint32_t top_flags;
    int32_t top_layer;
    // 0 when no widget is hovered; hot_layer can still name the layer on top.
    uint32_t hot_id;
    int32_t hot_layer;
    uint32_t wheel_target;
};

void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }

class HoverRouting : public testing::TestWithParam<HoverCase> {};

// A button in a scroll box, with another rectangle on top of both.
TEST_P(HoverRouting, TopmostTakerWins) {
    const HoverCase& c = GetParam();
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        ui.hit(kPage, Box{0, 0, 300, 200}, KIV_ITEM_SCROLL_Y);
        ui.hit(kRow, Box{0, 0, 100, 50}, KIV_ITEM_HIT);
        // Only the top rectangle gets this layer. It is set back to 0 below so that nothing later
        // in the frame lands in it.
        ctx->layer_id = c.top_layer; // as inside a floating layer
        ui.hit(kList, Box{0, 0, 100, 50}, c.top_flags);
        ctx->layer_id = 0;
        set_scroll_sizes(ctx, kPage, 300, 900, 300, 200);
    });
    kiv_input_mouse_move(ctx, 10, 10);
    kiv_input_wheel(ctx, 0, -1);
    ui.frame([&] {
        EXPECT_EQ(ctx->hot_id, c.hot_id);
        EXPECT_EQ(ctx->hot_layer, c.hot_layer);
        EXPECT_EQ(ctx->wheel_target, c.wheel_target);
        EXPECT_EQ(kiv_input_wants_mouse(ctx), c.hot_id != 0);
    });
}

// A plain hit on top takes the hover, but the wheel still reaches the page beneath it, even from
// another layer. A surface takes the layer without becoming hot, which is enough to keep the row
// from being hovered. A raw rectangle stops the wheel too, so its target is 0. A rectangle that
// only clips is passed through, and the row in layer 0 stays hot.
INSTANTIATE_TEST_SUITE_P(
    Table, HoverRouting,
    testing::Values(HoverCase{"hit", KIV_ITEM_HIT, 5, kList, 5, kPage},
                    HoverCase{"surface_takes_layer_only", KIV_ITEM_HIT_SURFACE, 5, 0, 5, kPage},
                    HoverCase{"raw_hides_everything_below", KIV_ITEM_HIT_RAW, 5, 0, 5, 0},
                    HoverCase{"raw_hit", KIV_ITEM_HIT_RAW | KIV_ITEM_HIT, 5, kList, 5, 0},
                    HoverCase{"clip_only_passes", KIV_ITEM_CLIP, 5, kRow, 0, kPage}),
    [](const testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

TEST(HoverRouting, PointerOutsideHoversNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Put in again after each check, because the next frame looks for the pointer in what this one
    // records.
    auto row = [&] { ui.hit(kRow, Box{0, 0, 100, 50}, KIV_ITEM_HIT); };
    ui.frame(row);
    // A rectangle includes its left and top edge but not its right one: from 0 with a width of
    // 100, x = 0 is inside and x = 100 is not.
    kiv_input_mouse_move(ctx, 100, 10); // the right edge is outside
    ui.frame([&] {
        EXPECT_EQ(ctx->hot_id, 0u);
        row();
    });
    kiv_input_mouse_move(ctx, 0, 0);
    ui.frame([&] {
        EXPECT_EQ(ctx->hot_id, kRow);
        row();
    });
    kiv_input_mouse_leave(ctx);
    // The last frame did contain the row, so the 0 comes from the pointer having left.
    ui.frame([&] { EXPECT_EQ(ctx->hot_id, 0u); });
}

constexpr uint32_t kTitle = 2001, kMaxButton = 2002, kCloseButton = 2003, kSlider = 2004;

// A title bar across the top with two caption buttons, a slider below it.
void title_bar_frame(Ui& ui) {
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        kiv_caption_region* c = kiv_caption_region_current(ctx);
        c->items[0] = (int32_t)kTitle;
        c->count = 1;
        c->max_button = (int32_t)kMaxButton;
        // The rectangle of the title bar is written straight into its state entry, in place of a
        // layout pass.
        kiv_state_entry* e = kiv_state_entry_get(ctx, kTitle);
        e->rect[0] = 0;
        e->rect[1] = 0;
        e->rect[2] = 400;
        e->rect[3] = 32;
        e->rect_valid = 1;
        ui.hit(kMaxButton, Box{300, 0, 40, 32}, KIV_ITEM_HIT);
        ui.hit(kCloseButton, Box{350, 0, 40, 32}, KIV_ITEM_HIT);
        ui.hit(kSlider, Box{0, 100, 200, 20}, KIV_ITEM_HIT);
        // The slider has to ask for its interaction in each frame, or a press on it would not
        // start the drag that the last test needs.
        kiv_interaction out;
        kiv_input_interact(&out, ctx, kSlider);
    });
}

TEST(CaptionHit, EmptyCaptionDragsButtonsDecide) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    EXPECT_EQ(kiv_input_caption_hit(ctx, 10, 10), 0); // no title bar yet
    title_bar_frame(ui);
    // 1 is the empty caption, 2 the maximize button and 0 anything else. The close button spans
    // 350 to 390, so x = 360 gives 0 although it lies in the bar. The bar is 400 by 32: (399, 31)
    // is still in it, x = 400 is not.
    const struct {
        float x, y;
        int32_t result;
    } cases[] = {{10, 10, 1}, {310, 10, 2}, {360, 10, 0}, {10, 50, 0}, {399, 31, 1}, {400, 10, 0}};
    for (const auto& c : cases) EXPECT_EQ(kiv_input_caption_hit(ctx, c.x, c.y), c.result) << c.x << "," << c.y;
    ui.h.begin(); // during the next frame the finished one still answers
    EXPECT_EQ(kiv_input_caption_hit(ctx, 310, 10), 2);
    ui.h.end();
    EXPECT_EQ(kiv_input_caption_hit(ctx, 10, 10), 0); // that frame had no title bar
}

TEST(CaptionHit, NothingWhileASliderIsDragged) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    title_bar_frame(ui);
    kiv_input_mouse_move(ctx, 50, 110);
    kiv_input_mouse_button(ctx, 0, 1);
    // This frame takes the press, so the slider holds the pointer. The point (10, 10) is empty
    // caption, but must not count as such during the drag.
    title_bar_frame(ui);
    EXPECT_EQ(kiv_input_caption_hit(ctx, 10, 10), 0);
    kiv_input_mouse_button(ctx, 0, 0);
    // One frame takes the release, and the next is built with nothing held; after that the caption
    // answers again.
    title_bar_frame(ui);
    title_bar_frame(ui);
    EXPECT_EQ(kiv_input_caption_hit(ctx, 10, 10), 1);
}

} // namespace
