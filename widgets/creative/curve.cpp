// Key curves: the automatic tangents, the handles of a segment, evaluation at any x,
// the handles' screen points in a plot, and the edits that keep a key array ordered.
// Pure functions over the caller's keys; the curve editor and the timeline build on
// them.
#include "widgets/creative/internal.h"

#include <math.h>

const char* const kiv_curve_mode_names[4] = {"Smooth", "Free", "Linear", "Step"};

namespace {

constexpr int32_t kSolveSteps = 40;
constexpr double kSolveTolerance = 1e-6; // times the segment width
constexpr double kFlatDerivative = 1e-12;
constexpr float kHandleMinDistance = 18.0f; // logical pixels between a key and its handle's knob

struct Handle {
    float dx, dy;
};

// Any mode value outside the table reads as smooth.
uint8_t mode_of(const kiv_curve_key& k) { return k.mode <= KIV_CURVE_STEP ? k.mode : (uint8_t)KIV_CURVE_SMOOTH; }

bool has_no_handles(const kiv_curve_key& k) {
    uint8_t m = mode_of(k);
    return m == KIV_CURVE_LINEAR || m == KIV_CURVE_STEP;
}

// The slope a smooth key takes: flat at the array's ends.
float key_slope(const kiv_curve_key* keys, int32_t count, int32_t i) {
    return i > 0 && i < count - 1 ? kiv_curve_auto_slope(keys, i) : 0.0f;
}

// An automatic outgoing handle over a segment of width w; the incoming one is its
// negation. make_free writes the same values, so a converted key keeps its curve.
Handle auto_handle(float slope, float w) { return Handle{w / 3.0f, slope * w / 3.0f}; }

Handle outgoing_handle(const kiv_curve_key* keys, int32_t count, int32_t i, float w) {
    const kiv_curve_key& k = keys[i];
    if (mode_of(k) != KIV_CURVE_FREE) return auto_handle(key_slope(keys, count, i), w);
    Handle h{k.out_dx > 0.0f ? k.out_dx : 0.0f, k.out_dy};
    if (h.dx > w) {
        h.dy *= w / h.dx;
        h.dx = w;
    }
    return h;
}

Handle incoming_handle(const kiv_curve_key* keys, int32_t count, int32_t i, float w) {
    const kiv_curve_key& k = keys[i];
    if (mode_of(k) != KIV_CURVE_FREE) {
        Handle a = auto_handle(key_slope(keys, count, i), w);
        return Handle{-a.dx, -a.dy};
    }
    float length = k.in_dx < 0.0f ? -k.in_dx : 0.0f;
    float dy = k.in_dy;
    if (length > w) {
        dy *= w / length;
        length = w;
    }
    return Handle{-length, dy};
}

// The parameter t at which the segment's x polynomial reaches u (0 <= u <= w): Newton
// steps kept inside a shrinking bracket, bisecting whenever a step would leave it.
double solve_t(double x1, double x2, double w, double u) {
    double t = u / w, lo = 0.0, hi = 1.0;
    for (int32_t step = 0; step < kSolveSteps; step++) {
        double s = 1.0 - t;
        double f = 3.0 * s * s * t * x1 + 3.0 * s * t * t * x2 + t * t * t * w - u;
        if (fabs(f) <= kSolveTolerance * w) break;
        if (f > 0.0)
            hi = t;
        else
            lo = t;
        double slope = 3.0 * (s * s * x1 + 2.0 * s * t * (x2 - x1) + t * t * (w - x2));
        double next = slope > kFlatDerivative ? t - f / slope : lo; // lo: no step
        t = next > lo && next < hi ? next : (lo + hi) * 0.5;
    }
    return t;
}

} // namespace

