// Segmented controls: a row of mutually exclusive segments over the caller's index,
// with a thumb that slides behind the selected one. The same body draws the two tab
// strips (a sliding underline, a sliding pill); kiv_tabs wraps them in a scrolling
// strip. The thumb's edges are two springs, so it stretches toward a new segment with
// its leading edge and the trailing edge catches up.
#include "widgets/kit.h"

#include <math.h>

namespace {

// The leading edge moves quickly and settles without bounce; the trailing edge follows
// more slowly with a little overshoot.
constexpr float kLeadPeriod = 0.26f, kLeadBounce = 0.0f;
constexpr float kTrailPeriod = 0.42f, kTrailBounce = 0.14f;
constexpr float kTravelMin = 0.5f;     // a target this far past an edge makes it the leading one
constexpr float kThumbMinWidth = 4.0f; // logical px
constexpr float kUnderlineInset = 10.0f;
constexpr float kUnderlineBar = 2.0f;  // height of the underline, px
constexpr float kTrackPad = 3.0f;      // the segmented style's padding around the segments
constexpr float kTabGap = 4.0f;        // between tab segments
constexpr float kContentGap = 6.0f;    // between a segment's icon and label
constexpr float kSegmentIconSize = 16.0f;
constexpr float kPadTabs = 10.0f, kPadSegmented = 14.0f, kPadCompact = 8.0f;
constexpr float kTrackAlpha = 0.06f;   // the track's share of the foreground's alpha
constexpr float kRaisedMix = 0.17f;    // dark theme: the thumb's step from raised surface to foreground
constexpr kiv_color kThumbBorderDark = 0x16FFFFFFu, kThumbBorderLight = 0x10000000u;
constexpr kiv_color kThumbShadowDark = 0x46000000u, kThumbShadowLight = 0x14000000u;
constexpr float kThumbShadowBlur = 1.5f, kThumbShadowDrop = 1.0f;
constexpr float kThumbBorderWidth = 0.5f;
constexpr float kHoverContentMix = 0.7f; // how far hover brings an idle label to the foreground

// The thumb's draw record, filled at build time.
struct thumb_record {
    kiv_color fill;
    kiv_color border; // drawn when its alpha byte is not 0
    float radius;
    uint8_t shadow;
    uint8_t underline;
};

struct geometry {
    float h;       // control height
    float s;       // segment height
    float pad;     // a segment's side padding
    float label;   // label size, text scale applied
    float radius;  // a segment's corner radius
};

geometry geometry_of(const kiv_ctx* ctx, int32_t style, int32_t size) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    geometry g;
    g.h = size == KIV_SIZE_SM ? m.control_sm : (size == KIV_SIZE_LG ? m.control_lg : m.control_md);
    g.label = kiv_text_scaled(ctx, size == KIV_SIZE_SM ? m.text_sm : m.text_body);
    g.pad = style == KIV_SEGMENTED_CONTROL ? kPadSegmented : kPadTabs;
    g.s = style == KIV_SEGMENTED_CONTROL ? g.h - 2.0f * kTrackPad : (style == KIV_SEGMENTED_PILL ? g.h - 4.0f : g.h);
    g.radius = style == KIV_SEGMENTED_CONTROL ? fminf(m.radius_control - kTrackPad, g.s * 0.5f)
                                              : fminf(m.radius_control, g.s * 0.5f);
    return g;
}

float quarter_up(float w) { return ceilf(w * 4.0f) / 4.0f; }

const char* entry(const char* const* list, int32_t i) { return list ? list[i] : nullptr; }

// A segment is a square when it shows no label: its icon alone, or nothing.
bool square(const char* label) { return kiv_label_display_len(label) <= 0; }

// The width the segments want side by side, with the style's track padding or gaps.
float segmented_natural_width(kiv_ctx* ctx, const geometry& g, int32_t style, const char* const* labels,
                    const char* const* icons, int32_t n) {
    float sum = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        const char* label = entry(labels, i);
        const char* icon = entry(icons, i);
        if (square(label)) {
            sum += g.s;
            continue;
        }
        sum += quarter_up(kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, g.label, label, kiv_label_display_len(label), 0)) +
               2.0f * g.pad;
        if (icon) sum += quarter_up(kiv_widget_text_width(ctx, KIV_FONT_ICON, kSegmentIconSize, icon, -1, 0)) + kContentGap;
    }
    if (style == KIV_SEGMENTED_CONTROL) sum += 2.0f * kTrackPad;
    if (style == KIV_SEGMENTED_PILL) sum += (float)(n - 1) * kTabGap;
    return sum;
}

