// Dashed outlines: straight runs and rounded rectangles drawn as dashes of one pattern,
// whose phase carries on from piece to piece so the dashes flow round the corners.
#include "internal.h"

#include <math.h>

namespace {

constexpr double kDashPi = 3.14159265358979323846;
constexpr double kCornerPieceLength = 1.5; // logical pixels of arc per corner piece
// A pattern finer than this many pieces over one run cannot be seen as dashes (and would
// cost a draw per piece): the run is drawn solid.
constexpr double kMaxDashPieces = 8192.0;

// The phase inside one period, in [0, period).
double phase_in_period(double phase, double period) {
    double p = fmod(phase, period);
    if (p < 0.0) p += period;
    return p < period ? p : 0.0;
}

// Whether dashes of this pattern can be drawn at all: a positive, finite dash and a
// gap that is not negative.
bool dash_pattern_ok(float dash, float gap) { return dash > 0.0f && gap >= 0.0f && isfinite(dash + gap); }

struct dash_corner {
    kiv_vec2 centre;
    double start; // radians; the arc runs a quarter turn clockwise on screen from here
};

// One quarter arc in equal pieces; a piece is drawn when the phase at its start lies
// in a dash, and the phase moves on by the piece's length either way.
void corner_dashed(kiv_ctx* ctx, dash_corner c, float radius, float width, kiv_color color, float dash, float gap,
                   double* phase) {
    const double period = (double)dash + (double)gap;
    const double length = kDashPi * radius / 2.0;
    double n = trunc(length / kCornerPieceLength);
    if (n < 1.0) n = 1.0;
    if (n > kMaxDashPieces) n = kMaxDashPieces;
    const double piece = length / n, turn = kDashPi / 2.0 / n;
    for (int32_t i = 0; i < (int32_t)n; i++) {
        if (phase_in_period(*phase, period) < dash) {
            const double a = c.start + turn * i;
            kiv_draw_arc(ctx, c.centre, radius, (float)a, (float)(a + turn), width, color);
        }
        *phase += piece;
    }
}

} // namespace

extern "C" {

void kiv_draw_line_dashed(kiv_ctx* ctx, kiv_vec2 from, kiv_vec2 to, float width, kiv_color color, float dash,
                          float gap, float* phase) {
    if (!ctx || !dash_pattern_ok(dash, gap)) return;
    const double dx = (double)to.x - from.x, dy = (double)to.y - from.y;
    const double length = sqrt(dx * dx + dy * dy);
    const double period = (double)dash + (double)gap;
    double at = phase && isfinite(*phase) ? *phase : 0.0;
    if (!(length > 0.0) || !isfinite(length)) return;
    if (gap == 0.0f || length / period > kMaxDashPieces) {
        kiv_draw_line(ctx, from, to, width, color);
        if (phase) *phase = (float)(at + length);
        return;
    }
    const double ux = dx / length, uy = dy / length;
    double done = 0.0;
    while (done < length) {
        const double p = phase_in_period(at, period);
        const double left = length - done;
        if (p < dash) {
            const double piece = fmin((double)dash - p, left);
            const kiv_vec2 a = {(float)(from.x + ux * done), (float)(from.y + uy * done)};
            const kiv_vec2 b = {(float)(from.x + ux * (done + piece)), (float)(from.y + uy * (done + piece))};
            kiv_draw_line(ctx, a, b, width, color);
            done += piece;
            at += piece;
        } else {
            const double piece = fmin(period - p, left);
            done += piece;
            at += piece;
        }
    }
    if (phase) *phase = (float)at;
}

void kiv_draw_rect_dashed(kiv_ctx* ctx, kiv_rect rect, float radius, kiv_color color, float width, float dash,
                          float gap) {
    if (!ctx || !dash_pattern_ok(dash, gap) || !(rect.w > 0.0f) || !(rect.h > 0.0f)) return;
    const float half = width * 0.5f;
    const float m = rect.x + half, l = rect.x + rect.w - half;
    const float t = rect.y + half, b = rect.y + rect.h - half;
    float r = fminf(radius, fminf(rect.w, rect.h) * 0.5f);
    if (!(r > 0.0f)) r = 0.0f;
    const double pi = kDashPi;
    const dash_corner corners[4] = {
        {{l - r, t + r}, -pi / 2.0}, // top right
        {{l - r, b - r}, 0.0},       // bottom right
        {{m + r, b - r}, pi / 2.0},  // bottom left
        {{m + r, t + r}, pi},        // top left
    };
    const kiv_vec2 edges[4][2] = {
        {{m + r, t}, {l - r, t}}, // top, rightward
        {{l, t + r}, {l, b - r}}, // right, downward
        {{l - r, b}, {m + r, b}}, // bottom, leftward
        {{m, b - r}, {m, t + r}}, // left, upward
    };
    float phase = 0.0f;
    double arc_phase = 0.0;
    for (int32_t side = 0; side < 4; side++) {
        kiv_draw_line_dashed(ctx, edges[side][0], edges[side][1], width, color, dash, gap, &phase);
        if (r > 0.0f) {
            arc_phase = phase;
            corner_dashed(ctx, corners[side], r, width, color, dash, gap, &arc_phase);
            phase = (float)arc_phase;
        }
    }
}

} // extern "C"
