// The dot-matrix spinners' pictures: each style writes a level from 0 to 1 into the
// cells of up to four planes, and each plane is drawn as an ordered dither in its
// colour. Cells are addressed from 0; the centre is the same on both axes, so pictures
// are drawn against the columns even where the rows differ slightly.

#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kSpinnerTwoPi = 2.0f * kiv_pi;
constexpr int32_t kSpinnerMaxCells = 1024; // per side: a hand-made record cannot ask for more

// Bundles the grid's size, phase and borrowed plane pointers for the fill functions. Cells lie row
// by row, so cell (x, y) is at y * C + x. The accessor checks no bounds, so every loop that uses
// it must stay within C columns and R rows.
struct spinner_cells {
    int32_t C, R;
    float c, r; // centre on both axes, and the radius of the inscribed circle
    float t;    // phase, seconds
    float* P[4];
    float& at(int32_t plane, int32_t x, int32_t y) const { return P[plane][(int64_t)y * C + x]; }
    float distance(int32_t x, int32_t y) const { return hypotf((float)x - c, (float)y - c); }
    float angle(int32_t x, int32_t y) const { return atan2f((float)y - c, (float)x - c); }
};

// The centre and the circle's radius come from the columns alone and have the same value: 20
// columns give 9.5 for both, so the circle reaches exactly the middle of the first and the last
// column.
spinner_cells spinner_cells_of(const kiv_spinner_grid* g) {
    const float c = (float)(g->columns - 1) * 0.5f;
    return {g->columns, g->rows, c, (float)g->columns * 0.5f - 0.5f, g->phase,
            {g->planes[0], g->planes[1], g->planes[2], g->planes[3]}};
}

// Brings v into the range from 0 to m. fmodf keeps the sign of v, so a negative remainder is
// lifted by one period: -1 with a period of 9 gives 8. The fills need this because sweep minus
// angle often goes below zero.
float spinner_wrap(float v, float m) {
    const float w = fmodf(v, m);
    return w < 0.0f ? w + m : w;
}

// Stamps onto plane 2, the main colour. The disc keeps the larger level in each cell, so the faint
// stamps of a trail never dim the bright head they overlap.
void spinner_stamp(const spinner_cells& g, float x, float y, float radius, float level) {
    kiv_spinner_grid_disc(g.C, g.R, g.P[2], x, y, radius, level);
}

void fill_comet(const spinner_cells& g) {
    // The ring is 13% of the columns thick but at least two cells: 20 columns give 2.6 cells, so
    // it runs from distance 6.9 to 9.5.
    const float inner = g.r - fmaxf(2.0f, 0.13f * (float)g.C);
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            const float d = g.distance(x, y);
            if (d < inner || d > g.r) continue;
            g.at(0, x, y) = 1.0f;
            // The wrapped angle is how far a cell lags behind the head, which turns at 5.2 radians
            // a second. The level is 1 at the head and reaches 0 after 1 / 1.3 of a turn, about
            // 77%, which leaves a gap in front of the head.
            g.at(2, x, y) = 1.0f - 1.3f * spinner_wrap(5.2f * g.t - g.angle(x, y), kSpinnerTwoPi) / kSpinnerTwoPi;
        }
}

// 5 x 5 blocks with gaps; on a grid too small for them the blocks are single cells and
// the margin may be negative, so blocks may start or end outside the grid.
void fill_dot_matrix(const spinner_cells& g) {
    // With 20 columns the gap is 1, 16 cells remain, each block is 3 wide and the margin is 0.
    // With 5 columns only 1 cell remains, so blocks are 1 wide and the margin is (1 - 5) / 2 = -2.
    // They then start at -2, 0, 2, 4 and 6, and the bounds test below drops the first and the
    // last.
    const int32_t gap = (int32_t)fmaxf(1.0f, roundf((float)g.C / 14.0f));
    const int32_t free_cells = g.C - 4 * gap;
    const int32_t side = free_cells > 4 ? free_cells / 5 : 1;
    const int32_t margin = (free_cells - 5 * side) / 2;
    for (int32_t i = 0; i < 5; i++)
        for (int32_t j = 0; j < 5; j++) {
            // The lag grows with i + j, so blocks on one diagonal share a level and the wave runs
            // from the top left to the bottom right. The floor of 0.05 keeps a trace of every
            // block.
            const float level = fmaxf(0.05f, 0.5f + 0.5f * sinf(4.2f * g.t - 0.75f * (float)(i + j)));
            const int32_t x0 = margin + j * (side + gap), y0 = margin + i * (side + gap);
            for (int32_t dy = 0; dy < side; dy++)
                for (int32_t dx = 0; dx < side; dx++) {
                    const int32_t x = x0 + dx, y = y0 + dy;
                    if (x < 0 || y < 0 || x >= g.C || y >= g.R) continue;
                    const bool corner = (dx == 0 || dx == side - 1) && (dy == 0 || dy == side - 1);
                    // Corners are cut only from blocks at least 4 cells wide. A 2 x 2 block
                    // consists of nothing but corners and would vanish.
                    if (side >= 4 && corner) continue;
                    g.at(0, x, y) = 1.0f;
                    g.at(2, x, y) = level;
                }
        }
}

