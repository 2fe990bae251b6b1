/*
 * Builds item trees through the layout calls and reads the stored items back, checking links,
 * defaults, styles and limits. The fixture opens a frame before each test, so the root is item 0
 * and already on the parent stack; a pushed item attaches to whatever parent is on top. Tests
 * change that top by pushing, popping, opening and closing parents, then compare the indices held
 * in the items and in ctx->layout. Most never solve the layout and look only at what the calls
 * recorded.
 */
#include "core/layout_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

using kivtest::Harness;

namespace {

constexpr uint32_t kRootId = 226024251;

class Items : public ::testing::Test {
protected:
    // Must be declared before ctx, because members are initialised in declaration order and ctx is
    // read from it.
    Harness h;
    kiv_ctx* ctx = h.ctx();
    void SetUp() override { h.begin(); }
    // Looks the item up by index each time. The item array grows while items are pushed, so it is
    // the index that stays valid across pushes, not a pointer.
    kiv_item* it(int32_t i) { return kiv_item_at(ctx, i); }
};

TEST_F(Items, FrameBeginPushesTheRoot) {
    kiv_ctx_set_display(ctx, 640, 480, 2);
    // A new frame is begun because the root takes its size when the frame begins, after the
    // fixture has already opened one.
    h.begin();
    ASSERT_EQ(ctx->layout.item_count, 1);
    const kiv_item* root = it(0);
    EXPECT_EQ((uint32_t)root->id, kRootId);
    EXPECT_EQ(root->flags, (uint32_t)KIV_ITEM_CLIP);
    EXPECT_EQ(root->dir, KIV_COLUMN);
    EXPECT_EQ(root->width.mode, KIV_SIZE_FIXED);
    EXPECT_EQ(root->width.value, 640);
    EXPECT_EQ(root->height.value, 480);
    EXPECT_EQ(kiv_item_parent_top(ctx), 0);
    EXPECT_EQ(ctx->layout.last_item, 0);
    EXPECT_EQ(ctx->layout.last_item_id, kRootId);
}

TEST_F(Items, PushDefaultsAndLinks) {
    // Item a lies under the root, and b and c under a, so a's child list must read b, then c.
    int32_t a = kiv_item_push(ctx, 42);
    kiv_item_parent_push(ctx, a);
    int32_t b = kiv_item_push_anon(ctx);
    int32_t c = kiv_item_push_sized(ctx, 7, kiv_size_spec{KIV_SIZE_GROW, 2}, kiv_size_spec{KIV_SIZE_FIXED, 9});
    kiv_item_parent_pop(ctx);
    const kiv_item* x = it(b);
    EXPECT_EQ(x->id, 0);
    EXPECT_EQ(x->parent, a);
    // -1 marks an absent link, as 0 is a valid index: the root's.
    EXPECT_EQ(x->first_child, -1);
    EXPECT_EQ(x->first_overlay, -1);
    EXPECT_EQ(x->overlay_anchor, -1);
    // 1e9 stands for no upper limit.
    EXPECT_EQ(x->max_width, 1e9f);
    EXPECT_EQ(x->max_height, 1e9f);
    EXPECT_EQ(x->line_height, 1.45f);
    EXPECT_EQ(x->opacity, 1.0f);
    EXPECT_EQ(x->scale, 1.0f);
    EXPECT_EQ(x->elevation_strength, 0.0f);
    EXPECT_EQ(it(a)->first_child, b);
    EXPECT_EQ(it(a)->last_child, c);
    EXPECT_EQ(it(b)->next_sibling, c);
    EXPECT_EQ(it(a)->child_count, 2);
    EXPECT_EQ(it(c)->width.mode, KIV_SIZE_GROW);
    EXPECT_EQ(it(c)->height.value, 9);
    EXPECT_EQ(ctx->layout.last_item, c);
    EXPECT_EQ(ctx->layout.last_item_id, 7u);
    EXPECT_EQ(kiv_item_parent_top(ctx), 0);
    // Valid indices run from 0 to item_count - 1; one step outside at either end gives null.
    EXPECT_EQ(kiv_item_at(ctx, -1), nullptr);
    EXPECT_EQ(kiv_item_at(ctx, ctx->layout.item_count), nullptr);
}

TEST_F(Items, ParentStackLimits) {
    // The root already takes one of the 256 slots, so 255 of these pushes are stored and 45 are
    // only counted.
    for (int i = 0; i < 300; i++) kiv_item_parent_push(ctx, 0);
    EXPECT_EQ(ctx->layout.parent_depth, 256);
    // The root the frame opened, then pops past the bottom, which are ignored.
    for (int i = 0; i < 310; i++) kiv_item_parent_pop(ctx);
    EXPECT_EQ(ctx->layout.parent_depth, 0);
    EXPECT_EQ(kiv_item_parent_top(ctx), -1);
    // Without a parent an item joins no list.
    int32_t lone = kiv_item_push_anon(ctx);
    EXPECT_EQ(it(lone)->parent, -1);
    kiv_item_open(ctx, lone);
    EXPECT_EQ(kiv_item_parent_top(ctx), lone);
    kiv_item_close(ctx);
    EXPECT_EQ(kiv_item_parent_top(ctx), -1);
}

TEST_F(Items, OpeningAnIndexOutsideTheFrameIsNoParent) {
    // Indices from an earlier, larger frame, and nonsense ones.
    for (int i = 0; i < 50; i++) kiv_item_push_anon(ctx);
    // Last frame held the root and 50 items, so 50 was its last valid index. The new frame starts
    // with the root alone, which makes that index stale.
    h.end();
    h.begin();
    for (int32_t stale : {100000, 50, -7}) {
        // The bad index still takes a stack slot, as no parent, so that the matching close removes
        // this entry and not the root beneath it.
        kiv_item_open(ctx, stale);
        EXPECT_EQ(kiv_item_parent_top(ctx), -1) << stale;
        int32_t child = kiv_item_push_anon(ctx);
        int32_t overlay = kiv_item_push_overlay_anon(ctx, 1, 2, 3, 4);
        EXPECT_EQ(it(child)->parent, -1);
        EXPECT_EQ(it(overlay)->parent, -1);
        kiv_item_close(ctx);
        EXPECT_EQ(kiv_item_parent_top(ctx), 0) << stale;
    }
    // Neither the children nor the overlays pushed under a bad parent may end up attached to the
    // root instead.
    EXPECT_EQ(it(0)->child_count, 0);
    h.end();
}

TEST_F(Items, ReparentingStopsAtTheDepthLimit) {
    // Close then open the last item: the parent stack stays shallow while the tree grows
    // deep; past 512 levels new items link to nothing and the frame still solves and draws.
    int32_t last = 0;
    for (int i = 0; i < 5000; i++) {
        // Each close and open cancel out, so the limit on the parent stack is not reached and only
        // the limit on tree depth can stop the growth.
        kiv_item_close(ctx);
        kiv_item_open(ctx, last);
        last = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_GROW, 1}, kiv_size_spec{KIV_SIZE_FIXED, 2});
        // A visible background gives the frame something to draw, for the command count at the
        // end.
        it(last)->bg_color = 0xFF808080u;
    }
    int32_t chain = 0, deepest = 0;
    // Follows first_child down from the root; the 512 includes the root itself.
    for (int32_t i = 0; i >= 0; i = it(i)->first_child) {
        chain++;
        deepest = i;
    }
    EXPECT_EQ(chain, 512);
    kiv_item_open(ctx, deepest);
    // The depth limit holds for overlays as well: one pushed under the deepest item is left
    // unlinked.
    int32_t overlay = kiv_item_push_overlay_anon(ctx, 0, 0, 5, 5);
    EXPECT_EQ(it(overlay)->parent, -1);
    EXPECT_EQ(it(deepest)->first_overlay, -1);
    kiv_item_close(ctx);
    h.end();
    EXPECT_GT(kiv_draw_data_get(ctx)->command_count, 0);
}

