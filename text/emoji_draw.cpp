// Drawing emoji: one sequence as a textured square from the emoji cache, the inline
// emoji item, and the draw callbacks of the emoji picker's cells and footer.
#include "core/color_internal.h"
#include "internal.h"

#include <math.h>

namespace {

// Puts cached emoji on screen. Public calls and item callbacks work out a square; draw_square asks
// kiv_emoji_usable for a font or a platform rasterizer, has the cache supply a cell for the size
// in physical pixels, and kiv_emoji_cell_draw draws that part of the texture. When no cell comes
// back, the emoji is left out of that draw. kiv_emoji defers its drawing: it pushes an item and
// keeps a copy of the text in the arena for kiv_emoji_item_draw.
constexpr float kDefaultInlineSize = 20.0f;
constexpr int32_t kInlineBytes = 31;
constexpr float kTabEmoji = 18.0f;   // logical pixels of a picker tab's emoji or icon box
constexpr float kTabIcon = 16.0f;    // icon-font size inside that box
constexpr float kTabIconAlpha = 0.9f;
constexpr float kLabelSize = 13.0f;  // before the text scale

kiv_color with_alpha(kiv_color c, float k) {
    // Rounds half up and clamps: 255 at 0.5 gives 128. The colour bytes stay as they are.
    float a = floorf((float)(c >> 24) * k + 0.5f);
    uint32_t alpha = a <= 0.0f ? 0u : a >= 255.0f ? 255u : (uint32_t)a;
    return (c & 0x00FFFFFFu) | alpha << 24;
}

// One sequence in a square of side m at (x, y), its alpha times `opacity`.
void draw_square(kiv_ctx* ctx, const char* text, int32_t length, float x, float y, float m, float opacity) {
    // Written as negations so that NaN returns here as well.
    if (!(m > 0.0f) || !(opacity > 0.0f)) return;
    kiv_emoji_font* s = kiv_emoji_usable(ctx);
    if (!s) return;
    // Rounded up to whole physical pixels: 18 at scale 1.25 asks for 23.
    const int32_t k = kiv_emoji_glyph(ctx, s, text, length, (int32_t)ceilf(ctx->scale * m), nullptr);
    if (k >= 0) kiv_emoji_cell_draw(ctx, s, k, kiv_rect{x, y, m, m}, opacity);
}

} // namespace

kiv_emoji_font* kiv_emoji_usable(kiv_ctx* ctx) {
    kiv_emoji_font* s = kiv_emoji_state(ctx);
    if (s->ready || ctx->platform.emoji_rasterize) return s;
    // load_tried is set by the attempt itself and survives closing a font, so a missing system
    // font costs one attempt here, not one per draw.
    if (!s->load_tried) kiv_emoji_font_load_system(ctx);
    return s->ready ? s : nullptr;
}

void kiv_emoji_cell_draw(kiv_ctx* ctx, const kiv_emoji_font* s, int32_t k, kiv_rect rect, float opacity) {
    const kiv_emoji_cell& cell = s->cells[k];
    const float side = (float)s->side;
    // The 1 skips the cell's margin, and the extent is the picture's size, not the cell's: cell 22
    // with side 24 and 21 per row starts at pixel (25, 25).
    const float u = (float)(s->cell * (k % s->per_row) + 1) / side;
    const float v = (float)(s->cell * (k / s->per_row) + 1) / side;
    const float extent = (float)cell.size / side;
    // A plain glyph is stored white and takes the foreground colour here; coloured pictures are
    // multiplied by white and keep their own colours.
    kiv_color tint = cell.tint ? kiv_palette_get(ctx, KIV_PAL_FOREGROUND) : 0xFFFFFFFFu;
    tint = with_alpha(tint, opacity);
    // A transparent tint would draw the image untinted.
    if ((tint >> 24) == 0) return;
    kiv_draw_image(ctx, s->texture, rect, u, v, extent, extent, nullptr, tint);
}

