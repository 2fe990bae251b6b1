// The status bar: the thin row at a window's bottom with text cells, clickable cells,
// small progress bars and spacers. When its cells needed more width than it had in
// the last frame it turns compact: cells with an icon and text keep only the icon (a
// clickable cell's text becomes its tooltip) and cells that still do not fit are left
// out. Status bars nest, each with its frame record on the shell's stack.
#include "internal.h"

#include <math.h>

namespace {

// Stands for the available width until a frame has measured the bar.
constexpr float kUnknown = 1e9f;
// Taken off the bar's measured width before its cells are compared with it.
constexpr float kEdge = 12.0f;
constexpr float kTolerance = 0.5f;
constexpr float kCellGap = 4.0f;
constexpr float kCellHeight = 22.0f;
constexpr float kIconSize = 12.0f;
constexpr float kDefaultBarWidth = 64.0f;
constexpr float kBarHeight = 4.0f;
constexpr float kSpringPeriod = 0.4f;   // seconds of the progress spring
constexpr float kSegmentShare = 0.4f;   // the indeterminate segment, of the bar's width
constexpr float kSegmentPace = 0.75f;   // sweeps a second at animation speed 1

// The answer for one cell: whether to build it at all, and whether to build it without its text.
struct cell_plan {
    bool shown;
    bool text_dropped;
};

// Measuring and drawing both take the size from here, so the charged width matches the text shown.
float cell_text_size(kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm); }

float regular_width(kiv_ctx* ctx, const char* text, int32_t length) {
    return length > 0 ? kiv_widget_text_width(ctx, KIV_FONT_REGULAR, cell_text_size(ctx), text, length, 1) : 0.0f;
}

// Charges a cell of width w (its gap added), and says whether it is placed.
bool place(kiv_status_bar_frame* f, float w, float compact_w) {
    if (!f->compact) {
        f->placed += w;
        return true;
    }
    // A refused cell leaves the placed total alone, so a narrower cell after it may still get in.
    if (f->placed + compact_w > f->available) return false;
    f->placed += compact_w;
    return true;
}

// Adds the cell's full width to `used` even when its text is dropped or it is left out. That total
// decides the next frame's mode; counting the reduced widths instead would make a compact bar seem
// to fit and flip back and forth.
cell_plan charge_cell(kiv_status_bar_frame* f, bool icon, float text_width) {
    // Outside a status bar there is nothing to fit into, so the cell shows whole.
    if (!f) return {true, false};
    f->cells++;
    // 12 is the cell's padding on both sides; with an icon come its 12 px and the 6 px gap to the
    // text. An icon with 50 px of text is charged 80, or 84 after another cell.
    float w = text_width + (icon ? 30.0f : 12.0f);
    if (f->used > 0.0f) w += kCellGap;
    f->used += w;
    const bool drop = f->compact && icon && text_width > 0.0f;
    // The icon alone needs 24, its padding included, or 28 with the gap to a cell already placed.
    // The 84 px cell above thus shrinks to 28.
    const float compact_w = drop ? (f->placed > 0.0f ? 28.0f : 24.0f) : w;
    return {place(f, w, compact_w), drop};
}

// The cell's row: its height, padding, gap and radius.
int32_t push_cell(kiv_ctx* ctx, uint32_t id) {
    // The padding and gap here are the numbers charge_cell counts with, so change them together.
    return kiv_kit_box(ctx, id,
                       {.dir = KIV_ROW,
                        .align = KIV_ALIGN_CENTER,
                        .align_self = KIV_ALIGN_NATURAL,
                        .gap = 6.0f,
                        .pad = kiv_pad_xy(6.0f, 0.0f),
                        .height = kiv_fixed(kCellHeight),
                        .radius = 6.0f});
}

void push_cell_text(kiv_ctx* ctx, const char* text, int32_t length, kiv_color ink) {
    kiv_item* it = kiv_item_at(ctx, kiv_item_text_font(ctx, text, length, KIV_FONT_REGULAR, cell_text_size(ctx), ink));
    // Digits of equal width keep a changing number from shifting the cells beside it.
    it->flags |= KIV_ITEM_TABULAR;
    it->line_height = 1.3f;
}

void push_cell_icon(kiv_ctx* ctx, const char* icon, kiv_color ink) {
    kiv_item* it = kiv_item_at(ctx, kiv_item_text_font(ctx, icon, -1, KIV_FONT_ICON, kIconSize, ink));
    it->line_height = 1.0f;
    it->align_self = KIV_ALIGN_CENTER;
}

