// Citations of an assistant's answer: the inline chip with its hover card and the
// sideways strip of source cards, both naming a source by the host of its URL beside a
// coloured letter tile.
#include "internal.h"

#include <stdio.h>

namespace {

// Mixed into the list's id before a card's index, which sets the card ids apart from other ids
// derived from the list.
constexpr uint32_t kCitationCardSalt = 0x811c98c9u;
// A fixed start for the host hash. Changing it reassigns the tile colours.
constexpr uint32_t kCitationTileSeed = 0x811c9262u;
constexpr float kCitationCardWidth = 196.0f; // px
constexpr float kCitationCardDelay = 0.3f;   // s of rest before a chip's card opens
constexpr float kCitationCardWide = 300.0f;  // px: the chip's hover card

// The terminator counts as an end, which is what stops the scan in kiv_citation_host. A colon does
// not, so a port stays part of the host.
bool citation_host_end(char c) { return c == '\0' || c == '/' || c == '?' || c == '#'; }

// The palette slot of a host's tile: one of the six series colours, the same for the
// same host everywhere.
int32_t citation_tile_slot(const char* host) {
    // A missing host gets the first series colour; the favicon then shows a question mark on it.
    if (!host || !host[0]) return KIV_PAL_SERIES_1;
    // The hash starts from a constant and not from the context's id scope, which is why a host
    // looks the same in a chip, in its card and in the strip. It works on the bytes as given, so
    // upper and lower case count as different.
    const uint32_t h = kiv_id_mix(kCitationTileSeed, host, kiv_kit_text_length(host));
    // Relies on the six series slots being consecutive in the palette. The remainder is taken
    // while the hash is still unsigned, so the offset stays within 0 to 5.
    return KIV_PAL_SERIES_1 + (int32_t)(h % 6u);
}

// A null source gives an empty host, just as a source without a URL does.
const char* citation_url_host(kiv_ctx* ctx, const kiv_citation_source* source) {
    return kiv_citation_host(ctx, source ? source->url : nullptr);
}

} // namespace

extern "C" {

const char* kiv_citation_host(kiv_ctx* ctx, const char* url) {
    if (!url) return "";
    const char* start = strstr(url, "://");
    // A URL without a scheme is read from its first character.
    start = start ? start + 3 : url;
    // Looked for only after the scheme is skipped, since it would not be at the front before that.
    // The match is case-sensitive.
    if (strncmp(start, "www.", 4) == 0) start += 4;
    const char* end = start;
    while (!citation_host_end(*end)) end++;
    // May be 0, for a URL such as "/page". One byte is still allocated, and the result is an empty
    // string.
    const size_t n = (size_t)(end - start);
    char* out = (char*)kiv_arena_alloc(ctx, n + 1);
    memcpy(out, start, n);
    // The copied range ends inside the URL and brings no terminator of its own.
    out[n] = '\0';
    return out;
}

// Draws a rounded tile with the host's first letter; no image is involved. Corner and letter scale
// with the size: at 18 px the radius is 5.4 and the letter 10.08 before text scaling.
void kiv_citation_favicon(kiv_ctx* ctx, const char* host, float size) {
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color series = kiv_palette_get(ctx, citation_tile_slot(host));
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_fixed(size),
                      .height = kiv_fixed(size),
                      .fill = kiv_color_scale_alpha(series, dark ? 0.3f : 0.16f),
                      .radius = 0.3f * size});
    char letter[2] = {'?', '\0'};
    // Only a to z are raised to capitals; a digit, for instance, stays as it is. A null or empty
    // host keeps the question mark.
    if (host && host[0]) letter[0] = host[0] >= 'a' && host[0] <= 'z' ? (char)(host[0] - 'a' + 'A') : host[0];
    // The tile is a faint tint of the series colour, so the letter takes a stronger shade of it:
    // 40 % toward white in a dark theme, 25 % toward black in a light one.
    kiv_kit_text(ctx, letter,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, 0.56f * size),
                  .color = dark ? kiv_color_mix(series, 0xFFFFFFFFu, 0.4f) : kiv_color_mix(series, 0xFF000000u, 0.25f),
                  .line_height = 1.0f});
    kiv_item_parent_pop(ctx);
}