// Moves the thumb's edges toward the selected segment's last-frame rectangle; false
// while either rectangle is unknown (the thumb is not drawn then).
bool step_thumb(kiv_ctx* ctx, kiv_segmented_state* st, uint32_t id, uint32_t segment, int32_t style) {
    if (!kiv_state_rect_valid(ctx, id) || !kiv_state_rect_valid(ctx, segment)) return false;
    const kiv_rect control = kiv_state_rect(ctx, id);
    const kiv_rect seg = kiv_state_rect(ctx, segment);
    float left = seg.x - control.x;
    float right = left + seg.w;
    if (style == KIV_SEGMENTED_UNDERLINE) {
        left += kUnderlineInset;
        right -= kUnderlineInset;
    }
    if (!st->started) {
        st->left = kiv_spring{left, 0.0f};
        st->right = kiv_spring{right, 0.0f};
        st->started = 1;
    }
    const bool left_leads = left < st->left.position - kTravelMin;
    const bool right_leads = right > st->right.position + kTravelMin;
    kiv_anim_spring(ctx, &st->left, left, left_leads ? kLeadPeriod : kTrailPeriod,
                    left_leads ? kLeadBounce : kTrailBounce);
    kiv_anim_spring(ctx, &st->right, right, right_leads ? kLeadPeriod : kTrailPeriod,
                    right_leads ? kLeadBounce : kTrailBounce);
    if (st->right.position - st->left.position < kThumbMinWidth) st->right.position = st->left.position + kThumbMinWidth;
    st->thumb_x = st->left.position;
    st->thumb_w = st->right.position - st->left.position;
    return true;
}

void thumb_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const thumb_record* t = (const thumb_record*)data;
    if (!t) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    if (t->underline) {
        const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        kiv_draw_rect(ctx, kiv_rect{r.x, r.y + r.h - kUnderlineBar, r.w, kUnderlineBar}, radii, t->fill);
        return;
    }
    const float radii[4] = {t->radius, t->radius, t->radius, t->radius};
    if (t->shadow)
        kiv_draw_shadow(ctx, r, radii, kThumbShadowBlur, 0.0f, 0.0f, kThumbShadowDrop,
                        kiv_theme_dark(ctx) == 1 ? kThumbShadowDark : kThumbShadowLight);
    if (kiv_color_a(t->border) != 0)
        kiv_draw_rect_border(ctx, r, radii, t->fill, t->border, kThumbBorderWidth);
    else
        kiv_draw_rect(ctx, r, radii, t->fill);
}

// The thumb as an overlay of the control, before the segments so it lies behind them.
void push_thumb(kiv_ctx* ctx, const kiv_segmented_state* st, const geometry& g, int32_t style) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool dark = kiv_theme_dark(ctx) == 1;
    thumb_record* t = kiv_frame_record<thumb_record>(ctx);
    float y = 0.0f, height = g.s;
    switch (style) {
    case KIV_SEGMENTED_UNDERLINE:
        height = g.h;
        t->fill = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        t->underline = 1;
        break;
    case KIV_SEGMENTED_PILL:
        t->fill = kiv_palette_get(ctx, KIV_PAL_PRESSED);
        t->radius = fminf(m.radius_control, g.s * 0.5f);
        break;
    default:
        y = kTrackPad;
        t->fill = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                                       kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kRaisedMix)
                       : kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
        t->border = dark ? kThumbBorderDark : kThumbBorderLight;
        t->shadow = 1;
        t->radius = fminf(m.radius_control - kTrackPad, g.s * 0.5f);
        break;
    }
    const int32_t index = kiv_item_push_overlay_anon(ctx, st->thumb_x, y, st->thumb_w, height);
    kiv_item_attach_draw(ctx, index, thumb_draw, t, false);
}

// One segment: its item, hover fade, focus ring, icon and label.
void push_segment(kiv_ctx* ctx, kiv_segmented_state* st, int32_t i, uint32_t sid, const kiv_interaction& in,
                  bool selected, const char* label, const char* icon, const geometry& g, int32_t style, bool full) {
    const float hover = kiv_kit_fade(ctx, &st->hover[i], in.hovered);
    const bool icon_only = square(label);
    const int32_t index = kiv_kit_box(
        ctx, sid,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .justify = KIV_JUSTIFY_CENTER,
         .gap = kContentGap,
         .pad = kiv_pad_xy(icon_only ? 0.0f : g.pad, 0.0f),
         .width = icon_only ? kiv_fixed(g.s) : full ? kiv_grow : kiv_size_spec{},
         .height = kiv_fixed(g.s),
         .fill = style == KIV_SEGMENTED_PILL && !selected
                     ? kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover)
                     : 0,
         .radius = g.radius,
         .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, sid, kiv_is_disabled(ctx) != 0, in.hovered, KIV_CURSOR_HAND);
    if (kiv_focus_visible_of(ctx, sid)) {
        float* strength = kiv_frame_record<float>(ctx);
        *strength = 1.0f;
        kiv_item_attach_draw(ctx, index, kiv_focus_ring_cb, strength, true);
    }

    const kiv_color content = selected ? kiv_palette_get(ctx, KIV_PAL_FOREGROUND)
                                       : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                                       kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                                       kHoverContentMix * hover);
    kiv_item_parent_push(ctx, index);
    kiv_icon_glyph(ctx, icon, kSegmentIconSize, content);
    if (!square(label)) kiv_text_label(ctx, label, KIV_FONT_MEDIUM, g.label, content);
    kiv_item_parent_pop(ctx);
}

