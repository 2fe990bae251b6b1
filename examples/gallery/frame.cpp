// The layout helpers the pages share.
#include "gallery.h"

#include <stdlib.h>

int32_t open_box(kiv_ctx* ctx, uint32_t id, const kiv_box_options& style) {
    int32_t index = id ? kiv_item_push(ctx, id) : kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, index, &style);
    kiv_item_open(ctx, index);
    return index;
}

void text(kiv_ctx* ctx, const char* s, float size, int32_t font, kiv_color color) {
    kiv_item_text(ctx, s, font, size, color ? color : slot(kForeground), 0);
}

// Wrapped, so a narrow window shows the whole sentence.
void caption(kiv_ctx* ctx, const char* s) { kiv_item_text(ctx, s, KIV_FONT_REGULAR, 13, slot(kTextSecondary), 1); }

void open_row(kiv_ctx* ctx, float gap, kiv_size_spec width) {
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = gap;
    row.width = width;
    row.align = KIV_ALIGN_CENTER;
    // In a narrow window what does not fit moves to the next line, instead of
    // squeezing labels to an ellipsis.
    row.wrap = 1;
    open_box(ctx, 0, row);
}

void open_cards(kiv_ctx* ctx, int32_t dir) {
    kiv_box_options cards{};
    cards.dir = dir;
    cards.gap = 16;
    cards.width = grow();
    cards.align = KIV_ALIGN_START;
    cards.wrap = dir == KIV_ROW;
    open_box(ctx, 0, cards);
}

kiv_box_options card_style() {
    kiv_box_options o{};
    o.dir = KIV_COLUMN;
    o.pad = 16;
    o.gap = 10;
    o.radius = 10;
    o.border = 1;
    o.bg = slot(kSurfaceRaised);
    o.elevation = 1;
    return o;
}

void open_card(kiv_ctx* ctx, const char* title, kiv_size_spec width) {
    kiv_box_options o = card_style();
    o.width = width;
    // A card in a row of cards keeps room for its content: below this the row
    // moves it to a line of its own instead of squeezing its labels to ellipses.
    if (width.mode == KIV_SIZE_GROW) o.min_width = 200;
    open_box(ctx, 0, o);
    text(ctx, title, 15, KIV_FONT_MEDIUM);
}

bool gallery_stress() {
    static const bool on = [] {
        const char* v = getenv("KIV_GALLERY_STRESS");
        return v && v[0];
    }();
    return on;
}
