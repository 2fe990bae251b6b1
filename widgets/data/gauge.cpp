// Gauge: a compact 270-degree meter of a fraction, open at the bottom, filled clockwise
// from the lower left, turning to the warning and danger colours near full, with the
// percentage in the middle. The value glides to each new value on a spring.
#include "widgets/kit.h"
#include "kiv_data.h"

#include <math.h>

namespace {

constexpr float kDefaultSize = 140.0f; // logical pixels
constexpr float kGaugePeriod = 0.4f;        // seconds
constexpr float kStart = 2.3561945f;   // 3 pi / 4: the lower left, y pointing down
constexpr float kEnd = 7.0685835f;     // 9 pi / 4
constexpr float kSweep = 4.712389f;    // 3 pi / 2
constexpr float kDiagonal = 0.70710677f;
constexpr float kGaugeThicknessShare = 0.09f;
constexpr float kWarning = 0.75f, kDanger = 0.9f;
constexpr float kEmpty = 0.001f;
constexpr float kTextShare = 0.2f, kTextUp = 0.55f, kGaugeCaptionDown = 0.45f;


} // namespace

extern "C" {

void kiv_gauge(kiv_ctx* ctx, const char* label, float value, float size) {
    if (!(size > 0.0f)) size = kDefaultSize;
    // An infinity is no fraction: it shows as not-a-number does, an empty arc.
    const float v = kiv_clamp01(kiv_finite_or_nan(value));
    const uint32_t id = kiv_id_hash(ctx, label ? label : "gauge");
    // The spring block under id ^ 0xa11a11 starts at its first value, so a new gauge
    // shows its value at once instead of sweeping up from 0.
    kiv_gauge_data* d = kiv_frame_record<kiv_gauge_data>(ctx);
    d->value = kiv_anim_spring_id(ctx, id, v, kGaugePeriod, 0.0f);
    d->label = kiv_arena_strdup(ctx, label);
    const int32_t index = kiv_kit_box(ctx, 0,
                                      {.align_self = KIV_ALIGN_START,
                                       .width = kiv_fixed(size),
                                       .height = kiv_fixed(size),
                                       .flags = KIV_ITEM_NO_SHRINK});
    kiv_item_attach_draw(ctx, index, kiv_gauge_draw, d, false);
}

void kiv_gauge_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gauge_data* d = (const kiv_gauge_data*)data;
    if (!d) return;
    const float m = fminf(item->w, item->h);
    const float t = kGaugeThicknessShare * m, r = m * 0.5f - t;
    const kiv_vec2 c = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    const kiv_color track = kiv_palette_get(ctx, KIV_PAL_TRACK);
    kiv_draw_arc(ctx, c, r, kStart, kEnd, t, track);
    const float l = kiv_clamp01(d->value);
    const kiv_color color = kiv_palette_get(ctx, l > kDanger ? KIV_PAL_DANGER : l > kWarning ? KIV_PAL_WARNING : KIV_PAL_PRIMARY);
    const bool filled = l > kEmpty;
    if (filled) kiv_draw_arc(ctx, c, r, kStart, kStart + l * kSweep, t, color);
    kiv_draw_circle(ctx, kiv_vec2{c.x - kDiagonal * r, c.y + kDiagonal * r}, t * 0.5f, filled ? color : track);
    if (filled) {
        const float a = kStart + l * kSweep;
        kiv_draw_circle(ctx, kiv_vec2{c.x + cosf(a) * r, c.y + sinf(a) * r}, t * 0.5f, color);
    }
    const float s = kTextShare * m;
    const float lh = kiv_text_block_height(ctx, KIV_FONT_DISPLAY, s);
    const char* text = kiv_kit_format_number(ctx, "%.0f%%", (double)(100.0f * l));
    const float tw = kiv_text_measure(ctx, KIV_FONT_DISPLAY, s, text, -1, 1);
    kiv_text_draw_n(ctx, KIV_FONT_DISPLAY, s, c.x - tw * 0.5f, c.y - kTextUp * lh, kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                    text, -1, 1);
    if (!d->label) return;
    const float cs = kiv_kit_metrics(ctx).text_sm;
    const float cw = kiv_text_measure(ctx, KIV_FONT_REGULAR, cs, d->label, -1, 0);
    kiv_text_draw_n(ctx, KIV_FONT_REGULAR, cs, c.x - cw * 0.5f, c.y + kGaugeCaptionDown * lh,
                    kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), d->label, -1, 0);
}

} // extern "C"
