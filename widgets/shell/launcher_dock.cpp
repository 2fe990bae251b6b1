// The launcher dock: a floating pill of square icon tiles standing on its bottom edge,
// each with an optional running dot and badge, the tiles near the pointer growing
// smoothly. The dock sizes itself from the tile and separator counts of the last
// frame: when the window is too narrow the tiles shrink and stop magnifying.
#include "internal.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr float kDockDefaultTileSize = 46.0f;
constexpr float kDockDefaultMagnify = 1.55f;
constexpr float kDockGap = 8.0f;
constexpr float kDockNarrowGap = 4.0f;     // when tiles would fall below kDockNarrowTile
constexpr float kDockNarrowTile = 36.0f;
constexpr float kDockSmallestTile = 24.0f;
constexpr float kDockWindowMargin = 48.0f; // pixels of the window the dock leaves free
constexpr float kDockReach = 2.4f;         // tile sizes from the pointer that still grow
constexpr float kDockScalePeriod = 0.28f;  // seconds of the magnification spring
constexpr float kDockTilePressed = 0.9f;
constexpr float kDockSeparatorShare = 0.7f; // of the tile size
constexpr float kDockLooseSeparator = 30.0f;
constexpr float kDockGlyphShare = 0.48f;    // of the tile width
constexpr float kDockTileRadiusShare = 0.26f;
constexpr float kDockBadgeHeight = 18.0f;

// The dock's tile size, magnification and gap for n tiles and g separators of the
// last frame in a window `width` wide.
void fit_tiles(kiv_launcher_dock_frame* f, int32_t n, int32_t g, float width) {
    // With no tiles counted there is nothing to divide the width by, so the requested size,
    // magnification and gap stay as they are.
    if (n <= 0) return;
    // Each separator is one pixel wide, which is why g itself comes off the budget.
    const float budget = width - kDockWindowMargin - (float)g;
    // n tiles and g separators have n + g - 1 gaps between them. With 12 tiles and 1 separator in
    // a 600 pixel window the budget is 551, the gaps take 96 and floor(455 / 12) gives 37, so
    // default tiles shrink from 46 to 37. At 500 pixels the result is 29, which is below 36, so
    // the 4 pixel gap is tried and gives floor(403 / 12) = 33.
    float m = floorf((budget - kDockGap * (float)(n + g - 1)) / (float)n);
    if (m < kDockNarrowTile) {
        f->gap = kDockNarrowGap;
        m = floorf((budget - kDockNarrowGap * (float)(n + g - 1)) / (float)n);
    }
    // A size that already fits is left alone, so a wide window never enlarges the tiles. The lower
    // bound also catches a negative m; once it applies, the row may be wider than the budget.
    if (m < f->size) {
        f->size = fmaxf(kDockSmallestTile, m);
        f->magnify = 1.0f;
    }
}

// Whether the pointer is over the dock's last rectangle, or above it as far as
// magnified tiles reach.
bool dock_active(kiv_ctx* ctx, const kiv_launcher_dock_frame* f) {
    const kiv_rect r = kiv_state_rect(ctx, (uint32_t)f->id);
    // A dock that has not been laid out yet has no width to test. The negated comparison rejects
    // NaN as well.
    if (!(r.w > 0.0f) || !kiv_input_pointer_inside(ctx)) return false;
    const kiv_vec2 p = ctx->input.pointer;
    // The tiles stand on the bottom edge and grow upwards, so the extra reach is above only. A 46
    // pixel tile at 1.55 rises 25.3 pixels, and with the 16 pixel allowance the zone starts 41.3
    // pixels above the dock.
    const float above = (f->magnify - 1.0f) * f->size + 16.0f;
    return p.x >= r.x - 8.0f && p.x < r.x + r.w + 8.0f && p.y >= r.y - above && p.y < r.y + r.h + 4.0f;
}

