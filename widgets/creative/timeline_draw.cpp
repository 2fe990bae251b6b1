// The timeline editor's drawing: the callback recomputes the geometry on the item's
// final rectangle and draws, back to front, the ruler band, the rows, the grid, the
// loop shading, the clips, the playhead, the keys, the marquee, the header column,
// the scroll bar, the ticks and labels, the loop handles, the playhead head, the time
// readout and the focus ring. It walks only what the editor put in its record.
#include "widgets/creative/internal.h"

#include <math.h>

namespace {

// The tick, loop handle and playhead code uses literal offsets that end exactly at this height (25
// + 3, 22 + 6, 19 + 9), so changing the value alone would part those marks from the line under the
// band.
constexpr float kDrawRuler = 28.0f;          // px, the ruler band (its line lies below)
// Larger than the 6 px corner radius a clip can have, so the left border and rounded corners of a
// cut clip fall outside the body's clip rectangle and the bar seems to run on under the header.
constexpr float kDrawWindowPx = 8.0f;        // a clip cut on the left starts this far out
constexpr float kDrawClipRightGap = 6.0f;    // and one cut on the right stops this short
constexpr float kDrawHiddenAlpha = 0.45f;    // keys, clips and swatches of a hidden track
constexpr float kDrawIconSize = 14.0f;       // px, header glyphs
constexpr float kDrawIconBox = 15.0f;        // their block height, for centring
constexpr float kDrawSwatchH = 12.0f;

// Header glyphs of the icon font.
constexpr char kGlyphCollapsed[] = KIV_ICON_CHEVRON_RIGHT;
constexpr char kGlyphExpanded[] = KIV_ICON_CHEVRON_DOWN;
constexpr char kGlyphHidden[] = KIV_ICON_EYE_OFF;
constexpr char kGlyphShown[] = KIV_ICON_EYE;
constexpr char kGlyphLocked[] = KIV_ICON_LOCK;
constexpr char kGlyphUnlocked[] = KIV_ICON_LOCK_OPEN;

// The colours and sizes of one frame's drawing.
struct draw_look {
    bool dark;
    kiv_color highlight, fg, surface, muted, secondary, border, border_subtle, border_strong;
    float ruler_size, hx; // ruler text size and its block height
    // Measured with the regular font but also used to centre medium text, so a row's name keeps
    // its height when its weight differs.
    float name_size, hn;  // name text size and its block height
    float r;              // the panel radius
    // Must be above zero because draw_snap_floor divides by it; kiv_timeline_draw puts 1 in place
    // of a scale that is not positive.
    float dpr;
};

// The index wraps over six consecutive palette entries, so colour 7 gives the same series as
// colour 1 and an index out of range still finds a colour.
kiv_color draw_series(kiv_ctx* ctx, uint8_t index) { return kiv_palette_get(ctx, KIV_PAL_SERIES_1 + index % 6); }

// The item and the record seen together: positions of times and rows.
struct draw_frame {
    const kiv_timeline_draw_data* d;
    kiv_timeline_geometry g;
    kiv_rect panel;
    double pps;
    // Takes double so that a tick at a large time is placed from the precise product of index and
    // step; the result may lie far outside the body, and callers cut or clip it.
    float x(double t) const { return kiv_timeline_time_to_x(g.time_x, d->view_start, pps, t); }
    // Expects the row's number among the rows on show, not its index in the record. With body_top
    // 30, row height 28 and scroll 40, row 2 starts at 30 + 56 - 40 = 46.
    float row_top(int32_t row) const { return g.body_top + (float)row * g.row_height - d->scroll; }
};

// Moves a position down to a whole device pixel so that 1 px lines stay crisp. At a scale of 1.5,
// x = 10.5 is device pixel 15.75, which floors to 15 and gives 10.
float draw_snap_floor(float x, float dpr) { return floorf(x * dpr) / dpr; }

// Paints what lies under the grid and clips. Bands go through kiv_timeline_draw_band because the
// lowest row can reach the panel's rounded bottom corners, which a plain rectangle would paint
// over.
void draw_rows_back(kiv_ctx* ctx, const draw_frame& f, const draw_look& k) {
    const kiv_timeline_draw_data* d = f.d;
    const kiv_rect& p = f.panel;
    const float rh = f.g.row_height;
    const kiv_color parent_band = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), k.dark ? 0.55f : 0.7f);
    for (int32_t i = 0; i < d->row_count; i++) {
        const kiv_timeline_row_draw& row = d->rows[i];
        const float top = f.row_top(row.row);
        // The parent band spans header and body and comes first, so the header tint below is laid
        // over it.
        if (row.flags & KIV_TIMELINE_ROW_PARENT)
            kiv_timeline_draw_band(ctx, p, k.r, kiv_rect{p.x + 1.0f, top, p.w - 2.0f, rh}, parent_band);
        const kiv_rect header = {p.x + 1.0f, top, f.g.header_width - 1.0f, rh};
        // The current row wins over hover: pointing at the current header does not change its
        // tint.
        if (row.flags & KIV_TIMELINE_ROW_CURRENT)
            kiv_timeline_draw_band(ctx, p, k.r, header, kiv_palette_get(ctx, KIV_PAL_ACCENT_SUBTLE));
        else if (row.flags & KIV_TIMELINE_ROW_HEADER_HOVER)
            kiv_timeline_draw_band(ctx, p, k.r, header, kiv_palette_get(ctx, KIV_PAL_HOVER));
        // The separator takes the last pixel of the row. It is left out where the row ends within
        // 1.5 px of the panel's bottom edge or beyond it, so it does not double that edge.
        if (top + rh < p.y + p.h - 1.5f) kiv_draw_rect(ctx, kiv_rect{p.x, top + rh - 1.0f, p.w, 1.0f}, nullptr, k.border_subtle);
    }
}

