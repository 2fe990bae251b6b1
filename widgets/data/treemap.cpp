// Treemap: weighted items as squarified tiles, largest first, each tile's area its
// share of the whole. Tiles grow into place in order of size; big tiles carry the
// label, value and share, small ones the value where it fits. A click reports the
// item and toggles the host's selection.
#include "internal.h"

#include <math.h>

namespace {

// Lays weighted items out as tiles in a rectangle, with a widget call that prepares a frame record
// and a draw callback that paints from it. The call copies the items with cleaned values, sorts
// their indices, tests the pointer against last frame's rectangle and then queues the item with
// its record. Both the hit test and the drawing run the same squarify over the same items, order
// and total, so they agree on the tiles while the rectangle stays the same. Tile arrays are
// indexed by position in the sorted order, whereas hovered, selected and returned indices refer to
// the caller's array.
constexpr float kTreeDefaultHeight = 300.0f; // logical pixels
constexpr float kTreeInset = 1.5f;           // each side of a tile
constexpr float kTreeMinTile = 0.5f;         // tiles this thin are not drawn
constexpr float kTreeShownFade = 0.01f, kTreeStrong = 0.5f;
// Tiles grow in order of size: position i starts 0.6 i / count of the spring later,
// from 92 % of its size.
constexpr float kTreeRevealRate = 1.6f, kTreeRevealStagger = 0.6f, kTreeRevealFrom = 0.92f;
// Neutral tints: the foreground into the surface, more for bigger items.
constexpr float kTreeTintDark = 0.045f, kTreeTintLight = 0.035f, kTreeTintRange = 0.045f;
constexpr float kTreeBorderDark = 0.04f, kTreeBorderLight = 0.05f; // foreground alpha factors
constexpr float kTreeHighlightDark = 0.13f, kTreeHighlightLight = 0.1f;
constexpr float kTreeBorder = 1.0f, kTreeBorderEmphasis = 1.5f;
constexpr float kTreeRadiusMax = 10.0f, kTreeRadiusShare = 0.25f;
constexpr float kTreeTextX = 12.0f, kTreeTextY = 10.0f, kTreeValueBelow = 1.0f, kTreeShareBottom = 14.0f;
constexpr float kTreeLabelW = 60.0f, kTreeLabelH = 50.0f, kTreeShareW = 70.0f, kTreeShareH = 90.0f;
constexpr float kTreeValueRoom = 8.0f, kTreeValueMinH = 18.0f;
constexpr float kTreeShareTint = 0.35f;
constexpr kiv_color kTreeInkWhite = 0xFFFFFFFFu, kTreeInkDark = 0xFF141414u; // (20, 20, 20)
constexpr float kTreeInkSoft = 191.0f / 255.0f;                                 // alpha of values and shares

// Automatic tiles get a neutral tint by size and no swatch on the hover card. Literal and token
// colours are treated alike here: both go through kiv_widget_color.
enum tile_colour_kind { TILE_LITERAL, TILE_TOKEN, TILE_AUTOMATIC };

// Alpha decides first: with any alpha the colour counts as a literal, and the token test only runs
// at alpha zero.
tile_colour_kind colour_kind(kiv_color c) {
    if (kiv_color_a(c) != 0) return TILE_LITERAL;
    return kiv_color_is_token(c) ? TILE_TOKEN : TILE_AUTOMATIC;
}

// Indices of the items by value, largest first, equal values in the caller's order: a
// merge sort over the frame arena (the insertion sort's result at n log n).
int32_t* order_by_value(kiv_ctx* ctx, const kiv_chart_item* items, int32_t n) {
    // At least one element is requested, so an empty chart still gets a block.
    int32_t* a = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(int32_t));
    int32_t* b = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(int32_t));
    for (int32_t i = 0; i < n; i++) a[i] = i;
    // The 64-bit width and bounds keep the doubling and lo + 2 * width from overflowing for a
    // large n.
    for (int64_t width = 1; width < n; width *= 2) {
        for (int64_t lo = 0; lo < n; lo += 2 * width) {
            // Both bounds stop at n. A last run without a partner gets mid == hi and is copied
            // through, which it must be because the buffers swap after each pass.
            const int64_t mid = lo + width < n ? lo + width : n, hi = lo + 2 * width < n ? lo + 2 * width : n;
            // The right run wins only when strictly larger, which keeps equal values in the
            // caller's order. Values 3, 5, 5 become 1, 0, 2 after the first pass and 1, 2, 0 after
            // the second.
            int64_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) b[k++] = items[a[j]].value > items[a[i]].value ? a[j++] : a[i++];
            while (i < mid) b[k++] = a[i++];
            while (j < hi) b[k++] = a[j++];
        }
        // After the swap a holds the newest merge, so the result may lie in either of the two
        // blocks.
        int32_t* t = a;
        a = b;
        b = t;
    }
    return a;
}