// How far a cell lies past the straight part of a rounded square of corner radius q:
// at most q inside it. Summed as (|x - c| - c) + q so that the outermost row and
// column come to exactly q and stay inside.
float spinner_square_excess(const spinner_cells& g, int32_t x, int32_t y, float q) {
    const float ex = fmaxf(0.0f, (fabsf((float)x - g.c) - g.c) + q);
    const float ey = fmaxf(0.0f, (fabsf((float)y - g.c) - g.c) + q);
    return sqrtf(ex * ex + ey * ey);
}

void fill_fill_drain(const spinner_cells& g) {
    const float u = (float)g.R / 26.0f, q = 4.0f * u;
    const float p = spinner_wrap(g.t, 2.6f) / 2.6f;
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            const float e = spinner_square_excess(g, x, y, q);
            if (!(e <= q)) continue;
            const bool edge = x == 0 || y == 0 || x == g.C - 1 || y == g.R - 1;
            // The rim goes to plane 1 and the inside to plane 0. The excess is measured against
            // the columns on both axes, so where the rows differ the edge test is what closes the
            // outline at the last row.
            g.at(e > q - 1.0f || edge ? 1 : 0, x, y) = 1.0f;
            // For the first 55% of the 2.6 s cycle a soft surface, 5 units deep, rises from below
            // the grid. With 26 rows a unit is one cell: halfway up, the surface starts at 0.5 *
            // 31 - 3 = 12.5, so row 15 has level 0.5. After that the whole square fades evenly to
            // 0.
            g.at(2, x, y) = p < 0.55f
                                ? kiv_clamp01(((float)y - ((1.0f - p / 0.55f) * ((float)g.R + 5.0f * u) - 3.0f * u)) /
                                              (5.0f * u))
                                : 1.0f - (p - 0.55f) / 0.45f;
        }
}

void fill_radar(const spinner_cells& g) {
    struct blip {
        float x, y, phi;
    };
    // Positions are shares of the radius from the centre, and phi is the angle of that same
    // position in radians. Change them together, or a blip will light up before or after the sweep
    // passes it.
    constexpr blip blips[4] = {{0.4539346f, 0.31055337f, 0.6f},
                               {-0.5330208f, 0.59656423f, 2.3f},
                               {-0.25407627f, -0.24071819f, 3.9f},
                               {0.26458436f, -0.64807034f, 5.1f}};
    const float sweep = 2.6f * g.t, b = 1.8f * fmaxf(0.7f, (float)g.C / 32.0f);
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            const float d = g.distance(x, y);
            if (d > g.r) continue;
            // The trail behind the sweep is gone after 1 / 2.6 of a turn, about 38%, while a blip
            // fades over 1 / 1.2, about 83%, and so stays visible after the beam has left it.
            const float trail = 1.0f - 2.6f * spinner_wrap(sweep - g.angle(x, y), kSpinnerTwoPi) / kSpinnerTwoPi;
            float v = trail >= 0.0f ? 0.8f * trail : 0.0f;
            for (const blip& k : blips) {
                const float bx = (float)x - (g.c + g.r * k.x), by = (float)y - (g.c + g.r * k.y);
                if (bx * bx + by * by < b * b) v = fmaxf(v, 1.0f - 1.2f * spinner_wrap(sweep - k.phi, kSpinnerTwoPi) / kSpinnerTwoPi);
            }
            g.at(2, x, y) = v;
            if (g.r - d < 0.9f || fabsf(d - 0.5f * g.r) < 0.5f) g.at(0, x, y) = 1.0f;
        }
}

