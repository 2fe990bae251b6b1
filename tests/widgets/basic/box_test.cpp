/*
 * Pins down how boxes, button groups and sparklines turn their options into laid-out items, along
 * with the texture hooks, focus visibility and the layout's width helpers. The tests share one
 * path: a kivtest::Ui owns the context, a lambda run by ui.frame() makes the calls, and the
 * resulting kiv_item records or draw data are read back. Containers must be closed with
 * kiv_item_parent_pop inside the same lambda, or later items land in the wrong parent. Item
 * pointers and draw data belong to the latest frame, so they are fetched again after another one
 * runs. Checks that rest on an earlier layout run several frames first.
 */
#include "widgets/basic/internal.h"
#include "core/layout_fake_text.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::items;
using kivtest::slot;

namespace {

// The container a call opened: the first item pushed in the frame after the root.
const kiv_item* first(kiv_ctx* ctx) { return kiv_item_at(ctx, 1); }

// ---- Box style rules --------------------------------------------------------------------

struct PadCase {
    float pad, pad_x, pad_y, pad_top, pad_right, pad_bottom, pad_left;
    // The expected padding, clockwise from the top; the row above holds the inputs in the order
    // they are copied into the options.
    float top, right, bottom, left;
};

TEST(Box, PaddingFromTheMostSpecificSide) {
    // A single side beats its axis, the axis beats pad, and zero or a negative value counts as
    // unset. In the first case pad 8, pad_x 4 and pad_left 2 give left 2, right 4 and 8 above and
    // below. In the last, pad_right -2 is passed over, so the right side falls back to pad 6.
    const PadCase cases[] = {
        {8, 4, 0, 0, 0, 0, 2, 8, 4, 8, 2},
        {8, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8},
        {0, 3, 5, 0, 0, 0, 0, 5, 3, 5, 3},
        {6, 0, 0, 1, -2, 0, 0, 1, 6, 6, 6},
    };
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    for (const PadCase& c : cases) {
        kiv_box_options o{};
        o.pad = c.pad;
        o.pad_x = c.pad_x;
        o.pad_y = c.pad_y;
        o.pad_top = c.pad_top;
        o.pad_right = c.pad_right;
        o.pad_bottom = c.pad_bottom;
        o.pad_left = c.pad_left;
        ui.frame([&] {
            kiv_box_begin(ctx, &o);
            kiv_item_parent_pop(ctx);
        });
        const kiv_item* b = first(ctx);
        EXPECT_FLOAT_EQ(b->pad_top, c.top);
        EXPECT_FLOAT_EQ(b->pad_right, c.right);
        EXPECT_FLOAT_EQ(b->pad_bottom, c.bottom);
        EXPECT_FLOAT_EQ(b->pad_left, c.left);
    }
}

TEST(Box, RadiiBorderAndOpacity) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // A corner radius counts only when positive: 12 replaces the 6 at the top left, while -3
    // leaves the 4. Opacity 0 and -1 both come out as 1, so an all-zero style stays fully visible.
    // Border colour 0 means the theme's border colour, but token 40 has to resolve to 0 and must
    // not fall back to that default.
    struct Case {
        float radius, radius_tl;
        float border;
        kiv_color border_color;
        float opacity;
        float want_radii[4];
        kiv_color want_border;
        float want_opacity;
    } cases[] = {
        {6, 12, 1, 0, 0, {12, 6, 6, 6}, slot(ctx, KIV_PAL_BORDER), 1},
        {0, 0, 1, KIV_COLOR_TOKEN(40), -1, {0, 0, 0, 0}, 0, 1},
        {4, -3, 2, KIV_COLOR_TOKEN(KIV_PAL_DANGER), 0.5f, {4, 4, 4, 4}, slot(ctx, KIV_PAL_DANGER), 0.5f},
        {0, 0, -1, 0xFF0000FFu, 0, {0, 0, 0, 0}, 0xFF0000FFu, 1},
    };
    for (const Case& c : cases) {
        kiv_box_options o{};
        o.radius = c.radius;
        o.radius_tl = c.radius_tl;
        o.border = c.border;
        o.border_color = c.border_color;
        o.opacity = c.opacity;
        ui.frame([&] {
            kiv_box_begin(ctx, &o);
            kiv_item_parent_pop(ctx);
        });
        const kiv_item* b = first(ctx);
        for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(b->radii[i], c.want_radii[i]);
        EXPECT_EQ(b->border_color, c.want_border);
        EXPECT_FLOAT_EQ(b->border_width, c.border) << "a negative border is stored as it is";
        EXPECT_FLOAT_EQ(b->opacity, c.want_opacity);
    }
}