// The item under the pointer in last frame's tiles, or -1.
int32_t tree_hit(kiv_ctx* ctx, kiv_rect last, const kiv_treemap_data* d) {
    // The rectangle is last frame's, but items, order and total are this frame's and must be set
    // in d before the call. The tiles are tested without their inset, so the gap between two drawn
    // tiles still belongs to one of them. Half-open ranges give a shared edge to one tile and keep
    // zero-sized tiles from matching.
    const kiv_treemap_rect* r =
        kiv_treemap_squarify(ctx, kiv_treemap_rect{last.x, last.y, last.w, last.h}, d->items, d->order, d->count, d->total);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    for (int32_t i = 0; i < d->count; i++)
        if (r[i].x <= p.x && p.x < r[i].x + r[i].w && r[i].y <= p.y && p.y < r[i].y + r[i].h) return d->order[i];
    return -1;
}

// Inks before the reveal: draw_tile_texts multiplies each by the tile's current alpha.
struct tile_inks {
    kiv_color label, value, share;
};

// The value stays muted on neutral and on highlighted tiles; only label and share take the
// highlight colour. A coloured tile that is not highlighted picks white or dark ink by how dark
// its fill is, with value and share in a softer alpha of the same ink.
tile_inks inks_of(kiv_ctx* ctx, tile_colour_kind kind, kiv_color fill, kiv_color hl, bool strong) {
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    if (kind == TILE_AUTOMATIC)
        return {strong ? hl : kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted,
                strong ? hl : kiv_color_mix(muted, fill, kTreeShareTint)};
    if (strong) return {hl, muted, hl};
    const kiv_color ink = kiv_chart_fill_is_dark(fill) ? kTreeInkWhite : kTreeInkDark;
    const kiv_color soft = kiv_color_scale_alpha(ink, kTreeInkSoft);
    return {ink, soft, soft};
}

