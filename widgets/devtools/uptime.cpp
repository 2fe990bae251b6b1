// The uptime panel: per service a header (status dot, name, the latest day's word, the
// average) over a strip of daily bars, as many of the latest days as last frame's strip
// width holds. The widget keeps no block of its own; hover reads last frame's rectangles.
#include "widgets/devtools/internal.h"
#include "widgets/overlays/kiv_overlays.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

namespace {

// Builds one block per service and turns uptime fractions into words, colours and bars. kiv_uptime
// reads the strip's rectangle from the last frame, kiv_uptime_fit turns its width into a number
// and width of bars, and hover is resolved against that same geometry before a frame record hands
// it to kiv_uptime_bars_draw. Dot, word and bars take their colours from kiv_uptime_status_of, so
// they agree on what a day's value means. Until a strip has been measured, default sizes apply and
// nothing counts as hovered.
constexpr float kUptimeStripHeight = 30.0f;   // px
constexpr float kUptimeNarrowBelow = 500.0f;  // px: below it 5-px pitch bars (2-px gaps)
constexpr float kUptimeBarMax = 14.0f;        // px, widest bar
constexpr int32_t kUptimeDefaultBars = 100;   // before the strip was measured...
constexpr float kUptimeDefaultWidth = 600.0f; // ...over this width
constexpr float kUptimeInset = 2.0f;          // px off the top and bottom of a resting bar
constexpr float kUptimeDimmed = 0.75f;        // alpha factor of the bars beside the hovered one

const char* uptime_or_empty(const char* s) { return s ? s : ""; }

} // namespace

kiv_uptime_status kiv_uptime_status_of(kiv_ctx* ctx, float f) {
    kiv_uptime_status s;
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color success = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
    // The negated test takes both negative values and those that are not numbers as no data. The
    // limits are fractions: 0.9995 is operational, 0.995 and 0.97 are both degraded but in
    // different colours, and 0.94 is an outage.
    if (!(f >= 0.0f)) {
        s.word = "No data";
        s.word_color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
        s.bar = s.dot = kiv_palette_get(ctx, KIV_PAL_BORDER);
    } else if (f >= 0.999f) {
        s.word = "Operational";
        s.word_color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
        s.bar = kiv_color_mix(success, kiv_palette_get(ctx, KIV_PAL_SURFACE), dark ? 0.12f : 0.07f);
        s.dot = success;
    } else if (f >= 0.99f) {
        s.word = "Degraded";
        s.word_color = s.bar = s.dot = kiv_color_mix(success, kiv_palette_get(ctx, KIV_PAL_WARNING), 0.55f);
    } else if (f >= 0.95f) {
        s.word = "Degraded";
        s.word_color = s.bar = s.dot = kiv_palette_get(ctx, KIV_PAL_WARNING);
    } else {
        s.word = "Outage";
        s.word_color = s.bar = s.dot = kiv_palette_get(ctx, KIV_PAL_DANGER);
    }
    return s;
}

kiv_uptime_geometry kiv_uptime_fit(bool measured, float width, int32_t day_count) {
    kiv_uptime_geometry g;
    int32_t allowed = kUptimeDefaultBars;
    g.gap = 3.0f;
    float w = kUptimeDefaultWidth;
    if (measured && width > 0.0f) {
        w = width;
        if (w < kUptimeNarrowBelow) {
            g.gap = 2.0f;
            // n bars have only n - 1 gaps, so one gap is added before dividing by the pitch of a 3
            // px bar and its gap. A width of 248 gives 250 / 5 = 50 bars, which come out (248 -
            // 98) / 50 = 3 px wide.
            allowed = (int32_t)floorf((w + 2.0f) / 5.0f);
        } else {
            allowed = (int32_t)floorf((w + 3.0f) / 6.0f);
        }
        if (allowed < 1) allowed = 1;
    }
    const int32_t days = day_count > 0 ? day_count : 0;
    g.shown = allowed < days ? allowed : days;
    // The oldest days are the ones left out: 365 days with room for 100 start at index 265.
    g.first = days - g.shown;
    // No days, no bars: the width would be 0 / 0.
    g.bar_width = g.shown > 0 ? kiv_fmin(kUptimeBarMax, (w - (float)(g.shown - 1) * g.gap) / (float)g.shown) : 0.0f;
    return g;
}