TEST(Box, RowsAndColumnsFixTheirDirection) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // These options ask for a wrapping grid, so they show what each call overrides. A row or
    // column forces its own direction, and wrap survives only on the row; a plain box keeps the
    // grid direction but drops the wrap. Null options act like the all-zero ones, with a column as
    // the plain box's default.
    kiv_box_options grid{};
    grid.dir = KIV_GRID;
    grid.wrap = 1;
    struct Case {
        uint32_t (*begin)(kiv_ctx*, const kiv_box_options*);
        const kiv_box_options* options;
        uint8_t dir;
        bool wraps;
    } cases[] = {{kiv_row_begin, &grid, KIV_ROW, true},    {kiv_column_begin, &grid, KIV_COLUMN, false},
                 {kiv_row_begin, nullptr, KIV_ROW, false}, {kiv_column_begin, nullptr, KIV_COLUMN, false},
                 {kiv_box_begin, &grid, KIV_GRID, false},  {kiv_box_begin, nullptr, KIV_COLUMN, false}};
    for (const Case& c : cases) {
        // Starts at 1 so that the 0 expected below can only come from the call: a box with no name
        // and no scrolling has no id.
        uint32_t id = 1;
        ui.frame([&] {
            id = c.begin(ctx, c.options);
            kiv_item_parent_pop(ctx);
        });
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(first(ctx)->dir, c.dir);
        EXPECT_EQ((first(ctx)->flags & KIV_ITEM_WRAP) != 0, c.wraps);
        EXPECT_EQ(first(ctx)->bg_color, 0u) << "the all-zero style draws nothing";
    }
}

TEST(Box, NamedBoxHashesInTheEnclosingScopeAndNestsItsChildren) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_box_options o{};
    o.id = "panel";
    uint32_t id = 0, inner = 0;
    ui.frame([&] {
        id = kiv_box_begin(ctx, &o);
        // Taken while the box is open and compared below with the same hash made after the frame;
        // a box that pushed an id scope would make the two differ.
        inner = kiv_id_hash(ctx, "x");
        kiv_label(ctx, "inside");
        kiv_item_parent_pop(ctx);
        kiv_label(ctx, "after");
    });
    EXPECT_EQ(id, kiv_id_hash(ctx, "panel"));
    EXPECT_EQ(inner, kiv_id_hash(ctx, "x")) << "a box opens no id scope";
    const kiv_item* box = item_with_id(ctx, id);
    EXPECT_EQ(box->child_count, 1);
    // The label pushed after the pop is a child of the root at index 0, so the pop really closed
    // the box.
    EXPECT_EQ(items(ctx).back()->parent, 0);
    EXPECT_TRUE(kiv_state_rect_valid(ctx, id));
}

// The ids of the anonymous scrolling containers a frame opens, in order.
std::vector<uint32_t> scroll_ids(Ui& ui, int count, bool nested_scope) {
    kiv_ctx* ctx = ui.ctx();
    std::vector<uint32_t> ids;
    ui.frame([&] {
        // The scope wraps the whole run of containers, so the same sequence can be compared with
        // and without it.
        if (nested_scope) kiv_id_push(ctx, "scope");
        kiv_box_options o{};
        o.scroll_y = 1;
        for (int i = 0; i < count; i++) {
            ids.push_back(kiv_box_begin(ctx, &o));
            kiv_item_parent_pop(ctx);
        }
        if (nested_scope) kiv_id_pop(ctx);
    });
    return ids;
}

