// Document tabs: the tab strip of a document area. The caller owns the list and the
// active index; the strip activates tabs by press, keys and shortcuts, reports close
// and move requests, and animates a reorder (the moved tab slides from its old place)
// and a drag (the tab lifts and follows the pointer, the others make room).
#include "core/upcalls_internal.h" // kiv_scroll_state
#include "internal.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>

namespace {

constexpr float kDocTabDragThreshold = 4.0f;   // px the pointer moves with the button down before a press drags
constexpr float kDocTabEdgeZone = 28.0f;       // px from a strip edge where a drag scrolls the strip
constexpr float kDocTabEdgeSpeed = 520.0f;     // px per second of that scrolling
constexpr float kDocTabWheelStep = 44.0f;      // px per wheel notch
constexpr float kDocTabRevealMargin = 24.0f;   // px shown past a tab scrolled into view
constexpr float kDocTabOverflowMin = 0.5f;     // px the content must pass the view by to scroll
constexpr float kDocTabLiftPeriod = 0.26f;     // s
constexpr float kDocTabLiftBounce = 0.12f;
constexpr float kDocTabSlidePeriod = 0.4f;     // s, no bounce
constexpr float kDocTabHeight = 32.0f;
constexpr float kDocTabGap = 2.0f;             // px between tabs, also the room a drag opens
constexpr float kDocTabLabelMax = 200.0f;      // px
constexpr float kDocTabCloseSize = 20.0f;
constexpr float kDocTabCloseHoverAlpha = 1.6f; // the close button's hover tint, times its fade
constexpr const char* kDocTabCloseGlyph = KIV_ICON_X;
constexpr int32_t kDocTabMods = KIV_MOD_SHIFT | KIV_MOD_CTRL | KIV_MOD_ALT | KIV_MOD_SUPER;

// This frame's tabs: their ids and last-frame places.
struct doc_tabs_frame {
    uint32_t s;
    kiv_doc_tabs_state* st;
    const kiv_doc_tab* tabs;
    int32_t count;
    uint32_t* ids;
    float *x, *w;
    bool known;      // every tab has a last-frame rectangle
    float m;         // the dragged tab's left edge, while a drag is held with a known layout
    kiv_doc_tabs_result result;
};

uint32_t doc_tab_id(kiv_ctx* ctx, uint32_t s, const kiv_doc_tab& tab, int32_t index) {
    if (tab.label && tab.label[0]) return kiv_id_hash(ctx, tab.label);
    return kiv_id_mix_u32(s ^ kiv_salt_doc_tabs_tab_basis, (uint32_t)index);
}

kiv_doc_tab_anim* doc_tab_anim(kiv_ctx* ctx, uint32_t id) {
    return kiv_kit_state_of<kiv_doc_tab_anim>(ctx, id ^ kiv_salt_doc_tabs_anim);
}

// A move request, and the slide that starts the moved tab at its old place (`left`, its
// left edge there) in the frame the caller has applied the move.
void doc_tabs_request_move(kiv_ctx* ctx, doc_tabs_frame& f, int32_t from, int32_t to, float left) {
    f.result.move_from = from;
    f.result.move_to = to;
    if (!f.known) return;
    kiv_doc_tabs_state* st = f.st;
    st->generation++;
    st->move_frame = ctx->frame + 1;
    // The moved tab is brought into view once its new slot is laid out (doc_tabs_reveal).
    st->last_active = 0;
    st->moved_id = (int32_t)f.ids[from];
    st->moved_offset = left - (f.x[to] + (to > from ? f.w[to] - f.w[from] : 0.0f));
}

int32_t doc_tabs_mods(const kiv_ctx* ctx) { return kiv_input_mods(ctx) & kDocTabMods; }

// Whether tab i has a close button: a tab that cannot close offers no button, no key
// and no middle click, whatever its neighbours offer.
bool doc_tab_closable(const doc_tabs_frame& f, int32_t i, const kiv_doc_tabs_options& o) {
    return !o.no_close && i >= 0 && i < f.count && !f.tabs[i].no_close;
}

// Ctrl Tab and Ctrl Page Down, Ctrl Shift Tab and Ctrl Page Up, Ctrl W.
void doc_tabs_shortcuts(kiv_ctx* ctx, doc_tabs_frame& f, int32_t* active, const kiv_doc_tabs_options& o) {
    const int32_t count = f.count;
    const int32_t old = *active;
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_TAB) ||
        kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_PAGE_DOWN)) {
        *active = *active >= 0 && *active < count ? (*active + 1) % count : 0;
        kiv_kit_key_take(ctx, KIV_KEY_TAB);
        kiv_kit_key_take(ctx, KIV_KEY_PAGE_DOWN);
    }
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_TAB) ||
        kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_PAGE_UP)) {
        *active = *active >= 0 && *active < count ? (*active - 1 + count) % count : count - 1;
        kiv_kit_key_take(ctx, KIV_KEY_TAB);
        kiv_kit_key_take(ctx, KIV_KEY_PAGE_UP);
    }
    if (doc_tab_closable(f, *active, o) && kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_W)) {
        f.result.close = *active;
        kiv_kit_key_take(ctx, KIV_KEY_W);
    }
    if (*active != old && old >= 0 && old < count && kiv_kit_has_focus(ctx, f.ids[old]))
        kiv_kit_focus_take(ctx, f.ids[*active]);
}