extern "C" {

float kiv_curve_auto_slope(const kiv_curve_key* keys, int32_t i) {
    if (!keys || i <= 0) return 0.0f;
    const kiv_curve_key &a = keys[i - 1], &k = keys[i], &b = keys[i + 1];
    float dl = k.x - a.x, dr = b.x - k.x;
    if (!(dl > 0.0f) || !(dr > 0.0f)) return 0.0f;
    float sl = (k.y - a.y) / dl, sr = (b.y - k.y) / dr;
    if (sl * sr <= 0.0f) return 0.0f;
    float m = (b.y - a.y) / (dl + dr);
    float limit = 3.0f * fminf(fabsf(sl), fabsf(sr));
    if (fabsf(m) > limit) m = copysignf(limit, m);
    return m;
}

void kiv_curve_segment_controls(const kiv_curve_key* keys, int32_t count, int32_t i, float* out_dx, float* out_dy,
                                float* in_dx, float* in_dy) {
    Handle out{0.0f, 0.0f}, in{0.0f, 0.0f};
    if (keys && i >= 0 && i < count - 1) {
        float w = keys[i + 1].x - keys[i].x;
        out = outgoing_handle(keys, count, i, w);
        in = incoming_handle(keys, count, i + 1, w);
    }
    if (out_dx) *out_dx = out.dx;
    if (out_dy) *out_dy = out.dy;
    if (in_dx) *in_dx = in.dx;
    if (in_dy) *in_dy = in.dy;
}

float kiv_curve_eval(const kiv_curve_key* keys, int32_t count, float x) {
    if (!keys || count < 1) return 0.0f;
    if (!(x > keys[0].x)) return keys[0].y;
    if (x >= keys[count - 1].x) return keys[count - 1].y;
    int32_t i = 0;
    while (i < count - 2 && x >= keys[i + 1].x) i++;
    const kiv_curve_key &a = keys[i], &b = keys[i + 1];
    float w = b.x - a.x;
    if (!(w > 0.0f)) return b.y;
    uint8_t mode = mode_of(a);
    if (mode == KIV_CURVE_STEP) return a.y;
    if (mode == KIV_CURVE_LINEAR) return a.y + (b.y - a.y) * (x - a.x) / w;
    Handle out = outgoing_handle(keys, count, i, w);
    Handle in = incoming_handle(keys, count, i + 1, w);
    double t = solve_t(out.dx, (double)w + in.dx, w, (double)x - a.x);
    double s = 1.0 - t;
    double y = s * s * s * a.y + 3.0 * s * s * t * ((double)a.y + out.dy) + 3.0 * s * t * t * ((double)b.y + in.dy) +
               t * t * t * b.y;
    return (float)y;
}

int kiv_curve_handle_point(const kiv_curve_key* keys, int32_t count, int32_t index, int outgoing, kiv_rect plot,
                           float x_min, float x_max, float y_min, float y_max, kiv_vec2* out) {
    if (!keys || index < 0 || index >= count || has_no_handles(keys[index])) return 0;
    const kiv_curve_key& k = keys[index];
    Handle h;
    if (outgoing) {
        if (index == count - 1 || !(keys[index + 1].x > k.x)) return 0;
        h = outgoing_handle(keys, count, index, keys[index + 1].x - k.x);
    } else {
        if (index == 0 || has_no_handles(keys[index - 1]) || !(k.x > keys[index - 1].x)) return 0;
        h = incoming_handle(keys, count, index, k.x - keys[index - 1].x);
    }
    kiv_vec2 key = kiv_curve_to_screen(plot, x_min, x_max, y_min, y_max, k.x, k.y);
    kiv_vec2 p = kiv_curve_to_screen(plot, x_min, x_max, y_min, y_max, k.x + h.dx, k.y + h.dy);
    float dx = p.x - key.x, dy = p.y - key.y;
    float d = sqrtf(dx * dx + dy * dy);
    if (d < kHandleMinDistance) {
        // The knob stays grabbable: pushed out along its direction, or beside the key.
        if (d > 0.01f)
            p = kiv_vec2{key.x + dx / d * kHandleMinDistance, key.y + dy / d * kHandleMinDistance};
        else
            p = kiv_vec2{key.x + (outgoing ? kHandleMinDistance : -kHandleMinDistance), key.y};
    }
    if (out) *out = p;
    return 1;
}

void kiv_curve_key_make_free(kiv_curve_key* keys, int32_t count, int32_t index) {
    if (!keys || index < 0 || index >= count) return;
    kiv_curve_key& k = keys[index];
    float slope = key_slope(keys, count, index);
    float dl = index > 0 ? fmaxf(0.0f, k.x - keys[index - 1].x) : 0.0f;
    float dr = index < count - 1 ? fmaxf(0.0f, keys[index + 1].x - k.x) : 0.0f;
    Handle in = auto_handle(slope, dl), out = auto_handle(slope, dr);
    k.in_dx = -in.dx;
    k.in_dy = -in.dy;
    k.out_dx = out.dx;
    k.out_dy = out.dy;
    k.mode = KIV_CURVE_FREE;
}

int kiv_curve_key_move(kiv_curve_key* keys, int32_t count, int32_t index, float x_min, float x_max, float y_min,
                       float y_max, float new_x, float new_y) {
    if (!keys || index < 0 || index >= count) return 0;
    kiv_curve_key& k = keys[index];
    float lo = index > 0 ? fmaxf(x_min, keys[index - 1].x) : x_min;
    float hi = index < count - 1 ? fminf(x_max, keys[index + 1].x) : x_max;
    float x = k.x;
    if (!(hi < lo) && !isnan(new_x)) x = new_x < lo ? lo : fminf(new_x, hi);
    float y = isnan(new_y) ? k.y : (new_y < y_min ? y_min : fminf(new_y, y_max));
    if (isnan(x)) x = k.x;
    if (isnan(y)) y = k.y;
    if (x == k.x && y == k.y) return 0;
    k.x = x;
    k.y = y;
    return 1;
}

} // extern "C"