TEST(Box, AnonymousScrollContainersKeepTheirIds) {
    Ui ui;
    for (bool nested : {false, true}) {
        // Two identical frames in a row must give identical ids; otherwise state stored under a
        // container's id would be lost from one frame to the next.
        std::vector<uint32_t> a = scroll_ids(ui, 2, nested), b = scroll_ids(ui, 2, nested);
        EXPECT_EQ(a, b);
        EXPECT_NE(a[0], a[1]);
        // Unlike a plain unnamed box, which returns 0, a scrolling one needs a real id.
        EXPECT_NE(a[0], 0u);
        // Ids go by order: a container with another inserted before it gets a new one.
        std::vector<uint32_t> c = scroll_ids(ui, 3, nested);
        EXPECT_NE(c[1], a[0]);
        EXPECT_NE(c[2], a[1]);
        EXPECT_EQ(c[0], a[0]);
    }
    // The enclosing id scope is part of an automatic id, so the first container inside a scope
    // differs from the first one outside it.
    EXPECT_NE(scroll_ids(ui, 1, false)[0], scroll_ids(ui, 1, true)[0]);
}

TEST(Box, ScrollFlagsOpenAScrollBox) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint32_t vertical = 0, both = 0;
    ui.frame([&] {
        kiv_box_options o{};
        o.id = "v";
        o.scroll_y = 1;
        vertical = kiv_box_begin(ctx, &o);
        kiv_item_parent_pop(ctx);
        // The options are reused with scroll_y still set, so adding scroll_x below asks for both
        // directions.
        o.id = "xy";
        o.scroll_x = 1;
        both = kiv_box_begin(ctx, &o);
        kiv_item_parent_pop(ctx);
        EXPECT_EQ(item_with_id(ctx, vertical)->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y), (uint32_t)KIV_ITEM_SCROLL_Y);
        EXPECT_EQ(item_with_id(ctx, both)->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y),
                  (uint32_t)(KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y));
    });
    EXPECT_EQ(vertical, kiv_id_hash(ctx, "v"));
}

TEST(Box, AutoIdsFollowTheParentAndItsChildren) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint32_t a = 0, b = 0, c = 0, d = 0;
    ui.frame([&] {
        // An automatic id depends on the parent, the number of children pushed so far and the
        // number passed in. Asking twice with no push between gives the same id, so a caller
        // needing two ids at one spot must pass different numbers, as 7 and 8 do below.
        a = kiv_id_auto(ctx, 7);
        b = kiv_id_auto(ctx, 7);
        kiv_label(ctx, "child");
        c = kiv_id_auto(ctx, 7);
        d = kiv_id_auto(ctx, 8);
    });
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(c, d);
    uint32_t again = 0;
    // This is the first call in a new frame, the same position as the very first one, so the id
    // must come back unchanged.
    ui.frame([&] { again = kiv_id_auto(ctx, 7); });
    EXPECT_EQ(again, a);
}

// ---- Button groups -------------------------------------------------------------------------

// Whether a default button made now takes the ghost look, as buttons inside a group do.
bool default_is_ghost(kiv_ctx* ctx, const char* label) {
    // This pushes a real button into the current frame, so callers pass a fresh label each time to
    // keep the lookup by id unambiguous.
    kiv_button(ctx, label, nullptr);
    return item_with_id(ctx, kiv_last_item_id(ctx))->bg_color == kiv_button_colors_get(ctx, KIV_BUTTON_GHOST, 0).bg;
}