// Builds the chip, then its hover card when there is a source. Returns 1 on the frame of a click;
// opening the URL is left to the caller.
int kiv_citation(kiv_ctx* ctx, int32_t number, const kiv_citation_source* source) {
    // Room enough: "cite", at most 11 characters of a 32-bit number and the terminator make 16.
    char key[24];
    snprintf(key, sizeof key, "cite%d", (int)number);
    // The id comes from the number alone, so two chips with the same number need different id
    // scopes.
    const uint32_t id = kiv_id_hash(ctx, key);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    // Drives both the chip's fill toward the tint and its text toward the foreground colour, so
    // they change together.
    const float fade = kiv_anim_fade(ctx, id, in.hovered);

    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color tint = kiv_kit_accent_or_foreground(ctx);
    const kiv_color base = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), fg, 0.1f)
                                : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    const int32_t chip = kiv_kit_box_open(ctx, id,
                                          {.dir = KIV_ROW,
                                           .align = KIV_ALIGN_CENTER,
                                           .align_self = KIV_ALIGN_CENTER,
                                           .gap = 4.0f,
                                           .pad = {1.0f, 7.0f, 1.0f, 7.0f},
                                           .fill = kiv_color_mix(base, tint, 0.16f * fade),
                                           .radius = 9.0f,
                                           .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    const char* host = citation_url_host(ctx, source);
    // The number stands in when there is no host, that is for a null source, a null URL or one
    // whose host part is empty.
    kiv_kit_text(ctx, host[0] ? host : kiv_arena_printf(ctx, "%d", (int)number),
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, 11.0f),
                  .color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), fg, fade),
                  .line_height = 1.5f});
    kiv_item_parent_pop(ctx);
    // The ring is drawn only when focus should be visible, not for every focused chip.
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, chip, 1.0f);
    // Set before the hover card begins, because the card attaches to the last widget and that must
    // be the chip.
    kiv_kit_set_last(ctx, id, chip);

    if (source) {
        kiv_hover_card_options card;
        // Options not set below have to be zero, and the struct would otherwise hold whatever was
        // on the stack.
        memset(&card, 0, sizeof card);
        card.placement = KIV_PLACE_TOP_START;
        card.width = kCitationCardWide;
        card.delay = kCitationCardDelay;
        // The content is built only while the card is open. kiv_popup_end belongs to a begin that
        // returned true, so it stays inside this branch.
        if (kiv_hover_card_begin(ctx, key, &card)) {
            const kiv_metrics& m = kiv_kit_metrics(ctx);
            kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f});
            kiv_citation_favicon(ctx, host, 18.0f);
            kiv_kit_text(ctx, host,
                         {.size = kiv_text_scaled(ctx, m.text_xs),
                          .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                          .line_height = 1.3f});
            kiv_item_parent_pop(ctx);
            // Title and snippet are each left out when null, so a source with only a URL shows
            // just its host row.
            if (source->title)
                kiv_kit_text(ctx, source->title,
                             {.font = KIV_FONT_MEDIUM,
                              .size = kiv_text_scaled(ctx, m.text_sm),
                              .color = fg,
                              .line_height = 1.35f,
                              .wrap = 1});
            if (source->snippet)
                kiv_kit_text(ctx, source->snippet,
                             {.size = kiv_text_scaled(ctx, m.text_xs + 0.5f),
                              .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                              .line_height = 1.45f,
                              .wrap = 1});
            kiv_popup_end(ctx);
        }
        // The card is about the chip: a widget built after this one attaches to the chip.
        kiv_kit_set_last(ctx, id, chip);
    }
    return in.clicked ? 1 : 0;
}