kiv_launcher_dock_frame* open_dock(kiv_ctx* ctx) {
    // Uses the lookup that may come back null, so a tile or separator submitted outside a dock
    // gets null here and can handle it.
    const kiv_shell_bars* bars = kiv_kit_state_find<kiv_shell_bars>(ctx, kiv_id_shell_bars);
    return bars ? bars->launcher_dock : nullptr;
}

// The scale a tile grows to: 1 away from the pointer, up to `magnify` under it along
// a half cosine over 2.4 tile sizes either side.
float target_scale(kiv_ctx* ctx, const kiv_launcher_dock_frame* f, uint32_t id) {
    if (!f->active) return 1.0f;
    const kiv_rect r = kiv_state_rect(ctx, id);
    if (!(r.w > 0.0f)) return 1.0f;
    // Distance from the tile's centre as a share of the reach. For 46 pixel tiles the reach is
    // 110.4 pixels: at 55.2 pixels e is 0.5, the cosine is 0 and a magnification of 1.55 yields
    // 1.275. At the full reach the cosine term is 0, so the curve meets 1 without a jump.
    const float e = (ctx->input.pointer.x - (r.x + r.w * 0.5f)) / (kDockReach * f->size);
    if (!(fabsf(e) < 1.0f)) return 1.0f;
    return 1.0f + (f->magnify - 1.0f) * (0.5f + 0.5f * cosf(kiv_pi * e));
}

// The tile's fill and glyph: the caller's colour or token with a white glyph, else
// the theme's quiet tile.
void tile_colors(kiv_ctx* ctx, kiv_color color, kiv_launcher_tile_paint* p) {
    // Zero stands for no colour of the caller's own and selects the theme's colours below.
    const kiv_color own = kiv_widget_color(ctx, color, 0);
    if (own != 0) {
        p->fill = own;
        p->glyph = 0xFFFFFFFFu;
        return;
    }
    p->fill = kiv_theme_dark(ctx) == 1 ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                                                       kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.1f)
                                       : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    p->glyph = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
}

void draw_badge(kiv_ctx* ctx, const kiv_rect& tile, int32_t badge) {
    char text[16];
    // 99 is still written out and 100 becomes "99+", which bounds the badge's width.
    if (badge < 100)
        snprintf(text, sizeof text, "%d", (int)badge);
    else
        snprintf(text, sizeof text, "99+");
    const float size = kiv_text_scaled(ctx, 11.0f);
    // The minimum width equals the height, so a short number sits in a circle and a longer one in
    // a capsule with the same 9 pixel ends.
    const float w = fmaxf(kDockBadgeHeight, kiv_text_measure_medium(ctx, size, text, -1, 0) + 10.0f);
    // Both branches leave 60% of the badge over the tile, since 10.8 is 0.6 * 18. A 25 pixel badge
    // overlaps by 15 and hangs out 10 to the right.
    const float inset = w <= kDockBadgeHeight ? 10.8f : 0.6f * w;
    const kiv_rect r = {tile.x + tile.w - inset, tile.y - 5.0f, w, kDockBadgeHeight};
    const float radius = kDockBadgeHeight * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect_border(ctx, r, radii, KIV_COLOR_TOKEN(KIV_PAL_DANGER), KIV_COLOR_TOKEN(KIV_PAL_SURFACE_RAISED), 1.5f);
    kiv_text_draw_aligned_medium(ctx, size, r.x + r.w * 0.5f, r.y + r.h * 0.5f, 1, 0xFFFFFFFFu, text, 0);
}

} // namespace

