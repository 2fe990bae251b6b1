// Contents anchors and the scroll spy. The two sides meet only through ids: an
// anchor's id comes from its name alone, and the spy reads the last frame's
// rectangles of the anchors, of the watched scroll box and of its own rows.
#include "core/upcalls_internal.h" // kiv_scroll_state
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// Turns the scroll offset of a watched box into a progress and an active section, builds one
// clickable row per section beside a thin rail, and leaves a record from which the rail is painted
// later. Positions come from rectangles already laid out, so a section whose anchor has no valid
// rectangle can be neither detected nor scrolled to, and the marker waits until the rows have
// theirs. A click feeds back by setting the box's scroll target; the progress and active section
// then follow from the offset in later frames.
constexpr int32_t kMaxRows = 64;
constexpr float kReadingBand = 0.3f;    // share of the view from its top where a section starts being read
constexpr float kEndProgress = 0.995f;  // progress from which the last section is read
constexpr float kSettleGap = 12.0f;     // px between the view's top and a clicked anchor
constexpr float kProgressSmoothing = 0.08f;
constexpr float kMarkerPeriod = 0.42f;
constexpr float kMarkerBounce = 0.16f;

float level_inset(int32_t level) {
    if (level < 1) return 0.0f;
    if (level > 3) return 48.0f;
    return 12.0f * (float)level;
}

// What the spy reads of the watched box: its offsets and sizes, and its rectangle.
struct watched_box {
    float offset, content, view;
    kiv_rect rect;
    kiv_scroll_state* state; // null while the box has never been built
};

// Looks the state up without creating it. When there is none the zeroed fields remain, which gives
// a scroll range of 0 and a progress of 0.
watched_box read_box(kiv_ctx* ctx, uint32_t id) {
    watched_box b;
    memset(&b, 0, sizeof b);
    b.state = kiv_kit_state_find<kiv_scroll_state>(ctx, id);
    if (b.state) {
        b.offset = b.state->offset_y;
        b.content = b.state->content_h;
        b.view = b.state->view_h;
    }
    if (kiv_state_rect_valid(ctx, id)) b.rect = kiv_state_rect(ctx, id);
    return b;
}

// Picks the last section in list order whose anchor lies at or above the reading line. With the
// box at y 100 and 600 px high, an anchor counts up to y 281: 100 + 180 + 1. Section 0 is the
// fallback while no anchor has got that far.
int32_t active_section(kiv_ctx* ctx, const watched_box& box, const kiv_toc_section* sections, int32_t n, float d,
                       float p) {
    // A short last section may never climb to the reading line, so the end of the scroll selects
    // it outright. With a range of 2000 px this starts at offset 1990.
    if (d > 1.0f && p >= kEndProgress) return n - 1;
    int32_t active = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t anchor = kiv_toc_anchor_id(sections[i].anchor);
        // An anchor without a rectangle is skipped rather than ending the search, so later
        // sections still count.
        if (!kiv_state_rect_valid(ctx, anchor)) continue;
        if (kiv_state_rect(ctx, anchor).y - box.rect.y <= kReadingBand * box.rect.h + 1.0f) active = i;
    }
    return active;
}

kiv_color marker_color(kiv_ctx* ctx) {
    return kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT);
}

} // namespace

// Takes no context, so the id scope cannot enter the id. The anchor and the spy must both go
// through here, or they would no longer find each other.
uint32_t kiv_toc_anchor_id(const char* name) {
    return kiv_id_hash_str(name, kiv_salt_toc_anchor_basis ^ kiv_fnv_basis);
}

