// The toolbar: a row of tool controls that never wraps. Each item charges its width
// against a budget taken from the previous frame's measurements; once the budget is
// spent, the rest of the items are listed in the "More tools" menu behind a trailing
// overflow button instead of being laid out, and a click on a row reaches its item in
// the next frame through the toolbar's pending sequence number.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kUnlimited = 1e9f;
constexpr float kToolbarEdge = 12.0f;       // logical pixels of the row's side padding the budget leaves out
constexpr float kToolbarTolerance = 0.5f;   // needed may exceed the room by this much before items hide
constexpr float kLineShare = 0.55f;  // a separator line's height, of the control height
constexpr const char* kMoreGlyph = KIV_ICON_ELLIPSIS;
constexpr const char* kMoreTooltip = "More tools";
constexpr const char* kEmptyRow = "Tool";

// A separator's width with its gap: first in the row, between top-level items of a
// GROUPED toolbar, elsewhere.
constexpr float kSeparatorFirst = 11.0f;
constexpr float kSeparatorGrouped = 17.0f;
constexpr float kSeparatorOther = 13.0f;
// A group's framed box with its gap in a GROUPED toolbar: first, later.
constexpr float kGroupFirst = 8.0f;
constexpr float kGroupLater = 14.0f;

float gap_of(const kiv_toolbar_frame* f) {
    if (!f->has_items) return 0.0f;
    return f->style == KIV_TOOLBAR_GROUPED && !f->group_open ? 6.0f : 2.0f;
}

// Decides the row place of something already charged: false (and full) once the
// budget is spent.
bool fits_budget(kiv_toolbar_frame* f) {
    if (f->full) return false;
    if (f->used > f->budget) {
        f->full = 1;
        return false;
    }
    return true;
}

void add_separator_entry(kiv_toolbar_frame* f) {
    if (kiv_toolbar_entry* e = kiv_toolbar_entry_add(f)) {
        e->separator = 1;
        e->sequence = -1;
    }
}

// A separator's padded wrapper, made the parent; the caller pops it.
void open_wrapper(kiv_ctx* ctx) {
    kiv_kit_box_open(ctx, 0, {.align_self = KIV_ALIGN_CENTER, .pad = kiv_pad_xy(5.0f, 0.0f)});
}

// The short coloured line.
void push_line(kiv_ctx* ctx, float control) {
    open_wrapper(ctx);
    kiv_kit_box(ctx, 0,
                {.width = kiv_fixed(1.0f),
                 .height = kiv_fixed(roundf(control * kLineShare)),
                 .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
    kiv_item_parent_pop(ctx);
}

// The full-height divider of a FLOATING toolbar.
void push_divider(kiv_ctx* ctx, float extent) {
    open_wrapper(ctx);
    const int32_t index = kiv_kit_box(ctx, 0, {.width = kiv_fixed(1.0f), .height = kiv_fixed(extent)});
    kiv_color* color = kiv_frame_record<kiv_color>(ctx);
    *color = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
    kiv_item_attach_draw(ctx, index, kiv_toolbar_divider_draw, color, false);
    kiv_item_parent_pop(ctx);
}

// The toolbar's item: a bar row in the PLAIN style, else a framed strip of its own width.
int32_t push_toolbar_item(kiv_ctx* ctx, uint32_t id, const kiv_toolbar_frame* f, bool border) {
    if (f->style == KIV_TOOLBAR_PLAIN) {
        const int32_t index = kiv_bar_row_push(ctx, id, 2.0f);
        if (border) kiv_bar_hairline_attach(ctx, index, false);
        return index;
    }
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool grouped = f->style == KIV_TOOLBAR_GROUPED;
    const int32_t index = kiv_kit_box(ctx, id,
                                      {.dir = KIV_ROW,
                                       .align = KIV_ALIGN_CENTER,
                                       .align_self = KIV_ALIGN_NATURAL,
                                       .gap = grouped ? 6.0f : 2.0f,
                                       .pad = kiv_pad_all(5.0f),
                                       .fill = kiv_palette_get(ctx, grouped ? KIV_PAL_SURFACE_MUTED : KIV_PAL_SURFACE),
                                       .border = 1.0f,
                                       .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                       .radius = grouped ? m.radius_surface : m.radius_panel});
    kiv_item_attach_draw(ctx, index, kiv_toolbar_track_width, f->state, false);
    return index;
}

// The overflow menu: separators at the ends dropped, runs of them shown once.
void list_entries(kiv_ctx* ctx, const kiv_toolbar_frame* f) {
    bool separator_due = false, any_row = false;
    for (int32_t i = 0; i < f->entry_count; i++) {
        const kiv_toolbar_entry& e = f->entries[i];
        if (e.separator) {
            separator_due = any_row;
            continue;
        }
        if (separator_due) kiv_menu_separator(ctx);
        separator_due = false;
        any_row = true;
        kiv_menu_item_options o;
        memset(&o, 0, sizeof o);
        o.icon = e.icon;
        o.disabled = e.disabled;
        o.checked = e.checked;
        kiv_id_push_int(ctx, e.sequence);
        if (kiv_menu_item(ctx, e.text && e.text[0] ? e.text : kEmptyRow, &o)) f->state->pending = e.sequence + 1;
        kiv_id_pop(ctx);
    }
}

void overflow_menu(kiv_ctx* ctx, const kiv_toolbar_frame* f) {
    const uint32_t popup = (uint32_t)f->id ^ kiv_salt_toolbar_overflow;
    const kiv_popup* p = kiv_popup_lookup(ctx, popup, 1);
    const bool open = p && p->open;

    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_GHOST;
    b.size = f->style == KIV_TOOLBAR_PLAIN ? KIV_SIZE_SM : KIV_SIZE_MD;
    b.selected = open;
    b.tooltip = kMoreTooltip;
    if (f->icon_width != f->extent) b.width = kiv_fixed(f->icon_width);
    const int clicked = kiv_icon_button(ctx, kMoreGlyph, &b);
    // The button shows the menu's state; it does not shrink while pressed.
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) it->scale = 1.0f;
    const uint32_t button = kiv_last_item_id(ctx);
    kiv_kit_popup_trigger(ctx, popup, clicked != 0, open);

    if (!kiv_popup_begin(ctx, popup, button, KIV_PLACE_BOTTOM_END, 0.0f, 6.0f, 0.0f, 1)) return;
    list_entries(ctx, f);
    kiv_popup_end(ctx);
}

void close_group(kiv_ctx* ctx, kiv_toolbar_frame* f) {
    if (f->group_framed) kiv_item_parent_pop(ctx);
    f->has_items = 1;
    f->group_open = 0;
    f->group_framed = 0;
}

} // namespace