void kiv_emoji_item_draw(kiv_ctx* ctx, const kiv_item* item, void* record) {
    const kiv_emoji_inline* r = (const kiv_emoji_inline*)record;
    kiv_emoji_draw(ctx, r->text, r->length, kiv_rect{item->x, item->y, item->w, item->h});
}

void kiv_emoji_tab_draw(kiv_ctx* ctx, const kiv_item* item, void* record) {
    const kiv_emoji_tab_cell* cell = (const kiv_emoji_tab_cell*)record;
    const float ox = (item->w - kTabEmoji) / 2.0f + item->x, oy = (item->h - kTabEmoji) / 2.0f + item->y;
    // With the icon flag the text belongs to the icon font; without it, it is an emoji sequence.
    if (cell->text && cell->icon) {
        kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        kiv_text_draw_n(ctx, KIV_FONT_ICON, kTabIcon, ox + 1.0f, oy + 1.0f,
                        with_alpha(fg, cell->opacity * kTabIconAlpha), cell->text, cell->length, 0);
    } else if (cell->text) {
        int32_t length = cell->length < 0 ? (int32_t)strlen(cell->text) : cell->length;
        draw_square(ctx, cell->text, length, ox, oy, kTabEmoji, cell->opacity);
    }
    if (cell->selected) {
        const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        kiv_draw_rect(ctx, kiv_rect{item->x + 6.0f, item->y + item->h - 2.0f, item->w - 12.0f, 2.0f}, radii,
                      cell->underline);
    }
}

void kiv_emoji_label_draw(kiv_ctx* ctx, const kiv_item* item, void* record) {
    const char* text = (const char*)record;
    if (!text) return;
    const float size = kLabelSize * ctx->theme.live.text_scale;
    const float top = item->y + (item->h - kiv_text_block_height(ctx, KIV_FONT_MEDIUM, size)) / 2.0f;
    kiv_text_draw_fit_medium(ctx, size, item->x, top, item->w, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), text, -1);
}

extern "C" {

void kiv_emoji_draw(kiv_ctx* ctx, const char* text, int32_t length, kiv_rect rect) {
    if (!ctx || !text) return;
    if (length < 0) length = (int32_t)strlen(text);
    // The largest centred square: in 40 x 24 it is 24 wide and starts 8 in from the left.
    const float m = fminf(rect.w, rect.h);
    draw_square(ctx, text, length, rect.x + (rect.w - m) / 2.0f, rect.y + (rect.h - m) / 2.0f, m, 1.0f);
}

int kiv_emoji_has_glyph(kiv_ctx* ctx, const char* text, int32_t length) {
    if (!ctx || !text) return 0;
    if (length < 0) length = (int32_t)strlen(text);
    const kiv_emoji_font* s = kiv_emoji_usable(ctx);
    if (!s) return 0;
    // Without a ready font the platform does the rasterizing, and coverage is taken for granted
    // instead of being tested by a rendering.
    if (!s->ready) return 1;
    return kiv_emoji_shape(s, text, length) != 0;
}

void kiv_emoji(kiv_ctx* ctx, const char* text, float size) {
    if (!ctx) return;
    if (!(size > 0.0f)) size = kDefaultInlineSize;
    const kiv_size_spec side = {KIV_SIZE_FIXED, size};
    // Pushed before the null check, so a null text still takes up its square in the layout.
    const int32_t index = kiv_item_push_anon_sized(ctx, side, side);
    if (!text) return;
    kiv_emoji_inline* r = (kiv_emoji_inline*)kiv_arena_alloc(ctx, sizeof(kiv_emoji_inline));
    int32_t length = 0;
    while (length <= kInlineBytes && text[length]) length++;
    // Cut at a code-point boundary, so no half character reaches the shaper.
    length = kiv_utf8_clamp(text, length, kInlineBytes);
    memcpy(r->text, text, (size_t)length);
    r->text[length] = 0;
    r->length = length;
    kiv_item* it = kiv_item_at(ctx, index);
    it->draw = kiv_emoji_item_draw;
    it->draw_data = r;
}

} // extern "C"