// The arrows, Home, End and Delete on the focused active tab.
void doc_tabs_keys(kiv_ctx* ctx, doc_tabs_frame& f, int32_t* active, const kiv_doc_tabs_options& o) {
    const int32_t a = *active;
    if (a < 0 || a >= f.count || !kiv_kit_has_focus(ctx, f.ids[a]) || kiv_kit_popup_above(ctx)) return;
    const int32_t mods = doc_tabs_mods(ctx);
    const bool left = kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0;
    const bool right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0;
    const bool home = kiv_kit_key_take(ctx, KIV_KEY_HOME) > 0;
    const bool end = kiv_kit_key_take(ctx, KIV_KEY_END) > 0;
    int32_t target = -1;
    bool move = false;
    if (left && a > 0) target = a - 1;
    if (right && a < f.count - 1) target = a + 1;
    if (target >= 0) move = mods == KIV_MOD_SHIFT;
    if (mods == 0 && home) target = 0;
    if (mods == 0 && end) target = f.count - 1;
    if (target >= 0 && !move) {
        *active = target;
        kiv_kit_focus_take_visible(ctx, f.ids[target]);
    } else if (target >= 0 && !o.no_reorder) {
        doc_tabs_request_move(ctx, f, a, target, f.known ? f.x[a] : 0.0f);
        kiv_kit_focus_take_visible(ctx, f.ids[a]);
    }
    if (doc_tab_closable(f, a, o) && mods == 0 && kiv_input_key_pressed(ctx, KIV_KEY_DELETE)) {
        f.result.close = a;
        kiv_kit_focus_take_visible(ctx, f.ids[a]);
    }
}

// The press that may become a drag, the drag's place and target, edge scrolling and
// the drop.
void doc_tabs_drag(kiv_ctx* ctx, doc_tabs_frame& f, kiv_scroll_state* scroll, uint32_t scroll_id, bool overflows) {
    kiv_doc_tabs_state* st = f.st;
    const float px = kiv_input_pointer(ctx).x;
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (st->press_pending) {
        if (!down) {
            st->press_pending = 0;
        } else if (fabsf(px - st->press_x) > kDocTabDragThreshold && f.known && st->pressed < f.count) {
            st->press_pending = 0;
            st->drag = st->drag_target = st->pressed;
            st->grab_offset = st->press_x - f.x[st->pressed];
        }
    }
    if (st->drag < 0) return;
    const int32_t d = st->drag, last = f.count - 1;
    if (f.known) {
        const float lo = f.x[0], hi = fmaxf(f.x[0], f.x[last] + f.w[last] - f.w[d]);
        f.m = kiv_clampf(px - st->grab_offset, lo, hi);
        st->drag_target = d;
        for (int32_t i = d + 1; i < f.count; i++)
            if (f.m + f.w[d] > f.x[i] + f.w[i] * 0.5f) st->drag_target = i;
        for (int32_t i = d - 1; i >= 0; i--)
            if (f.m < f.x[i] + f.w[i] * 0.5f) st->drag_target = i;
    }
    if (overflows && kiv_state_rect_valid(ctx, scroll_id)) {
        const kiv_rect strip = kiv_state_rect(ctx, scroll_id);
        float step = 0.0f;
        if (px < strip.x + kDocTabEdgeZone) step = -kDocTabEdgeSpeed;
        if (px > strip.x + strip.w - kDocTabEdgeZone) step = kDocTabEdgeSpeed;
        if (step != 0.0f) {
            scroll->target_x += step * ctx->dt;
            kiv_ctx_request_frame(ctx);
        }
    }
    if (down) {
        // The pointer stays with the strip until the drop.
        kiv_kit_active_take(ctx, f.s);
        return;
    }
    if (f.known) {
        if (st->drag_target == d) {
            kiv_doc_tab_anim* anim = doc_tab_anim(ctx, f.ids[d]);
            anim->slide = f.m - f.x[d];
            anim->slide_velocity = 0.0f;
        } else {
            doc_tabs_request_move(ctx, f, d, st->drag_target, f.m);
        }
    }
    st->drag = -1;
}