kiv_toolbar_frame* kiv_toolbar_current(kiv_ctx* ctx) { return kiv_bar_stack_get(ctx)->toolbar; }

bool kiv_toolbar_plain(const kiv_toolbar_frame* f) { return !f || f->style == KIV_TOOLBAR_PLAIN; }

bool kiv_toolbar_charge(kiv_toolbar_frame* f, float w) {
    f->used += gap_of(f) + w;
    f->has_items = 1;
    return fits_budget(f);
}

int32_t kiv_toolbar_take_pending(kiv_toolbar_frame* f, int32_t count, int32_t* first) {
    const int32_t n = f->sequence;
    *first = n;
    f->sequence += count;
    const int64_t p = (int64_t)f->state->pending - 1;
    if (p < n || p >= (int64_t)n + count) return -1;
    f->state->pending = 0;
    return (int32_t)(p - n);
}

kiv_toolbar_entry* kiv_toolbar_entry_add(kiv_toolbar_frame* f) {
    if (f->entry_count >= KIV_TOOLBAR_ENTRIES) return nullptr;
    return &f->entries[f->entry_count++];
}

extern "C" {

kiv_bar_stack* kiv_toolbar_begin(kiv_ctx* ctx, const char* label, const kiv_toolbar_options* options) {
    kiv_toolbar_options o = kiv_kit_options(options);
    kiv_bar_stack* stack = kiv_bar_stack_get(ctx);
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    kiv_toolbar_frame* f = kiv_frame_record<kiv_toolbar_frame>(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    f->id = (int32_t)id;
    f->state = kiv_kit_state_of<kiv_toolbar_state>(ctx, id);
    f->style = o.style == KIV_TOOLBAR_GROUPED || o.style == KIV_TOOLBAR_FLOATING ? o.style : KIV_TOOLBAR_PLAIN;
    f->budget = kUnlimited;
    const kiv_toolbar_state* st = f->state;
    if (f->style == KIV_TOOLBAR_PLAIN) {
        f->extent = f->icon_width = m.control_sm;
        if (kiv_state_rect_valid(ctx, id)) {
            const float room = kiv_state_rect(ctx, id).w - kToolbarEdge;
            if (st->needed > room + kToolbarTolerance) f->budget = room - (m.control_sm + 2.0f);
        }
    } else {
        f->extent = m.control_md;
        f->icon_width = f->style == KIV_TOOLBAR_GROUPED ? 40.0f : m.control_md;
        const float room = st->available - kToolbarEdge;
        if (st->available > 0.0f && st->needed > room + kToolbarTolerance) f->budget = room - (f->icon_width + 6.0f);
    }

    const int32_t index = push_toolbar_item(ctx, id, f, !o.no_border);
    kiv_item_parent_push(ctx, index);
    kiv_id_push(ctx, label);
    f->previous = stack->toolbar;
    stack->toolbar = f;
    return stack;
}

void kiv_toolbar_end(kiv_ctx* ctx) {
    kiv_bar_stack* stack = kiv_bar_stack_get(ctx);
    kiv_toolbar_frame* f = stack->toolbar;
    if (!f) return;
    if (f->group_open) close_group(ctx, f);
    f->state->needed = f->used;
    if (f->entry_count > 0) overflow_menu(ctx, f);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    // The overflow menu's rows may have opened bars of their own; the stack is read again.
    kiv_bar_stack_get(ctx)->toolbar = f->previous;
}

void kiv_toolbar_separator(kiv_ctx* ctx) {
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    if (!f) {
        push_line(ctx, kiv_kit_metrics(ctx).control_sm);
        return;
    }
    float charge = kSeparatorOther;
    if (!f->has_items)
        charge = kSeparatorFirst;
    else if (f->style == KIV_TOOLBAR_GROUPED && !f->group_open)
        charge = kSeparatorGrouped;
    f->used += charge;
    f->has_items = 1;
    if (!fits_budget(f)) {
        add_separator_entry(f);
        return;
    }
    if (f->style == KIV_TOOLBAR_FLOATING && !f->group_open)
        push_divider(ctx, f->extent);
    else
        push_line(ctx, f->extent);
}

void kiv_toolbar_group_begin(kiv_ctx* ctx) {
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    if (!f || f->group_open) return;
    if (f->style != KIV_TOOLBAR_GROUPED) {
        if (f->has_items) kiv_toolbar_separator(ctx);
        f->group_open = 1;
        return;
    }
    f->used += f->has_items ? kGroupLater : kGroupFirst;
    const bool shown = fits_budget(f);
    f->has_items = 0;
    f->group_open = 1;
    if (!shown) {
        add_separator_entry(f);
        return;
    }
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 2.0f,
                      .pad = kiv_pad_all(3.0f),
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                      .border = 1.0f,
                      .border_color =
                          kiv_palette_get(ctx, kiv_theme_dark(ctx) == 1 ? KIV_PAL_BORDER_SUBTLE : KIV_PAL_BORDER),
                      .radius = fmaxf(0.0f, m.radius_surface - 5.0f)});
    f->group_framed = 1;
}