// The key of a progress cell's spring: the bar and the cell's place in it, so two
// cells shown at once never share one animation. Outside a bar, the id scope and the
// cell's place under its parent.
uint32_t spring_key(kiv_ctx* ctx, const kiv_status_bar_frame* f) {
    uint32_t scope = 0;
    int32_t place_in = 0;
    if (f) {
        scope = (uint32_t)f->id;
        // Cells that are left out are counted too, so hiding one does not hand its spring to the
        // next. Adding or removing a cell earlier in the bar does shift the keys after it.
        place_in = f->cells;
    } else {
        scope = kiv_id_hash(ctx, "");
        const kiv_item* parent = kiv_item_at(ctx, kiv_item_parent_top(ctx));
        place_in = parent ? parent->child_count : 0;
    }
    const uint32_t bytes[2] = {scope, (uint32_t)place_in};
    return kiv_id_hash_bytes(bytes, (int32_t)sizeof bytes, kiv_salt_status_bar_cell_basis ^ 0x811c9dc5u);
}

} // namespace

extern "C" {

// Puts a new frame record on top of the shell's stack. The cells built until the matching
// kiv_status_bar_end charge their widths to it, and the end stores the total for the next frame's
// choice of mode. The running totals are not set here, so they rely on the record starting at
// zero.
void kiv_status_bar_begin(kiv_ctx* ctx, const char* label, const kiv_status_bar_options* options) {
    kiv_status_bar_options o = kiv_kit_options(options);
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_status_bar_frame* f = kiv_frame_record<kiv_status_bar_frame>(ctx);
    f->id = (int32_t)id;
    // Points into state that outlives the frame: read below as the last frame's need, and written
    // by kiv_status_bar_end with this frame's.
    f->needed = kiv_kit_state_of<float>(ctx, id ^ kiv_salt_status_bar_needed);
    f->available = kUnknown;
    // An unmeasured bar stays in full mode, so the first frame shows every cell.
    if (kiv_state_rect_valid(ctx, id)) {
        const float w = kiv_state_rect(ctx, id).w;
        if (w > 0.0f) {
            f->available = w - kEdge;
            f->compact = *f->needed > w - kEdge + kTolerance ? 1 : 0;
        }
    }
    f->previous = bars->status_bar;
    bars->status_bar = f;

    const int32_t index = kiv_bar_row_push(ctx, id, 4.0f);
    if (!o.no_border) kiv_bar_hairline_attach(ctx, index, true);
    kiv_item_parent_push(ctx, index);
    kiv_id_push(ctx, label);
}

void kiv_status_bar_text(kiv_ctx* ctx, const char* text, const kiv_status_item_options* options) {
    const kiv_status_item_options o = kiv_kit_options(options);
    const int32_t length = kiv_label_display_len(text);
    // The charge comes before the early return, so a cell that is left out still counts toward the
    // bar's need.
    const cell_plan plan = charge_cell(kiv_shell_bars_get(ctx)->status_bar, o.icon != nullptr,
                                       regular_width(ctx, text, length));
    if (!plan.shown) return;
    const kiv_color ink = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    kiv_item_parent_push(ctx, push_cell(ctx, 0));
    // A tone colours the icon alone; the text keeps the secondary colour.
    if (o.icon) push_cell_icon(ctx, o.icon, o.tone != 0 ? kiv_theme_tone_color(ctx, o.tone) : ink);
    if (!plan.text_dropped && length > 0) push_cell_text(ctx, text, length, ink);
    kiv_item_parent_pop(ctx);
}

int kiv_status_bar_item(kiv_ctx* ctx, const char* label, const kiv_status_item_options* options) {
    const kiv_status_item_options o = kiv_kit_options(options);
    if (!label) label = "";
    const int32_t length = kiv_label_display_len(label);
    const cell_plan plan = charge_cell(kiv_shell_bars_get(ctx)->status_bar, o.icon != nullptr,
                                       regular_width(ctx, label, length));
    // A cell that is left out reads no input and reports no click.
    if (!plan.shown) return 0;
    // A cell without a label takes its id from the tooltip, so icon-only cells in one scope need
    // different tooltips to stay apart.
    const uint32_t id = kiv_id_hash(ctx, label[0] ? label : (o.tooltip ? o.tooltip : kiv_subid_status_bar_item));

    kiv_kit_spec cell;
    cell.flags = KIV_INTERACT_FOCUSABLE;
    cell.disabled = o.disabled;
    cell.keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_FOCUSED;
    // One state block holds both floats, hover at offset 0 and focus right behind it.
    cell.size = 2 * sizeof(float); // the hover and focus amounts
    cell.hover_at = 0;
    cell.focus_at = (int32_t)sizeof(float);
    const kiv_kit_control c = kiv_kit_read(ctx, id, cell);

    const int32_t index = push_cell(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    it->bg_color = c.in.held ? kiv_palette_get(ctx, KIV_PAL_PRESSED)
                             : kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), c.hover);
    it->opacity = c.disabled ? kiv_disabled_opacity : 1.0f;
    kiv_kit_cursor(ctx, id, c.disabled, c.in.hovered, KIV_CURSOR_HAND);
    const kiv_color ink =
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), c.hover);
    kiv_item_parent_push(ctx, index);
    if (o.icon) push_cell_icon(ctx, o.icon, o.tone != 0 ? kiv_theme_tone_color(ctx, o.tone) : ink);
    if (!plan.text_dropped && length > 0) push_cell_text(ctx, label, length, ink);
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, index, c.focus);

    // kiv_tooltip is given no id, so the cell is recorded as the last control before it is called.
    // The caller's tooltip wins over the dropped label.
    kiv_kit_set_last(ctx, id, index);
    if (o.tooltip)
        kiv_tooltip(ctx, o.tooltip);
    else if (plan.text_dropped)
        kiv_tooltip(ctx, kiv_arena_strndup(ctx, label, length));
    return c.in.clicked && !c.disabled ? 1 : 0;
}