// Brings a newly active or moved tab into the strip's view. A move shows in the layout
// only in the frame after the caller applied it (the request frame, the caller's frame,
// then the one laid out with the new order), so until then the reveal waits.
void doc_tabs_reveal(kiv_ctx* ctx, doc_tabs_frame& f, int32_t a, kiv_scroll_state* scroll, uint32_t scroll_id,
                     bool overflows) {
    kiv_doc_tabs_state* st = f.st;
    if (!f.known || !kiv_state_rect_valid(ctx, scroll_id) || ctx->frame <= st->move_frame) return;
    if (a >= 0 && a < f.count && a != st->last_active - 1 && overflows) {
        const kiv_rect strip = kiv_state_rect(ctx, scroll_id);
        if (strip.x > f.x[a])
            scroll->target_x -= strip.x - f.x[a] + kDocTabRevealMargin;
        else if (f.x[a] + f.w[a] > strip.x + strip.w)
            scroll->target_x += f.x[a] + f.w[a] - (strip.x + strip.w) + kDocTabRevealMargin;
    }
    st->last_active = a + 1;
}

// The vertical wheel over an overflowing strip scrolls it sideways. The tab row claims
// the wheel in the routing (a scroll box scrolling only sideways would not get it, and
// a page scrolling around the strip would take it first).
void doc_tabs_wheel(kiv_ctx* ctx, kiv_scroll_state* scroll, uint32_t scroll_id, uint32_t row_id, bool overflows) {
    const kiv_vec2 wheel = kiv_kit_wheel(ctx);
    if (!overflows || wheel.y == 0.0f || wheel.x != 0.0f || !kiv_kit_wheel_target(ctx, row_id) ||
        !kiv_state_rect_valid(ctx, scroll_id))
        return;
    const kiv_rect strip = kiv_state_rect(ctx, scroll_id);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (p.x < strip.x || p.x >= strip.x + strip.w || p.y < strip.y || p.y >= strip.y + strip.h) return;
    scroll->target_x -= kDocTabWheelStep * wheel.y;
    scroll->last_activity = ctx->time;
    kiv_kit_wheel_consume(ctx, false, true);
}

void doc_tabs_wheel_claim(kiv_ctx* ctx, const kiv_item* item, void*) {
    kiv_kit_wheel_hit(ctx, item, KIV_HIT_WHEEL_UP | KIV_HIT_WHEEL_DOWN);
}

// The unsaved mark: a close-button-sized item drawing the dot at `strength`.
void doc_tab_dirty_mark(kiv_ctx* ctx, float strength) {
    const int32_t dot = kiv_kit_box(ctx, 0,
                                    {.align_self = KIV_ALIGN_CENTER,
                                     .width = kiv_fixed(kDocTabCloseSize),
                                     .height = kiv_fixed(kDocTabCloseSize)});
    kiv_dirty_dot* mark = kiv_frame_record<kiv_dirty_dot>(ctx);
    mark->color = KIV_COLOR_TOKEN(KIV_PAL_TEXT_SECONDARY);
    mark->strength = strength;
    kiv_item_attach_draw(ctx, dot, kiv_dirty_dot_draw, mark, false);
}

