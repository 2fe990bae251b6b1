// Drawing of the month calendar's grid, from its frame record alone: the day cells
// with their numbers, the grid lines, the bars, chips and "+n more" markers, or the
// compact form's dots.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace {

// Bars and text are laid out against this height. The 8.5 used for the centre of a chip's dot in
// grid_chip is half of it, so the two change together.
constexpr float kGridLaneHeight = 17.0f;
constexpr float kGridPillHeight = 20.0f;
constexpr float kGridCompactNumberY = 16.0f; // centre of a compact cell's number below its top
constexpr float kGridCompactDotsY = 35.0f;   // centre of its dots
// Also sizes the dot array in grid_dots, where it is the limit on writes.
constexpr int32_t kGridDotsPerCell = 3;

// Filled once per draw by kiv_month_grid_draw and then only read. cw and rh are the width of a day
// column and the height of a week row.
struct grid_geometry {
    float x, y, w, h, cw, rh;
    float number_size, piece_size; // text pixels
    float number_block;            // regular role at the number size
    float piece_block_medium, piece_block_regular;
};

// The day comes from the position: row i is a week and column j a day in it, so i = 2, j = 3 is
// grid_start + 17. The full and compact forms share the state worked out at the top, and the full
// form returns before the compact drawing.
void grid_cell(kiv_ctx* ctx, const kiv_month_grid_frame* f, const grid_geometry& g, int32_t i, int32_t j) {
    const int32_t d = f->grid_start + 7 * i + j;
    const kiv_date date = kiv_date_from_days(d);
    const float cx = g.x + j * g.cw, cy = g.y + i * g.rh;
    const bool selected = f->has_selection && d == f->selected;
    const bool today = d == f->today;
    const bool cursor_ring = f->focus_visible && d == f->cursor;
    const kiv_color ring = kiv_palette_get(ctx, KIV_PAL_FOCUS_RING);

    // Twelve bytes hold any 32-bit integer with its sign and terminator.
    char number[12];
    snprintf(number, sizeof number, "%d", date.day);
    // The weight is picked before measuring, so that tw is the width of the number as it is drawn.
    const int32_t font = today || selected ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
    const float tw = kiv_text_measure(ctx, font, g.number_size, number, -1, 1);
    // Days outside the shown month are muted. Today's pill, and the compact selection or today
    // circle, replace this colour further down.
    kiv_color color = date.month == f->month ? f->text_color : f->muted_color;

    if (!f->compact) {
        // Selection wins over hover. Hover shade is dropped while an event is hovered, but stays
        // for a hovered marker, whose hovered_event of -2 is negative too.
        if (selected) {
            kiv_draw_rect(ctx, kiv_rect{cx, cy, g.cw, g.rh}, nullptr, f->selected_shade);
        } else if (f->has_hover && d == f->hover_day && f->hovered_event < 0) {
            kiv_draw_rect(ctx, kiv_rect{cx, cy, g.cw, g.rh}, nullptr, f->hover_shade);
        }
        float nx = cx + 8.0f;
        if (today) {
            // The pill is at least 22 wide and the number is centred in it: with tw = 9 the pill
            // is 22, nx is cx + 9.5, and both centres fall at cx + 14.
            const float pill = tw + 10.0f > 22.0f ? tw + 10.0f : 22.0f;
            const float radii[4] = {10.0f, 10.0f, 10.0f, 10.0f};
            kiv_draw_rect(ctx, kiv_rect{cx + 3.0f, cy + 4.0f, pill, kGridPillHeight}, radii, f->mark_color);
            nx = cx + 8.0f + (pill - tw - 10.0f) * 0.5f;
            color = f->mark_text_color;
        }
        // Centres the number on cy + 14, which is also the middle of today's pill (cy + 4 plus
        // half of 20).
        kiv_text_draw_n(ctx, font, g.number_size, nx, cy + 5.0f + (18.0f - g.number_block) * 0.5f, color, number, -1, 1);
        if (cursor_ring) {
            const float radii[4] = {7.0f, 7.0f, 7.0f, 7.0f};
            // Clamped before the 6 is added, so a tiny cell still gives a positive size. Normally
            // the ring's box is the cell grown by 1 on each side: a 100 wide cell gives 102 from
            // cx - 1.
            const float rw = (g.cw - 4.0f > 0.0f ? g.cw - 4.0f : 0.0f) + 6.0f;
            const float rh = (g.rh - 4.0f > 0.0f ? g.rh - 4.0f : 0.0f) + 6.0f;
            kiv_draw_rect_stroke(ctx, kiv_rect{cx - 1.0f, cy - 1.0f, rw, rh}, radii, 0, ring, 2.0f);
        }
        return;
    }

    const float mx = cx + g.cw * 0.5f, my = cy + kGridCompactNumberY;
    // A selected today gets only the filled disc, not the outline. The number switches to the
    // background colour because the disc is in the text colour.
    if (selected) {
        const float radii[4] = {13.0f, 13.0f, 13.0f, 13.0f};
        kiv_draw_rect(ctx, kiv_rect{mx - 13.0f, my - 13.0f, 26.0f, 26.0f}, radii, f->text_color);
        color = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    } else if (today) {
        kiv_draw_circle_stroke(ctx, kiv_vec2{mx, my}, 12.5f, 1.5f, f->mark_color);
        color = f->mark_color;
    }
    kiv_text_draw_n(ctx, font, g.number_size, mx - tw * 0.5f, my - g.number_block * 0.5f, color, number, -1, 1);
    if (cursor_ring) {
        const float radii[4] = {18.0f, 18.0f, 18.0f, 18.0f};
        kiv_draw_rect_stroke(ctx, kiv_rect{mx - 18.0f, my - 18.0f, 36.0f, 36.0f}, radii, 0, ring, 2.0f);
    }
}