char* kiv_uptime_day_label(kiv_ctx* ctx, const kiv_uptime_options& o, int32_t days_before) {
    if (o.year > 0) {
        const kiv_date latest = {o.year, o.month, o.day};
        // Going through a day number lets the subtraction cross months and years: one day before 1
        // March 2024 is 29 February.
        const kiv_date d = kiv_date_from_days(kiv_date_to_days(&latest) - days_before);
        return kiv_arena_printf(ctx, "%s %d, %0*d", kiv_date_month_short_name(ctx, d.month - 1), d.day,
                                kiv_kit_year_width(d.year), d.year);
    }
    if (days_before == 0) return kiv_arena_strdup(ctx, "Latest day");
    if (days_before == 1) return kiv_arena_strdup(ctx, "1 day earlier");
    return kiv_arena_printf(ctx, "%d days earlier", days_before);
}

namespace {

struct UptimeSummary {
    int32_t with_data;
    double sum;
    float latest;
};

// Days without data count neither in the sum nor in the divisor: 1.0, -1 and 0.98 give 1.98 over 2
// days, or 99.00%. The latest value is taken as it stands, so a missing last day reads as no data
// whatever the average.
UptimeSummary summarise(const float* days, int32_t n) {
    UptimeSummary s = {0, 0.0, -1.0f};
    for (int32_t d = 0; d < n; d++) {
        if (days[d] >= 0.0f) {
            s.with_data++;
            s.sum += days[d];
        }
    }
    if (n > 0) s.latest = days[n - 1];
    return s;
}

void push_header(kiv_ctx* ctx, const char* name, const UptimeSummary& sum) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm), xs = kiv_text_scaled(ctx, m.text_xs);
    const kiv_uptime_status st = kiv_uptime_status_of(ctx, sum.latest);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(8.0f), .height = kiv_fixed(8.0f), .fill = st.dot, .radius = 4.0f});
    kiv_kit_text(ctx, uptime_or_empty(name),
                 {.font = KIV_FONT_MEDIUM, .size = sm, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), .flags = KIV_ITEM_CLIP});
    kiv_kit_text(ctx, st.word, {.size = xs, .color = st.word_color});
    kiv_item_spacer_flex(ctx);
    // The average covers all of the service's days, not just the bars that fit, and the test
    // avoids dividing 0 by 0.
    const char* average =
        sum.with_data > 0 ? kiv_arena_printf(ctx, "%.2f%% uptime", 100.0 * sum.sum / (double)sum.with_data) : "\xe2\x80\x94";
    kiv_kit_text(ctx, average, {.size = xs, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), .flags = KIV_ITEM_TABULAR});
    kiv_item_parent_pop(ctx);
}

void push_footer(kiv_ctx* ctx, int32_t shown) {
    const float xs = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const int32_t row = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .width = kiv_grow});
    // Fixed left to right like the strip, whose bars run from the oldest day to the latest.
    kiv_item_at(ctx, row)->text_direction = KIV_DIRECTION_LTR;
    const char* span = shown == 1 ? "1 day" : kiv_arena_printf(ctx, "%d days ago", shown);
    const int32_t left = kiv_kit_text(ctx, span, {.size = xs, .color = muted});
    kiv_item_set_width(kiv_item_at(ctx, left), kiv_grow, 0.0f);
    kiv_kit_text(ctx, "Today", {.size = xs, .color = muted});
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

