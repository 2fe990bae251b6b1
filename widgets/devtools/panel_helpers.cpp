// Small pieces the developer panels share: the run-status icon and dragging a
// property's label to change its value.
#include <math.h>

#include "internal.h"
#include "widgets/basic/kiv_feedback.h"
#include "widgets/salts.h"

namespace {

// What a label drag remembers between frames, under the label id.
struct kiv_prop_scrub_record {
    // Distance is measured from the press, not from the previous frame, so rounding to the step
    // does not add up over a long drag.
    float press_x;
    float start_value;
    // Latches once the pointer has passed the threshold; coming back near the press point then
    // goes on editing the value instead of freezing it.
    uint8_t moved;
};

constexpr float kiv_prop_scrub_threshold = 3.0f;

} // namespace

extern "C" {

// Kind 1 hands over to the spinner; 0 and unlisted kinds keep the muted clock. The warn flag
// matters for kinds 2 and 3 alone, where it swaps in the triangle and the warning colour.
void kiv_status_icon(kiv_ctx* ctx, int32_t kind, int warn) {
    if (kind == 1) {
        kiv_spinner(ctx, 14.0f, nullptr);
        return;
    }
    const char* glyph = KIV_ICON_CLOCK; // pending
    int32_t slot = KIV_PAL_TEXT_MUTED;
    switch (kind) {
    case 2:
        glyph = warn ? KIV_ICON_TRIANGLE_ALERT : KIV_ICON_CIRCLE_CHECK;
        slot = warn ? KIV_PAL_WARNING : KIV_PAL_SUCCESS;
        break;
    case 3:
        glyph = warn ? KIV_ICON_TRIANGLE_ALERT : KIV_ICON_CIRCLE_X;
        slot = warn ? KIV_PAL_WARNING : KIV_PAL_DANGER;
        break;
    case 4:
        glyph = KIV_ICON_CHEVRONS_RIGHT;
        break;
    case 5:
        glyph = KIV_ICON_CIRCLE_X;
        break;
    default:
        break;
    }
    kiv_kit_text(ctx, glyph,
                 {.font = KIV_FONT_ICON,
                  .size = 14.0f,
                  .color = KIV_COLOR_TOKEN(slot),
                  .line_height = 1.0f,
                  .align_self = KIV_ALIGN_CENTER});
}

void kiv_run_status_icon(kiv_ctx* ctx, int32_t kind, int warn) { kiv_status_icon(ctx, kind, warn); }

void kiv_prop_label_scrub(kiv_ctx* ctx, uint32_t label_id, float* value, float min, float max, float step) {
    kiv_prop_scrub_record* rec = kiv_kit_state_of<kiv_prop_scrub_record>(ctx, label_id ^ kiv_salt_inspector_prop_drag);
    kiv_interaction in;
    kiv_input_interact_nofocus_release(&in, ctx, label_id);
    const float x = kiv_input_pointer(ctx).x;
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        rec->press_x = x;
        rec->start_value = value ? *value : 0.0f;
        rec->moved = 0;
    }
    if (!in.hovered && !in.active) return;
    kiv_kit_cursor(ctx, label_id, false, true, KIV_CURSOR_SIZE_WE);
    if (!in.active || !kiv_input_button_down(ctx, 0) || !value) return;
    const float dx = x - rec->press_x;
    if (fabsf(dx) > kiv_prop_scrub_threshold) rec->moved = 1;
    if (!rec->moved) return;
    // A zero, negative or non-finite step would write NaN or run backwards.
    if (!(step > 0.0f) || !isfinite(step)) return;
    // Shift rescales the whole distance since the press: 20 px at step 1 adds 20, with Shift it
    // adds 2.
    const float s = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? step / 10.0f : step;
    // The sum is snapped, not just the distance, so steps land on multiples of s. Start 1.03, step
    // 0.1, 12 px: 2.23 / 0.1 rounds to 22, giving 2.2.
    const float steps = roundf((dx * s + rec->start_value) / s);
    float v = steps * s;
    if (v > max) v = max;
    // The lower bound is applied last, so it wins if the two cross.
    if (v < min) v = min;
    *value = v;
}

void kiv_prop_label_drag(kiv_ctx* ctx, uint32_t label_id, float* value, float min, float max, float step) {
    kiv_prop_label_scrub(ctx, label_id, value, min, max, step);
}

} // extern "C"