// One tab: its interactions, animation and items.
void doc_tab(kiv_ctx* ctx, doc_tabs_frame& f, int32_t i, int32_t* active, const kiv_doc_tabs_options& o, float r) {
    kiv_doc_tabs_state* st = f.st;
    const kiv_doc_tab& tab = f.tabs[i];
    const uint32_t id = f.ids[i], close_id = id ^ kiv_salt_doc_tabs_close;
    const bool dragging = st->drag >= 0;
    const bool closable = doc_tab_closable(f, i, o);

    kiv_interaction cin = {};
    if (closable) kiv_input_interact_keep_focus(&cin, ctx, close_id);
    kiv_interaction tin;
    kiv_input_interact_ex(&tin, ctx, id, i == *active ? KIV_INTERACT_FOCUSABLE : KIV_INTERACT_KEEP_FOCUS);
    if (tin.hovered && kiv_input_button_pressed(ctx, 0)) {
        // A press activates at once; the release is only the end of a possible drag.
        if (i != *active) {
            *active = i;
            kiv_kit_focus_take_hidden(ctx, id);
        }
        if (!o.no_reorder) {
            st->press_pending = 1;
            st->pressed = i;
            st->press_x = kiv_input_pointer(ctx).x;
        }
    }
    const bool is_active = i == *active;
    if (closable) {
        const uint32_t hot = kiv_kit_hot(ctx);
        if (kiv_input_button_pressed(ctx, 2) && (hot == id || hot == close_id) && !dragging) f.result.close = i;
        if (cin.clicked) f.result.close = i;
    }

    kiv_doc_tab_anim* anim = doc_tab_anim(ctx, id);
    if (anim->generation != st->generation && ctx->frame >= st->move_frame) {
        anim->slide = (int32_t)id == st->moved_id ? st->moved_offset : 0.0f;
        anim->slide_velocity = 0.0f;
        anim->generation = st->generation;
    }
    kiv_spring slide = {anim->slide, anim->slide_velocity};
    const int32_t d = st->drag;
    if (i == d && f.known) {
        slide = {f.m - f.x[i], 0.0f};
    } else if (i != d) {
        float to = 0.0f;
        if (d >= 0 && d < i && i <= st->drag_target) to = -(f.w[d] + kDocTabGap);
        if (d >= 0 && st->drag_target <= i && i < d) to = f.w[d] + kDocTabGap;
        kiv_anim_spring(ctx, &slide, to, kDocTabSlidePeriod, 0.0f);
    }
    anim->slide = slide.position;
    anim->slide_velocity = slide.velocity;
    const bool over = kiv_kit_hover_holds(ctx, tin.hovered, &close_id, o.no_close ? 0 : 1);
    const float hover = kiv_kit_fade(ctx, &anim->hover, !dragging && over);
    const float close_hover = kiv_kit_fade(ctx, &anim->close_hover, cin.hovered);
    const bool close_shown = closable && ((!dragging && over) || tin.focus_visible || (is_active && !tab.dirty));
    const float close_visible = kiv_kit_fade(ctx, &anim->close_visible, close_shown);
    const float focus = kiv_kit_fade(ctx, &anim->focus, tin.focus_visible);

    const bool lifted = i == d;
    const kiv_color hover_tint = kiv_palette_get(ctx, KIV_PAL_HOVER);
    const int32_t index = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .align_self = KIV_ALIGN_END,
         .gap = 8.0f,
         .pad = {.right = closable || tab.dirty ? 6.0f : 12.0f, .left = 12.0f},
         .height = kiv_fixed(kDocTabHeight),
         .fill = is_active || lifted ? 0 : kiv_color_scale_alpha(hover_tint, hover),
         .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item* it = kiv_item_at(ctx, index);
    it->radii[0] = it->radii[1] = r;
    it->offset_x = slide.position;
    if (is_active || lifted) {
        kiv_doc_tab_shape* shape = kiv_frame_record<kiv_doc_tab_shape>(ctx);
        shape->fill = KIV_COLOR_TOKEN(is_active ? KIV_PAL_SURFACE : KIV_PAL_SURFACE_RAISED);
        shape->outline = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
        shape->radius = r;
        shape->dragged = lifted ? 1 : 0;
        kiv_item_attach_draw(ctx, index, kiv_doc_tab_shape_draw, shape, false);
    }
    if (lifted) {
        it->radii[2] = it->radii[3] = r;
        it->elevation = KIV_ELEVATION_FLOATING;
        it->elevation_strength = st->lift.position;
        it->flags |= KIV_ITEM_ON_TOP;
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_ALL);
    } else {
        kiv_kit_cursor(ctx, id, false, tin.hovered, KIV_CURSOR_HAND);
    }

    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    if (tab.icon) kiv_item_icon(ctx, tab.icon, is_active ? fg : secondary);
    const int32_t label = kiv_kit_text(ctx, tab.label,
                                       {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                        .color = is_active ? fg : kiv_color_mix(secondary, fg, 0.7f * hover),
                                        .line_height = 1.3f},
                                       tab.label ? kiv_label_display_len(tab.label) : 0);
    kiv_item_at(ctx, label)->max_width = kDocTabLabelMax;

    int32_t close_index = -1;
    if (closable) {
        const kiv_color close_fill = cin.held ? kiv_palette_get(ctx, KIV_PAL_PRESSED)
                                              : kiv_color_scale_alpha(hover_tint, kDocTabCloseHoverAlpha * close_hover);
        close_index = kiv_kit_box_open(ctx, close_id,
                                       {.dir = KIV_STACK,
                                        .align = KIV_ALIGN_CENTER,
                                        .justify = KIV_JUSTIFY_CENTER,
                                        .align_self = KIV_ALIGN_CENTER,
                                        .width = kiv_fixed(kDocTabCloseSize),
                                        .height = kiv_fixed(kDocTabCloseSize),
                                        .fill = close_fill,
                                        .radius = 6.0f,
                                        .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_kit_cursor(ctx, close_id, false, cin.hovered, KIV_CURSOR_HAND);
        const int32_t cross = kiv_item_icon(ctx, kDocTabCloseGlyph, kiv_color_mix(secondary, fg, close_hover));
        kiv_item_at(ctx, cross)->opacity = fmaxf(0.001f, close_visible);
        doc_tab_dirty_mark(ctx, tab.dirty ? 1.0f - close_visible : 0.0f);
        kiv_item_parent_pop(ctx);
    } else if (tab.dirty) {
        // A tab without a close button still shows that it is unsaved, in the same place.
        doc_tab_dirty_mark(ctx, 1.0f);
    }
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, index, focus);

    if (closable) {
        kiv_kit_set_last(ctx, close_id, close_index);
        kiv_tooltip(ctx, is_active && o.shortcuts ? "Close  \xC2\xB7  Ctrl W" : "Close");
    }
    if (tab.tooltip && !dragging) {
        kiv_kit_set_last(ctx, id, index);
        kiv_tooltip(ctx, tab.tooltip);
    }
}

} // namespace