void draw_clips(kiv_ctx* ctx, const draw_frame& f, const draw_look& k) {
    const kiv_timeline_draw_data* d = f.d;
    const kiv_timeline_geometry& g = f.g;
    // Leaves 3 px above the clip (see top below) and 4 px beneath it, the last of which belongs to
    // the row separator.
    const float ch = g.row_height - 7.0f;
    for (int32_t i = 0; i < d->clip_count; i++) {
        const kiv_timeline_clip_draw& c = d->clips[i];
        // Both ends are cut to just around the body before anything is measured, so a clip much
        // longer than the view still gives a rectangle of modest size.
        const float x0 = fmaxf(f.x(c.start), g.body_x - kDrawWindowPx);
        const float x1 = fminf(f.x(c.end), g.body_x + g.body_width - kDrawClipRightGap);
        const float cw = x1 - x0;
        // With body_x 200 the left limit is 192, so a clip spanning 100 to 150 gets a width of 150
        // - 192 = -42 and is skipped here. Written as a negated comparison, the test also skips a
        // width that is not a number.
        if (!(cw >= 1.0f)) continue;
        const float top = f.row_top(c.row) + 3.0f;
        const float alpha = (c.flags & KIV_TIMELINE_MARK_HIDDEN) ? kDrawHiddenAlpha : 1.0f;
        const kiv_color series = draw_series(ctx, c.color);
        const kiv_color fill = kiv_color_scale_alpha(kiv_color_mix(k.surface, series, k.dark ? 0.32f : 0.2f), alpha);
        const bool selected = (c.flags & KIV_TIMELINE_MARK_SELECTED) != 0;
        // The selection border keeps its full strength on a hidden track, where fill and ordinary
        // border are faded, so a selected clip can still be told apart.
        const kiv_color border =
            selected ? k.highlight : kiv_color_scale_alpha(kiv_color_mix(k.surface, series, k.dark ? 0.6f : 0.5f), alpha);
        // Limited to half the shorter side, so a very narrow clip becomes a pill and its corner
        // arcs do not overlap.
        const float radius = fminf(6.0f, 0.5f * fminf(ch, cw));
        const float radii[4] = {radius, radius, radius, radius};
        kiv_draw_rect_border(ctx, kiv_rect{x0, top, cw, ch}, radii, fill, border, selected ? 1.5f : 1.0f);
        // At a width of 8 px the grips would collide: the left one covers 2.5 to 4.5 and the right
        // one 3.5 to 5.5.
        if (cw > 8.0f) {
            const kiv_color grip = kiv_color_mix(k.surface, series, 0.85f);
            const float grip_radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (c.flags & KIV_TIMELINE_CLIP_LEFT_GRIP)
                kiv_draw_rect(ctx, kiv_rect{x0 + 2.5f, top + 4.0f, 2.0f, ch - 8.0f}, grip_radii, grip);
            if (c.flags & KIV_TIMELINE_CLIP_RIGHT_GRIP)
                kiv_draw_rect(ctx, kiv_rect{x0 + cw - 4.5f, top + 4.0f, 2.0f, ch - 8.0f}, grip_radii, grip);
        }
        if (c.label_length <= 0 || !c.label) continue;
        // The label starts from the visible part of the clip, so it stays readable when the clip's
        // start has scrolled out of view.
        const float lx = fmaxf(x0, g.body_x + 1.0f);
        // The 16 px are 8 px of padding on each side. For a clip cut at 192 and ending at 260 in a
        // body starting at 200, lx is 201 and room is 260 - 201 - 16 = 43.
        const float room = fminf(x0 + cw, g.body_x + g.body_width - 1.0f) - lx - 16.0f;
        if (!(room >= 20.0f)) continue;
        // The contrast is adjusted last, against the final fill, since mixing in the series colour
        // and fading for a hidden track both alter the text colour.
        const kiv_color text = kiv_color_ensure_contrast(
            kiv_color_scale_alpha(kiv_color_mix(k.fg, series, 0.3f), alpha), fill, 4.5f);
        kiv_text_draw_fit_medium(ctx, k.ruler_size, lx + 8.0f, top + (ch - k.hx) * 0.5f, room, text, c.label,
                                 c.label_length);
    }
}