TEST(ButtonGroup, DepthRisesAndFallsAndIsResetEachFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        // Only the step between the two depths is checked, not the value of the first.
        const int32_t outer = kiv_button_group_begin(ctx);
        EXPECT_EQ(kiv_button_group_begin(ctx), outer + 1) << "the group's own parent level";
        EXPECT_TRUE(default_is_ghost(ctx, "a"));
        kiv_button_group_end(ctx);
        EXPECT_TRUE(default_is_ghost(ctx, "b")) << "still inside the outer group";
        kiv_button_group_end(ctx);
        EXPECT_FALSE(default_is_ghost(ctx, "c"));
        kiv_button_group_end(ctx); // one end too many changes nothing
        EXPECT_FALSE(default_is_ghost(ctx, "d"));
        kiv_button_group_begin(ctx); // left open at the frame's end
    });
    ui.frame([&] { EXPECT_FALSE(default_is_ghost(ctx, "e")) << "frame begin resets the depth"; });
}

TEST(ButtonGroup, JoinsItsButtons) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        kiv_button_group_begin(ctx);
        kiv_button(ctx, "One", nullptr);
        kiv_button(ctx, "Two", nullptr);
        kiv_button(ctx, "Three", nullptr);
        kiv_button_group_end(ctx);
    });
    const kiv_item* group = first(ctx);
    const float r = group->radii[0];
    const kiv_metrics& m = ctx->theme.live.metrics;
    // The corner radius is capped at half the control's height, so a theme with a large radius
    // gives round ends and no more.
    EXPECT_FLOAT_EQ(r, fminf(m.radius_control, m.control_md / 2));
    // A group is given no name, so its id is derived from its first button's; changing that
    // button's label changes the group's id.
    EXPECT_EQ((uint32_t)group->id, kiv_id_hash(ctx, "One") ^ 0xb6a0u);
    EXPECT_EQ(group->border_color, kiv_color_mix(slot(ctx, 8), slot(ctx, 10), 0.35f));
    EXPECT_FLOAT_EQ(group->border_width, 1);
    EXPECT_EQ(group->draw, &kiv_button_group_draw);
    EXPECT_TRUE(group->flags & KIV_ITEM_DRAW_LATE);
    EXPECT_TRUE(group->flags & KIV_ITEM_CLIP);
    auto kids = children(ctx, group);
    ASSERT_EQ(kids.size(), 3u);
    // Corners run clockwise from the top left. The first button rounds indices 0 and 3, its left
    // side, the last rounds 1 and 2, its right side, and the middle one is square, so the outer
    // corners match the group's own.
    const float want[3][4] = {{r, 0, 0, r}, {0, 0, 0, 0}, {0, r, r, 0}};
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(kids[i]->radii[k], want[i][k]) << i << "," << k;

    ui.frame([&] {
        kiv_button_group_begin(ctx);
        kiv_button(ctx, "Only", nullptr);
        kiv_button_group_end(ctx);
    });
    const kiv_item* only = children(ctx, first(ctx))[0];
    // A lone button is both first and last, so all four corners are rounded.
    for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(only->radii[k], fminf(m.radius_control, m.control_md / 2));
}