extern "C" {

kiv_doc_tabs_result kiv_doc_tabs(kiv_ctx* ctx, const char* label, const kiv_doc_tab* tabs, int32_t count,
                                 int32_t* active, const kiv_doc_tabs_options* options) {
    kiv_doc_tabs_result result = {0, -1, -1, -1};
    if (!ctx) return result;
    const kiv_doc_tabs_options o = kiv_kit_options(options);
    if (!tabs || count < 0) count = 0;
    int32_t local = 0;
    if (!active) active = &local;
    const int32_t entry = *active;

    doc_tabs_frame f = {};
    f.s = kiv_id_hash(ctx, label);
    f.tabs = tabs;
    f.count = count;
    f.result = result;
    kiv_doc_tabs_state* st = f.st = kiv_kit_state_of<kiv_doc_tabs_state>(ctx, f.s);
    if (!st->initialised) {
        st->initialised = 1;
        st->drag = -1;
    }
    if (st->drag >= count) {
        st->drag = -1;
        st->press_pending = 0;
    }
    if (st->pressed < 0 || st->pressed >= count) st->press_pending = 0;
    // A strip that may no longer reorder ends a gesture it had started.
    if (o.no_reorder) {
        st->drag = -1;
        st->press_pending = 0;
    }
    kiv_id_push(ctx, label);

    const int32_t slots = count > 0 ? count : 1;
    f.ids = (uint32_t*)kiv_arena_alloc(ctx, sizeof(uint32_t) * (uint64_t)slots);
    f.x = (float*)kiv_arena_alloc(ctx, sizeof(float) * (uint64_t)slots);
    f.w = (float*)kiv_arena_alloc(ctx, sizeof(float) * (uint64_t)slots);
    f.known = true;
    for (int32_t i = 0; i < count; i++) {
        f.ids[i] = doc_tab_id(ctx, f.s, tabs[i], i);
        if (!kiv_state_rect_valid(ctx, f.ids[i])) {
            f.known = false;
            continue;
        }
        const kiv_rect r = kiv_state_rect(ctx, f.ids[i]);
        f.x[i] = r.x;
        f.w[i] = r.w;
    }

    const uint32_t scroll_id = f.s ^ kiv_salt_doc_tabs_scroll;
    kiv_scroll_state* scroll = kiv_kit_state_of<kiv_scroll_state>(ctx, scroll_id);
    const bool overflows = scroll->content_w > scroll->view_w + kDocTabOverflowMin;

    // Keys act only on a strip with tabs: a document's strip has none.
    if (count > 0) {
        if (o.shortcuts) doc_tabs_shortcuts(ctx, f, active, o);
        doc_tabs_keys(ctx, f, active, o);
    }
    if (!o.no_reorder) doc_tabs_drag(ctx, f, scroll, scroll_id, overflows);
    kiv_anim_spring(ctx, &st->lift, st->drag >= 0 ? 1.0f : 0.0f, kDocTabLiftPeriod, kDocTabLiftBounce);
    doc_tabs_reveal(ctx, f, *active, scroll, scroll_id, overflows);
    const uint32_t row_id = f.s ^ kiv_salt_doc_tabs_row;
    doc_tabs_wheel(ctx, scroll, scroll_id, row_id, overflows);

    kiv_kit_scroll_fade(ctx, scroll_id, kiv_parent_background(ctx));
    const int32_t strip = kiv_kit_sideways_scroll_begin(ctx, scroll_id);
    kiv_item* box = kiv_item_at(ctx, strip);
    box->align_self = KIV_ALIGN_STRETCH;
    if (box->text_direction == KIV_DIRECTION_INHERIT) box->text_direction = KIV_DIRECTION_LTR;
    kiv_bar_hairline_attach(ctx, strip, false);
    const int32_t row = kiv_kit_box_open(ctx, row_id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_END,
                                          .gap = kDocTabGap,
                                          .pad = {.top = 4.0f, .right = 6.0f, .bottom = 0.0f, .left = 6.0f}});
    if (overflows) kiv_item_attach_draw(ctx, row, doc_tabs_wheel_claim, nullptr, false);
    const float r = fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f);
    for (int32_t i = 0; i < count; i++) doc_tab(ctx, f, i, active, o, r);
    kiv_item_parent_pop(ctx); // the row
    kiv_item_parent_pop(ctx); // the scroll box
    kiv_id_pop(ctx);

    // The active index follows a reported move, so it keeps naming the same document.
    const int32_t from = f.result.move_from, to = f.result.move_to;
    if (from >= 0) {
        int32_t d = *active;
        if (d == from)
            d = to;
        else if (from < d && d <= to)
            d--;
        else if (to <= d && d < from)
            d++;
        *active = d;
    }
    f.result.changed = *active != entry ? 1 : 0;
    kiv_kit_set_last(ctx, f.s, strip);
    return f.result;
}