// A tile's texts, clipped to the tile: label, value and share on a big tile, else the
// value alone where it fits.
void draw_tile_texts(kiv_ctx* ctx, const kiv_treemap_data* d, const kiv_chart_item& item, kiv_rect tile,
                     const tile_inks& inks, bool strong, float alpha) {
    const float sm = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    const float xs = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    kiv_draw_push_clip(ctx, tile);
    // A large tile without a label takes the other branch and shows its value in the centre.
    if (tile.w > kTreeLabelW && tile.h > kTreeLabelH && item.label) {
        kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, sm, tile.x + kTreeTextX, tile.y + kTreeTextY,
                        kiv_color_scale_alpha(inks.label, alpha), item.label, -1, 0);
        const float value_y = tile.y + kTreeTextY + kiv_text_block_height(ctx, KIV_FONT_MEDIUM, sm) + kTreeValueBelow;
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, xs, tile.x + kTreeTextX, value_y, kiv_color_scale_alpha(inks.value, alpha),
                        kiv_chart_format_value(ctx, d->format, item.value), -1, 1);
        // The share needs more room than the label, because it sits in the bottom right corner
        // under the two lines at the top left.
        if (tile.h > kTreeShareH && tile.w > kTreeShareW)
            kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, xs, tile.x + tile.w - kTreeTextX,
                                  tile.y + tile.h - kTreeShareBottom, 2, kiv_color_scale_alpha(inks.share, alpha),
                                  kiv_chart_share_text(ctx, item.value, d->total), 1);
    } else {
        const float room = tile.w - kTreeValueRoom;
        const char* text = kiv_chart_format_value(ctx, d->format, item.value);
        float w = kiv_text_measure(ctx, KIV_FONT_REGULAR, xs, text, -1, 1);
        // When the text in the caller's format is too wide, the value is formatted again without
        // one and measured anew. A tile 40 wide leaves room for 32; if neither text fits, nothing
        // is drawn.
        if (w > room) {
            text = kiv_chart_format_value(ctx, nullptr, item.value);
            w = kiv_text_measure(ctx, KIV_FONT_REGULAR, xs, text, -1, 1);
        }
        if (w <= room && tile.h >= kTreeValueMinH)
            kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, xs, tile.x + tile.w * 0.5f, tile.y + tile.h * 0.5f, 1,
                                  kiv_color_scale_alpha(strong ? inks.label : inks.value, alpha), text, 1);
    }
    kiv_draw_pop_clip(ctx);
}

} // namespace