// Four labelled buttons in a group, in a column of the given width.
const kiv_item* squeezed_group(Ui& ui, float width) {
    kiv_ctx* ctx = ui.ctx();
    ctx->layout.text_fns = &layouttest::kFakeText;
    auto body = [&] {
        kiv_box_options o{};
        o.width = {KIV_SIZE_FIXED, width};
        kiv_column_begin(ctx, &o);
        kiv_button_group_begin(ctx);
        for (const char* label : {"Alpha", "Beta", "Gamma", "Delta"}) kiv_button(ctx, label, nullptr);
        kiv_button_group_end(ctx);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(3, body);
    // Index 0 is the root, 1 the column and 2 the group.
    return kiv_item_at(ctx, 2);
}

TEST(ButtonGroup, SqueezedGroupsTightenTheirButtons) {
    // Natural width: 4 x 2 x 14 padding + 19 letters x 10 px = 302, plus the border.
    Ui wide, narrow;
    const kiv_item* fits = squeezed_group(wide, 400);
    EXPECT_FLOAT_EQ(fits->fit_width, 302);
    for (const kiv_item* b : children(wide.ctx(), fits)) EXPECT_FLOAT_EQ(b->pad_left, 14);
    // At 200 the group can't have its 302, so side padding drops from 14 to 8. Even then it would
    // want 4 x 2 x 8 + 190 = 254, still over 200, so the padding stops at 8 rather than shrinking
    // until everything fits.
    const kiv_item* tight = squeezed_group(narrow, 200);
    for (const kiv_item* b : children(narrow.ctx(), tight)) {
        EXPECT_FLOAT_EQ(b->pad_left, 8);
        EXPECT_FLOAT_EQ(b->pad_right, 8);
    }
}

// ---- Sparkline ---------------------------------------------------------------------------

TEST(Sparkline, SizesAndStretch) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const float values[3] = {1, 2, 3};
    // A fit width becomes a fixed 120, and a height of zero or less becomes 32. A growing width is
    // kept and also stretches the item across its parent; the other modes leave the alignment at
    // its default.
    struct Case {
        kiv_size_spec width;
        float height;
        kiv_size_spec want_width;
        float want_height;
        uint8_t align_self;
    } cases[] = {{{KIV_SIZE_FIT, 0}, 0, {KIV_SIZE_FIXED, 120}, 32, KIV_ALIGN_DEFAULT},
                 {{KIV_SIZE_GROW, 1}, 36, {KIV_SIZE_GROW, 1}, 36, KIV_ALIGN_STRETCH},
                 {{KIV_SIZE_FIXED, 80}, -5, {KIV_SIZE_FIXED, 80}, 32, KIV_ALIGN_DEFAULT}};
    for (const Case& c : cases) {
        ui.frame([&] { kiv_sparkline(ctx, values, 3, c.width, c.height, 0); });
        const kiv_item* it = items(ctx).back();
        // With no id and no hit flag, a sparkline is pure decoration and doesn't take the pointer.
        EXPECT_EQ(it->id, 0);
        EXPECT_FALSE(it->flags & KIV_ITEM_HIT);
        EXPECT_EQ(it->width.mode, c.want_width.mode);
        EXPECT_FLOAT_EQ(it->width.value, c.want_width.value);
        EXPECT_FLOAT_EQ(it->height.value, c.want_height);
        EXPECT_EQ(it->align_self, c.align_self);
        EXPECT_EQ(it->draw, &kiv_sparkline_draw);
    }
}

// Vertices a frame with one sparkline adds over an empty frame, and whether any of them
// carries the colour.
struct Drawn {
    int32_t vertices;
    bool coloured;
};

Drawn draw_sparkline(const float* values, int32_t count, kiv_color color, kiv_color look_for) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_draw_data* empty = ui.frame([] {});
    // The count is copied out before the next frame runs, then subtracted, so only what the
    // sparkline added remains.
    int32_t base = empty->vertex_count;
    // A negative count would make the range run backwards, so the copy is clamped to empty; the
    // unclamped count still goes to the call under test.
    std::vector<float> copy(values, values + (count > 0 ? count : 0));
    const kiv_draw_data* dd = ui.frame([&] {
        kiv_sparkline(ctx, copy.data(), count, kiv_size_spec{KIV_SIZE_FIT, 0}, 0, color);
        for (float& v : copy) v = 1e6f; // the call copied the series
    });
    Drawn d{dd->vertex_count - base, false};
    for (int32_t i = 0; i < dd->vertex_count; i++) d.coloured = d.coloured || dd->vertices[i].color == look_for;
    return d;
}