TEST_F(Items, LayersStayOutOfChildLists) {
    int32_t body = kiv_item_push(ctx, 3);
    kiv_item_parent_push(ctx, body);
    // An arbitrary outer layer id, so that the restore at the end of the layer can be told apart
    // from a reset to 0.
    ctx->layer_id = 55;
    int32_t layer = kiv_item_push_layer(ctx, 99, 7, 3, KIV_PLACE_TOP, 6);
    int32_t inside = kiv_item_push_anon(ctx);
    // The layer knows its parent but the parent does not count it, so it takes no part in the flow
    // of the body's children.
    EXPECT_EQ(it(body)->child_count, 0);
    EXPECT_EQ(it(layer)->parent, body);
    EXPECT_EQ(it(layer)->flags, (uint32_t)KIV_ITEM_LAYER);
    EXPECT_EQ(it(layer)->layer_z, 7);
    EXPECT_EQ(it(layer)->layer_anchor, 3);
    EXPECT_EQ(it(layer)->attach, KIV_PLACE_TOP);
    EXPECT_EQ(it(layer)->layer_gap, 6);
    // layer_slot is the layer's own position in ctx->layout.layers, so the two can be checked
    // against each other.
    EXPECT_EQ(it(layer)->layer_slot, 0);
    EXPECT_EQ(it(inside)->parent, layer);
    EXPECT_EQ(ctx->layout.layer_count, 1);
    EXPECT_EQ(ctx->layout.layers[0], layer);
    EXPECT_EQ(ctx->layer_id, 99);
    // Ends what the layer push began: it takes the layer off the parent stack and puts the earlier
    // layer id back.
    kiv_item_layer_end(ctx);
    EXPECT_EQ(ctx->layer_id, 55);
    EXPECT_EQ(kiv_item_parent_top(ctx), body);
    // The list grows past its first 64 slots.
    for (int i = 0; i < 100; i++) {
        kiv_item_push_layer(ctx, 1000 + (uint32_t)i, 0, 0, KIV_ATTACH_CENTERED, 0);
        kiv_item_layer_end(ctx);
    }
    // One layer from above plus 100 from the loop, so the last is in slot 100.
    EXPECT_EQ(ctx->layout.layer_count, 101);
    EXPECT_EQ(it(ctx->layout.layers[100])->layer_slot, 100);
    h.begin();
    EXPECT_EQ(ctx->layout.layer_count, 0);
}