// Summary marks first, then unselected keys, then the selected ones on top.
void draw_keys(kiv_ctx* ctx, const draw_frame& f, const draw_look& k) {
    const kiv_timeline_draw_data* d = f.d;
    const float half_row = f.g.row_height * 0.5f;
    const kiv_color summary = kiv_color_scale_alpha(k.muted, 0.75f);
    // Scanning the list three times gives the stacking order without sorting the record; within a
    // pass, a later entry covers an earlier one.
    for (int32_t pass = 0; pass < 3; pass++) {
        for (int32_t i = 0; i < d->key_count; i++) {
            const kiv_timeline_key_draw& m = d->keys[i];
            const bool is_summary = (m.flags & KIV_TIMELINE_MARK_SUMMARY) != 0;
            const bool selected = (m.flags & KIV_TIMELINE_MARK_SELECTED) != 0;
            // The summary flag is tested first, so a mark that is also flagged selected stays a
            // small dot in the bottom layer.
            const int32_t wanted = is_summary ? 0 : (selected ? 2 : 1);
            if (wanted != pass) continue;
            const float cx = f.x(m.time), cy = f.row_top(m.row) + half_row;
            const float alpha = (m.flags & KIV_TIMELINE_MARK_HIDDEN) ? kDrawHiddenAlpha : 1.0f;
            if (pass == 0) {
                kiv_draw_circle(ctx, kiv_vec2{cx, cy}, 2.0f, summary);
            } else if (pass == 1) {
                kiv_color marker = draw_series(ctx, m.color);
                if (m.flags & KIV_TIMELINE_MARK_HOVERED) marker = kiv_color_mix(marker, k.fg, 0.25f);
                // The larger shape in the surface colour leaves a thin rim around the marker,
                // which keeps close keys apart from each other and from the clip beneath.
                kiv_timeline_draw_key_shape(ctx, cx, cy, 6.5f, m.shape, k.surface);
                kiv_timeline_draw_key_shape(ctx, cx, cy, 5.0f, m.shape, kiv_color_scale_alpha(marker, alpha));
            } else {
                kiv_timeline_draw_key_shape(ctx, cx, cy, 7.5f, m.shape, k.surface);
                kiv_timeline_draw_key_shape(ctx, cx, cy, 6.0f, m.shape, kiv_color_scale_alpha(k.highlight, alpha));
                // The small core in the surface colour marks selection by form as well as by
                // colour.
                kiv_timeline_draw_key_shape(ctx, cx, cy, 1.8f, m.shape, k.surface);
            }
        }
    }
}

void draw_glyph(kiv_ctx* ctx, float x, float top, kiv_color color, const char* glyph) {
    kiv_text_draw_n(ctx, KIV_FONT_ICON, kDrawIconSize, x, top, color, glyph, -1, 0);
}

