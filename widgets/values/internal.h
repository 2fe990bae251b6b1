// Private declarations of the value controls: what the sliders, the knob, the fader and
// the meters share (the range's header request, a control's range and motion, the
// meter's colours), and the button, arrow walk, palette draw and seed roll of the
// creative tool controls.
#pragma once

#include "widgets/kit.h"
#include "widgets/values/kiv_values.h"

// ---- Slider and range ----------------------------------------------------------------------

// The one-shot request that the next range leaves out its header row, for a widget
// that shows a header of its own above it; the range takes (and clears) it.
void kiv_range_header_hide_next(kiv_ctx* ctx);

// Whether the request was made, clearing it.
bool kiv_range_header_hidden_take(kiv_ctx* ctx);

// ---- Creative tool controls ---------------------------------------------------------------------

// The button beside a creative tool's control (the widget id ^ kiv_salt_widget_tool_button):
// a small ghost button showing `text` (an icon glyph shows in the icon font), selected
// and in the accent while `on`. Whether it was clicked.
bool kiv_tool_button(kiv_ctx* ctx, uint32_t widget_id, const char* text, const char* tooltip, bool on, bool disabled);
// The neighbour the arrow keys ask for from part i of a row of n parts showing focus:
// Right (without Left) the next, Left (without Right) the previous, swapped right to
// left; -1 for none or one outside the row.
int32_t kiv_tool_arrow_target(kiv_ctx* ctx, int32_t i, int32_t n, bool right_to_left);

// Draws a new palette into the unlocked colours (every colour without locks) from the
// xorshift32 state, which it advances: a base hue, then four draws per unlocked colour
// (hue spread, a chance of the opposite hue, lightness, chroma) in OKLCH, opaque.
void kiv_palette_shuffle(kiv_color* colors, const uint8_t* locks, int32_t count, uint32_t* state);
// The seed a roll makes of the old one, the widget's roll counter mixed in: a 10-digit
// number from 1000000000 to 4294967295.
uint32_t kiv_seed_roll(uint32_t old_seed, int32_t counter);

// ---- Knob and fader values (control_value.cpp) -------------------------------------------

// A control's range as it is edited: max <= min (or a bound that is not finite) edits
// min .. min + 1, a step of 0 or less (or not finite) means none, and the logarithmic
// scale holds only when min > 0.
struct kiv_control_range {
    float min, max, step;
    bool log_scale;
};
kiv_control_range kiv_control_range_of(float min, float max, float step, bool log_scale);
// The value's position in [0, 1]; NaN sits at 0.
float kiv_control_position(const kiv_control_range* r, float value);
// The value at a position: snapped to the step from min, then clamped to the range.
float kiv_control_value(const kiv_control_range* r, float t);
// The value label: the format (refused, null or empty: "%.0f"), then " " and the unit
// when it is not empty. An arena string.
char* kiv_control_value_label(kiv_ctx* ctx, const char* format, const char* unit, float value);
// The amounts of a knob's or fader's state that move alike.
struct kiv_control_motion {
    kiv_spring* shown; // the shown position
    float* hover;
    float* active;
    float* focus;
};
// The value's position; on first use (the flag clear, then set) the shown position
// starts there, so a control that appears does not sweep in.
float kiv_control_start(const kiv_control_range* range, float value, kiv_spring* shown, uint8_t* initialised);
// The interaction of a control's dial or track (a click on release) with the control's
// own disabled option pushed around it; whether the control is disabled.
bool kiv_control_interact(kiv_interaction* in, kiv_ctx* ctx, uint32_t id, bool disabled_option);
// What follows the drag: while enabled the reset, keys and wheel (kiv_control_step with
// key_step), then the value written back to *value; the shown position springs to it,
// or sits on it while dragged, and the hover, pressed and focus fades move. The value.
float kiv_control_settle(kiv_ctx* ctx, const kiv_control_range* range, const kiv_interaction* in, bool disabled,
                         uint32_t wheel_id, float t, float key_step, float reset_t, bool dragging,
                         const kiv_control_motion& motion, float* value);

// ---- Level meter (level_meter.cpp) ---------------------------------------------------------

// A meter record's palette colours: the track, the low, middle and high zones, the labels.
void kiv_level_meter_colors(kiv_ctx* ctx, kiv_level_meter_data* d);