void grid_marker(kiv_ctx* ctx, const kiv_month_grid_frame* f, const grid_geometry& g, const kiv_month_segment& s,
                 kiv_rect b) {
    char text[32];
    snprintf(text, sizeof text, "+%d more", s.hidden);
    // The -2 says only that a marker is hovered, so the day is compared as well to find which one.
    const bool hovered = f->hovered_event == -2 && f->has_hover && f->hover_day == s.first_day;
    kiv_text_draw_fit_medium(ctx, g.piece_size, b.x + 6.0f, b.y + (kGridLaneHeight - g.piece_block_medium) * 0.5f,
                             b.w - 8.0f, kiv_palette_get(ctx, hovered ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY),
                             text, -1);
}

void grid_bar(kiv_ctx* ctx, const kiv_month_grid_frame* f, const grid_geometry& g, const kiv_month_segment& s,
              kiv_rect b, kiv_color tone, bool hovered) {
    const bool dark = kiv_theme_dark(ctx) == 1;
    const float amount = dark ? (hovered ? 0.34f : 0.26f) : (hovered ? 0.24f : 0.16f);
    // A side that carries on into another week is pushed out by 3 and loses its rounding, so the
    // bar looks cut there instead of ended. A box at x = 10, 100 wide, continuing right, ends at
    // 113 with square right corners.
    const float left = s.continues_left ? b.x - 3.0f : b.x;
    const float right = s.continues_right ? b.x + b.w + 3.0f : b.x + b.w;
    const float l = s.continues_left ? 0.0f : 4.0f, r = s.continues_right ? 0.0f : 4.0f;
    const float radii[4] = {l, r, r, l};
    kiv_draw_rect(ctx, kiv_rect{left, b.y, right - left, kGridLaneHeight}, radii,
                  kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), tone, amount));
    // The full-tone stripe marks the event's real start, so continuation pieces go without it and
    // their title begins closer to the edge.
    if (!s.continues_left) {
        const float stripe[4] = {4.0f, 0.0f, 0.0f, 4.0f};
        kiv_draw_rect(ctx, kiv_rect{b.x, b.y, 3.0f, kGridLaneHeight}, stripe, tone);
    }
    const float tx = left + (s.continues_left ? 6.0f : 8.0f);
    kiv_text_draw_fit_medium(ctx, g.piece_size, tx, b.y + (kGridLaneHeight - g.piece_block_medium) * 0.5f,
                             right - tx - 4.0f, f->text_color, f->titles[s.event], -1);
}

void grid_chip(kiv_ctx* ctx, const kiv_month_grid_frame* f, const grid_geometry& g, const kiv_month_segment& s,
               kiv_rect b, kiv_color tone, bool hovered) {
    if (hovered) {
        const float radii[4] = {4.0f, 4.0f, 4.0f, 4.0f};
        kiv_draw_rect(ctx, b, radii, f->hover_shade);
    }
    kiv_draw_circle(ctx, kiv_vec2{b.x + 7.0f, b.y + 8.5f}, 3.0f, tone);
    const char* time = f->times[s.event];
    const float tw = kiv_text_measure(ctx, KIV_FONT_REGULAR, g.piece_size, time, -1, 1);
    const float top = b.y + (kGridLaneHeight - g.piece_block_regular) * 0.5f;
    float tx = b.x + 15.0f;
    // The time is shown only if the title keeps more than 28 pixels beside it. With tw = 30 the
    // box must exceed 80; at 90 the title starts at b.x + 50 and gets 38. Otherwise the title
    // takes the time's place.
    if (b.w > 50.0f + tw) {
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, g.piece_size, tx, top, f->muted_color, time, -1, 1);
        tx += tw + 5.0f;
    }
    kiv_text_draw_fit_medium(ctx, g.piece_size, tx, top, b.x + b.w - tx - 2.0f, f->text_color, f->titles[s.event], -1);
}