TEST_F(Items, OverlaysChainOnTheirParent) {
    int32_t box = kiv_item_push_anon(ctx);
    kiv_item_parent_push(ctx, box);
    int32_t child = kiv_item_push_anon(ctx);
    // Overlays have a list of their own on the parent but link through the same next_sibling
    // field, so the flow child must not point to them.
    int32_t o1 = kiv_item_push_overlay(ctx, 5, 1, 2, 30, 40);
    int32_t o2 = kiv_item_push_overlay_anon(ctx, 0, 0, 1, 1);
    EXPECT_EQ(it(box)->child_count, 1);
    EXPECT_EQ(it(child)->next_sibling, -1);
    EXPECT_EQ(it(box)->first_overlay, o1);
    EXPECT_EQ(it(box)->last_overlay, o2);
    EXPECT_EQ(it(o1)->next_sibling, o2);
    EXPECT_EQ(it(o1)->parent, box);
    EXPECT_EQ(it(o1)->flags, (uint32_t)KIV_ITEM_OVERLAY);
    // The last two arguments of the overlay push become a fixed size and the two before them the
    // position.
    EXPECT_EQ(it(o1)->width.mode, KIV_SIZE_FIXED);
    EXPECT_EQ(it(o1)->width.value, 30);
    EXPECT_EQ(it(o1)->height.value, 40);
    EXPECT_EQ(it(o1)->pos_x, 1);
    EXPECT_EQ(it(o1)->pos_y, 2);
}

TEST_F(Items, TextItems) {
    // Null text is stored as an empty string and not as null, so code that reads the item needs no
    // null check.
    int32_t a = kiv_item_text(ctx, nullptr, KIV_FONT_REGULAR, 14, 0, 0);
    EXPECT_EQ(it(a)->flags, (uint32_t)KIV_ITEM_TEXT);
    ASSERT_NE(it(a)->text, nullptr);
    EXPECT_STREQ(it(a)->text, "");
    EXPECT_EQ(it(a)->text_len, 0);
    char buf[] = "hello world";
    // Length 5 cuts the text to "hello", and the copy is null-terminated even though the source
    // goes on.
    int32_t b = kiv_item_text_wrap(ctx, buf, 5, KIV_FONT_MONO, 12, 0xFF112233u, 1);
    buf[0] = 'j'; // the item keeps its own copy
    EXPECT_EQ(it(b)->flags, (uint32_t)(KIV_ITEM_TEXT | KIV_ITEM_WRAP_TEXT));
    EXPECT_STREQ(it(b)->text, "hello");
    EXPECT_EQ(it(b)->text_len, 5);
    EXPECT_EQ(it(b)->font, KIV_FONT_MONO);
    EXPECT_EQ(it(b)->font_size, 12);
    EXPECT_EQ(it(b)->text_color, 0xFF112233u);
    // A negative length means the string is measured up to its terminator.
    int32_t c = kiv_item_text_medium(ctx, "abc", -1, 10, KIV_COLOR_TOKEN(40), 0);
    EXPECT_EQ(it(c)->font, KIV_FONT_MEDIUM);
    EXPECT_EQ(it(c)->text_len, 3);
    EXPECT_EQ(it(c)->text_color, 0u); // a token outside the palette
    // A font number is stored as given and need not be one of the named fonts.
    int32_t d = kiv_item_text_font(ctx, "xy", -1, 17, 9, 0);
    EXPECT_EQ(it(d)->font, 17);
    EXPECT_EQ(it(d)->flags, (uint32_t)KIV_ITEM_TEXT);
}