// Draws one header cell. Compact mode returns early with a single glyph or letter; the other modes
// build a line from left to right by advancing text_x, then fit the name into what is left before
// name_end.
void draw_header_row(kiv_ctx* ctx, const draw_frame& f, const draw_look& k, const kiv_timeline_row_draw& row) {
    const kiv_timeline_geometry& g = f.g;
    const float hx0 = g.x, hw = g.header_width, rh = g.row_height;
    const float top = f.row_top(row.row);
    const float icon_top = top + (rh - kDrawIconBox) * 0.5f;
    const bool parent = (row.flags & KIV_TIMELINE_ROW_PARENT) != 0;
    const bool hidden = (row.flags & KIV_TIMELINE_ROW_HIDDEN) != 0;
    // Hidden is tested first, so a hidden track stays muted even when it is a parent or the
    // current row.
    const kiv_color name_color = hidden ? k.muted
                                 : parent || (row.flags & KIV_TIMELINE_ROW_CURRENT) ? k.fg
                                                                                     : k.secondary;
    const kiv_color series = draw_series(ctx, row.color);
    const char* chevron = (row.flags & KIV_TIMELINE_ROW_COLLAPSED) ? kGlyphCollapsed : kGlyphExpanded;
    const kiv_color chevron_color = (row.flags & KIV_TIMELINE_ROW_CHEVRON_HOVER) ? k.fg : k.muted;
    const float swatch_top = top + (rh - kDrawSwatchH) * 0.5f;
    if (g.header_mode == KIV_TIMELINE_HEADER_COMPACT) {
        // The first 6 px are kept for the colour swatch and the glyph is centred in the rest. A
        // header 34 px wide gives 6 + (34 - 6 - 14) / 2 = 13.
        const float centred = hx0 + 6.0f + (hw - 6.0f - kDrawIconSize) * 0.5f;
        // A compact parent shows just its chevron, in keeping with kiv_timeline_header_hit, which
        // treats the whole cell of such a row as the chevron.
        if (parent) {
            draw_glyph(ctx, centred, icon_top, chevron_color, chevron);
            return;
        }
        const float swatch_radii[4] = {1.25f, 1.25f, 1.25f, 1.25f};
        kiv_draw_rect(ctx, kiv_rect{hx0 + 4.0f, swatch_top, 2.5f, kDrawSwatchH}, swatch_radii, series);
        if (row.icon) {
            draw_glyph(ctx, centred, icon_top, name_color, row.icon);
        } else if (row.name_length > 0 && row.name) {
            uint32_t cp = 0;
            // Decoding yields the byte length of the first character, so a name starting with a
            // multi-byte UTF-8 character is not cut in its middle. The code point itself is not
            // used.
            const int32_t used = kiv_utf8_decode(row.name, row.name_length, &cp);
            const float cw = kiv_text_measure(ctx, KIV_FONT_MEDIUM, k.ruler_size, row.name, used, 0);
            kiv_text_draw(ctx, KIV_FONT_MEDIUM, k.ruler_size, hx0 + 6.0f + (hw - 6.0f - cw) * 0.5f,
                          top + (rh - 1.0f - k.hx) * 0.5f, name_color, row.name, used, 0);
        }
        return;
    }
    // The indent per level must agree with kiv_timeline_header_hit, which adds the same depth
    // offset; otherwise the chevron would be drawn away from where it reacts.
    const float c = hx0 + 8.0f + kiv_timeline_indent * (float)row.depth;
    float text_x;
    if (parent) {
        draw_glyph(ctx, c, icon_top, chevron_color, chevron);
        text_x = c + 18.0f;
    } else {
        const float swatch_radii[4] = {1.5f, 1.5f, 1.5f, 1.5f};
        // The swatch stands where a parent's text starts, at c + 18, so a leaf's own text begins
        // 10 px further in.
        kiv_draw_rect(ctx, kiv_rect{c + 18.0f, swatch_top, 3.0f, kDrawSwatchH}, swatch_radii,
                      hidden ? kiv_color_scale_alpha(series, kDrawHiddenAlpha) : series);
        text_x = c + 28.0f;
    }
    if (row.icon) {
        draw_glyph(ctx, text_x, icon_top, name_color, row.icon);
        text_x += 21.0f;
    }
    float name_end = hx0 + hw - 8.0f;
    if (g.header_mode == KIV_TIMELINE_HEADER_FULL) {
        // These cells use the same widths as the hit test, so a glyph and its clickable area move
        // together when the constants change.
        const float lock_x = hx0 + hw - kiv_timeline_lock_cell, hide_x = lock_x - kiv_timeline_hide_cell;
        const bool over = (row.flags & KIV_TIMELINE_ROW_HEADER_HOVER) != 0;
        const bool locked = (row.flags & KIV_TIMELINE_ROW_LOCKED) != 0;
        // A toggle that is on stays visible, since it tells the track's state; one that is off
        // appears while the pointer is over the header.
        if (hidden || over)
            draw_glyph(ctx, hide_x + 4.0f, icon_top,
                       (row.flags & KIV_TIMELINE_ROW_HIDE_HOVER) ? k.fg : hidden ? k.secondary : k.muted,
                       hidden ? kGlyphHidden : kGlyphShown);
        if (locked || over)
            draw_glyph(ctx, lock_x + 4.0f, icon_top,
                       (row.flags & KIV_TIMELINE_ROW_LOCK_HOVER) ? k.fg : locked ? k.secondary : k.muted,
                       locked ? kGlyphLocked : kGlyphUnlocked);
        // Room for the hide glyph is reserved whether or not it is drawn, so the name does not
        // change its length as the pointer enters and leaves.
        name_end = lock_x - 24.0f;
    }
    const float room = name_end - text_x;
    // With 12 px or less the name is dropped, which can happen on deeply nested rows in a narrow
    // header.
    if (row.name_length > 0 && row.name && room > 12.0f)
        kiv_text_draw_fit(ctx, parent ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR, k.name_size, text_x,
                          top + (rh - 1.0f - k.hn) * 0.5f, room, name_color, row.name, row.name_length, 0);
}