void fill_ripple(const spinner_cells& g) {
    const float s = fmaxf(1.0f, (float)g.C / 32.0f), q = 0.55f * g.t;
    // Three rings a third of a cycle apart, each going from the centre to the rim in 1 / 0.55,
    // about 1.8 s. The wrapped value is both the ring's share of the radius and its loss of
    // brightness: at 0.5 the level is 0.525.
    const float rings[3] = {spinner_wrap(q, 1.0f), spinner_wrap(q + 0.33333334f, 1.0f), spinner_wrap(q + 0.6666667f, 1.0f)};
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            const float d = g.distance(x, y);
            float v = d < 2.2f * s ? 1.0f : 0.0f;
            for (float f : rings)
                if (fabsf(d - g.r * f) < 1.4f * s) v = fmaxf(v, 1.05f * (1.0f - f));
            g.at(2, x, y) = v;
        }
}

void fill_orbit(const spinner_cells& g) {
    const float s = fmaxf(1.0f, (float)g.C / 30.0f), o = (float)g.C * 0.5f - 3.5f * s;
    float weight = 1.0f;
    // The trail is computed from the phase alone, with no memory of earlier frames: stamp i shows
    // where the dot was i sixtieths of a second ago, at 0.86 to the power i. The last of the 33
    // stamps is below 0.01, so the cut-off does not show.
    for (int32_t i = 0; i <= 32; i++, weight *= 0.86f) {
        const float tau = g.t - (float)i / 60.0f;
        spinner_stamp(g, g.c + o * cosf(3.4f * tau), g.c + o * sinf(3.4f * tau), 2.4f * s, weight);
        // The minus sign makes the inner dot circle against the outer one, at 2.1 instead of 3.4
        // radians a second.
        const float inner = 1.0f - 2.1f * tau;
        spinner_stamp(g, g.c + 0.5f * o * cosf(inner), g.c + 0.5f * o * sinf(inner), 1.6f * s, weight);
    }
    spinner_stamp(g, g.c, g.c, 1.6f * s, 1.0f);
}

void fill_bounce(const spinner_cells& g) {
    const float h = (float)g.R / 28.0f;
    float weight = 1.0f;
    // Like the orbit's trail, 22 stamps a sixtieth of a second apart, each at 0.8 of the one
    // before. The absolute sine gives the sharp turn at the floor, 5h above the bottom, and a
    // smooth one 15h higher. Each ball is 0.55 radians ahead of its left neighbour.
    for (int32_t l = 0; l <= 21; l++, weight *= 0.8f) {
        const float tau = g.t - (float)l / 60.0f;
        for (int32_t m = 0; m < 3; m++)
            spinner_stamp(g, (float)g.C * 0.5f + (float)(10 * m - 10) * h,
                  (float)g.R - 5.0f * h - 15.0f * h * fabsf(sinf(0.55f * (float)m + 3.3f * tau)), 2.7f * h, weight);
    }
}