TEST_F(Items, Icons) {
    // A null icon adds no item and returns -1, so callers must not use the result as an index
    // unchecked.
    EXPECT_EQ(kiv_item_icon(ctx, nullptr, 0), -1);
    int32_t count = ctx->layout.item_count;
    EXPECT_EQ(kiv_item_icon_16(ctx, nullptr, 0), -1);
    EXPECT_EQ(ctx->layout.item_count, count);
    int32_t a = kiv_item_icon(ctx, "\xee\x81\xae", 0xFF000000u);
    int32_t b = kiv_item_icon_16(ctx, "\xee\x81\xae", 0xFF000000u);
    EXPECT_EQ(it(a)->font, KIV_FONT_ICON);
    EXPECT_EQ(it(a)->font_size, 14);
    EXPECT_EQ(it(b)->font_size, 16);
    EXPECT_EQ(it(a)->line_height, 1.0f);
    EXPECT_EQ(it(a)->align_self, KIV_ALIGN_CENTER);
    // The icon is a single character, but text_len counts its three UTF-8 bytes.
    EXPECT_EQ(it(a)->text_len, 3);
}

TEST_F(Items, SpacersFollowTheParentAxis) {
    int32_t row = kiv_item_push_anon(ctx);
    it(row)->dir = KIV_ROW;
    kiv_item_parent_push(ctx, row);
    // A flexible spacer grows along its parent's direction only: in width inside this row, in
    // height inside the root column.
    int32_t flex = kiv_item_spacer_flex(ctx);
    int32_t sep = kiv_item_separator(ctx);
    kiv_item_parent_pop(ctx);
    int32_t flex_col = kiv_item_spacer_flex(ctx);
    EXPECT_EQ(it(flex)->width.mode, KIV_SIZE_GROW);
    EXPECT_EQ(it(flex)->width.value, 1);
    EXPECT_EQ(it(flex)->height.mode, KIV_SIZE_FIT);
    EXPECT_EQ(it(flex_col)->width.mode, KIV_SIZE_FIT);
    EXPECT_EQ(it(flex_col)->height.mode, KIV_SIZE_GROW);
    // Stretching across the row gives the separator its full length there without a set size.
    EXPECT_EQ(it(sep)->align_self, KIV_ALIGN_STRETCH);
    EXPECT_EQ(it(sep)->bg_color, kiv_palette_get(ctx, KIV_PAL_BORDER));
    EXPECT_NE(it(sep)->bg_color, 0u);
}

TEST_F(Items, RowEmptyIsClosedAtOnce) {
    // The row is off the parent stack when the call returns, so the next item becomes its sibling
    // and not its child.
    int32_t r = kiv_item_row_empty(ctx, 11);
    int32_t next = kiv_item_push_anon(ctx);
    EXPECT_EQ(it(r)->dir, KIV_ROW);
    EXPECT_EQ(it(r)->align, KIV_ALIGN_CENTER);
    EXPECT_EQ(it(r)->child_count, 0);
    EXPECT_EQ(it(next)->parent, 0);
    // With a full parent stack the enclosing container stays open.
    int32_t box = kiv_item_push_anon(ctx);
    while (ctx->layout.parent_depth < 256) kiv_item_parent_push(ctx, box);
    // The row's own opening is ignored on the full stack, so its close must not pop box, which was
    // there before.
    kiv_item_row_empty(ctx, 12);
    EXPECT_EQ(ctx->layout.parent_depth, 256);
    EXPECT_EQ(kiv_item_parent_top(ctx), box);
}

