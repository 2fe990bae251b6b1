// The aspect picker: a row of equal chips, one per output ratio, each a small box of
// that shape over its ratio text, and an optional dashed "Custom" chip. The tool
// frame's header shows the pixel size of the choice at a base resolution.
#include "widgets/values/internal.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>

namespace {

// Used when the options bring no ratios of their own. A null label makes the chip show its terms,
// such as "16:9". The picker counts these entries with a literal 6, so that number has to change
// along with this table.
constexpr kiv_aspect_ratio kBuiltInRatios[6] = {{1, 1, nullptr},  {4, 5, nullptr},  {3, 2, nullptr},
                                                {16, 9, nullptr}, {9, 16, nullptr}, {21, 9, nullptr}};
// A longer list from the caller is cut to this count, which bounds both the chips array on the
// stack and the hover fades kept in the state.
constexpr int32_t kMaxRatios = 32;
constexpr int32_t kMaxChips = kMaxRatios + 1; // the custom chip after them
constexpr int32_t kDefaultBase = 1080;        // px of the short side
constexpr float kPreviewBox = 22.0f;          // px of a preview's long side, and the area's height
constexpr float kPreviewMin = 4.0f;
constexpr float kCustomPreviewW = 20.0f, kCustomPreviewH = 14.0f;
constexpr float kDividerHeight = 28.0f;
constexpr float kPreviewFillAlpha = 0.12f; // of the foreground, in the selected chip's preview

static_assert(sizeof(((kiv_aspect_picker_state*)nullptr)->hover) / sizeof(float) == kMaxChips,
              "a hover fade per chip");

// round(num / den) for positive terms, half up, without leaving 64 bits: num is at
// most (2^31 - 1)^2.
int64_t aspect_round_div(int64_t num, int64_t den) { return (num + den / 2) / den; }

// The header's pixel size of a ratio at base b (the short side), or false when the
// ratio has no positive terms.
bool aspect_header_size(const kiv_aspect_ratio& r, int64_t b, int64_t* w, int64_t* h) {
    // Both terms serve as a divisor in one of the branches below, so a zero term has to stop here.
    if (r.w <= 0 || r.h <= 0) return false;
    // The shorter side gets b. With b = 1080, 4:5 gives 1080 by 1350, and 16:9 gives (17280 + 4) /
    // 9 = 1920 by 1080. A square takes the second branch and gets b twice.
    if (r.w < r.h) {
        *w = b;
        *h = aspect_round_div(b * r.h, r.w);
    } else {
        *w = aspect_round_div(b * r.w, r.h);
        *h = b;
    }
    return true;
}

// A preview box's side: 22 px for the longer term, at least 4 px.
float aspect_preview_side(int32_t term, int32_t longest) {
    // For 16:9 the short side is 22 * 9 / 16 = 12.4, so 12 px. For 1:100 it rounds to 0 and the
    // minimum lifts it to 4, which also covers a term of zero or less.
    return fmaxf(kPreviewMin, (float)round((double)kPreviewBox * (double)term / (double)longest));
}

// Lays out one preview inside an area of fixed height, so that the texts of all chips start at the
// same height whatever the shape above them. The colours travel in a record that
// kiv_aspect_preview_draw receives as its data.
void aspect_preview(kiv_ctx* ctx, float w, float h, kiv_color border, kiv_color fill, bool dashed) {
    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER, .justify = KIV_JUSTIFY_CENTER, .height = kiv_fixed(kPreviewBox)});
    const int32_t box = kiv_kit_box(ctx, 0, {.width = kiv_fixed(w), .height = kiv_fixed(h)});
    kiv_aspect_preview_data* d = kiv_frame_record<kiv_aspect_preview_data>(ctx);
    // Without a record the box still takes its room in the layout and is merely left unpainted.
    if (d) {
        d->border = border;
        d->fill = fill;
        d->dashed = dashed ? 1 : 0;
        kiv_item_attach_draw(ctx, box, kiv_aspect_preview_draw, d, false);
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

// Handles the input of all chips first, settles *index, and only then lays out the frame, so
// header and chips agree on the choice within the same frame. Returns 1 when *index differs from
// its value on entry. That includes a correction of an index out of range: 9 with the six built-in
// ratios and no custom chip becomes 5 and counts as a change.
int kiv_aspect_picker(kiv_ctx* ctx, const char* label, int32_t* index, const kiv_aspect_picker_options* options) {
    if (!ctx || !index) return 0;
    const kiv_aspect_picker_options o = kiv_kit_options(options);
    const kiv_aspect_ratio* ratios = o.ratios ? o.ratios : kBuiltInRatios;
    // The caller's count matters only together with the caller's array. A negative one becomes 0.
    const int32_t ratio_count = o.ratios ? kiv_clampi(o.count, 0, kMaxRatios) : 6;
    const int32_t n = ratio_count + (o.custom ? 1 : 0);
    // With no chips there is no valid index to clamp to, so *index stays as it was and nothing is
    // laid out.
    if (n == 0) return 0;
    const int32_t entry = *index;
    if (!label) label = "aspect";
    const uint32_t a = kiv_id_hash(ctx, label);
    const uint32_t row = a ^ kiv_salt_aspect_picker_chips;
    kiv_aspect_picker_state* st = kiv_kit_state_of<kiv_aspect_picker_state>(ctx, a);

    kiv_interaction chips[kMaxChips];
    // An arrow key only notes its target here. Moving the focus inside the loop could let a later
    // chip see itself focused and act on the same key press again.
    int32_t target = -1;
    uint32_t target_from = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t cid = kiv_sub_id(row, i);
        kiv_interaction& in = chips[i];
        kiv_input_interact(&in, ctx, cid);
        if (in.clicked) *index = i;
        if (in.focus_visible) {
            const int32_t next = kiv_tool_arrow_target(ctx, i, n, st->right_to_left != 0);
            if (next >= 0) {
                target = next;
                target_from = cid;
            }
        }
        kiv_anim_smooth(ctx, &st->hover[i], in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    }
    // The move is made only if the chip that saw the key still holds the focus once every chip has
    // taken its input. Selection follows focus, so one arrow press changes both.
    if (target >= 0 && target_from == kiv_focus_id(ctx)) {
        kiv_kit_focus_take_visible(ctx, kiv_sub_id(row, target));
        *index = target;
        // The chips' interactions were read before the focus moved, so the ring reaches the new
        // chip only in another frame.
        kiv_ctx_request_frame(ctx);
    }
    *index = kiv_clampi(*index, 0, n - 1);

    const char* custom_label = o.custom_label ? o.custom_label : "Custom";
    // The custom chip comes after the ratios, so its index equals ratio_count. Testing it first
    // also keeps ratios[*index] below within the array.
    const bool on_custom = o.custom && *index == ratio_count;
    char header[64];
    const char* value = nullptr;
    int64_t hw = 0, hh = 0;
    // The caller's text wins, then the custom label, then the computed size. A base of 0 means
    // 1080, a negative base leaves the header without a value, and so does a ratio without
    // positive terms.
    if (o.value) {
        value = o.value;
    } else if (on_custom) {
        value = custom_label;
    } else if (o.base >= 0 && aspect_header_size(ratios[*index], o.base ? o.base : kDefaultBase, &hw, &hh)) {
        snprintf(header, sizeof header, "%" PRId64 " \xc3\x97 %" PRId64, hw, hh);
        value = header;
    }

    const int32_t outer = kiv_tool_frame_begin(ctx, a, label, value, o.plain);
    const int32_t row_item =
        kiv_kit_box_open(ctx, row, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f, .width = kiv_grow});
    kiv_item_attach_draw(ctx, row_item, kiv_item_rtl_probe, &st->right_to_left, false);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const kiv_color hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    for (int32_t i = 0; i < n; i++) {
        const bool is_custom = i == ratio_count;
        // The divider separates the custom chip from the ratios, so it is left out when that chip
        // stands alone.
        if (is_custom && ratio_count > 0)
            kiv_kit_box(ctx, 0,
                        {.width = kiv_fixed(1.0f),
                         .height = kiv_fixed(kDividerHeight),
                         .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
        const uint32_t cid = kiv_sub_id(row, i);
        const bool selected = i == *index;
        const float fade = st->hover[i];
        // A selected chip keeps its full colours under the pointer; only the others blend with
        // their hover fade.
        const kiv_color text = selected ? foreground : kiv_color_mix(muted, secondary, fade);
        const int32_t chip =
            kiv_kit_box_open(ctx, cid,
                             {.dir = KIV_COLUMN,
                              .align = KIV_ALIGN_CENTER,
                              .gap = 6.0f,
                              .pad = {8.0f, 2.0f, 6.0f, 2.0f},
                              .width = kiv_grow,
                              .fill = selected ? kiv_palette_get(ctx, KIV_PAL_PRESSED)
                                               : kiv_color_scale_alpha(hover, fade),
                              .radius = m.radius_control,
                              .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_kit_cursor(ctx, cid, false, chips[i].hovered, KIV_CURSOR_HAND);
        char ratio_text[32];
        const char* shown = custom_label;
        if (is_custom) {
            aspect_preview(ctx, kCustomPreviewW, kCustomPreviewH, text, 0, true);
        } else {
            const kiv_aspect_ratio& r = ratios[i];
            // The longer term, but at least 1, since aspect_preview_side divides by it.
            const int32_t longest = r.w > r.h ? (r.w > 1 ? r.w : 1) : (r.h > 1 ? r.h : 1);
            aspect_preview(ctx, aspect_preview_side(r.w < 2 ? 1 : r.w, longest), aspect_preview_side(r.h, longest),
                           text, selected ? kiv_color_scale_alpha(foreground, kPreviewFillAlpha) : 0, false);
            if (r.label) {
                shown = r.label;
            } else {
                // The terms appear as given and are not reduced, so 32 by 18 reads "32:18". Two
                // full 32-bit numbers with signs, the colon and the terminator take 24 bytes.
                snprintf(ratio_text, sizeof ratio_text, "%d:%d", (int)r.w, (int)r.h);
                shown = ratio_text;
            }
        }
        kiv_kit_text(ctx, shown,
                     {.font = KIV_FONT_REGULAR,
                      .size = kiv_text_scaled(ctx, m.text_xs),
                      .color = text,
                      .line_height = 1.2f,
                      .flags = KIV_ITEM_TABULAR});
        if (chips[i].focus_visible) kiv_item_focus_ring(ctx, chip, 1.0f);
        kiv_item_parent_pop(ctx);
    }
    // Three items are open here: the chip row opened above, and the two that kiv_tool_frame_begin
    // left open.
    kiv_item_parent_pop(ctx); // the chip row
    kiv_item_parent_pop(ctx); // the content row
    kiv_item_parent_pop(ctx); // the frame
    kiv_kit_set_last(ctx, a, outer);
    return *index != entry;
}

void kiv_aspect_preview_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_aspect_preview_data* d = (const kiv_aspect_preview_data*)data;
    // The negated comparisons turn away NaN sizes as well as empty ones.
    if (!ctx || !item || !d || !(item->w > 0.0f) || !(item->h > 0.0f)) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    // At most half the shorter side, so a 4 px thin preview gets a radius of 2 and not 4.
    const float radius = fminf(4.0f, fminf(r.w, r.h) * 0.5f);
    const kiv_color border = kiv_color_resolve(ctx, d->border);
    // A dashed preview is an outline only; its fill is not read.
    if (d->dashed) {
        kiv_draw_rect_dashed(ctx, r, radius, border, 1.5f, 3.0f, 2.5f);
        return;
    }
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect_border(ctx, r, radii, kiv_color_resolve(ctx, d->fill), border, 1.75f);
}