void draw_scroll_bar(kiv_ctx* ctx, const draw_frame& f, const draw_look& k) {
    const kiv_timeline_geometry& g = f.g;
    const float rows_h = (float)f.d->visible_row_count * g.row_height, body_h = g.body_height;
    // Returning here unless the rows overflow also keeps the divisor rows_h - body_h below above
    // zero.
    if (!(rows_h - body_h > 0.5f) || !(body_h > 8.0f)) return;
    const float thumb = fmaxf(16.0f, body_h * body_h / rows_h);
    // Maps the scroll range onto the thumb's free travel. With a body of 200 and rows of 500 the
    // thumb is 80; at the full scroll of 300 it starts 2 + 120 = 122 down and, drawn 4 px shorter,
    // ends at 198, leaving 2 px at the bottom as at the top.
    const float y = g.body_top + 2.0f + (body_h - thumb) * f.d->scroll / (rows_h - body_h);
    const float radii[4] = {1.5f, 1.5f, 1.5f, 1.5f};
    kiv_draw_rect(ctx, kiv_rect{g.x + g.w - 6.0f, y, 3.0f, thumb - 4.0f}, radii, kiv_color_scale_alpha(k.muted, 0.4f));
}

void draw_ticks(kiv_ctx* ctx, const draw_frame& f, const draw_look& k, const kiv_timeline_ruler& ruler) {
    const kiv_timeline_draw_data* d = f.d;
    const kiv_timeline_geometry& g = f.g;
    for (int32_t i = 0; i < ruler.minor_count; i++) {
        // Each position comes from index times step, not from adding steps up, so rounding errors
        // do not build up along the ruler.
        const float x = draw_snap_floor(f.x((ruler.minor_first + i) * ruler.minor_step), k.dpr);
        kiv_draw_rect(ctx, kiv_rect{x, g.y + 25.0f, 1.0f, 3.0f}, nullptr, k.border);
    }
    const float label_end = g.body_x + g.body_width - 6.0f;
    for (int32_t i = 0; i < ruler.major_count; i++) {
        const double t = (ruler.major_first + i) * ruler.step;
        const float x = draw_snap_floor(f.x(t), k.dpr);
        kiv_draw_rect(ctx, kiv_rect{x, g.y + 22.0f, 1.0f, 6.0f}, nullptr, k.border_strong);
        const char* label = kiv_timeline_format_tick(ctx, d->ruler, d->fps, d->range_end, t, ruler.step);
        const float width = kiv_text_measure_regular(ctx, k.ruler_size, label, -1, 1);
        // A label that would pass the limit is left out whole while its tick stays. If the body
        // ends at 600 the limit is 594, so a label 32 px wide on a tick at 560 would end at 596
        // and is dropped.
        if (x + 4.0f + width <= label_end)
            kiv_text_draw_n(ctx, KIV_FONT_REGULAR, k.ruler_size, x + 4.0f, g.y + (23.0f - k.hx) * 0.5f, k.muted, label,
                            -1, 1);
    }
}

void draw_loop_handles(kiv_ctx* ctx, const draw_frame& f, const draw_look& k) {
    const kiv_timeline_draw_data* d = f.d;
    const float y = f.g.y;
    // The numbers match hovered_handle: 1 is the loop-in handle and 2 the loop-out handle.
    for (int32_t h = 1; h <= 2; h++) {
        const float x = roundf(f.x(h == 1 ? d->loop_in : d->loop_out) * k.dpr) / k.dpr;
        const kiv_color color = d->hovered_handle == h ? k.fg : k.secondary;
        kiv_draw_rect(ctx, kiv_rect{x - 0.75f, y + 19.0f, 1.5f, 9.0f}, nullptr, color);
        // Radii run clockwise from the top left. Each flag points into the loop, to the right of
        // loop-in and to the left of loop-out, and only its outer corners are rounded.
        const float in_radii[4] = {0.0f, 2.0f, 2.0f, 0.0f}, out_radii[4] = {2.0f, 0.0f, 0.0f, 2.0f};
        kiv_draw_rect(ctx, kiv_rect{h == 1 ? x : x - 6.0f, y + 19.0f, 6.0f, 4.0f}, h == 1 ? in_radii : out_radii, color);
    }
}