TEST(Sparkline, DrawsTwoOrMoreValuesInItsColour) {
    Ui ui;
    kiv_color series = slot(ui.ctx(), KIV_PAL_SERIES_1), danger = slot(ui.ctx(), KIV_PAL_DANGER);
    const float series_values[4] = {3, 1, 4, 1};
    // A line needs two points, so counts of 1, 0 and -3 must all draw nothing.
    EXPECT_EQ(draw_sparkline(series_values, 1, 0, series).vertices, 0);
    EXPECT_EQ(draw_sparkline(series_values, 0, 0, series).vertices, 0);
    EXPECT_EQ(draw_sparkline(series_values, -3, 0, series).vertices, 0);
    EXPECT_TRUE(draw_sparkline(series_values, 4, 0, series).coloured);
    EXPECT_TRUE(draw_sparkline(series_values, 4, KIV_COLOR_TOKEN(KIV_PAL_DANGER), danger).coloured);
    // As with box borders, token 40 resolves to no colour, and here that means nothing is drawn
    // rather than the default series colour.
    EXPECT_EQ(draw_sparkline(series_values, 4, KIV_COLOR_TOKEN(40), 0).vertices, 0);
    // Equal values have a range of zero, which can't be used to scale them, yet the line must
    // still appear.
    const float flat[5] = {2, 2, 2, 2, 2};
    EXPECT_GT(draw_sparkline(flat, 5, 0, series).vertices, 0);
}

// ---- Shared calls ------------------------------------------------------------------------

struct UpdateLog {
    std::vector<std::vector<int32_t>> calls; // y, height, stride
};

// Matches the update hook's signature but keeps only the three values the cases compare; user is
// the UpdateLog set in ops.user.
void log_update(void* user, uint64_t, int32_t, int32_t y, int32_t, int32_t h, const void*, int32_t stride) {
    ((UpdateLog*)user)->calls.push_back({y, h, stride});
}

TEST(Texture, UpdateHandsStridesOver) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    UpdateLog log;
    kiv_texture_ops ops{};
    ops.user = &log;
    ops.update = log_update;
    kiv_ctx_set_texture_ops(ctx, &ops);
    std::vector<uint8_t> pixels(64 * 4, 0);
    // Pixels take 4 bytes, so a width of 4 needs 16 bytes a row. Stride 0 means tightly packed,
    // 16. Stride 32 is a whole number of pixels and goes over in one call. Stride 18 isn't, so
    // each row is sent by itself with stride 16. Stride 12 is shorter than a row and is refused. A
    // width of 0x20000000 needs 0x80000000 bytes a row, more than int32_t holds, and must also
    // make no call.
    struct Case {
        int32_t width, height, stride;
        std::vector<std::vector<int32_t>> want;
    } cases[] = {
        {4, 3, 0, {{0, 3, 16}}},
        {4, 3, 32, {{0, 3, 32}}},
        {4, 3, 18, {{0, 1, 16}, {1, 1, 16}, {2, 1, 16}}},
        {4, 3, 12, {}},
        {0, 3, 0, {}},
        {4, 0, 0, {}},
        {0x20000000, 1, 0, {}},
    };
    for (const Case& c : cases) {
        log.calls.clear();
        kiv_texture_update(ctx, 5, 0, 0, c.width, c.height, pixels.data(), c.stride);
        EXPECT_EQ(log.calls, c.want) << c.width << "x" << c.height << " stride " << c.stride;
    }
    log.calls.clear();
    // Texture 0 and null pixels are dropped before the hook is reached.
    kiv_texture_update(ctx, 0, 0, 0, 4, 3, pixels.data(), 0);
    kiv_texture_update(ctx, 5, 0, 0, 4, 3, nullptr, 0);
    EXPECT_TRUE(log.calls.empty());
}

TEST(Texture, CreateAndDestroyNeedHooks) {
    // This context has no texture hooks, so creating must return 0 and destroying must do nothing.
    kiv_ctx* bare = kiv_ctx_create(nullptr);
    uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_EQ(kiv_texture_create(bare, 1, 1, pixel), 0u);
    kiv_texture_destroy(bare, 3);
    kiv_ctx_destroy(bare);

    Ui ui;
    uint64_t t = kiv_texture_create(ui.ctx(), 1, 1, pixel);
    EXPECT_NE(t, 0u);
    // The test hooks hand out handles starting at 1, so handle t sits at index t - 1 and 0 stays
    // free to mean no texture.
    EXPECT_EQ(ui.h.textures.textures[t - 1].channels, 4);
    kiv_texture_destroy(ui.ctx(), 0);
    EXPECT_EQ(ui.h.textures.destroys, 0);
    kiv_texture_destroy(ui.ctx(), t);
    EXPECT_EQ(ui.h.textures.destroys, 1);
}