// Closing a container whose opening a full stack ignored closes nothing else: the
// content after it still lands in the container that was open.
TEST_F(Items, ClosesOfIgnoredOpensLeaveTheStackAsItWas) {
    // After the loop inner is the top of the full stack and outer the entry just below it.
    int32_t inner = -1, outer = -1;
    while (ctx->layout.parent_depth < 256) {
        outer = inner;
        inner = kiv_item_push_anon(ctx);
        kiv_item_parent_push(ctx, inner);
    }
    // Three opens are ignored and three closes cancel them, so inner is still open; only the
    // fourth close, further down, really removes it.
    for (int i = 0; i < 3; i++) kiv_item_parent_push(ctx, kiv_item_push_anon(ctx));
    for (int i = 0; i < 3; i++) kiv_item_parent_pop(ctx);
    EXPECT_EQ(kiv_item_parent_top(ctx), inner);
    EXPECT_EQ(it(kiv_item_push_anon(ctx))->parent, inner);
    kiv_item_parent_pop(ctx);
    EXPECT_EQ(kiv_item_parent_top(ctx), outer);
    EXPECT_EQ(it(kiv_item_push_anon(ctx))->parent, outer);
}

TEST_F(Items, SetWidth) {
    int32_t a = kiv_item_push_anon(ctx);
    // The third argument matters only for a FIT width, so 99 is dropped here and fit_width stays
    // 0.
    kiv_item_set_width(it(a), kiv_size_spec{KIV_SIZE_FIXED, 30}, 99);
    EXPECT_EQ(it(a)->width.mode, KIV_SIZE_FIXED);
    EXPECT_EQ(it(a)->fit_width, 0);
    // FIT discards the 5 in the size spec, keeps 44 as fit_width and aligns the item at its
    // natural width.
    kiv_item_set_width(it(a), kiv_size_spec{KIV_SIZE_FIT, 5}, 44);
    EXPECT_EQ(it(a)->width.mode, KIV_SIZE_FIT);
    EXPECT_EQ(it(a)->width.value, 0);
    EXPECT_EQ(it(a)->align_self, KIV_ALIGN_NATURAL);
    EXPECT_EQ(it(a)->fit_width, 44);
}

TEST_F(Items, ApplyStyle) {
    // Zero-initialised options mean not set, so only the fields assigned below may change the
    // item's defaults.
    kiv_box_options o{};
    o.dir = KIV_ROW;
    o.direction = KIV_DIRECTION_RTL;
    o.width = kiv_size_spec{KIV_SIZE_PERCENT, 50};
    o.min_width = 10;
    o.max_height = -5; // not positive: absent
    o.pad = 8;
    o.pad_x = 4;
    // The more specific setting wins: pad gives 8 at the top and bottom, pad_x lowers the right to
    // 4, and pad_left sets the left to 2.
    o.pad_left = 2;
    o.gap = -3; // stored unchanged
    o.columns = 4;
    o.wrap = 1;
    o.align = KIV_ALIGN_END;
    o.justify = KIV_JUSTIFY_BETWEEN;
    o.bg = 0xFF0000FFu;
    o.border = 1;
    o.radius = 6;
    // Overrides the general radius for one corner, so the four become 12, 6, 6 and 6.
    o.radius_tl = 12;
    o.elevation = 2;
    o.clip = 1;
    int32_t a = kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, a, &o);
    const kiv_item* x = it(a);
    EXPECT_EQ(x->dir, KIV_ROW);
    EXPECT_EQ(x->text_direction, KIV_DIRECTION_RTL);
    EXPECT_EQ(x->width.mode, KIV_SIZE_PERCENT);
    EXPECT_EQ(x->min_width, 10);
    EXPECT_EQ(x->max_height, 1e9f);
    EXPECT_EQ(x->pad_top, 8);
    EXPECT_EQ(x->pad_right, 4);
    EXPECT_EQ(x->pad_bottom, 8);
    EXPECT_EQ(x->pad_left, 2);
    EXPECT_EQ(x->gap, -3);
    EXPECT_EQ(x->columns, 4);
    EXPECT_EQ(x->flags, (uint32_t)(KIV_ITEM_WRAP | KIV_ITEM_CLIP));
    EXPECT_EQ(x->align, KIV_ALIGN_END);
    EXPECT_EQ(x->justify, KIV_JUSTIFY_BETWEEN);
    EXPECT_EQ(x->bg_color, 0xFF0000FFu);
    EXPECT_EQ(x->border_width, 1);
    // A border width without a colour falls back to the theme's border colour.
    EXPECT_EQ(x->border_color, kiv_palette_get(ctx, KIV_PAL_BORDER));
    const float radii[4] = {12, 6, 6, 6};
    for (int i = 0; i < 4; i++) EXPECT_EQ(x->radii[i], radii[i]);
    EXPECT_EQ(x->elevation, 2);
    // Setting an elevation also raises its strength from the default 0 to 1.
    EXPECT_EQ(x->elevation_strength, 1.0f);
    EXPECT_EQ(x->opacity, 1.0f); // opacity 0 keeps the item opaque
}