extern "C" {

int32_t kiv_toc_anchor(kiv_ctx* ctx, const char* name) {
    return kiv_kit_box(ctx, kiv_toc_anchor_id(name),
                       {.align_self = KIV_ALIGN_STRETCH, .width = kiv_grow, .height = kiv_fixed(0.0f)});
}

int32_t kiv_scroll_spy(kiv_ctx* ctx, const char* label, const kiv_toc_section* sections, int32_t count) {
    // The upper bound must not exceed the hover array in kiv_scroll_spy_state, which is indexed by
    // row below.
    const int32_t n = sections && count > 0 ? (count < kMaxRows ? count : kMaxRows) : 0;
    const uint32_t box_id = kiv_id_hash(ctx, label);
    const uint32_t spy_id = box_id ^ kiv_salt_scroll_spy_spy;
    const watched_box box = read_box(ctx, box_id);

    const float d = box.content - box.view;
    float p = 0.0f;
    // Content of 2600 px in a 600 px view at offset 500 gives 500 / 2000 = 0.25. A range of 1 px
    // or less, or a negative offset, leaves 0, which also avoids dividing by zero.
    if (d > 1.0f && box.offset / d >= 0.0f) p = fminf(box.offset / d, 1.0f);
    const int32_t active = active_section(ctx, box, sections, n, d, p);

    kiv_scroll_spy_state* st = kiv_kit_state_of<kiv_scroll_spy_state>(ctx, spy_id);
    // Only the drawn progress is smoothed; the active section was chosen from the raw value, so it
    // does not lag.
    kiv_anim_smooth(ctx, &st->progress, p, kProgressSmoothing);

    const int32_t spy = kiv_kit_box_open(ctx, spy_id, {.dir = KIV_ROW, .align = KIV_ALIGN_STRETCH, .gap = 14.0f});
    // The rail's index is kept because its draw data is ready only after the rows have been
    // walked.
    const int32_t rail = kiv_kit_box(ctx, 0, {.width = kiv_fixed(1.0f), .height = kiv_grow});
    kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .width = kiv_grow});

    const kiv_rect spy_rect = kiv_state_rect(ctx, spy_id);
    const bool spy_known = kiv_state_rect_valid(ctx, spy_id) && spy_rect.h > 0.0f;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    int32_t clicked = -1;
    bool marker_found = false;
    float marker_target = 0.0f, length_target = 0.0f;
    for (int32_t j = 0; j < n; j++) {
        // Ids and hover values go by position, so reordering the sections hands a row's state to
        // whichever section takes its place.
        const uint32_t row_id = kiv_id_hash_int(spy_id, j);
        kiv_interaction in;
        kiv_kit_interact(&in, ctx, row_id, false, KIV_INTERACT_FOCUSABLE);
        const float hover = kiv_anim_smooth(ctx, &st->hover[j], in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);
        kiv_kit_cursor(ctx, row_id, false, in.hovered, KIV_CURSOR_HAND);

        const int32_t row = kiv_kit_box_open(ctx, row_id,
                                             {.dir = KIV_ROW,
                                              .align = KIV_ALIGN_CENTER,
                                              .pad = {.top = 5.0f, .bottom = 5.0f, .left = level_inset(sections[j].level)},
                                              .width = kiv_grow,
                                              .flags = KIV_ITEM_HIT});
        const bool is_active = j == active;
        const char* title = sections[j].title ? sections[j].title : "";
        const int32_t text = kiv_item_text_wrap(ctx, title, -1, is_active ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                                                kiv_text_scaled(ctx, m.text_sm),
                                                is_active ? fg : kiv_color_mix(secondary, fg, 0.7f * hover), 1);
        kiv_item* t = kiv_item_at(ctx, text);
        t->width = kiv_grow;
        t->line_height = 1.4f;
        kiv_item_parent_pop(ctx);
        if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, row, 1.0f);
        if (in.clicked) clicked = j;

        // The target is relative to the spy's own top, so moving the whole spy does not disturb
        // the marker: a row at y 340 in a spy at y 300 gives 40.
        if (is_active && spy_known && kiv_state_rect_valid(ctx, row_id)) {
            const kiv_rect rr = kiv_state_rect(ctx, row_id);
            marker_found = true;
            marker_target = rr.y - spy_rect.y;
            length_target = rr.h;
        }
    }
    // Closes the column of rows, then the spy itself.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);

    if (marker_found) {
        // The first known target is taken over at rest, so the marker appears in place instead of
        // sliding in from 0. While no target is found the springs are left as they are.
        if (!st->marker_initialised) {
            st->marker_position = kiv_spring{marker_target, 0.0f};
            st->marker_length = kiv_spring{length_target, 0.0f};
            st->marker_initialised = 1;
        }
        kiv_anim_spring(ctx, &st->marker_position, marker_target, kMarkerPeriod, kMarkerBounce);
        kiv_anim_spring(ctx, &st->marker_length, length_target, kMarkerPeriod, kMarkerBounce);
    }
    // The callback gets a pointer to this record, so it must outlive this call; a local would not.
    kiv_scroll_spy_rail* look = kiv_frame_record<kiv_scroll_spy_rail>(ctx);
    look->marker_position = st->marker_position.position;
    look->marker_length = st->marker_initialised ? st->marker_length.position : 0.0f;
    look->progress = st->progress;
    look->rail = kiv_palette_get(ctx, KIV_PAL_BORDER);
    look->progress_color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    look->marker = marker_color(ctx);
    kiv_item_attach_draw(ctx, rail, kiv_scroll_spy_rail_draw, look, false);

    if (clicked >= 0 && box.state && box.view > 0.0f) {
        const uint32_t anchor = kiv_toc_anchor_id(sections[clicked].anchor);
        // Adding the offset turns the anchor's distance from the box's top into a content
        // position: offset 500, anchor at 700 and box at 100 give 500 + 600 - 12 = 1088. Only the
        // target is set, leaving the offset to catch up.
        if (kiv_state_rect_valid(ctx, anchor))
            box.state->target_y = fmaxf(0.0f, box.offset + kiv_state_rect(ctx, anchor).y - box.rect.y - kSettleGap);
    }
    kiv_kit_set_last(ctx, spy_id, spy);
    // The click wins because the active section was computed before the scroll it starts.
    return clicked >= 0 ? clicked : active;
}

// Paints in order, so the progress covers the rail and the marker lies over both.
void kiv_scroll_spy_rail_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_scroll_spy_rail* d = (const kiv_scroll_spy_rail*)data;
    if (!d) return;
    const float h = item->h;
    // One pixel wide, centred on x + 0.5.
    const float x = item->x;
    // The top byte of a colour is its alpha; a fully transparent rail is not drawn.
    if ((d->rail >> 24) != 0 && h > 0.0f) kiv_draw_rect(ctx, kiv_rect{x, item->y, 1.0f, h}, nullptr, d->rail);
    if ((d->progress_color >> 24) != 0) {
        const float p = fminf(fmaxf(d->progress, 0.0f), 1.0f);
        kiv_draw_rect(ctx, kiv_rect{x, item->y, 1.0f, h * p}, nullptr, d->progress_color);
    }
    if (d->marker_length > 0.0f) {
        const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Twice the rail's width, so it starts half a pixel further left to share the rail's
        // centre.
        kiv_draw_rect(ctx, kiv_rect{item->x - 0.5f, item->y + d->marker_position, 2.0f, d->marker_length}, radii,
                      d->marker);
    }
}

} // extern "C"
