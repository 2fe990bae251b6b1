// Spinners: the vector arc, the fourteen dot-matrix pictures, and the status spinner
// that follows one task by id. Dot-matrix pictures are a pure function of the
// context's clock, stepped at each style's rate: instead of asking for every frame
// they ask for one wake-up at the next step, so an idle window redraws only as often
// as the picture changes.

#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

extern "C" {

// Width factor, steps per second, still phase (seconds).
const kiv_spinner_style_row kiv_spinner_styles[15] = {
    {1.0f, 0.0f, 0.0f},          // arc: its own continuous animation
    {1.0f, 30.0f, 1.06f},        // comet
    {1.0f, 15.0f, 0.9f},         // dot matrix
    {1.0f, 20.0f, 0.78f},        // fill and drain
    {1.0f, 24.0f, 1.1f},         // radar
    {1.0f, 12.0f, 0.5f},         // ripple
    {0.78125f, 15.0f, 0.0f},     // upload
    {0.78125f, 15.0f, 0.0f},     // download
    {1.5625f, 15.0f, 0.0f},      // transfer
    {1.0f, 30.0f, 0.8f},         // orbit
    {10.0f / 7.0f, 30.0f, 0.4f}, // bounce
    {0.875f, 15.0f, 1.6f},       // scan
    {1.0f, 15.0f, 0.35f},        // pulse
    {1.0f, 20.0f, 0.0f},         // spiral
    {1.0f, 12.0f, 0.0f},         // plasma
};

} // extern "C"

namespace {

constexpr float kSpinnerDefaultSize = 20.0f; // logical px
constexpr double kSpinnerPhaseWrap = 3600.0; // seconds: the phase stays small enough for f32
// The status mark's timeline, seconds: grow, hold until, gone at; and its step rate.
constexpr double kMarkGrow = 0.35;
constexpr double kMarkHold = 1.8;
constexpr double kMarkGone = 2.4;
constexpr double kMarkGlyphAt = 0.2;
constexpr double kMarkSteps = 30.0; // per second

float spinner_size(float size) { return size > 0.0f && isfinite(size) ? size : kSpinnerDefaultSize; }

bool dot_matrix_style(int32_t style) { return style >= KIV_SPINNER_COMET && style <= KIV_SPINNER_PLASMA; }

// a x percent / 100, rounded by adding a half and truncating, in integers so that an
// exact half (0.7 x 255 = 178.5) rounds up as it does on paper.
kiv_color spinner_alpha_percent(kiv_color color, uint32_t percent) {
    const uint32_t a = ((color >> 24) * percent + 50u) / 100u;
    return (color & 0x00FFFFFFu) | ((a > 255u ? 255u : a) << 24);
}

// The four plane colours from the caller's colour and track: a literal with alpha as
// it is, a palette token resolved (a slot outside the palette is transparent), any
// other value the default.
void spinner_colors(kiv_ctx* ctx, kiv_spinner_frame* f, kiv_color color, kiv_color track, kiv_color fallback) {
    const kiv_color c = kiv_widget_color(ctx, color, fallback);
    const bool own_track = (track >> 24) != 0 || kiv_color_is_token(track);
    f->colors[0] = own_track ? kiv_widget_color(ctx, track, 0) : spinner_alpha_percent(c, 12);
    f->colors[1] = spinner_alpha_percent(c, 24);
    f->colors[2] = c;
    f->colors[3] = spinner_alpha_percent(c, 70);
}

// The stepped phase of a style at the context's clock, and the wait until the next
// step; the still phase and no wait while animations are off.
void spinner_phase(const kiv_ctx* ctx, kiv_spinner_frame* f, const kiv_spinner_style_row& row) {
    if (!kiv_kit_animations_on(ctx)) {
        f->phase = row.still_phase;
        return;
    }
    const double t = kiv_ctx_time(ctx), n = row.steps_per_second;
    const double k = floor(t * n);
    f->phase = (float)fmod(k / n, kSpinnerPhaseWrap);
    f->wake = (float)((k + 1.0) / n - t);
}

// Grid cells: one logical pixel for small spinners, two from 32 px, and never more
// than 128 across.
float spinner_cell(float size, float extent) { return fmaxf(size < 32.0f ? 1.0f : 2.0f, ceilf(extent / 128.0f)); }

void push_spinner_item(kiv_ctx* ctx, float width, float size, float cell, kiv_spinner_frame* f, bool shown) {
    f->cell = cell;
    const int32_t index = kiv_kit_box(
        ctx, 0, {.align_self = KIV_ALIGN_CENTER, .width = kiv_fixed(width), .height = kiv_fixed(size)});
    kiv_item_attach_draw(ctx, index, shown ? kiv_spinner_grid_draw : nullptr, f, false);
}

// The success or failure mark's level at e seconds since the state changed; whether
// it shows. Outside the hold the level moves in thirtieths of a second, and the wait
// until its next change goes into the frame.
bool status_mark(const kiv_ctx* ctx, kiv_spinner_frame* f, double e, bool keep) {
    if (!kiv_kit_animations_on(ctx)) {
        f->glyph = 1;
        if (keep) {
            f->mark_level = 1.0f;
            return true;
        }
        if (e < kMarkGone) {
            f->mark_level = 1.0f;
            f->wake = (float)(kMarkGone - e);
            return true;
        }
        return false;
    }
    if (keep && e >= kMarkGrow) {
        f->mark_level = 1.0f;
        f->glyph = 1;
        return true;
    }
    const double step = floor(e * kMarkSteps) / kMarkSteps;
    f->glyph = step >= kMarkGlyphAt ? 1 : 0;
    if (step < kMarkGrow) {
        f->mark_level = (float)(step / kMarkGrow);
        f->wake = (float)(1.0 / kMarkSteps + step - e);
    } else if (step < kMarkHold) {
        f->mark_level = 1.0f;
        f->wake = (float)(kMarkHold - e);
    } else if (step < kMarkGone) {
        f->mark_level = (float)(1.0 - (step - kMarkHold) / (kMarkGone - kMarkHold));
        f->wake = (float)(1.0 / kMarkSteps + step - e);
    } else {
        f->mark_level = 0.0f;
        return false;
    }
    return true;
}

} // namespace