void kiv_doc_tab_shape_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_doc_tab_shape* shape = (const kiv_doc_tab_shape*)data;
    if (!shape) return;
    const float r = shape->radius;
    const kiv_rect box = {item->x, item->y, item->w, item->h};
    if (shape->dragged) {
        const float radii[4] = {r, r, r, r};
        kiv_draw_rect_hairline(ctx, box, radii, shape->fill, shape->outline);
        return;
    }
    // Drawn past the bottom and clipped there, the raised tab opens into the content below.
    const float radii[4] = {r, r, 0.0f, 0.0f};
    const float scale = ctx->scale;
    kiv_draw_push_clip(ctx, box);
    kiv_draw_rect_border(ctx, kiv_rect{box.x, box.y, box.w, box.h + 4.0f}, radii, shape->fill, shape->outline,
                         fmaxf(1.0f, scale) / scale);
    kiv_draw_pop_clip(ctx);
}

void kiv_dirty_dot_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_dirty_dot* dot = (const kiv_dirty_dot*)data;
    if (!dot || !(dot->strength > 0.01f)) return;
    const kiv_color color = kiv_color_scale_alpha(kiv_color_resolve(ctx, dot->color), dot->strength);
    kiv_draw_circle(ctx, kiv_vec2{item->x + item->w * 0.5f, item->y + item->h * 0.5f}, 4.0f, color);
}

} // extern "C"