// A page of text lines with a beam of light running down it.
void fill_scan(const spinner_cells& g) {
    constexpr float line_tops[6] = {6.0f, 10.0f, 14.0f, 18.0f, 22.0f, 26.0f};   // in h
    constexpr float line_widths[6] = {0.9f, 0.7f, 0.85f, 0.55f, 0.8f, 0.6f}; // of the line span
    const float h = (float)g.R / 32.0f;
    const int32_t mx = (int32_t)roundf(3.0f * h), my = (int32_t)roundf(h);
    const int32_t right = g.C - 1 - mx, bottom = g.R - 1 - my;
    if (right < mx || bottom < my) return;
    // The beam starts 5h above the grid and ends 5h below it, so it enters and leaves gradually.
    // The path is 42h long at 13h a second, about 3.2 s a sweep.
    const float beam = fmodf(13.0f * h * g.t, (float)g.R + 10.0f * h) - 5.0f * h;
    const float left = (float)mx + 3.0f * h, span = (float)(g.C - 1 - 2 * mx) - 6.0f * h;
    for (int32_t y = my; y <= bottom; y++)
        for (int32_t x = mx; x <= right; x++) {
            if (x == mx || x == right || y == my || y == bottom) g.at(1, x, y) = 1.0f;
            const float fy = (float)y, fx = (float)x;
            for (int32_t k = 0; k < 6; k++) {
                const float top = line_tops[k] * h;
                if (fy < top || fy >= top + 2.0f * h || fx <= left || fx >= left + line_widths[k] * span) continue;
                g.at(0, x, y) = 1.0f;
                // Rows the beam has yet to reach light up within a short distance of it. Rows it
                // has passed fade more slowly and keep at least 0.15, so the text behind it stays
                // readable.
                g.at(2, x, y) = fy >= beam ? expf(-((fy - beam) / (2.5f * h)) * ((fy - beam) / (2.5f * h)))
                                           : 0.75f * expf((fy - beam) / (5.0f * h)) + 0.15f;
                break;
            }
            // The beam also crosses the gaps between the text lines but leaves the border alone.
            // Taking the larger level keeps it from dimming a brighter line cell.
            if (fabsf(fy - beam) < 0.6f && x > mx && x < right) g.at(2, x, y) = fmaxf(g.at(2, x, y), 0.75f);
        }
}

void fill_pulse(const spinner_cells& g) {
    // One value drives size and brightness together: the disc swings between 62% and 100% of the
    // radius while its centre goes from 0.35 to 1.
    const float o = 0.5f + 0.5f * sinf(2.8f * g.t), q = g.r * (0.62f + 0.38f * o);
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            const float d = g.distance(x, y);
            // The strict test also guards the division: a distance is never negative, so a cell
            // gets here only when q is above zero.
            if (d < q) g.at(2, x, y) = (0.35f + 0.65f * o) * powf(1.0f - d / q, 0.7f);
        }
}

void fill_spiral(const spinner_cells& g) {
    // Dividing by the columns keeps the arms' winding nearly the same at every size: about 9.4
    // radians from centre to rim at 20 columns and 9.7 at 40.
    const float s = fmaxf(1.0f, (float)g.C / 32.0f), twist = 19.84f / (float)g.C;
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            const float d = g.distance(x, y);
            // Cells beyond the radius must be skipped before powf, which has no real result for a
            // negative base. Skipping the middle also avoids 0 / 0 on a one-column grid.
            if (d < 1.5f * s || d > g.r) continue;
            // The factor on the angle must stay a whole number. It gives three arms, and it hides
            // the jump of atan2f from pi to -pi, where the sine then moves by full turns.
            g.at(2, x, y) = 1.15f * (0.5f + 0.5f * sinf(3.0f * g.angle(x, y) + twist * d - 5.0f * g.t)) *
                            powf(1.0f - d / g.r, 0.35f);
        }
}

void fill_plasma(const spinner_cells& g) {
    // k maps the grid onto 28 units across, so the waves and the corner radius of 5 units look
    // alike at every size.
    const float k = 28.0f / (float)g.C, q = 5.0f / k;
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            if (!(spinner_square_excess(g, x, y, q) <= q)) continue;
            const float kx = k * (float)x, ky = k * (float)y, d = g.distance(x, y);
            const float sum = sinf(1.6f * g.t + 0.32f * kx) + sinf(0.27f * ky - 1.9f * g.t) +
                              sinf(0.19f * (kx + ky) + g.t) + sinf(0.45f * k * d - 2.4f * g.t);
            g.at(0, x, y) = 1.0f;
            // Four sines add up to between -4 and 4, so the base of the power stays between 0 and
            // 1. A sum of 0 gives 0.5 to the power 1.4, about 0.38.
            g.at(2, x, y) = powf((sum + 4.0f) / 8.0f, 1.4f);
        }
}

// Distance from p to the segment a-b.
float spinner_segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point on the segment, which gives strokes round ends. A segment
    // of no length counts as its first point.
    const float u = len2 > 0.0f ? kiv_clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    return hypotf(px - (ax + u * dx), py - (ay + u * dy));
}