extern "C" {

void kiv_spinner(kiv_ctx* ctx, float size, const kiv_spinner_options* options) {
    const kiv_spinner_options o = kiv_kit_options(options);
    size = spinner_size(size);
    if (!dot_matrix_style(o.style)) {
        kiv_item_spinner(ctx, size, kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)));
        return;
    }
    const kiv_spinner_style_row& row = kiv_spinner_styles[o.style];
    kiv_spinner_frame* f = kiv_frame_record<kiv_spinner_frame>(ctx);
    f->style = o.style;
    spinner_colors(ctx, f, o.color, o.track, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    spinner_phase(ctx, f, row);
    const float width = roundf(row.width_factor * size);
    push_spinner_item(ctx, width, size, spinner_cell(size, fmaxf(width, size)), f, true);
}

int kiv_status_spinner(kiv_ctx* ctx, const char* label, uint32_t state, const kiv_status_spinner_options* options) {
    const kiv_status_spinner_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label ? label : "");
    kiv_status_spinner_state* s = kiv_kit_state_of<kiv_status_spinner_state>(ctx, id);
    if (!s->seen || s->state != (int32_t)state) {
        s->state = (int32_t)state;
        s->seen = 1;
        s->changed = kiv_ctx_time(ctx);
    }
    const float size = spinner_size(o.size);
    kiv_spinner_frame* f = kiv_frame_record<kiv_spinner_frame>(ctx);
    spinner_colors(ctx, f, o.color, 0, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));

    bool shown = false;
    if (state == 1) {
        f->style = KIV_SPINNER_COMET;
        spinner_phase(ctx, f, kiv_spinner_styles[KIV_SPINNER_COMET]);
        shown = true;
    } else if (state == 2 || state == 3) {
        f->colors[2] = kiv_palette_get(ctx, state == 2 ? KIV_PAL_SUCCESS : KIV_PAL_DANGER);
        f->colors[3] = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
        f->mark = state == 2 ? 1 : 2;
        shown = status_mark(ctx, f, kiv_ctx_time(ctx) - s->changed, o.keep != 0);
    }
    push_spinner_item(ctx, size, size, spinner_cell(size, size), f, shown);
    return shown ? 1 : 0;
}

} // extern "C"
