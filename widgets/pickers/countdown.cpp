// The countdown: a remaining time as tiles of two-digit numbers whose old digits roll
// up and out while the new ones roll in, shrinking in a narrow row and waking the
// frame loop at the next whole second rather than redrawing all the time.
#include "widgets/kit.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <stdio.h>

namespace {

struct countdown_sizes {
    float tile_w, tile_h, digits, gap, radius;
};

constexpr countdown_sizes kNormal = {68.0f, 72.0f, 32.0f, 12.0f, 12.0f};
constexpr countdown_sizes kCompact = {44.0f, 44.0f, 20.0f, 6.0f, 8.0f};
constexpr float kShrunkGap = 8.0f;
constexpr float kMinTile = 52.0f;
constexpr float kRollTime = 0.3f;
constexpr float kRollDistance = 0.6f; // of the tile height
constexpr float kUnitGap = 8.0f;
constexpr float kNameLineHeight = 1.2f;

const char* const kUnitNames[4] = {"Days", "Hours", "Minutes", "Seconds"};

// The sizes of n tiles: the table's, shrunk to the last frame's width when the row
// was narrower than the natural width (normal form only, never below 52-px tiles).
countdown_sizes sizes_of(kiv_ctx* ctx, uint32_t id, int32_t n, bool compact) {
    if (compact) return kCompact;
    countdown_sizes s = kNormal;
    if (!kiv_state_rect_valid(ctx, id)) return s;
    const float w = kiv_state_rect(ctx, id).w;
    const float natural = (float)n * kNormal.tile_w + (float)(n - 1) * kNormal.gap;
    if (!(w > 0.0f) || !(w < natural)) return s;
    const float t = floorf((w - (float)(n - 1) * kShrunkGap) / (float)n);
    s.gap = kShrunkGap;
    if (t >= kNormal.tile_w) return s;
    const float u = (t > kMinTile ? t : kMinTile) / kNormal.tile_w;
    s.tile_w = truncf(kNormal.tile_w * u);
    s.tile_h = truncf(kNormal.tile_h * u);
    s.digits = truncf(kNormal.digits * u);
    return s;
}

// One rolling number of a tile: moved by `shift` pixels, at the opacity.
void digits(kiv_ctx* ctx, uint32_t value, float size, float shift, float opacity) {
    char text[16];
    snprintf(text, sizeof text, "%02u", value);
    const int32_t t = kiv_item_text(ctx, text, KIV_FONT_DISPLAY, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
    kiv_item* it = kiv_item_at(ctx, t);
    it->flags |= KIV_ITEM_TABULAR;
    it->line_height = 1.0f;
    it->offset_y = shift;
    it->opacity = opacity;
}

void unit(kiv_ctx* ctx, uint32_t id, int32_t index, uint32_t value, const countdown_sizes& s, bool compact) {
    kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_CENTER, .gap = kUnitGap});

    auto* d = kiv_kit_state_of<kiv_countdown_digit>(ctx, kiv_id_hash_int(id, index));
    if (!d->initialised) {
        d->current = d->previous = value;
        d->progress = 1.0f;
        d->initialised = 1;
    } else if (value != d->current) {
        d->previous = d->current;
        d->current = value;
        d->progress = 0.0f;
    }
    const float progress = kiv_anim_smooth(ctx, &d->progress, 1.0f, kRollTime);

    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_fixed(s.tile_w),
                      .height = kiv_fixed(s.tile_h),
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                      .border = 1.0f,
                      .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                      .radius = s.radius,
                      .flags = KIV_ITEM_CLIP});
    const float size = kiv_text_scaled(ctx, s.digits);
    const float travel = kRollDistance * s.tile_h;
    if (progress < 1.0f) digits(ctx, d->previous, size, -travel * progress, fmaxf(1.0f - progress, 0.001f));
    digits(ctx, d->current, size, travel * (1.0f - progress), fmaxf(progress, 0.001f));
    kiv_item_parent_pop(ctx);

    if (!compact) {
        const int32_t name = kiv_item_text_medium(ctx, kUnitNames[index], -1, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                                                  kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
        kiv_item_at(ctx, name)->line_height = kNameLineHeight;
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

void kiv_countdown(kiv_ctx* ctx, const char* label, double seconds, const kiv_countdown_options* options) {
    kiv_countdown_options o = kiv_kit_options(options);
    const bool compact = o.compact != 0;
    const uint32_t id = kiv_id_hash(ctx, label);

    // NaN and negatives count as 0; huge values are held below the 64-bit range, so the
    // truncation is defined.
    double clamped = seconds > 0.0 ? seconds : 0.0;
    if (clamped > 9.0e18) clamped = 9.0e18;
    const int64_t s = (int64_t)clamped;
    const int64_t days = s / 86400, whole_hours = s / 3600;
    // The leading tile shows at most INT32_MAX, so its value and its roll state stay exact.
    auto leading = [](int64_t v) { return (uint32_t)(v > INT32_MAX ? INT32_MAX : v); };
    uint32_t values[4] = {leading(days), (uint32_t)(whole_hours - days * 24), (uint32_t)(s / 60 - whole_hours * 60),
                          (uint32_t)(s % 60)};
    int32_t first = 0;
    if (o.hide_days) {
        values[1] = leading(whole_hours);
        first = 1;
    }
    const int32_t n = 4 - first;
    const countdown_sizes sz = sizes_of(ctx, id, n, compact);

    const int32_t row = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_START,
         .align_self = KIV_ALIGN_NATURAL,
         .gap = sz.gap,
         .min_width = compact ? 0.0f : (float)n * kMinTile + (float)(n - 1) * kShrunkGap,
         .flags = compact ? 0u : (uint32_t)KIV_ITEM_SHRINK_TO_MIN});
    // The units read left to right in every script.
    kiv_item* r = kiv_item_at(ctx, row);
    if (r->text_direction == KIV_DIRECTION_INHERIT) r->text_direction = KIV_DIRECTION_LTR;
    for (int32_t i = first; i < 4; i++) {
        if (compact && i > first) {
            const float size = kiv_text_scaled(ctx, sz.digits);
            const int32_t colon = kiv_item_text(ctx, ":", KIV_FONT_DISPLAY, size, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
            kiv_item_at(ctx, colon)->line_height = sz.tile_h / size;
        }
        unit(ctx, id, i, values[i], sz, compact);
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, row);

    if (seconds > 0.0) {
        const double f = clamped - floor(clamped);
        kiv_ctx_request_wake(ctx, (float)(f > 0.001 ? f + 0.005 : 1.005));
    }
}

} // extern "C"
