// The property rows of the inspector: a label cell and an editor cell on one line (the
// label above the editor in a narrow inspector). Every editor is labelled "##v" inside
// the row's own id scope, so rows of different labels never share an editor's state.
// Number rows also change by dragging their label.
#include "internal.h"
#include "widgets/overlays/kiv_overlays.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

namespace {

constexpr float kPropLabelColumn = 120.0f; // px outside an inspector
constexpr float kPropRowHeight = 36.0f;    // px
constexpr float kPropUnbounded = 1e30f;    // the bounds of a number without a range
constexpr float kPropDefaultStep = 0.1f;
// The largest float below 2^31: an integer row's values stay within +- this, so the
// conversion back to a 32-bit integer never overflows.
constexpr float kPropIntLimit = 2147483520.0f;
constexpr float kPropVecPad = 9.0f;        // px either side of a component's field
constexpr int32_t kPropAxisSlots[4] = {KIV_PAL_TONE_RED, KIV_PAL_TONE_GREEN, KIV_PAL_TONE_INFO, KIV_PAL_TONE_VIOLET};
constexpr const char* kPropAxisLabels[4] = {"X##0", "Y##1", "Z##2", "W##3"};

kiv_prop_params prop_params(const kiv_prop_params* params) { return kiv_kit_options(params); }

// Bounds and drag step of a number row.
struct prop_range {
    float lo, hi, step;
    bool ranged;
};

prop_range float_range(const kiv_prop_params* params) {
    if (params && params->max > params->min) {
        const float share = (params->max - params->min) / 100.0f;
        const float step = params->step > 0.0f ? params->step : (share > 0.0f ? share : kPropDefaultStep);
        return {params->min, params->max, step, true};
    }
    const float step = params && params->step > 0.0f ? params->step : kPropDefaultStep;
    return {-kPropUnbounded, kPropUnbounded, step, false};
}

// A whole step of at least 1.
float whole_step(float step) { return fmaxf(roundf(step), 1.0f); }

prop_range int_range(const kiv_prop_params* params) {
    if (params && params->max > params->min) {
        const float share = (params->max - params->min) / 100.0f;
        const float step = params->step > 0.0f ? params->step : share;
        return {kiv_clampf(params->min, -kPropIntLimit, kPropIntLimit), kiv_clampf(params->max, -kPropIntLimit, kPropIntLimit),
                step > 0.0f ? whole_step(step) : 1.0f, true};
    }
    return {-kPropIntLimit, kPropIntLimit, params && params->step > 0.0f ? whole_step(params->step) : 1.0f, false};
}

// The index of the editor a row just made, when it is the editor cell's last child
// under `field_id` (a scrub that is being typed into is a text field under another
// id), else -1.
int32_t editor_item(kiv_ctx* ctx, uint32_t field_id) {
    const kiv_item* cell = kiv_item_at(ctx, kiv_item_parent_top(ctx));
    const kiv_item* it = cell ? kiv_item_at(ctx, cell->last_child) : nullptr;
    return it && (uint32_t)it->id == field_id ? cell->last_child : -1;
}

// The look a row gives its number field: it may shrink to nothing, it dims while
// disabled, and a value without a range shows no range fill (a ringed field keeps its
// callback, which draws the focus ring too).
void shape_number_field(kiv_item* it, bool disabled, bool ranged) {
    it->min_width = 0.0f;
    if (disabled) it->opacity = kiv_disabled_opacity;
    if (!ranged && it->draw == kiv_scrub_draw) {
        it->draw = nullptr;
        it->draw_data = nullptr;
    }
}

// One number field of a row over *value.
bool number_field(kiv_ctx* ctx, const char* label, float* value, const prop_range& r, const char* format,
                  const kiv_prop_params& p, bool disabled) {
    kiv_scrub_options so;
    memset(&so, 0, sizeof so);
    so.step = r.step;
    so.format = format;
    so.suffix = p.suffix;
    so.width = kiv_grow;
    const uint32_t field_id = kiv_id_hash(ctx, label);
    const bool changed = kiv_scrub(ctx, label, value, r.lo, r.hi, &so) != 0;
    if (kiv_item* it = kiv_item_at(ctx, editor_item(ctx, field_id))) shape_number_field(it, disabled, r.ranged);
    return changed;
}

// The float row's steps on any float value (the int row runs them on a float copy).
bool float_row(kiv_ctx* ctx, const char* label, float* value, const prop_range& r, const char* format,
               const kiv_prop_params* params) {
    const kiv_prop_params p = prop_params(params);
    const uint32_t label_id = kiv_prop_row(ctx, label, params, 1);
    const bool disabled = kiv_is_disabled(ctx) != 0;
    const float before = *value;
    if (!disabled) kiv_prop_label_scrub(ctx, label_id, value, r.lo, r.hi, r.step);
    number_field(ctx, kiv_subid_property_row_value, value, r, format, p, disabled);
    kiv_prop_row_end(ctx, params);
    return !(*value == before);
}

// A number row without a value: its label alone; nothing changes.
int label_only_row(kiv_ctx* ctx, const char* label, const kiv_prop_params* params) {
    kiv_prop_row(ctx, label, params, 0);
    kiv_prop_row_end(ctx, params);
    return 0;
}

} // namespace