// Lays the cards out in a row that scrolls sideways. Returns the 0-based index of the card clicked
// this frame, or -1.
int32_t kiv_citation_list(kiv_ctx* ctx, const char* label, const kiv_citation_source* sources, int32_t count) {
    const uint32_t id = kiv_id_hash(ctx, label);
    // A missing array or a negative count gives an empty strip; the boxes are still opened and
    // closed.
    if (!sources || count < 0) count = 0;
    // The parent's background is asked for while the surrounding box is still the parent, before
    // the strip opens.
    kiv_kit_scroll_fade(ctx, id, kiv_parent_background(ctx));
    const int32_t strip = kiv_kit_sideways_scroll_begin(ctx, id);
    // Stretching makes the cards as tall as the tallest, though their titles take one line or two.
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_STRETCH, .gap = 8.0f, .pad = {.bottom = 4.0f}});

    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color base = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), fg, 0.04f)
                                : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    // Used for the title's text and for the height of the box that clips it, which have to agree.
    const float title_size = kiv_text_scaled(ctx, m.text_sm - 0.5f);
    int32_t clicked = -1;
    for (int32_t i = 0; i < count; i++) {
        const kiv_citation_source& s = sources[i];
        // Cards are known by position, so a hover fade stays with the place in the strip when the
        // sources change.
        const uint32_t card = kiv_id_mix_u32(id ^ kCitationCardSalt, (uint32_t)i);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, card);
        if (in.clicked) clicked = i;
        const float fade = kiv_anim_fade(ctx, card, in.hovered);
        const int32_t index = kiv_kit_box_open(
            ctx, card,
            {.gap = 6.0f,
             .pad = {10.0f, 12.0f, 10.0f, 12.0f},
             .width = kiv_fixed(kCitationCardWidth),
             .fill = kiv_color_mix(base, fg, 0.04f * fade),
             .border = 1.0f,
             .border_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE),
                                           kiv_palette_get(ctx, KIV_PAL_BORDER), fade),
             .radius = m.radius_panel,
             .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_kit_cursor(ctx, card, false, in.hovered != 0, KIV_CURSOR_HAND);
        const char* host = kiv_citation_host(ctx, s.url);
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f, .width = kiv_grow});
        kiv_citation_favicon(ctx, host, 16.0f);
        const int32_t host_text = kiv_kit_text(
            ctx, host, {.size = kiv_text_scaled(ctx, m.text_xs), .color = muted, .line_height = 1.3f});
        // The host takes the free width and pushes the number to the card's far end.
        kiv_item_at(ctx, host_text)->width = kiv_grow;
        // Shown counting from 1, while the function returns indices from 0.
        kiv_kit_text(ctx, kiv_arena_printf(ctx, "%d", (int)(i + 1)),
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, 10.5f),
                      .color = muted,
                      .line_height = 1.3f,
                      .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
        // At most two lines: a clipping box as tall as two lines holds the title.
        const int32_t clip_index = kiv_kit_box_open(ctx, 0, {.width = kiv_grow, .flags = KIV_ITEM_CLIP});
        kiv_item* clip = kiv_item_at(ctx, clip_index);
        // The 1.35 must match the title's line height below. A title size of 13 gives 13 * 1.35 *
        // 2 + 1 = 36.1 px, one pixel more than two lines.
        clip->max_height = title_size * 1.35f * 2.0f + 1.0f;
        // An untitled source shows its host a second time, so the card is never without a heading.
        kiv_kit_text(ctx, s.title ? s.title : host,
                     {.font = KIV_FONT_MEDIUM, .size = title_size, .color = fg, .line_height = 1.35f, .wrap = 1});
        // Closes the clipping box; the next pop closes the card.
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
        if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
        if (s.url) {
            // The tooltip attaches to the last widget, so the card has to be named first. Without
            // a URL there is nothing to show and neither call is made.
            kiv_kit_set_last(ctx, card, index);
            kiv_tooltip(ctx, s.url);
        }
    }
    // Closes the inner row, then the scrolling strip itself.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, strip);
    return clicked;
}

} // extern "C"