void draw_playhead_head(kiv_ctx* ctx, float px, float y, kiv_color color) {
    // The playhead line runs from px - 0.5 to px + 1, so its centre is px + 0.25; without this
    // shift the head would sit off its line.
    const float hp = px + 0.25f;
    const float radii[4] = {3.0f, 3.0f, 0.0f, 0.0f};
    kiv_draw_rect(ctx, kiv_rect{hp - 5.5f, y + 13.0f, 11.0f, 10.0f}, radii, color);
    kiv_draw_triangle(ctx, kiv_vec2{hp - 5.5f, y + 23.0f}, kiv_vec2{hp + 5.5f, y + 23.0f}, kiv_vec2{hp, y + 27.5f},
                      color);
    // The stem has the x and width of the line in the body and fills the gap from the triangle's
    // tip at 27.5 down to the band's lower edge at 28.
    kiv_draw_rect(ctx, kiv_rect{px - 0.5f, y + 25.0f, 1.5f, 3.0f}, nullptr, color);
}

void draw_readout(kiv_ctx* ctx, const draw_frame& f, const draw_look& k) {
    const kiv_timeline_draw_data* d = f.d;
    const kiv_timeline_geometry& g = f.g;
    const bool compact = g.header_mode == KIV_TIMELINE_HEADER_COMPACT;
    const char* text = compact ? kiv_timeline_format_tick(ctx, KIV_RULER_FRAMES, d->fps, d->range_end, d->time, 1.0)
                               : kiv_timeline_format_time(ctx, d->ruler, d->fps, d->range_end, d->time);
    const float width = kiv_text_measure(ctx, KIV_FONT_MEDIUM, k.ruler_size, text, -1, 1);
    // A readout too wide for the header column is left out, because a cut time could be read as a
    // different one.
    if (!(width <= g.header_width - 6.0f)) return;
    const float x = compact ? g.x + (g.header_width - width) * 0.5f : g.x + 12.0f;
    kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, k.ruler_size, x, g.y + (kDrawRuler - k.hx) * 0.5f, k.secondary, text, -1,
                    1);
}

// A panel smaller than its insets would give a negative size: a width of 1 less 2 becomes 0 here
// instead of -1.
kiv_rect draw_clip_rect(float x, float y, float w, float h) { return kiv_rect{x, y, fmaxf(0.0f, w), fmaxf(0.0f, h)}; }

} // namespace