void kiv_status_bar_progress(kiv_ctx* ctx, float value, const kiv_status_progress_options* options) {
    kiv_status_progress_options o = kiv_kit_options(options);
    kiv_status_bar_frame* f = kiv_shell_bars_get(ctx)->status_bar;
    const float bar_w = o.width > 0.0f ? o.width : kDefaultBarWidth;
    const int32_t label_len = kiv_kit_text_length(o.label);
    const float label_w = label_len > 0 ? regular_width(ctx, o.label, label_len) + 8.0f : 0.0f;
    // Taken before the cell is counted, since the count so far is this cell's place in the bar.
    const uint32_t key = spring_key(ctx, f);
    if (f) {
        f->cells++;
        float w = label_w + 12.0f + bar_w;
        if (f->used > 0.0f) w += kCellGap;
        f->used += w;
        // There is no shorter form to fall back to, so the full width is passed twice: the cell is
        // shown whole or not at all.
        if (!place(f, w, w)) return;
    }
    kiv_item_parent_push(ctx, push_cell(ctx, 0));
    if (label_len > 0) push_cell_text(ctx, o.label, label_len, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    const int32_t bar = kiv_kit_box(
        ctx, 0, {.align_self = KIV_ALIGN_CENTER, .width = kiv_fixed(bar_w), .height = kiv_fixed(kBarHeight)});
    // NaN reads as empty; the fraction is clamped to the bar.
    const float target = value > 0.0f ? fminf(value, 1.0f) : 0.0f;
    kiv_status_progress* d = kiv_frame_record<kiv_status_progress>(ctx);
    // The spring follows the value even while the bar is indeterminate, so a switch back shows the
    // current fraction.
    d->fraction = kiv_anim_spring_id(ctx, key, target, kSpringPeriod, 0.0f);
    d->indeterminate = o.indeterminate ? 1 : 0;
    // The time, speed and colours are copied into the record, because the draw callback receives
    // nothing else from this call.
    d->time = kiv_ctx_time(ctx);
    d->speed = ctx->theme.live.anim_speed;
    d->track = kiv_palette_get(ctx, KIV_PAL_TRACK);
    d->fill = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    kiv_item_attach_draw(ctx, bar, kiv_status_progress_draw, d, false);
    kiv_item_parent_pop(ctx);
}

// Charges nothing to the bar: a spacer takes up leftover width and never makes the bar compact.
void kiv_status_bar_spacer(kiv_ctx* ctx) { kiv_item_spacer_flex(ctx); }

void kiv_status_bar_end(kiv_ctx* ctx) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_status_bar_frame* f = bars->status_bar;
    // An end without an open bar does nothing. Otherwise the id and parent scopes are popped in
    // the reverse order of kiv_status_bar_begin.
    if (!f) return;
    *f->needed = f->used;
    bars->status_bar = f->previous;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
}

void kiv_status_progress_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_status_progress* d = (const kiv_status_progress*)data;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float radius = r.h * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, r, radii, d->track);
    if (d->indeterminate) {
        const float sw = kSegmentShare * r.w;
        // With animation speed 0 the segment rests in the middle and no further frames are
        // requested.
        float x = r.x + (r.w - sw) * 0.5f;
        if (d->speed > 0.0f) {
            float phase = (float)(kSegmentPace * d->time / d->speed);
            phase -= floorf(phase);
            // A quotient that overflowed to infinity leaves NaN after the subtraction; a phase of
            // 1 keeps the position finite.
            if (phase != phase) phase = 1.0f;
            const float e = phase * phase * (3.0f - 2.0f * phase);
            // The eased phase carries the segment from just outside the left end to just outside
            // the right. On a 64 px bar it is 25.6 wide, and at phase 0.5 it starts 19.2 in,
            // exactly centred. The clip below hides the parts outside the track.
            x = (r.x - sw) + e * (r.w + sw);
            kiv_ctx_request_frame(ctx);
        }
        kiv_draw_push_clip(ctx, r);
        kiv_draw_rect(ctx, kiv_rect{x, r.y, sw, r.h}, radii, d->fill);
        kiv_draw_pop_clip(ctx);
        return;
    }
    // At least as wide as it is high, so the rounded ends keep their shape: 1% of a 64 px bar
    // would be 0.64 px and is drawn 4 px wide.
    if (d->fraction > 0.0f) kiv_draw_rect(ctx, kiv_rect{r.x, r.y, fmaxf(r.h, d->fraction * r.w), r.h}, radii, d->fill);
}

} // extern "C"