kiv_uptime_result kiv_uptime(kiv_ctx* ctx, const char* label, const kiv_uptime_service* services, int32_t count,
                             const kiv_uptime_options* options) {
    const kiv_uptime_options o = kiv_kit_options(options);
    kiv_uptime_result result = {-1, -1};
    // Unusable input becomes an empty panel, so the id and parent stacks are still pushed and
    // popped in pairs.
    if (!services || count < 0) count = 0;
    const char* name = label ? label : "";
    const uint32_t id = kiv_id_hash(ctx, name);

    kiv_id_push(ctx, name);
    const int32_t root =
        kiv_kit_box_open(ctx, id, {.gap = 18.0f, .width = o.width.mode == 0 ? kiv_grow : o.width});
    for (int32_t i = 0; i < count; i++) {
        const kiv_uptime_service& s = services[i];
        const int32_t n = s.days && s.day_count > 0 ? s.day_count : 0;
        // The index in the id scope gives each service its own strip id, although they all hash
        // the same word.
        kiv_id_push_int(ctx, i);
        const UptimeSummary sum = summarise(s.days, n);
        kiv_kit_box_open(ctx, 0, {.gap = 8.0f, .width = kiv_grow});
        push_header(ctx, s.name, sum);

        const uint32_t strip_id = kiv_id_hash(ctx, "bars");
        const bool measured = kiv_state_rect_valid(ctx, strip_id) != 0;
        const kiv_rect last = kiv_state_rect(ctx, strip_id);
        const kiv_uptime_geometry g = kiv_uptime_fit(measured, last.w, n);

        kiv_interaction in;
        kiv_input_interact_nofocus(&in, ctx, strip_id);
        int32_t hovered = -1;
        if (in.hovered && measured && g.shown > 0) {
            // A bar and the gap after it count as one step, so the gap belongs to the bar on its
            // left. With 3 px bars and gaps, a pointer 20 px in gives bar 3; with first at 265 the
            // reported day is 268, an index into the service's days.
            const float at = floorf((kiv_input_pointer(ctx).x - last.x) / (g.bar_width + g.gap));
            if (at >= 0.0f && at < (float)g.shown) {
                hovered = (int32_t)at;
                result.service = i;
                result.day = g.first + hovered;
            }
        }

        const int32_t strip = kiv_kit_box(ctx, strip_id,
                                          {.width = kiv_grow, .height = kiv_fixed(kUptimeStripHeight), .flags = KIV_ITEM_HIT});
        kiv_item_at(ctx, strip)->text_direction = KIV_DIRECTION_LTR;
        // The record holds the caller's days pointer, not a copy, so that array has to stay valid
        // until the strip is drawn.
        kiv_uptime_bars_data* bars = kiv_frame_record<kiv_uptime_bars_data>(ctx);
        *bars = {s.days, g.first, g.shown, g.bar_width, g.gap, hovered};
        kiv_item_attach_draw(ctx, strip, kiv_uptime_bars_draw, bars, false);

        if (hovered >= 0) {
            const int32_t day = g.first + hovered;
            // Counted back from the last entry: of 365 days, index 268 is 96 days earlier.
            const char* when = kiv_uptime_day_label(ctx, o, n - 1 - day);
            const char* tip = s.days[day] >= 0.0f ? kiv_arena_printf(ctx, "%s\n%.2f%% up", when, 100.0 * s.days[day])
                                                  : kiv_arena_printf(ctx, "%s\nNo data", when);
            // Over the bar itself, so the tooltip stands beside what it names.
            kiv_item_parent_push(ctx, strip);
            const uint32_t tip_id = kiv_sub_id(strip_id, hovered);
            kiv_item_push_overlay(ctx, tip_id, (float)hovered * (g.bar_width + g.gap), 0.0f, g.bar_width,
                                  kUptimeStripHeight);
            kiv_item_parent_pop(ctx);
            kiv_tooltip_id(ctx, tip_id, tip);
        }
        // One footer serves the whole panel and goes by the last service's bar count.
        if (i == count - 1 && g.shown > 0) push_footer(ctx, g.shown);
        kiv_item_parent_pop(ctx); // the service block
        kiv_id_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, id, root);
    return result;
}

void kiv_uptime_bars_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_uptime_bars_data* d = (const kiv_uptime_bars_data*)data;
    // A strip with no days to show has a bar width of 0 and ends here too.
    if (!d || !d->days || d->bar_width <= 0.0f) return;
    const float radius = kiv_fmin(2.0f, d->bar_width * 0.5f);
    const float radii[4] = {radius, radius, radius, radius};
    for (int32_t k = 0; k < d->shown; k++) {
        kiv_color c = kiv_uptime_status_of(ctx, d->days[d->first + k]).bar;
        if (kiv_color_a(c) == 0) continue;
        float top = item->y + kUptimeInset, h = item->h - 2.0f * kUptimeInset;
        // In a 30 px strip a resting bar is 26 px tall; the hovered one takes the full 30 while
        // the others fade.
        if (d->hovered >= 0) {
            if (k == d->hovered) {
                top = item->y;
                h = item->h;
            } else {
                c = kiv_color_scale_alpha(c, kUptimeDimmed);
            }
        }
        if (h <= 0.0f) continue;
        // The origin is this frame's item but the pitch comes from last frame's width, so after a
        // resize the bars catch up one frame later.
        kiv_draw_rect(ctx, kiv_rect{item->x + (float)k * (d->bar_width + d->gap), top, d->bar_width, h}, radii, c);
    }
}

} // extern "C"