// Left and Right under keyboard-visible focus move the selection and the focus together.
void arrow_keys(kiv_ctx* ctx, const uint32_t* ids, int32_t n, int32_t* selected) {
    int32_t focused = -1;
    for (int32_t i = 0; i < n; i++)
        if (kiv_focus_visible_of(ctx, ids[i])) focused = i;
    if (focused < 0) return;
    if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) && focused < n - 1) {
        *selected = focused + 1;
        kiv_kit_focus_take(ctx, ids[focused + 1]);
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) && focused > 0) {
        *selected = focused - 1;
        kiv_kit_focus_take(ctx, ids[focused - 1]);
    }
}

} // namespace

extern "C" {

int kiv_segmented(kiv_ctx* ctx, const char* label, const char* const* labels, const char* const* icons, int32_t count,
                  int32_t* selected, int32_t style, int32_t size, int full_width) {
    if (!ctx || count <= 0 || !selected) return 0;
    if (style != KIV_SEGMENTED_UNDERLINE && style != KIV_SEGMENTED_PILL) style = KIV_SEGMENTED_CONTROL;
    const int32_t n = count < KIV_SEGMENTED_MAX ? count : KIV_SEGMENTED_MAX;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_segmented_state* st = kiv_kit_state_of<kiv_segmented_state>(ctx, id);
    const int32_t old = *selected;

    uint32_t ids[KIV_SEGMENTED_MAX];
    kiv_interaction in[KIV_SEGMENTED_MAX];
    for (int32_t i = 0; i < n; i++) {
        ids[i] = kiv_sub_id(id, i);
        kiv_input_interact_ex(&in[i], ctx, ids[i], KIV_INTERACT_FOCUSABLE);
        if (in[i].clicked) *selected = i;
    }
    arrow_keys(ctx, ids, n, selected);
    if (*selected < 0) *selected = 0;
    if (*selected >= n) *selected = n - 1;

    const bool full = full_width != 0;
    geometry g = geometry_of(ctx, style, size);
    const bool known = step_thumb(ctx, st, id, ids[*selected], style);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    if (full) {
        it->align_self = KIV_ALIGN_STRETCH;
        it->width = kiv_grow;
    } else if (style != KIV_SEGMENTED_UNDERLINE) {
        const float natural = segmented_natural_width(ctx, g, style, labels, icons, n);
        kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, natural);
        it->align_self = KIV_ALIGN_NATURAL;
        // Squeezed below its natural width in the last frame: segments pad less.
        const kiv_rect last = kiv_state_rect(ctx, id);
        if (last.w > 0.0f && last.w < natural - 0.5f) g.pad = kPadCompact;
    }
    if (style == KIV_SEGMENTED_CONTROL) {
        it->pad_top = it->pad_right = it->pad_bottom = it->pad_left = kTrackPad;
        for (float& r : it->radii) r = fminf(kiv_kit_metrics(ctx).radius_control, g.h * 0.5f);
        it->bg_color = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kTrackAlpha);
    } else {
        it->gap = kTabGap;
    }
    kiv_item_parent_push(ctx, index);
    if (known) push_thumb(ctx, st, g, style);
    for (int32_t i = 0; i < n; i++)
        push_segment(ctx, st, i, ids[i], in[i], i == *selected, entry(labels, i), entry(icons, i), g, style, full);
    kiv_item_parent_pop(ctx);

    kiv_kit_set_last(ctx, id, index);
    return *selected != old;
}

int kiv_segmented_with_options(kiv_ctx* ctx, const char* label, const char* const* labels, int32_t count,
                               int32_t* selected, const kiv_segmented_options* options) {
    kiv_segmented_options o = kiv_kit_options(options);
    if (count <= 0) return 0;
    return kiv_segmented(ctx, label, labels, o.icons, count, selected, KIV_SEGMENTED_CONTROL, o.size, o.full_width);
}

} // extern "C"