TEST_F(Items, ApplyStyleBorderColours) {
    struct Case {
        kiv_color given;
        kiv_color expect;
    } cases[] = {
        {0x80102030u, 0x80102030u},                               // a colour with alpha stays
        {KIV_COLOR_TOKEN(40), 0u},                                  // a token outside the palette
        {0x00FFFFFFu, 0xFFFFFFFFu},                               // transparent: the theme border
        {0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        kiv_box_options o{};
        o.border_color = c.given;
        o.wrap = 1; // a column ignores wrapping
        o.opacity = 0.5f;
        int32_t a = kiv_item_push_anon(ctx);
        kiv_item_apply_style(ctx, a, &o);
        // In the table 0xFFFFFFFF is only a marker for the theme border colour, which has to be
        // read from the context at run time.
        kiv_color expect = c.expect == 0xFFFFFFFFu ? kiv_palette_get(ctx, KIV_PAL_BORDER) : c.expect;
        EXPECT_EQ(it(a)->border_color, expect) << std::hex << c.given;
        EXPECT_EQ(it(a)->flags, 0u);
        EXPECT_EQ(it(a)->opacity, 0.5f);
    }
    int32_t b = kiv_item_push_anon(ctx);
    // Null options leave the item with the defaults it was pushed with.
    kiv_item_apply_style(ctx, b, nullptr);
    EXPECT_EQ(it(b)->elevation_strength, 0.0f);
}

TEST_F(Items, ArrayGrowsAndKeepsIndices) {
    int32_t first = kiv_item_push(ctx, 1);
    for (int i = 0; i < 1000; i++) kiv_item_push_anon(ctx);
    EXPECT_EQ(it(first)->id, 1);
    // The first item plus 1000 more are children of the root; with the root itself that makes 1002
    // items, which the capacity must hold.
    EXPECT_EQ(it(0)->child_count, 1001);
    EXPECT_GE(ctx->layout.item_capacity, 1002);
}

TEST_F(Items, FocusRingAndSpinners) {
    int32_t a = kiv_item_push_anon(ctx);
    // A ring this faint is skipped altogether: no draw function and no flag.
    kiv_item_focus_ring(ctx, a, 0.01f);
    EXPECT_EQ(it(a)->draw, nullptr);
    EXPECT_EQ(it(a)->flags, 0u);
    kiv_item_focus_ring(ctx, a, 0.6f);
    EXPECT_EQ(it(a)->draw, kiv_item_focus_ring_draw);
    EXPECT_EQ(it(a)->flags, (uint32_t)KIV_ITEM_DRAW_LATE);
    // The strength travels to the draw function through draw_data, which points to a float.
    EXPECT_EQ(*(const float*)it(a)->draw_data, 0.6f);
    kiv_item_focus_ring(ctx, 1 << 20, 1.0f); // no such item: nothing

    int32_t s = kiv_item_spinner(ctx, 24, 0xFF0000FFu);
    EXPECT_EQ(it(s)->width.mode, KIV_SIZE_FIXED);
    EXPECT_EQ(it(s)->width.value, 24);
    EXPECT_EQ(it(s)->height.value, 24);
    EXPECT_EQ(it(s)->align_self, KIV_ALIGN_CENTER);
    EXPECT_EQ(it(s)->draw, kiv_spinner_arc_draw);
    // For a spinner draw_data points to a colour, so its draw function has to read a different
    // type than the focus ring's.
    EXPECT_EQ(*(const kiv_color*)it(s)->draw_data, 0xFF0000FFu);
    // Size 0 selects the default of 20. The default colour is stored as a token and not resolved
    // here.
    int32_t d = kiv_item_spinner_default(ctx, 0);
    EXPECT_EQ(it(d)->width.value, 20);
    EXPECT_EQ(*(const kiv_color*)it(d)->draw_data, KIV_COLOR_TOKEN(KIV_PAL_TEXT_SECONDARY));
    EXPECT_EQ(it(kiv_item_spinner_default(ctx, 30))->height.value, 30);
}

} // namespace