extern "C" {

// Fills a band without painting over the panel's border or its rounded bottom corners. The band's
// height is cut at the bottom border first, and the corner test then works on the cut height.
void kiv_timeline_draw_band(kiv_ctx* ctx, kiv_rect panel, float panel_radius, kiv_rect band, kiv_color color) {
    const float q = panel_radius - 1.0f;
    const float bottom = panel.y + panel.h - 1.0f;
    const float h = fminf(band.h, bottom - band.y);
    if (!(band.w > 0.0f) || !(h > 0.0f)) return;
    // A zero top byte means either a transparent colour or a palette token whose low byte is the
    // entry. Tokens are resolved here; a plain transparent colour, an entry past the last series
    // or a transparent entry draws nothing.
    if ((color >> 24) == 0) {
        if (!kiv_color_is_token(color) || (color & 0xFFu) > KIV_PAL_SERIES_6) return;
        color = kiv_palette_get(ctx, (int32_t)(color & 0xFFu));
        if ((color >> 24) == 0) return;
    }
    float radii[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Corners are rounded when the band reaches into the last q pixels. With an inner bottom at
    // 400 and q = 7, a band from 370 to 398 passes 393 and qualifies. A band shorter than q keeps
    // square corners.
    if (q > 0.0f && band.y + h > bottom - q && h >= q) {
        // The tolerance accepts a band inset by the 1 px border, while one that starts at the
        // body, well away from the panel's left side, stays square there.
        if (fabsf(band.x - panel.x) <= q + 1.0f) radii[3] = q;
        if (fabsf(panel.x + panel.w - (band.x + band.w)) <= q + 1.0f) radii[2] = q;
    }
    kiv_draw_rect(ctx, kiv_rect{band.x, band.y, band.w, h}, radii, color);
}

// Draws a vertical line that ends where it meets the panel's inner outline, so a grid line or the
// playhead near a side does not cross the rounded corner.
void kiv_timeline_draw_rule(kiv_ctx* ctx, kiv_rect panel, float panel_radius, float x, float top_y, float width,
                            kiv_color color) {
    const float q = panel_radius - 1.0f;
    const float bottom = panel.y + panel.h - 1.0f;
    const float left = panel.x + 1.0f + q, right = panel.x + panel.w - 1.0f - q;
    float m = 0.0f;
    if (x < left)
        m = left - x;
    else if (x + width > right)
        m = x + width - right;
    float end = bottom;
    // Follows the corner's circle. With q = 5 and a line reaching 3 px into the corner, it ends at
    // bottom - 5 + sqrt(25 - 9) = bottom - 1. From m = q on, the first branch keeps the root's
    // argument from going negative.
    if (m > 0.0f) end = m >= q ? bottom - q : bottom - q + sqrtf(q * q - m * m);
    if (end > top_y) kiv_draw_rect(ctx, kiv_rect{x, top_y, width, end - top_y}, nullptr, color);
}

// Here s is the distance from the centre to a diamond's tip; the square and circle are scaled down
// from it. At s = 5 the square's half side is 4.2 and the circle's radius 4.5. An unknown shape is
// drawn as a diamond.
void kiv_timeline_draw_key_shape(kiv_ctx* ctx, float x, float y, float s, int32_t shape, kiv_color color) {
    if (shape == KIV_TIMELINE_SHAPE_SQUARE) {
        const float half = 0.84f * s;
        const float r = fminf(1.5f, 0.4f * half);
        const float radii[4] = {r, r, r, r};
        kiv_draw_rect(ctx, kiv_rect{x - half, y - half, 2.0f * half, 2.0f * half}, radii, color);
    } else if (shape == KIV_TIMELINE_SHAPE_CIRCLE) {
        kiv_draw_circle(ctx, kiv_vec2{x, y}, 0.9f * s, color);
    } else {
        kiv_draw_quad(ctx, kiv_vec2{x, y - s}, kiv_vec2{x + s, y}, kiv_vec2{x, y + s}, kiv_vec2{x - s, y}, color);
    }
}

// The clip rectangles are nested, marked A to E, and must be popped in reverse order. Rows, body
// and headers are drawn inside B, while the ruler's marks wait until B is popped because they lie
// above it.
void kiv_timeline_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_timeline_draw_data* d = (const kiv_timeline_draw_data*)data;
    if (!d || !item) return;
    const kiv_rect rect = {item->x, item->y, item->w, item->h};
    draw_frame f{};
    f.d = d;
    f.panel = rect;
    // The layout is computed again from the item's rectangle, so drawing follows the final
    // position and size even if they differ from those known when the record was filled.
    f.g = kiv_timeline_layout(rect, d->row_height, d->track_width, d->toggles);
    const kiv_timeline_view view = {d->view_start, d->view_end, d->scroll};
    f.pps = kiv_timeline_pps(f.g, view);
    const kiv_timeline_geometry& g = f.g;

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    draw_look k{};
    k.dark = kiv_theme_dark(ctx) != 0;
    k.highlight = kiv_kit_accent_or_foreground(ctx);
    k.fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    k.surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    k.muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    k.secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    k.border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    k.border_subtle = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    k.border_strong = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    k.ruler_size = kiv_timeline_ruler_text_size(ctx);
    k.hx = kiv_text_block_height(ctx, KIV_FONT_REGULAR, k.ruler_size);
    k.name_size = kiv_text_scaled(ctx, m.text_sm);
    k.hn = kiv_text_block_height(ctx, KIV_FONT_REGULAR, k.name_size);
    k.r = m.radius_panel;
    k.dpr = kiv_ctx_scale(ctx) > 0.0f ? kiv_ctx_scale(ctx) : 1.0f;

    if (d->region_id != 0) kiv_input_canvas_region(ctx, d->region_id, rect);
    // Computed once and shared by the grid and the ruler, so both use the same steps.
    const kiv_timeline_ruler ruler =
        kiv_timeline_ruler_scale(ctx, d->ruler, d->fps, d->range_end, d->view_start, d->view_end, f.pps);

    kiv_draw_push_clip(ctx, draw_clip_rect(rect.x + 1.0f, rect.y + 1.0f, rect.w - 2.0f, rect.h - 2.0f)); // A
    const float band_radii[4] = {k.r - 1.0f, k.r - 1.0f, 0.0f, 0.0f};
    kiv_draw_rect(ctx, kiv_rect{rect.x, rect.y, rect.w, kDrawRuler}, band_radii, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED));
    kiv_draw_rect(ctx, kiv_rect{rect.x, rect.y + kDrawRuler, rect.w, 1.0f}, nullptr, k.border);

    kiv_draw_push_clip(ctx, draw_clip_rect(rect.x + 1.0f, g.body_top, rect.w - 2.0f, g.body_height)); // B
    draw_rows_back(ctx, f, k);

    kiv_draw_push_clip(ctx, draw_clip_rect(g.body_x, g.body_top, g.body_width - 1.0f, g.body_height)); // C
    const kiv_color grid = kiv_color_scale_alpha(k.border_subtle, k.dark ? 0.8f : 1.0f);
    // Uses the same rounding as draw_ticks, so each grid line continues its major tick.
    for (int32_t i = 0; i < ruler.major_count; i++)
        kiv_timeline_draw_rule(ctx, rect, k.r, draw_snap_floor(f.x((ruler.major_first + i) * ruler.step), k.dpr),
                               g.body_top, 1.0f, grid);
    // The parts outside the loop are shaded, not the loop itself. The right-hand part goes through
    // the band helper because it can reach the bottom right corner.
    if (d->has_loop) {
        const kiv_color shade = kiv_color_scale_alpha(k.fg, k.dark ? 0.07f : 0.045f);
        const float in_x = f.x(d->loop_in), out_x = f.x(d->loop_out);
        const float body_end = g.body_x + g.body_width - 1.0f;
        if (in_x > g.body_x) kiv_draw_rect(ctx, kiv_rect{g.body_x, g.body_top, in_x - g.body_x, g.body_height}, nullptr, shade);
        if (out_x < body_end)
            kiv_timeline_draw_band(ctx, rect, k.r, kiv_rect{out_x, g.body_top, body_end - out_x, g.body_height}, shade);
    }
    draw_clips(ctx, f, k);
    // Rounded once and used again for the head in the ruler, so line and head cannot end up on
    // different pixels.
    const float px = roundf(f.x(d->time) * k.dpr) / k.dpr;
    kiv_timeline_draw_rule(ctx, rect, k.r, px - 0.5f, g.body_top, 1.5f, k.highlight);
    draw_keys(ctx, f, k);
    if (d->has_marquee) {
        // The marquee is cut to the body before drawing, so its outline stays visible along the
        // edge when the pointer has been dragged outside.
        const float x0 = fmaxf(d->marquee_x, g.body_x), y0 = fmaxf(d->marquee_y, g.body_top);
        const float x1 = fminf(d->marquee_x + d->marquee_w, g.body_x + g.body_width);
        const float y1 = fminf(d->marquee_y + d->marquee_h, g.body_top + g.body_height);
        if (x1 - x0 > 0.0f && y1 - y0 > 0.0f) {
            const float radii[4] = {2.0f, 2.0f, 2.0f, 2.0f};
            kiv_draw_rect_hairline(ctx, kiv_rect{x0, y0, x1 - x0, y1 - y0}, radii,
                                   kiv_color_scale_alpha(k.highlight, 0.08f), kiv_color_scale_alpha(k.highlight, 0.7f));
        }
    }
    kiv_draw_pop_clip(ctx); // C

    kiv_draw_push_clip(ctx, draw_clip_rect(rect.x + 1.0f, g.body_top, g.header_width - 1.0f, g.body_height)); // D
    for (int32_t i = 0; i < d->row_count; i++) draw_header_row(ctx, f, k, d->rows[i]);
    kiv_draw_pop_clip(ctx); // D
    kiv_draw_rect(ctx, kiv_rect{g.body_x - 1.0f, rect.y, 1.0f, rect.h - 1.0f}, nullptr, k.border);
    draw_scroll_bar(ctx, f, k);
    if (d->empty) {
        const char* text = "No tracks";
        const float width = kiv_text_measure_regular(ctx, k.name_size, text, -1, 0);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, k.name_size, g.body_x + (g.body_width - width) * 0.5f,
                      g.body_top + (g.body_height - k.hn) * 0.5f, k.muted, text, -1, 0);
    }
    kiv_draw_pop_clip(ctx); // B

    // Leaves out the header column, so ticks and a playhead before the view's start do not run
    // into the time readout.
    kiv_draw_push_clip(ctx, draw_clip_rect(g.body_x, rect.y, g.body_width - 1.0f, kDrawRuler)); // E
    draw_ticks(ctx, f, k, ruler);
    if (d->has_loop) draw_loop_handles(ctx, f, k);
    draw_playhead_head(ctx, px, rect.y, k.highlight);
    kiv_draw_pop_clip(ctx); // E
    draw_readout(ctx, f, k);
    // A ring faded to one per cent or less is skipped, as it would hardly be seen.
    if (d->focus_fade > 0.01f) {
        const float radii[4] = {k.r - 1.0f, k.r - 1.0f, k.r - 1.0f, k.r - 1.0f};
        kiv_draw_rect_stroke(ctx, draw_clip_rect(rect.x + 1.0f, rect.y + 1.0f, rect.w - 2.0f, rect.h - 2.0f), radii, 0,
                             kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOCUS_RING), d->focus_fade), 2.0f);
    }
    kiv_draw_pop_clip(ctx); // A
}

} // extern "C"