extern "C" {

// Returns one rectangle per position: out[i] belongs to items[order[i]]. The order must run from
// largest to smallest, since the layout stops at the first item without area. The block comes from
// the frame arena and is valid even for count 0. For example, values 3, 1, 1 in a 100 x 50
// rectangle give areas 3000, 1000, 1000 and tiles of 60 x 50, 40 x 25 and 40 x 25.
kiv_treemap_rect* kiv_treemap_squarify(kiv_ctx* ctx, kiv_treemap_rect rect, const kiv_chart_item* items,
                                       const int32_t* order, int32_t count, float total) {
    kiv_treemap_rect* out = (kiv_treemap_rect*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(kiv_treemap_rect));
    if (count < 1) return out;
    // Items the layout never reaches keep this empty tile at the top left corner.
    for (int32_t i = 0; i < count; i++) out[i] = kiv_treemap_rect{rect.x, rect.y, 0.0f, 0.0f};
    // Written as a negation so that a NaN total also ends here.
    if (!(total > 0.0f) || !items || !order) return out;
    float* area = (float*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(float));
    const float whole = rect.w * rect.h;
    int32_t g = 0;
    for (int32_t i = 0; i < count; i++) {
        area[i] = kiv_amount(items[order[i]].value) / total * whole;
        // g counts the leading items with a positive area; after the first zero it can no longer
        // grow.
        if (g == i && area[i] > 0.0f) g = i + 1;
    }
    kiv_treemap_rect r = rect;
    float s = fminf(r.w, r.h);
    for (int32_t k = 0; k < g;) {
        // Once rounding has used up a side, the remaining items get empty tiles, which also avoids
        // dividing by a zero s below.
        if (!(s > 0.0f)) {
            for (int32_t i = k; i < g; i++) out[i] = kiv_treemap_rect{r.x, r.y, 0.0f, 0.0f};
            break;
        }
        // The row takes items while they bring its worst aspect ratio down.
        int32_t j = k;
        float sum = 0.0f, lo = INFINITY, hi = 0.0f, previous = 1e30f;
        const float s2 = s * s;
        while (j < g) {
            const float next = sum + area[j], nlo = fminf(lo, area[j]), nhi = fmaxf(hi, area[j]);
            // Worst aspect ratio of the row with the next item added, from its largest and
            // smallest area. In the 100 x 50 example the first item alone gives 1.2; adding the
            // second gives 16e6 / (1000 * 2500) = 6.4, so the row closes after one.
            const float worst = nlo <= 0.0f || next == 0.0f ? 1e30f
                                                             : fmaxf(nhi * s2 / (next * next), next * next / (nlo * s2));
            // The first item is always accepted, so each row holds at least one and k moves
            // forward.
            if (j > k && worst > previous) break;
            sum = next, lo = nlo, hi = nhi, previous = worst;
            j++;
        }
        // Thickness of the row when it spans the whole short side: 3000 / 50 = 60 in the example.
        const float t = sum / s;
        // The row runs along the shorter side, the one s was taken from: a column at the left of a
        // wide remainder, a strip at the top of a tall one. This test has to agree with the fminf
        // that sets s.
        if (r.h <= r.w) {
            float run = r.y;
            for (int32_t i = k; i < j; i++) {
                const float h = t > 0.0f ? area[i] / t : 0.0f;
                out[i] = kiv_treemap_rect{r.x, run, t, h};
                run += h;
            }
            r.x += t;
            r.w -= t;
        } else {
            float run = r.x;
            for (int32_t i = k; i < j; i++) {
                const float w = t > 0.0f ? area[i] / t : 0.0f;
                out[i] = kiv_treemap_rect{run, r.y, w, t};
                run += w;
            }
            r.y += t;
            r.h -= t;
        }
        // The remainder has shrunk, so its shorter side may now be the other one.
        s = fminf(r.w, r.h);
        k = j;
    }
    return out;
}

int32_t kiv_treemap(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                    const kiv_treemap_options* options) {
    const kiv_treemap_options o = kiv_kit_options(options);
    count = kiv_chart_entries(items, count);
    uint32_t id;
    kiv_interaction in;
    kiv_rect last;
    kiv_heatmap_state* st = kiv_heatmap_begin(ctx, label, &id, &in, &last);

    kiv_treemap_data* d = kiv_frame_record<kiv_treemap_data>(ctx);
    // The draw callback reads the record, so it gets its own array with cleaned values and the
    // caller's items stay unchanged.
    d->items = (kiv_chart_item*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(kiv_chart_item));
    // Summed in double, so large float values do not overflow on the way.
    double total = 0.0;
    for (int32_t i = 0; items && i < count; i++) {
        d->items[i] = items[i];
        d->items[i].value = kiv_amount(items[i].value);
        total += d->items[i].value;
    }
    d->total = kiv_float_of(total);
    d->count = count;
    // Sorts the cleaned copies, and must come before the hit test, which needs order, count and
    // total.
    d->order = order_by_value(ctx, d->items, count);
    d->format = o.format;
    d->appear = st->appear.position;

    const int32_t hit = in.hovered && last.w > 0.0f ? tree_hit(ctx, last, d) : -1;
    float fade;
    d->hovered = kiv_cell_chart_hover(ctx, &st->hover_fade, &st->hovered, &st->last_hovered, hit, count, &fade);
    // Toggles before d->selected is read, so a click shows in the same frame. With item 2
    // selected, a click on 2 stores -1 and a click on 5 stores 5.
    if (o.selected && hit >= 0 && in.clicked) *o.selected = *o.selected == hit ? -1 : hit;
    // An index outside the current items is drawn as no selection, but the caller's variable is
    // left as it is.
    d->selected = o.selected && *o.selected >= 0 && *o.selected < count ? *o.selected : -1;
    if (d->hovered >= 0) {
        // Tiles in neutral tints have no colour of their own to show.
        const kiv_chart_item& item = d->items[d->hovered];
        const kiv_color swatch = colour_kind(item.color) == TILE_AUTOMATIC ? 0 : kiv_widget_color(ctx, item.color, 0);
        kiv_chart_item_card(ctx, &d->card, item, d->format, swatch, d->total, fade, last);
    }

    // A fit width is replaced by grow and the height is fixed, as the tiles fill whatever area
    // they are given.
    const int32_t index = kiv_item_push_sized(ctx, id, o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow,
                                              kiv_fixed(o.height > 0.0f ? o.height : kTreeDefaultHeight));
    kiv_cell_chart_item(ctx, id, index, hit >= 0, true, kiv_treemap_draw, d);
    // Reports the clicked item even when the click has just deselected it.
    return in.clicked && hit >= 0 ? hit : -1;
}

void kiv_treemap_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_treemap_data* d = (const kiv_treemap_data*)data;
    if (!d || d->count < 1) return;
    const kiv_treemap_rect* rects =
        kiv_treemap_squarify(ctx, kiv_treemap_rect{item->x, item->y, item->w, item->h}, d->items, d->order, d->count, d->total);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color hl = kiv_kit_accent_or_foreground(ctx);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color bc = kiv_color_scale_alpha(fg, dark ? kTreeBorderDark : kTreeBorderLight);
    // The first entry of the order is the largest value; the count check above makes it safe to
    // read.
    const float largest = d->items[d->order[0]].value;
    for (int32_t i = 0; i < d->count; i++) {
        // The inset on each side leaves 3 px between neighbours. It can turn a thin or empty tile
        // negative, and the next test drops those.
        const kiv_rect tile = {rects[i].x + kTreeInset, rects[i].y + kTreeInset, rects[i].w - 2.0f * kTreeInset,
                               rects[i].h - 2.0f * kTreeInset};
        if (tile.w <= kTreeMinTile || tile.h <= kTreeMinTile) continue;
        const int32_t n = d->order[i];
        const kiv_chart_item& it = d->items[n];
        const tile_colour_kind kind = colour_kind(it.color);
        // In the dark theme the tint runs from 0.045 for a tiny item to 0.09 for the largest.
        const kiv_color c = kind == TILE_AUTOMATIC
                                ? kiv_color_mix(surface, fg, (dark ? kTreeTintDark : kTreeTintLight) +
                                                                 (largest > 0.0f ? kTreeTintRange * it.value / largest : 0.0f))
                                : kiv_widget_color(ctx, it.color, 0);

        // With 10 items, position 5 gives 1.6 * appear - 0.3: it starts at 0.1875 and is complete
        // at 0.8125. The delay stays below 0.6, so every tile is complete when appear reaches 1.
        const float h = kTreeRevealRate * d->appear - kTreeRevealStagger * (float)i / (float)d->count;
        const float a = kiv_clamp01(h), scale = kTreeRevealFrom + (1.0f - kTreeRevealFrom) * a;
        const bool selected = n == d->selected;
        // Selection holds the full highlight, while a hovered tile follows the card's opacity and
        // fades along with it.
        const float g = selected ? 1.0f : n == d->hovered ? d->card.opacity : 0.0f;
        const bool emphasis = g > 0.0f || selected;
        const kiv_color fill = emphasis ? kiv_color_mix(c, hl, g * (dark ? kTreeHighlightDark : kTreeHighlightLight)) : c;
        const kiv_color border = emphasis ? kiv_color_mix(bc, hl, g) : bc;
        const float radius = fminf(kTreeRadiusMax, kTreeRadiusShare * fminf(tile.w, tile.h));
        const float radii[4] = {radius, radius, radius, radius};
        // Scales about the tile's centre. The texts are placed by the full tile instead, so they
        // fade in without moving.
        const kiv_rect shown = {tile.x + tile.w * 0.5f * (1.0f - scale), tile.y + tile.h * 0.5f * (1.0f - scale),
                                tile.w * scale, tile.h * scale};
        kiv_draw_rect_border(ctx, shown, radii, kiv_color_scale_alpha(fill, a), kiv_color_scale_alpha(border, a),
                             emphasis ? kTreeBorderEmphasis : kTreeBorder);
        const bool strong = g > kTreeStrong;
        // Inks are chosen from the base colour c, not the highlighted fill, so the choice of white
        // or dark does not flip during a fade.
        draw_tile_texts(ctx, d, it, tile, inks_of(ctx, kind, c, hl, strong), strong, a);
    }
    // Drawn after the loop so that the card lies over the tiles.
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