const char* kiv_prop_format_for_step(float step) {
    if (step >= 0.999f) return "%.0f";
    if (step >= 0.0999f) return "%.1f";
    if (step >= 0.00999f) return "%.2f";
    return "%.3f";
}

extern "C" {

uint32_t kiv_prop_row(kiv_ctx* ctx, const char* label, const kiv_prop_params* params, int draggable) {
    const kiv_prop_params p = prop_params(params);
    const kiv_inspector* in = kiv_kit_scope_top<kiv_inspector>(ctx, kiv_id_current_inspector);
    const float label_width = in ? in->label_width : kPropLabelColumn;
    const bool narrow = in && in->narrow;

    if (narrow)
        kiv_kit_box_open(ctx, 0, {.gap = 6.0f, .pad = {.bottom = 4.0f}, .width = kiv_grow});
    else
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 12.0f, .width = kiv_grow, .min_height = kPropRowHeight});
    kiv_id_push(ctx, label);
    if (p.disabled) kiv_disabled_push(ctx, 1);

    const uint32_t label_id = kiv_id_hash(ctx, kiv_subid_property_row_label);
    uint32_t flags = draggable ? (uint32_t)KIV_ITEM_HIT : 0u;
    if (!narrow) flags |= KIV_ITEM_NO_SHRINK;
    const int32_t cell = kiv_kit_box_open(ctx, label_id,
                                          {.dir = KIV_ROW,
                                           .align = KIV_ALIGN_CENTER,
                                           .width = narrow ? kiv_grow : kiv_fixed(label_width),
                                           .height = narrow ? kiv_size_spec{} : kiv_fixed(kPropRowHeight),
                                           .flags = flags,
                                           .opacity = kiv_is_disabled(ctx) ? kiv_disabled_opacity : 1.0f});
    kiv_kit_text(ctx, label,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.3f},
                 kiv_label_display_len(label));
    kiv_item_parent_pop(ctx);
    (void)cell;

    if (p.tooltip && kiv_state_rect_valid(ctx, label_id)) {
        const kiv_rect r = kiv_state_rect(ctx, label_id);
        const kiv_vec2 m = kiv_input_pointer(ctx);
        if (m.x >= r.x && m.x < r.x + r.w && m.y >= r.y && m.y < r.y + r.h) kiv_tooltip_id(ctx, label_id, p.tooltip);
    }

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f, .width = kiv_grow});
    return label_id;
}

void kiv_prop_row_end(kiv_ctx* ctx, const kiv_prop_params* params) {
    if (kiv_kit_parent_depth(ctx) > 0) kiv_item_parent_pop(ctx); // the editor cell
    if (params && params->disabled) kiv_disabled_pop(ctx);
    kiv_id_pop(ctx);
    if (kiv_kit_parent_depth(ctx) > 0) kiv_item_parent_pop(ctx); // the row
}

int kiv_prop_bool(kiv_ctx* ctx, const char* label, uint8_t* value, const kiv_prop_params* params) {
    const kiv_prop_params p = prop_params(params);
    kiv_prop_row(ctx, label, params, 0);
    const uint32_t salt = p.checkbox ? kiv_salt_toggle_checkbox : kiv_salt_toggle_switch;
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_property_row_value) ^ salt;
    int disabled = 0;
    const kiv_interaction in =
        kiv_toggle_core(ctx, id, p.checkbox ? KIV_TOGGLE_CHECKBOX : KIV_TOGGLE_SWITCH, value && *value, kiv_subid_property_row_value,
                        nullptr, &disabled);
    const bool changed = in.clicked && !disabled && value;
    if (changed) *value = *value ? 0 : 1;
    kiv_prop_row_end(ctx, params);
    return changed;
}

