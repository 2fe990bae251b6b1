/* kiv public interface: checkbox, switch, radio, slider and range.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_TOGGLES_H
#define KIV_TOGGLES_H

/* ---- Checkbox, switch and radio ---- */

typedef enum kiv_toggle_kind { KIV_TOGGLE_CHECKBOX = 0, KIV_TOGGLE_SWITCH = 1, KIV_TOGGLE_RADIO = 2 } kiv_toggle_kind;

/* What kiv_toggle_draw reads, filled in the frame arena when the control is built. */
typedef struct kiv_toggle_draw_data {
    float on_position, on_velocity; /* the on spring: 0 off, 1 on, overshooting */
    float hover;                    /* 0..1 */
    float press;                    /* press spring position, 1 while held */
    float focus;                    /* focus-ring amount 0..1 */
    uint8_t indeterminate;
    int32_t kind;                   /* kiv_toggle_kind */
} kiv_toggle_draw_data;

/* Each returns 1 in the frame a click flips *value; 0 (value kept) when disabled. */
KIV_API int kiv_checkbox(kiv_ctx* ctx, const char* label, bool* value, const kiv_toggle_options* options);
KIV_API int kiv_switch(kiv_ctx* ctx, const char* label, bool* value, const kiv_toggle_options* options);
/* 1 when a click made `option` the selection; radios of one label differ by option. */
KIV_API int kiv_radio(kiv_ctx* ctx, const char* label, int32_t* selected, int32_t option,
                      const kiv_toggle_options* options);
/* A column of radios, one per label, whose options are their indices. */
KIV_API int kiv_radio_group(kiv_ctx* ctx, const char* label, const char* const* labels, int32_t count,
                            int32_t* selected);
/* The body of the three: the control and its label, animated toward `on`. Returns the
 * interaction; *disabled (may be null) tells whether the control was inert. */
KIV_API kiv_interaction kiv_toggle_core(kiv_ctx* ctx, uint32_t id, int32_t kind, int on, const char* label,
                                        const kiv_toggle_options* options, int* disabled);
/* Draw callback of the control, data = kiv_toggle_draw_data. */
KIV_API void kiv_toggle_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Slider and range ---- */

/* What kiv_slider_draw reads, filled in the frame arena when the track is built. */
typedef struct kiv_slider_draw_data {
    float value_position; /* 0..1; the high thumb of a range */
    float overshoot;      /* pixels the track stretches past an end (0 for a range) */
    float emphasis;       /* 0..1, hovered or dragged */
    float active;         /* 0..1, dragged (0 for a range) */
    float focus;          /* focus-ring amount 0..1 */
    float low_position;   /* range only */
    uint8_t range;
    uint8_t low_focused;  /* the range's low thumb is the one the keys move */
    uint8_t* right_to_left; /* the widget's state: the callback writes the item's direction here */
} kiv_slider_draw_data;

/* 1 when *value changed (to or from NaN included; a NaN value is taken as min).
 * max <= min makes the range [min, min + 1]. */
KIV_API int kiv_slider(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                       const kiv_slider_options* options);
/* Two thumbs on one track; 1 when either value changed. min >= max spans 1. */
KIV_API int kiv_range(kiv_ctx* ctx, const char* label, float* low, float* high, float min, float max);
/* A normalised value moved by this frame's arrows (swap: Left grows it), Shift for ten
 * steps, Home and End; clamped to 0..1. */
KIV_API float kiv_slider_keys(kiv_ctx* ctx, float value, float step, int swap);
/* The header row of sliders, ranges and meters: the label's visible part on the left,
 * the value text (null: none) on the right. Returns the parent depth after the row. */
KIV_API int32_t kiv_label_value_row(kiv_ctx* ctx, const char* label, const char* value_text);
/* Draw callback of slider and range tracks, data = kiv_slider_draw_data. */
KIV_API void kiv_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#endif