// Draw callback attached to each tile by kiv_launcher_dock_item, with the tile's paint record as
// data. Radius and glyph follow the item's width, so they grow with the magnification, and the
// painting order puts the dot and badge over the tile.
void kiv_launcher_tile_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_launcher_tile_paint* p = (const kiv_launcher_tile_paint*)data;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float radius = kDockTileRadiusShare * r.w;
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, r, radii, p->fill);
    kiv_draw_sheen(ctx, r, radii, 0.9f);
    if (p->hover > 0.01f) kiv_draw_rect(ctx, r, radii, kiv_color_scale_alpha(0xFFFFFFFFu, 0.08f * p->hover));
    kiv_text_draw_icon(ctx, p->icon, r, kDockGlyphShare * r.w, p->glyph);
    // The dot covers 4 to 8 pixels below the tile, inside the dock's 12 pixel bottom padding.
    if (p->running) kiv_draw_circle(ctx, kiv_vec2{r.x + r.w * 0.5f, r.y + r.h + 6.0f}, 2.0f, KIV_COLOR_TOKEN(KIV_PAL_TEXT_SECONDARY));
    if (p->badge > 0) draw_badge(ctx, r, p->badge);
}

extern "C" {

// Opens the dock; tiles and separators follow, then kiv_launcher_dock_end, which undoes the two
// pushes made here and stores the counts for the next frame.
void kiv_launcher_dock_begin(kiv_ctx* ctx, const char* label, const kiv_launcher_dock_options* options) {
    const kiv_launcher_dock_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_launcher_dock_frame* f = kiv_frame_record<kiv_launcher_dock_frame>(ctx);
    f->id = (int32_t)id;
    f->size = o.size > 0.0f ? o.size : kDockDefaultTileSize;
    // Zero or less picks the default, so a caller who wants no magnification passes 1.
    f->magnify = o.magnify > 0.0f ? o.magnify : kDockDefaultMagnify;
    f->gap = kDockGap;
    // This frame's tiles are not known yet, so the fit uses the counts stored by the last end
    // call. Before the first one there is no record and the requested size is used unshrunk.
    if (const auto* counts = kiv_kit_state_find<kiv_launcher_dock_counts>(ctx, id ^ kiv_salt_launcher_dock_record))
        fit_tiles(f, counts->items, counts->separators, ctx->width);
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    // Kept so that the end call can restore whichever dock was open before this one.
    f->previous = bars->launcher_dock;
    bars->launcher_dock = f;
    // Must come after fit_tiles, because the active zone depends on the final size and
    // magnification. The answer then holds for all tiles of the frame.
    f->active = dock_active(ctx, f) ? 1 : 0;

    const bool dark = kiv_theme_dark(ctx) == 1;
    // The height is fixed at the unmagnified tile plus 8 and 12 pixels of padding, 66 for a 46
    // pixel tile. Growing tiles therefore stick out above the dock instead of making it taller.
    f->index = kiv_kit_box(ctx, id,
                           {.dir = KIV_ROW,
                            .align = KIV_ALIGN_END,
                            .align_self = KIV_ALIGN_CENTER,
                            .gap = f->gap,
                            .pad = {.top = 8.0f, .right = 8.0f, .bottom = 12.0f, .left = 8.0f},
                            .height = kiv_fixed(f->size + 20.0f),
                            .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED), dark ? 0.9f : 0.82f),
                            .border = 1.0f,
                            .border_color = dark ? kiv_palette_get(ctx, KIV_PAL_BORDER) : (kiv_color)(20u << 24),
                            .radius = f->size * 0.5f + 4.0f});
    kiv_item* it = kiv_item_at(ctx, f->index);
    it->elevation = KIV_ELEVATION_FLOATING;
    it->elevation_strength = 1.0f;
    kiv_item_parent_push(ctx, f->index);
    kiv_id_push(ctx, label);
}