int kiv_prop_float(kiv_ctx* ctx, const char* label, float* value, const kiv_prop_params* params) {
    const prop_range r = float_range(params);
    if (!value) return label_only_row(ctx, label, params);
    const char* format = params && params->format ? params->format : kiv_prop_format_for_step(r.step);
    return float_row(ctx, label, value, r, format, params);
}

int kiv_prop_int(kiv_ctx* ctx, const char* label, int32_t* value, const kiv_prop_params* params) {
    const prop_range r = int_range(params);
    if (!value) return label_only_row(ctx, label, params);
    float shown = (float)*value;
    const char* format = params && params->format ? params->format : "%.0f";
    if (!float_row(ctx, label, &shown, r, format, params) || isnan(shown)) return 0;
    // Halves away from zero, inside the bounds, so the conversion always fits.
    const int32_t stored = (int32_t)roundf(kiv_clampf(shown, r.lo, r.hi));
    const bool changed = stored != *value;
    *value = stored;
    return changed;
}

int kiv_prop_vec(kiv_ctx* ctx, const char* label, float* values, int32_t count, const kiv_prop_params* params) {
    const kiv_prop_params p = prop_params(params);
    const prop_range r = float_range(params);
    const int32_t n = kiv_clampi(count, 1, 4);
    const char* format = p.format ? p.format : kiv_prop_format_for_step(r.step);
    kiv_prop_row(ctx, label, params, 0);
    const bool disabled = kiv_is_disabled(ctx) != 0;
    bool changed = false;
    for (int32_t k = 0; values && k < n; k++) {
        const uint32_t field_id = kiv_id_hash(ctx, kPropAxisLabels[k]);
        changed |= number_field(ctx, kPropAxisLabels[k], &values[k], r, format, p, disabled);
        kiv_item* it = kiv_item_at(ctx, editor_item(ctx, field_id));
        if (!it) continue;
        it->pad_left = it->pad_right = kPropVecPad;
        it->gap = 4.0f;
        // The component letter is the field's first child.
        if (kiv_item* letter = kiv_item_at(ctx, it->first_child))
            letter->text_color = kiv_kit_tone_slot(ctx, kPropAxisSlots[k]);
    }
    kiv_prop_row_end(ctx, params);
    return changed;
}

int kiv_prop_text(kiv_ctx* ctx, const char* label, char* text, int32_t capacity, const kiv_prop_params* params) {
    const kiv_prop_params p = prop_params(params);
    kiv_prop_row(ctx, label, params, 0);
    int32_t result = 0;
    if (text && capacity > 0) {
        kiv_input_options io;
        memset(&io, 0, sizeof io);
        io.placeholder = p.placeholder;
        io.suffix = p.suffix;
        io.width = kiv_grow;
        result = kiv_text_field(ctx, kiv_id_hash(ctx, kiv_subid_property_row_value), text, capacity, &io, 0, 0, nullptr);
    }
    kiv_prop_row_end(ctx, params);
    return (result & KIV_FIELD_CHANGED) != 0;
}

int kiv_prop_enum(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count, int32_t* index,
                  const kiv_prop_params* params) {
    const kiv_prop_params p = prop_params(params);
    kiv_prop_row(ctx, label, params, 0);
    kiv_select_options so;
    memset(&so, 0, sizeof so);
    so.placeholder = p.placeholder;
    so.width = kiv_grow;
    // The select only reads the strings.
    const int result = kiv_select(ctx, kiv_subid_property_row_value, (const char**)items, count, index, &so);
    kiv_prop_row_end(ctx, params);
    return result;
}

int kiv_prop_color(kiv_ctx* ctx, const char* label, kiv_color* color, const kiv_prop_params* params) {
    kiv_prop_row(ctx, label, params, 0);
    const bool disabled = kiv_is_disabled(ctx) != 0;
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_property_row_value);
    const int result = kiv_color_picker(ctx, kiv_subid_property_row_value, color);
    const int32_t swatch = editor_item(ctx, id);
    if (kiv_item* it = kiv_item_at(ctx, swatch)) {
        it->width = kiv_grow;
        if (disabled) it->opacity = kiv_disabled_opacity;
        if (kiv_kit_has_focus(ctx, id) && kiv_kit_focus_ring_shown(ctx)) kiv_kit_focus_ring_over(ctx, swatch, 1.0f);
    }
    kiv_prop_row_end(ctx, params);
    return result;
}

} // extern "C"