// A disc at the mark level, the check or cross cut out onto the strong plane. Glyph
// coordinates are 28ths of the grid's width from its centre.
void fill_mark(const spinner_cells& g, int32_t mark, float level, bool glyph) {
    constexpr float check[2][4] = {{-6.0f, 0.5f, -1.5f, 5.0f}, {-1.5f, 5.0f, 6.5f, -4.5f}};
    constexpr float cross[2][4] = {{-4.5f, -4.5f, 4.5f, 4.5f}, {4.5f, -4.5f, -4.5f, 4.5f}};
    const float(*segments)[4] = mark == 1 ? check : cross;
    const float k = (float)g.C / 28.0f;
    for (int32_t y = 0; y < g.R; y++)
        for (int32_t x = 0; x < g.C; x++) {
            const float dx = (float)x - g.c, dy = (float)y - g.c;
            if (dx * dx + dy * dy > g.r * g.r) continue;
            bool on_glyph = false;
            // While the glyph is off the loop does not run and the whole disc goes to plane 2.
            for (int32_t i = 0; glyph && i < 2; i++) {
                const float* s = segments[i];
                on_glyph |= spinner_segment_distance((float)x, (float)y, g.c + k * s[0], g.c + k * s[1], g.c + k * s[2],
                                             g.c + k * s[3]) < 1.7f * k;
            }
            g.at(on_glyph ? 3 : 2, x, y) = level;
        }
}

} // namespace

// The fills leave cells outside their shapes untouched, and discs only ever raise a level, so the
// planes must be all zero on entry. All four must be present even for a style that writes just
// one, because the fills do not test them. A mark takes precedence over the style, and a style
// without a picture here writes nothing.
void kiv_spinner_grid_fill(kiv_spinner_grid* grid, const kiv_spinner_frame* f) {
    if (!grid || !f || grid->columns < 1 || grid->rows < 1) return;
    for (float* plane : grid->planes)
        if (!plane) return;
    const spinner_cells g = spinner_cells_of(grid);
    if (f->mark == 1 || f->mark == 2) {
        fill_mark(g, f->mark, f->mark_level, f->glyph != 0);
        return;
    }
    switch (f->style) {
    case KIV_SPINNER_COMET: fill_comet(g); break;
    case KIV_SPINNER_DOT_MATRIX: fill_dot_matrix(g); break;
    case KIV_SPINNER_FILL_DRAIN: fill_fill_drain(g); break;
    case KIV_SPINNER_RADAR: fill_radar(g); break;
    case KIV_SPINNER_RIPPLE: fill_ripple(g); break;
    case KIV_SPINNER_UPLOAD: kiv_spinner_grid_chevrons(grid, g.c, 1, 2); break;
    case KIV_SPINNER_DOWNLOAD: kiv_spinner_grid_chevrons(grid, g.c, -1, 2); break;
    case KIV_SPINNER_TRANSFER:
        // The two columns run in opposite directions on separate planes, so each gets its own
        // colour.
        kiv_spinner_grid_chevrons(grid, 0.27f * (float)g.C, 1, 2);
        kiv_spinner_grid_chevrons(grid, 0.73f * (float)g.C, -1, 3);
        break;
    case KIV_SPINNER_ORBIT: fill_orbit(g); break;
    case KIV_SPINNER_BOUNCE: fill_bounce(g); break;
    case KIV_SPINNER_SCAN: fill_scan(g); break;
    case KIV_SPINNER_PULSE: fill_pulse(g); break;
    case KIV_SPINNER_SPIRAL: fill_spiral(g); break;
    case KIV_SPINNER_PLASMA: fill_plasma(g); break;
    default: break;
    }
}

