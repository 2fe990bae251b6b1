// Springs and exponential smoothing: the two laws everything that moves follows.
// Both read the frame's animation step and the live style's speed factor, snap when
// close, and keep asking for frames until they rest, so an idle interface draws nothing.
#include "color_internal.h"

#include <math.h>

namespace {

constexpr float kSubStep = 1.0f / 240.0f;   // seconds per spring sub-step
constexpr float kMaxSpringStep = 0.1f;      // seconds a spring advances per frame at most
constexpr double kSmoothRate = 4.6;         // e^-4.6: 99 % of the way in one time constant
constexpr float kSmoothSnap = 0.002f;       // distance at which smoothing snaps
constexpr float kFadeTime = 0.14f;          // seconds, hover and focus fades
constexpr float kDefaultPeriod = 0.4f;      // seconds
constexpr uint32_t kSpringSalt = 0x00A11A11u;

// The per-id spring record kept in the state map.
struct spring_state {
    float position;
    float velocity;
    uint8_t initialised;
};

// Animations off, or a context's first frame: everything jumps to its target.
bool snapping(const kiv_ctx* ctx) { return !(ctx->theme.live.anim_speed > 0.0f) || ctx->frame <= 1; }

} // namespace

extern "C" {

float kiv_anim_spring(kiv_ctx* ctx, kiv_spring* spring, float target, float period, float bounce) {
    // At rest on its target a spring stays there; stepping it would change nothing.
    if (spring->position == target && spring->velocity == 0.0f) return target;
    // A period that is not positive would give an infinite or undefined stiffness.
    if (snapping(ctx) || !(period > 0.0f)) {
        spring->position = target;
        spring->velocity = 0.0f;
        return target;
    }
    float dt = ctx->anim_dt < kMaxSpringStep ? ctx->anim_dt : kMaxSpringStep;
    int32_t steps = (int32_t)ceilf(dt / kSubStep);
    if (steps < 1) steps = 1;
    float h = dt / (float)steps;
    float omega = 2.0f * 3.14159265358979f / (ctx->theme.live.anim_speed * period);
    float damping = 2.0f * (1.0f - bounce) * omega;
    float x = spring->position, v = spring->velocity;
    for (int32_t i = 0; i < steps; i++) {
        // Semi-implicit Euler: the position moves with the new velocity.
        float a = -omega * omega * (x - target) - damping * v;
        v += h * a;
        x += h * v;
    }
    float tolerance = fabsf(target) * 0.0005f + 0.002f;
    if (fabsf(x - target) < tolerance && fabsf(v) < 10.0f * tolerance) {
        spring->position = target;
        spring->velocity = 0.0f;
        return target;
    }
    spring->position = x;
    spring->velocity = v;
    ctx->want_frame = 1;
    return x;
}

float kiv_anim_spring_unit(kiv_ctx* ctx, kiv_spring* spring, float period, float bounce) {
    return kiv_anim_spring(ctx, spring, 1.0f, period, bounce);
}

float kiv_anim_spring_id(kiv_ctx* ctx, uint32_t id, float target, float period, float bounce) {
    spring_state* st = (spring_state*)kiv_state_get(ctx, id ^ kSpringSalt, sizeof(spring_state));
    // No animation on first appearance.
    if (!st->initialised) {
        st->initialised = 1;
        st->position = target;
    }
    kiv_spring spring = {st->position, st->velocity};
    float result = kiv_anim_spring(ctx, &spring, target, period, bounce);
    st->position = spring.position;
    st->velocity = spring.velocity;
    return result;
}

float kiv_anim_spring_id_default(kiv_ctx* ctx, uint32_t id, float target) {
    return kiv_anim_spring_id(ctx, id, target, kDefaultPeriod, 0.0f);
}

float kiv_anim_smooth(kiv_ctx* ctx, float* value, float target, float k) {
    // A value at its target stays there: every widget at rest takes this way, and the
    // exponential below would move it by nothing.
    if (*value == target) return target;
    double time_constant = (double)k * ctx->theme.live.anim_speed;
    // A time constant that is not positive would divide by zero or grow without bound.
    if (snapping(ctx) || !(time_constant > 0.0)) {
        *value = target;
        return target;
    }
    double factor = exp(-kSmoothRate * ctx->anim_dt / time_constant);
    *value = (float)(*value + ((double)target - *value) * (1.0 - factor));
    if (fabsf(*value - target) < kSmoothSnap) {
        *value = target;
        return target;
    }
    ctx->want_frame = 1;
    return *value;
}

float kiv_anim_fade(kiv_ctx* ctx, uint32_t id, int on) { return kiv_anim_fade_scaled(ctx, id, on, kFadeTime); }

float kiv_anim_fade_scaled(kiv_ctx* ctx, uint32_t id, int on, float k) {
    if (!on) {
        // A widget that was never on costs nothing: no entry is created.
        float* fade = (float*)kiv_state_find(ctx, id, sizeof(float), 0);
        if (!fade || !(*fade > 0.0f)) return 0.0f;
        return kiv_anim_smooth(ctx, fade, 0.0f, k);
    }
    float* fade = (float*)kiv_state_get(ctx, id, sizeof(float));
    return kiv_anim_smooth(ctx, fade, 1.0f, k);
}

} // extern "C"