int kiv_launcher_dock_item(kiv_ctx* ctx, const char* icon, const char* tooltip,
                           const kiv_launcher_item_options* options) {
    kiv_launcher_dock_frame* f = open_dock(ctx);
    if (!f) return 0;
    const kiv_launcher_item_options o = kiv_kit_options(options);
    // The id comes from the tile's position in the dock, not its icon or tooltip. Inserting a tile
    // before others shifts the springs and hover state of those after it by one.
    const uint32_t id = kiv_id_hash_int((uint32_t)f->id ^ kiv_salt_launcher_dock_item_basis ^ kiv_fnv_basis, f->items++);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);

    bool created = false;
    kiv_launcher_tile_state* st = kiv_kit_state_of<kiv_launcher_tile_state>(ctx, id, &created);
    // The press scale rests at 1; a new tile starting from 0 would visibly spring up to size.
    if (created) st->press.position = 1.0f;
    const float target = target_scale(ctx, f, id);
    // A position of zero or less has no usable scale yet, so the spring starts at rest. It is also
    // reset when magnification is off, so tiles drop to normal size at once when the dock becomes
    // too narrow.
    if (st->scale.position <= 0.0f || f->magnify <= 1.0f) st->scale = kiv_spring{1.0f, 0.0f};
    const float scale = kiv_anim_spring(ctx, &st->scale, target, kDockScalePeriod, 0.0f);
    const float press = kiv_anim_spring(ctx, &st->press, in.held ? kDockTilePressed : 1.0f, kiv_press_period, kiv_press_bounce);
    const float hover = kiv_anim_smooth(ctx, &st->hover, in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    // The magnified size goes into the layout, so neighbours move aside. The press scale is set
    // separately and does not enter this width or height.
    it->width = kiv_fixed(f->size * scale);
    it->height = kiv_fixed(f->size * scale);
    it->scale = press;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    kiv_launcher_tile_paint* p = kiv_frame_record<kiv_launcher_tile_paint>(ctx);
    p->icon = icon ? kiv_arena_strdup(ctx, icon) : nullptr;
    p->running = o.running ? 1 : 0;
    p->badge = o.badge;
    p->hover = hover;
    tile_colors(ctx, o.color, p);
    kiv_item_attach_draw(ctx, index, kiv_launcher_tile_draw, p, false);
    if (in.focus_visible) kiv_kit_focus_ring_over(ctx, index, 1.0f);

    // The tooltip call names no item, so the tile is recorded as the last one before it.
    kiv_kit_set_last(ctx, id, index);
    if (tooltip) kiv_tooltip(ctx, tooltip);
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    // Keeps frames coming while the pointer is in the zone and, after it leaves, until the tile
    // has settled back to within 0.001 of normal size.
    if (f->active || fabsf(scale - 1.0f) > 0.001f) kiv_ctx_request_frame(ctx);
    return in.clicked || in.key_activated ? 1 : 0;
}

// Works outside a dock too, with a fixed 30 pixel line. Inside one it is counted for the next
// frame's fit and is 0.7 of the tile size high, 32.2 pixels for 46.
void kiv_launcher_dock_separator(kiv_ctx* ctx) {
    kiv_launcher_dock_frame* f = open_dock(ctx);
    if (f) f->separators++;
    kiv_kit_box(ctx, 0,
                {.align_self = KIV_ALIGN_CENTER,
                 .width = kiv_fixed(1.0f),
                 .height = kiv_fixed(f ? kDockSeparatorShare * f->size : kDockLooseSeparator),
                 .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}

void kiv_launcher_dock_end(kiv_ctx* ctx) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_launcher_dock_frame* f = bars->launcher_dock;
    if (!f) return;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    // Stored under the same salted id that the begin call looks up, and created here the first
    // time.
    kiv_launcher_dock_counts* counts =
        kiv_kit_state_of<kiv_launcher_dock_counts>(ctx, (uint32_t)f->id ^ kiv_salt_launcher_dock_record);
    counts->items = f->items;
    counts->separators = f->separators;
    bars->launcher_dock = f->previous;
    // Each tile made itself the last item, so the dock has to claim that place again for calls
    // that follow it.
    kiv_kit_set_last(ctx, (uint32_t)f->id, f->index);
}

} // extern "C"