TEST(Focus, VisibleOnlyAfterKeyboardNavigation) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    auto body = [&] { kiv_button(ctx, "Focus me", nullptr); };
    // The button must have been laid out before its centre can be looked up for the click.
    ui.frames(2, body);
    uint32_t id = kiv_id_hash(ctx, "Focus me");
    kiv_vec2 c = kivtest::centre_of(ctx, id);
    ui.move(c.x, c.y);
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_EQ(kiv_focus_id(ctx), id);
    EXPECT_EQ(kiv_focus_visible_of(ctx, id), 0);
    // The click gave focus without showing it. A navigation key turns the visible state on, and
    // with only one button there is nowhere else for focus to go.
    kiv_input_key(ctx, KIV_KEY_RIGHT, 1, 0);
    ui.frame(body);
    EXPECT_EQ(kiv_focus_visible_of(ctx, id), 1);
    // Id 0 never counts as focused, even while the ring is showing on another item.
    EXPECT_EQ(kiv_focus_visible_of(ctx, 0), 0);
}

TEST(Layout, AvailableWidthAndBreakpoint) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Declared outside the lambda because the draw callback writes into it through a pointer,
    // after the call that attached it has returned.
    kiv_breakpoint record{};
    int32_t element = -1;
    ui.frames(2, [&] {
        kiv_box_options outer{};
        outer.width = {KIV_SIZE_FIXED, 400};
        outer.gap = 8;
        kiv_row_begin(ctx, &outer);
        kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, 100}, {KIV_SIZE_FIXED, 10});
        element = kiv_item_push(ctx, 0);
        kiv_item* e = kiv_item_at(ctx, element);
        e->pad_left = 10;
        e->pad_right = 6;
        kiv_item_attach_draw(ctx, element, kiv_breakpoint_draw, &record, false);
        kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, 100}, {KIV_SIZE_FIXED, 10});
        kiv_item_parent_pop(ctx);
    });
    // The row is 400 wide; two gaps of 8, two siblings of 100 and the item's own padding of 10 + 6
    // leave 400 - 16 - 200 - 16 = 168.
    EXPECT_FLOAT_EQ(kiv_item_available_width(ctx, kiv_item_at(ctx, element)), 400 - 2 * 8 - 200 - 16);
    EXPECT_FLOAT_EQ(record.available_width, 400 - 2 * 8 - 200 - 16);
    EXPECT_EQ(record.measured, 1);
    // With no container open, an extra end returns 0.
    EXPECT_EQ(kiv_container_end(ctx), 0);
}

TEST(Layout, FocusRingCallbackDrawsAtFullStrength) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The same item without the callback is the baseline, so any further vertices below come from
    // the ring.
    const kiv_draw_data* plain = ui.frame([&] { kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, 40}, {KIV_SIZE_FIXED, 20}); });
    int32_t base = plain->vertex_count;
    const kiv_draw_data* ringed = ui.frame([&] {
        int32_t i = kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, 40}, {KIV_SIZE_FIXED, 20});
        kiv_item_attach_draw(ctx, i, kiv_focus_ring_cb, nullptr, true);
    });
    ASSERT_GT(ringed->vertex_count, base);
    // The ring's vertices come last, and their border colour must equal the theme's ring colour
    // exactly, with no fade mixed in.
    EXPECT_EQ(ringed->vertices[ringed->vertex_count - 1].border_color, slot(ctx, KIV_PAL_FOCUS_RING));
}

} // namespace
