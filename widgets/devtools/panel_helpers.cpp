// Small pieces the developer panels share: the run status icon of the pipeline
// and the test explorer, the span lookup of one trace lane, the byte-range
// highlight of a hex row and the drag-to-change of an inspector label.
#include "core/color_internal.h"
#include "widgets/devtools/internal.h"
#include "widgets/salts.h"

#include <math.h>

namespace {

constexpr float kRunIconSize = 14.0f;
constexpr float kHexRangeRadius = 4.0f;
constexpr float kHexRangeOverhang = 0.4f; // character widths beyond the cells' ink
constexpr float kLabelDragSlop = 3.0f; // px before a press on the label becomes a drag

// (track, depth) of a span against the asked pair: negative below, 0 equal,
// positive above.
int trace_pair_order(const kiv_trace_span& span, int32_t track, int32_t depth) {
    if (span.track != track) return span.track < track ? -1 : 1;
    if (span.depth != depth) return span.depth < depth ? -1 : 1;
    return 0;
}

// The first index in [lo, hi) whose pair is not below (above, when `past`) the
// asked one.
int32_t trace_pair_bound(const kiv_trace_span* spans, int32_t lo, int32_t hi, int32_t track, int32_t depth, bool past) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int order = trace_pair_order(spans[mid], track, depth);
        if (order < 0 || (past && order == 0))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

void kiv_run_status_icon(kiv_ctx* ctx, int32_t status, int warning) {
    if (!ctx) return;
    if (status == KIV_RUN_RUNNING) {
        const kiv_spinner_options zeros = {};
        kiv_spinner(ctx, kRunIconSize, &zeros);
        return;
    }
    const char* glyph = "\xee\x82\x87"; // pending, and any state it does not know
    int32_t slot = KIV_PAL_TEXT_MUTED;
    switch (status) {
    case KIV_RUN_PASSED:
        glyph = warning ? "\xee\x86\x93" : "\xee\x88\xa6";
        slot = warning ? KIV_PAL_WARNING : KIV_PAL_SUCCESS;
        break;
    case KIV_RUN_FAILED:
        glyph = warning ? "\xee\x86\x93" : "\xee\x82\x84";
        slot = warning ? KIV_PAL_WARNING : KIV_PAL_DANGER;
        break;
    case KIV_RUN_SKIPPED: glyph = "\xee\x81\xb3"; break;
    case KIV_RUN_CANCELED: glyph = "\xee\x82\x84"; break;
    default: break;
    }
    kiv_item_icon(ctx, glyph, kiv_palette_get(ctx, slot));
}

void kiv_status_icon(kiv_ctx* ctx, int32_t kind, int warn) { kiv_run_status_icon(ctx, kind, warn); }

void kiv_trace_span_range(const kiv_trace_span* spans, const kiv_trace_track* tracks, int32_t track, int32_t depth,
                          int32_t* out_first, int32_t* out_end) {
    if (!out_first || !out_end) return;
    *out_first = *out_end = 0;
    if (!spans || !tracks || track < 0) return;
    const kiv_trace_track& lane = tracks[track];
    if (lane.end <= lane.first || lane.first < 0) {
        *out_first = *out_end = lane.first > 0 ? lane.first : 0;
        return;
    }
    const int32_t first = trace_pair_bound(spans, lane.first, lane.end, track, depth, false);
    *out_first = first;
    *out_end = trace_pair_bound(spans, first, lane.end, track, depth, true);
}

void kiv_hex_view_draw_range(kiv_ctx* ctx, const kiv_hex_view_draw* view, float x, float y, int32_t first, int32_t last,
                             kiv_color color) {
    if (!ctx || !view || first > last) return;
    const kiv_hex_layout& l = view->layout;
    const float cw = l.char_width;
    const float top = y + 1.0f;
    const float height = view->row_height - 2.0f;
    const kiv_color fill = kiv_color_resolve(ctx, color);
    if (kiv_color_a(fill) != 0) {
        const float left =
            x + (float)first * 3.0f * cw + l.hex_x + (float)(first / 8) * l.group_gap - kHexRangeOverhang * cw;
        const float right = x + (float)last * 3.0f * cw + l.hex_x + (float)(last / 8) * l.group_gap + 2.0f * cw +
            kHexRangeOverhang * cw;
        const float width = right - left;
        if (width > 0.0f && height > 0.0f) {
            // A core box in device pixels, like the cells' own backgrounds.
            const float s = kiv_ctx_scale(ctx);
            const float r = kHexRangeRadius * s;
            const float radii[4] = {r, r, r, r};
            const kiv_color fills[4] = {fill, fill, fill, fill};
            kiv_draw_box(ctx, (left + width * 0.5f) * s, (top + height * 0.5f) * s, width * 0.5f * s, height * 0.5f * s,
                         1.0f, radii, 0.0f, KIV_VERTEX_MODE_BOX, fills, 0, 0, nullptr);
        }
    }
    if (l.show_ascii) {
        const float radii[4] = {kHexRangeRadius, kHexRangeRadius, kHexRangeRadius, kHexRangeRadius};
        const kiv_rect box = {x + (float)first * cw + l.ascii_x - 1.0f, top, (float)(last - first + 1) * cw + 2.0f,
                              height};
        kiv_draw_rect(ctx, box, radii, color);
    }
}

void kiv_prop_label_drag(kiv_ctx* ctx, uint32_t id, float* value, float minimum, float maximum, float step) {
    if (!ctx || !value) return;
    kiv_prop_drag_state* st = kiv_kit_state_of<kiv_prop_drag_state>(ctx, id ^ kiv_salt_inspector_prop_drag);
    kiv_interaction in;
    kiv_input_interact_nofocus_release(&in, ctx, id);
    const kiv_vec2 pointer = kiv_input_pointer(ctx);
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        st->press_x = pointer.x;
        st->start_value = *value;
        st->dragging = 0;
    }
    if (!in.hovered && !in.active) return;
    kiv_ctx_set_cursor_checked(ctx, KIV_CURSOR_SIZE_WE);
    if (!in.active || !kiv_input_button_down(ctx, 0)) return;
    const float dx = pointer.x - st->press_x;
    if (fabsf(dx) > kLabelDragSlop) st->dragging = 1;
    // A step that is not a positive number has no grid to round to: the value
    // stays.
    if (!st->dragging || !(step > 0.0f) || !isfinite(step)) return;
    if (kiv_input_mods(ctx) & KIV_MOD_SHIFT) step /= 10.0f;
    const float snapped = roundf((dx * step + st->start_value) / step) * step;
    *value = kiv_clampf(snapped, minimum, maximum);
}

void kiv_prop_label_scrub(kiv_ctx* ctx, uint32_t id, float* value, float minimum, float maximum, float step) {
    kiv_prop_label_drag(ctx, id, value, minimum, maximum, step);
}