extern "C" {

void kiv_spinner_grid_chevrons(kiv_spinner_grid* grid, float centre_column, int32_t direction, int32_t plane) {
    if (!grid || plane < 0 || plane > 3 || !grid->planes[plane] || grid->columns < 1 || grid->rows < 1) return;
    const int32_t C = grid->columns, R = grid->rows;
    const float e = (float)R / 32.0f, t = grid->phase;
    float* levels = grid->planes[plane];
    for (int32_t y = 0; y < R; y++) {
        // Chevrons fade in and out towards the top and bottom rows. A single row would divide by
        // zero, hence the 1.
        const float amp = sinf(kiv_pi * (float)y / (R > 1 ? (float)(R - 1) : 1.0f));
        // Direction 1 moves the chevrons up. Any other value mirrors the rows, which turns both
        // the shape and the movement downwards.
        const float along = (float)(direction == 1 ? y : R - 1 - y);
        for (int32_t x = 0; x < C; x++) {
            const float off = fabsf((float)x - centre_column);
            if (!(off <= 6.0f * e)) continue;
            // Lines of equal k form the chevron, and the phase shifts them by 13e rows a second.
            // With 32 rows e is 1: bands 2.6 rows thick repeat every 9 rows, so the picture recurs
            // about every 0.69 s.
            const float k = along - 1.1f * off + 13.0f * t * e;
            if (spinner_wrap(k, 9.0f * e) < 2.6f * e) levels[(int64_t)y * C + x] = 1.15f * amp;
        }
    }
}

void kiv_spinner_grid_disc(int32_t columns, int32_t rows, float* levels, float x, float y, float radius,
                           float level) {
    if (!levels || columns < 1 || rows < 1 || !(radius > 0.0f)) return;
    // Bounds in float first: a stamp far off the grid (or not a number) writes nothing.
    const float x0 = fmaxf(0.0f, floorf(x - radius)), x1 = fminf((float)(columns - 1), ceilf(x + radius));
    const float y0 = fmaxf(0.0f, floorf(y - radius)), y1 = fminf((float)(rows - 1), ceilf(y + radius));
    // The bounds become integers only after clamping and this test, since converting a float
    // outside the integer range is undefined.
    if (!(x0 <= x1 && y0 <= y1)) return;
    const float r2 = radius * radius;
    for (int32_t cy = (int32_t)y0; cy <= (int32_t)y1; cy++)
        for (int32_t cx = (int32_t)x0; cx <= (int32_t)x1; cx++) {
            const float dx = (float)cx - x, dy = (float)cy - y;
            float& cell = levels[(int64_t)cy * columns + cx];
            // For a centre that is not a number, fmaxf and fminf return their other operand and
            // the loops cover the whole grid. It is this comparison, false for every cell, that
            // keeps anything from being written.
            if (dx * dx + dy * dy < r2 && cell < level) cell = level;
        }
}

void kiv_spinner_grid_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_spinner_frame* f = (const kiv_spinner_frame*)data;
    if (!f || !item) return;
    // A record filled by hand may hold anything: cells below one pixel count as one.
    const float cell = f->cell >= 1.0f ? f->cell : 1.0f;
    const float across = roundf(item->w / cell), down = roundf(item->h / cell);
    // This must come before the clamp and the casts, because a NaN could pass through the clamp
    // and has no integer value.
    if (!isfinite(across) || !isfinite(down)) return;
    const int32_t C = (int32_t)kiv_clampf(across, 1.0f, (float)kSpinnerMaxCells);
    const int32_t R = (int32_t)kiv_clampf(down, 1.0f, (float)kSpinnerMaxCells);
    const int64_t n = (int64_t)C * R;
    // One block holds the four planes one after another. The cap of 1024 cells a side limits it to
    // 16 MiB.
    float* levels = (float*)kiv_arena_alloc(ctx, (uint64_t)(4 * n) * sizeof(float));
    kiv_spinner_grid grid{C, R, f->phase, {levels, levels + n, levels + 2 * n, levels + 3 * n}};
    kiv_spinner_grid_fill(&grid, f);

    kiv_dither_style style{};
    style.cell = cell;
    // Rounding to whole cells can leave the grid slightly larger or smaller than the item, so the
    // difference is split between both sides: 45 px at 2 px a cell gives 23 cells, 46 px, and the
    // grid starts 0.5 px to the left.
    style.origin_x = item->x + (item->w - (float)C * cell) * 0.5f;
    style.origin_y = item->y + (item->h - (float)R * cell) * 0.5f;
    // Planes are drawn in order, so the track in plane 0 lies beneath the main colour in plane 2.
    for (int32_t k = 0; k < 4; k++) {
        style.color = f->colors[k];
        kiv_draw_dither_grid(ctx, &style, 0, 0, C, R, grid.planes[k]);
    }
    if (f->wake > 0.0f) kiv_ctx_request_wake(ctx, f->wake);
}

} // extern "C"
