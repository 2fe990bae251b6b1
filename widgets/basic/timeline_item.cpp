// A timeline item: one entry of a vertical timeline. A round marker with an icon sits
// on a rail whose connector runs down to the next entry (the last entry has none),
// beside the title, an optional time on the right and an optional description.
#include "widgets/kit.h"

namespace {

// Builds one timeline entry as a tree of nested layout boxes: a row holding a fixed-width rail and
// a body that takes the remaining width. The rail stacks the round marker over the connector, and
// the body stacks a header row over the description. Each box opened becomes the parent of what
// follows until its matching pop, so the five opens and five pops must stay paired and in order.
constexpr const char* kTimelineIcon = KIV_ICON_DOT;
// Serves as rail width, marker width and marker height, and half of it is the corner radius: 28
// gives a radius of 14, which makes the square marker a circle.
constexpr float kTimelineRail = 28.0f;                // the rail's width and the marker's side
constexpr float kTimelineIconSize = 14.0f;

} // namespace

extern "C" {

void kiv_timeline_item(kiv_ctx* ctx, const char* title, const kiv_timeline_item_options* options) {
    const kiv_timeline_item_options o = kiv_kit_options(options);
    const bool dark = kiv_theme_dark(ctx) == 1;
    const bool toned = o.tone != KIV_TONE_NEUTRAL;
    // Colours the icon and, for a toned entry, also tints the marker's fill and border. A neutral
    // entry keeps the plain palette fill and border.
    const kiv_color a = toned ? kiv_theme_tone_color(ctx, o.tone) : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    // Stretching gives the rail the body's height, which is what lets the connector grow to match
    // a long description.
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_STRETCH, .gap = 14.0f});

    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER,
                      .gap = 4.0f,
                      .pad = {.bottom = o.last ? 0.0f : 4.0f},
                      .width = kiv_fixed(kTimelineRail)});
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_fixed(kTimelineRail),
                      .height = kiv_fixed(kTimelineRail),
                      .fill = toned ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), a, dark ? 0.22f : 0.12f)
                                    : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                      .border = 1.0f,
                      .border_color = toned ? kiv_color_mix(border, a, 0.25f) : border,
                      .radius = kTimelineRail * 0.5f});
    kiv_kit_text(ctx, o.icon ? o.icon : kTimelineIcon,
                 {.font = KIV_FONT_ICON,
                  .size = kTimelineIconSize,
                  .color = a,
                  .line_height = 1.0f,
                  .align_self = KIV_ALIGN_CENTER});
    kiv_item_parent_pop(ctx); // the marker
    // The connector takes the rail height left by the marker, the gap and the bottom padding: a
    // 100 high entry leaves 100 - 28 - 4 - 4 = 64. Its minimum of 12 keeps a line visible beside a
    // short body.
    if (!o.last)
        kiv_kit_box(
            ctx, 0,
            {.align_self = KIV_ALIGN_CENTER,
             .width = kiv_fixed(1.0f),
             .height = kiv_grow,
             .min_height = 12.0f,
             .fill = dark ? kiv_color_mix(border, kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.45f) : border});
    kiv_item_parent_pop(ctx); // the rail

    // The 18 below the text is the spacing between entries. It lies inside the body, so the
    // stretched rail covers it too and the connector runs on towards the next marker.
    kiv_kit_box_open(ctx, 0,
                     {.gap = 3.0f, .pad = {.top = 4.0f, .bottom = o.last ? 0.0f : 18.0f}, .width = kiv_grow});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 8.0f});
    const int32_t heading = kiv_kit_text(ctx, title,
                                         {.font = KIV_FONT_MEDIUM,
                                          .size = kiv_text_scaled(ctx, m.text_body),
                                          .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                          .line_height = 1.4f,
                                          .wrap = 1});
    // The title takes the header's spare width, pushing the time to the right edge.
    kiv_item_at(ctx, heading)->width = kiv_grow;
    if (o.time)
        kiv_kit_text(ctx, o.time,
                     {.size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.6f});
    kiv_item_parent_pop(ctx); // the header
    if (o.description)
        kiv_kit_text(ctx, o.description,
                     {.size = kiv_text_scaled(ctx, m.text_body),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .wrap = 1});
    kiv_item_parent_pop(ctx); // the body
    kiv_item_parent_pop(ctx); // the entry
}

} // extern "C"
