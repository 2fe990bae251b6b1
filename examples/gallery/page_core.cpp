// The core: rows, columns, growing and fixed boxes, elevation, and the vector
// primitives of the draw list.
#include "gallery.h"

#include <math.h>

namespace {

// Fills one page with two kinds of content: cards whose boxes the layout places, and one fixed
// canvas painted by hand. Layout works on a stack of open items, so whatever opens a row, card or
// box here is matched by a kiv_item_close in reverse order; a missed close would nest the next
// card inside the last one. page_core runs both halves in order. The shape painter is not called
// directly but handed over as the draw callback of the canvas item.
constexpr float kPi = 3.14159265f;

// Closes the box it opens, so the caller's row or card is the open parent again afterwards.
void swatch(kiv_ctx* ctx, kiv_color color, float w, float h, float radius) {
    kiv_box_options o{};
    o.width = fixed(w);
    o.height = fixed(h);
    o.bg = color;
    o.radius = radius;
    open_box(ctx, 0, o);
    kiv_item_close(ctx);
}

void layout_cards(kiv_ctx* ctx) {
    open_cards(ctx);
    open_card(ctx, "Row", grow());
    open_row(ctx, 8);
    for (int i = 0; i < 4; i++) swatch(ctx, slot(kSeries + i), 48, 48, 8);
    kiv_item_close(ctx);
    caption(ctx, "Children side by side with a gap of 8.");
    kiv_item_close(ctx);

    open_card(ctx, "Column", grow());
    // Each bar is 40 narrower than the one above it: 160, 120, 80.
    for (int i = 0; i < 3; i++) swatch(ctx, slot(kSeries + i), 160 - 40 * i, 14, 7);
    caption(ctx, "Stacked top to bottom.");
    kiv_item_close(ctx);
    // Ends the row of cards; the close before it ended only the card.
    kiv_item_close(ctx);

    open_cards(ctx);
    open_card(ctx, "Grow and fixed", grow());
    open_row(ctx, 8, grow());
    swatch(ctx, slot(kSeries), 60, 32, 6);
    kiv_box_options g{};
    // In a row 400 wide this box would get 264: 400 less two swatches of 60 and two gaps of 8.
    g.width = grow();
    g.height = fixed(32);
    g.bg = slot(kSeries + 1);
    g.radius = 6;
    open_box(ctx, 0, g);
    kiv_item_close(ctx);
    swatch(ctx, slot(kSeries + 2), 60, 32, 6);
    kiv_item_close(ctx);
    caption(ctx, "A growing box takes the free space between two fixed ones.");
    kiv_item_close(ctx);
    kiv_item_close(ctx);

    open_cards(ctx);
    for (int32_t level = 1; level <= 3; level++) {
        kiv_box_options o = card_style();
        o.width = grow();
        o.elevation = level;
        open_box(ctx, 0, o);
        text(ctx, level == 1 ? "Elevation 1" : level == 2 ? "Elevation 2" : "Elevation 3", 14, KIV_FONT_MEDIUM);
        caption(ctx, "Cards lift with two shadow layers.");
        kiv_item_close(ctx);
    }
    kiv_item_close(ctx);
}

// Drawing primitives inside one item's final rectangle.
void draw_shapes(kiv_ctx* ctx, const kiv_item* item, void*) {
    // Every shape is offset from this corner, and their coordinates reach 660 across and 360 down,
    // inside the 680 by 370 that drawing_card reserves.
    const float x = item->x, y = item->y;
    const kiv_color accent = kiv_palette_get(ctx, kSeries), second = kiv_palette_get(ctx, kSeries + 1);
    const kiv_color third = kiv_palette_get(ctx, kSeries + 2), ink = kiv_palette_get(ctx, kForeground);
    float radii[4] = {12, 12, 12, 12};
    // Shares its rectangle with the fill that follows and comes first, so the fill covers its
    // middle.
    kiv_draw_shadow(ctx, kiv_rect{x + 10, y + 10, 120, 80}, radii, 16, 0, 0, 6, 0x50000000u);
    kiv_draw_rect(ctx, kiv_rect{x + 10, y + 10, 120, 80}, radii, accent);
    kiv_draw_rect_border(ctx, kiv_rect{x + 150, y + 10, 120, 80}, radii, 0, second, 3);
    kiv_draw_rect_vgradient(ctx, kiv_rect{x + 290, y + 10, 120, 80}, radii, third, accent);
    kiv_draw_circle(ctx, kiv_vec2{x + 470, y + 50}, 40, second);
    kiv_draw_circle_stroke(ctx, kiv_vec2{x + 570, y + 50}, 38, 4, third);

    kiv_draw_arc(ctx, kiv_vec2{x + 70, y + 170}, 40, -kPi / 2, kPi, 8, accent);
    kiv_draw_spinner(ctx, kiv_vec2{x + 180, y + 170}, 32, 4, second);
    kiv_draw_checkmark(ctx, kiv_rect{x + 250, y + 135, 70, 70}, 1.0f, 6, third);
    kiv_vec2 star[10];
    for (int i = 0; i < 10; i++) {
        // Even points sit on radius 42 and odd ones on 18, 36 degrees apart. Starting at -90
        // degrees puts point 0 straight up, because y grows downwards.
        float r = i % 2 ? 18.0f : 42.0f, a = -kPi / 2 + (float)i * kPi / 5;
        star[i] = kiv_vec2{x + 400 + r * cosf(a), y + 172 + r * sinf(a)};
    }
    kiv_draw_polyline(ctx, star, 10, 3, accent, 1);
    kiv_vec2 hexagon[6];
    for (int i = 0; i < 6; i++) {
        float a = (float)i * kPi / 3;
        hexagon[i] = kiv_vec2{x + 520 + 38 * cosf(a), y + 170 + 38 * sinf(a)};
    }
    kiv_draw_polygon(ctx, hexagon, 6, second);
    kiv_draw_triangle(ctx, kiv_vec2{x + 580, y + 210}, kiv_vec2{x + 620, y + 130}, kiv_vec2{x + 660, y + 210}, third);

    kiv_vec2 wave[64];
    // Points 10 apart make the wave 630 wide, and 0.3 radians a step gives about three full
    // periods.
    for (int i = 0; i < 64; i++)
        wave[i] = kiv_vec2{x + 10 + (float)i * 10, y + 280 + 30 * sinf((float)i * 0.3f)};
    kiv_draw_polyline(ctx, wave, 64, 2.5f, ink, 0);
    for (int i = 0; i < 8; i++)
        kiv_draw_line(ctx, kiv_vec2{x + 10 + (float)i * 80, y + 330}, kiv_vec2{x + 60 + (float)i * 80, y + 360},
                      1.0f + (float)i, accent);
}

void drawing_card(kiv_ctx* ctx) {
    open_card(ctx, "Vector primitives", grow());
    int32_t canvas = kiv_item_push_anon_sized(ctx, fixed(680), fixed(370));
    // The item is looked up by the index the push returned, and the callback takes its position
    // from the item rather than from here.
    kiv_item_at(ctx, canvas)->draw = draw_shapes;
    caption(ctx, "Rounded rectangles, shadows, gradients, circles, arcs, a spinner, a check mark, polygons and strokes.");
    kiv_item_close(ctx);
}

} // namespace

void page_core(kiv_ctx* ctx, Gallery*) {
    layout_cards(ctx);
    drawing_card(ctx);
}
