// The curve editor's rules over the caller's keys, apart from any frame: the range it
// repairs, the decimals its fields show, the selection it accepts, snapping, adding a
// key where the user double-clicked, nudges and removal. The widget calls these; the
// tests drive them directly where no pointer is involved.
#include "widgets/creative/internal.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kNudgeCoarse = 0.01f; // of the axis range per arrow press
constexpr float kNudgeFine = 0.001f; // with Shift
constexpr int32_t kMinKeys = 2; // removal never goes below this

void curve_axis_repair(float* lo, float* hi) {
    if (!isfinite(*lo) || !isfinite(*hi)) {
        *lo = 0.0f;
        *hi = 1.0f;
    }
    if (!(*hi > *lo)) *hi = *lo + 1.0f;
    // At float magnitudes where adding 1 changes nothing the axis still needs a width.
    if (!(*hi > *lo)) *hi = nextafterf(*lo, INFINITY);
}

} // namespace

int32_t kiv_curve_axis_decimals(float range) {
    const double d = ceil(-log10((double)range / 100.0) - 0.0001);
    if (!(d > 0.0)) return 0;
    return d > 6.0 ? 6 : (int32_t)d;
}

kiv_curve_range kiv_curve_editor_range(const kiv_curve_editor_options& o) {
    kiv_curve_range r{o.x_min, o.x_max, o.y_min, o.y_max, 0, 0};
    curve_axis_repair(&r.x_min, &r.x_max);
    curve_axis_repair(&r.y_min, &r.y_max);
    r.x_decimals = kiv_curve_axis_decimals(r.x_max - r.x_min);
    r.y_decimals = kiv_curve_axis_decimals(r.y_max - r.y_min);
    return r;
}

int32_t kiv_curve_selection_read(int32_t selected, int32_t count) {
    return selected < -1 || selected >= count ? -1 : selected;
}

float kiv_curve_snap(float value, float step) {
    const float half = 0.5f * step;
    if (!(half > 0.0f) || !isfinite(half)) return value;
    return roundf(value / half) * half;
}

int32_t kiv_curve_key_insert(kiv_curve_key* keys, int32_t* count, int32_t capacity, float x, float y) {
    if (!keys || !count) return -1;
    const int32_t n = *count < 0 ? 0 : *count;
    if (n >= (capacity > n ? capacity : n)) return -1;
    int32_t at = 0;
    while (at < n && !(keys[at].x > x)) at++;
    memmove(keys + at + 1, keys + at, sizeof(kiv_curve_key) * (size_t)(n - at));
    kiv_curve_key k{};
    k.x = x;
    k.y = y;
    k.mode = KIV_CURVE_SMOOTH;
    if (at > 0 && (keys[at - 1].mode == KIV_CURVE_LINEAR || keys[at - 1].mode == KIV_CURVE_STEP))
        k.mode = keys[at - 1].mode;
    keys[at] = k;
    *count = n + 1;
    return at;
}

int32_t kiv_curve_key_remove(kiv_curve_key* keys, int32_t* count, int32_t index) {
    if (!keys || !count || *count <= kMinKeys || index < 0 || index >= *count) return -1;
    const int32_t n = *count;
    memmove(keys + index, keys + index + 1, sizeof(kiv_curve_key) * (size_t)(n - index - 1));
    *count = n - 1;
    return index < n - 1 ? index : n - 2;
}

bool kiv_curve_key_nudge(kiv_curve_key* keys, int32_t count, int32_t index, const kiv_curve_range& r, int32_t dx,
                         int32_t dy, bool fine) {
    if (!keys || index < 0 || index >= count) return false;
    const float f = fine ? kNudgeFine : kNudgeCoarse;
    const kiv_curve_key& k = keys[index];
    const float x = k.x + (float)dx * f * (r.x_max - r.x_min);
    const float y = k.y + (float)dy * f * (r.y_max - r.y_min);
    return kiv_curve_key_move(keys, count, index, r.x_min, r.x_max, r.y_min, r.y_max, x, y) != 0;
}