void kiv_toolbar_group_end(kiv_ctx* ctx) {
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    if (f && f->group_open) close_group(ctx, f);
}

void kiv_toolbar_spacer(kiv_ctx* ctx) {
    const kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    if (!f || f->full) return;
    kiv_item_spacer_flex(ctx);
}

int kiv_toolbar_fits(kiv_ctx* ctx, float width) {
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    if (!f) return 1;
    return kiv_toolbar_charge(f, width) ? 1 : 0;
}

void kiv_toolbar_track_width(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_toolbar_state* st = (kiv_toolbar_state*)data;
    const kiv_item* parent = kiv_item_at(ctx, item->parent);
    if (!st || !parent) return;
    const float b = parent->w - parent->pad_left - parent->pad_right;
    const float threshold = st->needed + kToolbarEdge;
    if (fabsf(b - st->available) > kToolbarTolerance && (b < threshold || st->available < threshold))
        kiv_ctx_request_frame(ctx);
    st->available = b;
}

void kiv_toolbar_divider_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_color color = kiv_color_resolve(ctx, *(const kiv_color*)data);
    float top = item->y, length = item->h;
    for (const kiv_item* a = kiv_item_at(ctx, item->parent); a; a = kiv_item_at(ctx, a->parent)) {
        if (a->draw != kiv_toolbar_track_width) continue;
        top = a->y + 1.0f;
        length = a->h - 2.0f;
        break;
    }
    if ((color >> 24) == 0 || !(length > 0.0f)) return;
    kiv_draw_rect(ctx, kiv_rect{item->x, top, 1.0f, length}, nullptr, color);
}

void kiv_bar_hairline_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_bar_hairline* line = (const kiv_bar_hairline*)data;
    const kiv_color color = kiv_color_resolve(ctx, line->color);
    if ((color >> 24) == 0 || !(item->w > 0.0f)) return;
    const float s = kiv_ctx_scale(ctx);
    const float y = line->top ? item->y : item->y + item->h - 1.0f;
    const kiv_color colors[4] = {color, color, color, color};
    kiv_draw_box(ctx, (item->x + item->w * 0.5f) * s, (y + 0.5f) * s, item->w * 0.5f * s, 0.5f * s, 0.0f, nullptr,
                 0.0f, KIV_VERTEX_MODE_SOLID, colors, 0, 0, nullptr);
}

} // extern "C"