void grid_pieces(kiv_ctx* ctx, const kiv_month_grid_frame* f, const grid_geometry& g) {
    for (int32_t k = 0; k < f->segment_count; k++) {
        const kiv_month_segment& s = f->segments[k];
        const kiv_rect b = kiv_month_piece_box(s, g.x, g.y, g.cw, g.rh);
        // Boxes too narrow to show anything useful are skipped.
        if (b.w < 4.0f) continue;
        // Markers are handled before the event lookups below, since grid_marker works from the
        // hidden count and the day and needs no event index.
        if (s.kind == 2) {
            grid_marker(ctx, f, g, s, b);
            continue;
        }
        const kiv_color tone = kiv_month_tone_color(ctx, f->events[s.event].tone);
        // Compared by event, not by segment, so all pieces of an event that spans weeks light up
        // together.
        const bool hovered = s.event == f->hovered_event;
        if (s.kind == 0) {
            grid_bar(ctx, f, g, s, b, tone, hovered);
        } else {
            grid_chip(ctx, f, g, s, b, tone, hovered);
        }
    }
}

// Up to three dots a cell, in the colours of the first pieces of its row that cover it.
void grid_dots(kiv_ctx* ctx, const kiv_month_grid_frame* f, const grid_geometry& g) {
    // Left uninitialised: only the first counts[i][j] entries of a cell are written and later
    // read.
    kiv_color dots[6][7][kGridDotsPerCell];
    int32_t counts[6][7] = {};
    for (int32_t k = 0; k < f->segment_count; k++) {
        const kiv_month_segment& s = f->segments[k];
        // Segments without an event have no tone to show, and the week must fit the six rows of
        // the arrays. The columns index directly and so must lie in 0 to 6.
        if (s.event < 0 || s.week < 0 || s.week >= 6) continue;
        for (int32_t c = s.first_column; c <= s.last_column; c++) {
            int32_t& n = counts[s.week][c];
            // Segment order decides which events get a dot; once a cell has three, later ones are
            // dropped.
            if (n < kGridDotsPerCell) dots[s.week][c][n++] = kiv_month_tone_color(ctx, f->events[s.event].tone);
        }
    }
    const float radii[4] = {2.2f, 2.2f, 2.2f, 2.2f};
    for (int32_t i = 0; i < f->weeks && i < 6; i++) {
        for (int32_t j = 0; j < 7; j++) {
            const int32_t n = counts[i][j];
            // Centres the row of dots, spaced 7 apart: three sit at -7, 0 and +7 from the cell's
            // middle, two at -3.5 and +3.5.
            const float cx = g.x + j * g.cw + g.cw * 0.5f - (float)(n - 1) * 3.5f;
            const float cy = g.y + i * g.rh + kGridCompactDotsY;
            for (int32_t k = 0; k < n; k++)
                kiv_draw_rect(ctx, kiv_rect{cx + 7.0f * k - 2.2f, cy - 2.2f, 4.4f, 4.4f}, radii, dots[i][j][k]);
        }
    }
}

} // namespace

extern "C" {

// Draws back to front: cells, then grid lines over their shades, then event pieces on top. The
// compact form has dots in place of lines and pieces. Rejecting weeks <= 0 also protects the
// division that gives the row height.
void kiv_month_grid_draw(kiv_ctx* ctx, const kiv_item* item, const kiv_month_grid_frame* frame) {
    if (!ctx || !item || !frame || frame->weeks <= 0) return;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    grid_geometry g;
    g.x = item->x;
    g.y = item->y;
    g.w = item->w;
    g.h = item->h;
    g.cw = g.w / 7.0f;
    g.rh = g.h / (float)frame->weeks;
    // The sizes are scaled first because the block heights below are measured at them.
    g.number_size = kiv_text_scaled(ctx, m.text_sm);
    g.piece_size = kiv_text_scaled(ctx, m.text_xs);
    g.number_block = kiv_text_block_height(ctx, KIV_FONT_REGULAR, g.number_size);
    g.piece_block_medium = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, g.piece_size);
    g.piece_block_regular = kiv_text_block_height(ctx, KIV_FONT_REGULAR, g.piece_size);

    for (int32_t i = 0; i < frame->weeks; i++)
        for (int32_t j = 0; j < 7; j++) grid_cell(ctx, frame, g, i, j);
    if (frame->compact) {
        grid_dots(ctx, frame, g);
        return;
    }
    // Starts at 1 so that only inner boundaries get a line, centred on the boundary by the
    // half-pixel offset; the outer edge is left bare.
    for (int32_t i = 1; i < frame->weeks; i++)
        kiv_draw_rect(ctx, kiv_rect{g.x, g.y + i * g.rh - 0.5f, g.w, 1.0f}, nullptr, frame->line_color);
    for (int32_t j = 1; j < 7; j++)
        kiv_draw_rect(ctx, kiv_rect{g.x + j * g.cw - 0.5f, g.y, 1.0f, g.h}, nullptr, frame->line_color);
    grid_pieces(ctx, frame, g);
}

} // extern "C"
