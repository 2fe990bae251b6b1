// Slider and range: a thumb (or two) on a horizontal track, dragged with the pointer
// or moved with the arrow keys, above a header of label and value. The track stretches
// like a rubber band when the pointer drags past an end; the values belong to the
// caller, the states hold only animation and drag data.
#include "widgets/kit.h"

#include "widgets/values/internal.h"

#include <math.h>

namespace {

struct slider_state {
    kiv_spring position;  // normalised 0..1
    kiv_spring overshoot; // pixels
    float emphasis, focus, active;
    uint8_t dragging, initialised, right_to_left;
};

struct range_state {
    int32_t active_thumb; // 0 low, 1 high
    kiv_spring low, high; // normalised
    float emphasis, focus;
    uint8_t initialised, right_to_left;
};

constexpr float kSliderInset = 9.0f;        // pixels from a track end to the centre of a thumb at that end
constexpr float kThumb = 18.0f;       // thumb diameter at rest
constexpr float kTrackHeight = 22.0f; // the track element's height
constexpr float kStretch = 22.0f;     // pixels the track reaches past an end at most
constexpr float kStretchScale = 70.0f; // pixels of pointer travel past the end per e-fold
constexpr float kJump = 0.02f;        // a press farther than this from the thumb springs there
constexpr float kKeyStep = 0.01f;     // arrow step without a slider step, of the span
constexpr float kRangePeriod = 0.22f;
constexpr const char* kDefaultFormat = "%.0f";


kiv_color black(uint32_t alpha) { return alpha << 24; }


// The block of a slider or range: kept while it is touched.
template <typename T>
T* state_of(kiv_ctx* ctx, uint32_t id, const kiv_interaction& in) {
    return (T*)kiv_kit_state(ctx, id, sizeof(T), in.hovered || in.held || in.focused, nullptr);
}

// Where the pointer lies along the track's usable span, 0..1 inside it; *beyond is the
// distance past the nearer end (negative on the left), 0 inside. False without a
// last-frame rectangle to map against.
bool pointer_on_track(kiv_ctx* ctx, uint32_t track, bool right_to_left, float* u, float* beyond) {
    if (!kiv_state_rect_valid(ctx, track)) return false;
    const kiv_rect r = kiv_state_rect(ctx, track);
    if (!(r.w > 0.0f)) return false;
    const float x0 = r.x + kSliderInset, x1 = r.x + r.w - kSliderInset;
    float px = kiv_input_pointer(ctx).x;
    if (right_to_left) px = x0 + x1 - px;
    const float span = x1 - x0;
    *u = span > 0.0f ? (px - x0) / span : 0.5f;
    *beyond = px < x0 ? px - x0 : (px > x1 ? px - x1 : 0.0f);
    return true;
}

bool dragging_now(kiv_ctx* ctx, const kiv_interaction& in) {
    return in.active && kiv_input_button_down(ctx, 0);
}

// The track element: fills the column's width, 22 px high, hit-tested and drawn by
// kiv_slider_draw.
void push_track(kiv_ctx* ctx, uint32_t track, kiv_slider_draw_data* d) {
    const int32_t index = kiv_kit_box(ctx, track,
                                      {.align_self = KIV_ALIGN_STRETCH,
                                       .width = kiv_grow,
                                       .height = kiv_fixed(kTrackHeight),
                                       .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item_attach_draw(ctx, index, kiv_slider_draw, d, false);
    kiv_kit_set_last(ctx, track, index);
}

int32_t push_column(kiv_ctx* ctx, uint32_t id, kiv_size_spec width, bool disabled) {
    return kiv_kit_box_open(ctx, id,
                            {.gap = 6.0f,
                             .width = width.mode == KIV_SIZE_FIT ? kiv_grow : width,
                             .opacity = disabled ? kiv_disabled_opacity : 1.0f});
}

void draw_thumb(kiv_ctx* ctx, float cx, float cy, float diameter, bool dark) {
    const float radius = diameter * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    const kiv_rect r{cx - radius, cy - radius, diameter, diameter};
    kiv_draw_shadow(ctx, r, radii, 2.0f, 0.0f, 0.0f, 1.0f, black(dark ? 0x5a : 0x26));
    kiv_draw_shadow(ctx, r, radii, 6.0f, 0.0f, 0.0f, 2.0f, black(dark ? 0x32 : 0x10));
    kiv_draw_rect_border(ctx, r, radii, kiv_palette_get(ctx, KIV_PAL_THUMB), black(0x16), 0.5f);
}

// The badge that shows which of two coinciding thumbs the keys move: a chevron
// pointing the way that thumb goes when its value grows.
void draw_chevron_badge(kiv_ctx* ctx, float cx, float cy, float s, float focus) {
    const float radii[4] = {5.5f, 5.5f, 5.5f, 5.5f};
    const float k = kiv_clamp01(focus);
    kiv_draw_rect(ctx, kiv_rect{cx - 5.5f, cy - 5.5f, 11.0f, 11.0f}, radii,
                  kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), k));
    const kiv_vec2 points[3] = {{cx - s, cy - 3.0f}, {cx + 2.0f * s, cy}, {cx - s, cy + 3.0f}};
    kiv_draw_polyline(ctx, points, 3, 1.5f, kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), k), 0);
}

} // namespace

bool kiv_range_header_hidden_take(kiv_ctx* ctx) {
    auto* flag = kiv_kit_state_find<uint8_t>(ctx, kiv_id_range_header_once);
    if (!flag || !*flag) return false;
    *flag = 0;
    return true;
}

void kiv_range_header_hide_next(kiv_ctx* ctx) {
    *kiv_kit_state_of<uint8_t>(ctx, kiv_id_range_header_once) = 1;
}

extern "C" {

float kiv_slider_keys(kiv_ctx* ctx, float value, float step, int swap) {
    if (kiv_input_mods(ctx) & KIV_MOD_SHIFT) step *= 10.0f;
    const int32_t less = swap ? KIV_KEY_RIGHT : KIV_KEY_LEFT;
    const int32_t more = swap ? KIV_KEY_LEFT : KIV_KEY_RIGHT;
    if (kiv_input_key_pressed(ctx, less) || kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) value -= step;
    if (kiv_input_key_pressed(ctx, more) || kiv_input_key_pressed(ctx, KIV_KEY_UP)) value += step;
    if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) value = 0.0f;
    if (kiv_input_key_pressed(ctx, KIV_KEY_END)) value = 1.0f;
    return kiv_clamp01(value);
}

int32_t kiv_label_value_row(kiv_ctx* ctx, const char* label, const char* value_text) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float size = kiv_text_scaled(ctx, m.text_body);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align_self = KIV_ALIGN_STRETCH});
    const int32_t shown = kiv_label_display_len(label);
    if (shown > 0)
        kiv_item_at(ctx, kiv_item_text_font(ctx, label, shown, KIV_FONT_REGULAR, size,
                                            kiv_palette_get(ctx, KIV_PAL_FOREGROUND)))
            ->line_height = 1.3f;
    kiv_item_spacer_flex(ctx);
    if (value_text) {
        kiv_item* value = kiv_item_at(ctx, kiv_item_text_font(ctx, value_text, -1, KIV_FONT_REGULAR, size,
                                                               kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)));
        value->flags |= KIV_ITEM_TABULAR;
        value->line_height = 1.3f;
    }
    kiv_item_parent_pop(ctx);
    return kiv_kit_parent_depth(ctx);
}

int kiv_slider(kiv_ctx* ctx, const char* label, float* value, float min, float max,
               const kiv_slider_options* options) {
    kiv_slider_options o = kiv_kit_options(options);
    if (!(max > min)) max = min + 1.0f;
    const float span = max - min;

    const uint32_t id = kiv_id_hash(ctx, label ? label : "slider");
    const uint32_t track = id ^ kiv_salt_slider_track;
    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, track, o.disabled != 0,
                                           KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    slider_state* st = state_of<slider_state>(ctx, id, in);

    const float old = value ? *value : min;
    float m = kiv_clamp01((old - min) / span); // a NaN value is taken as min
    if (!st->initialised) {
        st->position = kiv_spring{m, 0.0f};
        st->initialised = 1;
    }

    const float m_before = m;
    bool jumped = false;
    float u, beyond;
    const bool drag = dragging_now(ctx, in) && pointer_on_track(ctx, track, st->right_to_left, &u, &beyond);
    if (drag) {
        if (!st->dragging) {
            st->dragging = 1;
            jumped = fabsf(u - m) > kJump;
        }
        const float pull = (1.0f - expf(-fabsf(beyond) / kStretchScale)) * kStretch;
        st->overshoot = kiv_spring{beyond < 0.0f ? -pull : pull, 0.0f};
        m = kiv_clamp01(u);
    } else {
        st->dragging = 0;
    }
    if (in.focused) m = kiv_slider_keys(ctx, m, o.step > 0.0f ? o.step / span : kKeyStep, st->right_to_left);

    // A value that neither the pointer nor a key moved is kept as it is (only clamped
    // and stepped): going through the normalised position would round it a little,
    // and report a change the user never made.
    float v = drag || m != m_before ? m * span + min : (old == old ? old : min);
    if (o.step > 0.0f) v = roundf((v - min) / o.step) * o.step + min;
    v = fmaxf(min, fminf(v, max));
    if (value) *value = v;
    const float p = (v - min) / span;

    if (!drag) {
        kiv_anim_spring(ctx, &st->overshoot, 0.0f, 0.5f, 0.35f);
        kiv_anim_spring(ctx, &st->position, p, 0.3f, 0.0f);
    } else if (jumped) {
        kiv_anim_spring(ctx, &st->position, p, 0.3f, 0.0f);
    } else {
        st->position = kiv_spring{p, 0.0f};
    }
    const bool engaged = in.hovered || in.active;
    kiv_anim_smooth(ctx, &st->emphasis, engaged ? 1.0f : 0.0f, kiv_smooth_hover);
    kiv_anim_smooth(ctx, &st->active, in.active ? 1.0f : 0.0f, kiv_smooth_select);
    kiv_kit_fade(ctx, &st->focus, in.focus_visible);
    kiv_kit_cursor(ctx, track, disabled, engaged, KIV_CURSOR_HAND);

    push_column(ctx, id, o.width, disabled);
    if (kiv_label_display_len(label) > 0 || o.show_value) {
        const char* text = nullptr;
        if (o.show_value) {
            // A format that would not show the value (refused, or without a floating
            // conversion) gives way to the default.
            const bool shows = kiv_kit_format_shows_number(o.format);
            text = kiv_kit_format_number(ctx, shows ? o.format : kDefaultFormat, v);
        }
        kiv_label_value_row(ctx, label, text);
    }
    kiv_slider_draw_data* d = kiv_frame_record<kiv_slider_draw_data>(ctx);
    *d = kiv_slider_draw_data{st->position.position, st->overshoot.position, st->emphasis, st->active, st->focus,
                              0.0f, 0, 0, &st->right_to_left};
    push_track(ctx, track, d);
    kiv_item_parent_pop(ctx);
    return !(v == old);
}

int kiv_range(kiv_ctx* ctx, const char* label, float* low, float* high, float min, float max) {
    float span = max - min;
    if (!(span > 0.0f)) span = 1.0f;

    const uint32_t id = kiv_id_hash(ctx, label ? label : "range");
    const uint32_t track = id ^ kiv_salt_slider_range_track;
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, track, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    const bool disabled = kiv_is_disabled(ctx) != 0;
    range_state* st = state_of<range_state>(ctx, id, in);

    const float old_low = low ? *low : min, old_high = high ? *high : min;
    float h = kiv_clamp01((old_low - min) / span);
    float m = kiv_clamp01((old_high - min) / span);
    if (!st->initialised) {
        st->low = kiv_spring{h, 0.0f};
        st->high = kiv_spring{m, 0.0f};
        st->initialised = 1;
    }

    const float h_before = h, m_before = m;
    bool emphasised = in.hovered || in.active;
    float c, beyond;
    if (dragging_now(ctx, in) && pointer_on_track(ctx, track, st->right_to_left, &c, &beyond)) {
        c = kiv_clamp01(c);
        if (kiv_input_button_pressed(ctx, 0)) st->active_thumb = fabsf(c - m) <= fabsf(c - h) ? 1 : 0;
        if (st->active_thumb == 1)
            m = fmaxf(c, h);
        else
            h = fminf(c, m);
        emphasised = true;
    } else if (in.focus_on_top) {
        if (kiv_input_key_pressed(ctx, KIV_KEY_SPACE)) st->active_thumb = 1 - st->active_thumb;
        if (st->active_thumb == 1)
            m = fmaxf(kiv_slider_keys(ctx, m, kKeyStep, st->right_to_left), h);
        else
            h = fminf(kiv_slider_keys(ctx, h, kKeyStep, st->right_to_left), m);
    }
    // Only a thumb that moved writes its value: a round trip through the normalised
    // position would nudge the other one.
    int changed = 0;
    if (h != h_before) {
        if (low) *low = h * span + min;
        changed = 1;
    }
    if (m != m_before) {
        if (high) *high = m * span + min;
        changed = 1;
    }
    kiv_anim_spring(ctx, &st->low, h, kRangePeriod, 0.0f);
    kiv_anim_spring(ctx, &st->high, m, kRangePeriod, 0.0f);
    kiv_anim_smooth(ctx, &st->emphasis, emphasised ? 1.0f : 0.0f, kiv_smooth_hover);
    kiv_kit_fade(ctx, &st->focus, in.focus_visible);
    kiv_kit_cursor(ctx, track, disabled, in.hovered || in.active, KIV_CURSOR_HAND);

    push_column(ctx, id, kiv_grow, false);
    if (!kiv_range_header_hidden_take(ctx)) {
        const char* from = kiv_kit_format_number(ctx, kDefaultFormat, h * span + min);
        const char* to = kiv_kit_format_number(ctx, kDefaultFormat, m * span + min);
        kiv_label_value_row(ctx, label, kiv_arena_printf(ctx, "%s \xE2\x80\x93 %s", from, to));
    }
    kiv_slider_draw_data* d = kiv_frame_record<kiv_slider_draw_data>(ctx);
    *d = kiv_slider_draw_data{st->high.position, 0.0f, st->emphasis, 0.0f, st->focus, st->low.position, 1,
                              (uint8_t)(st->active_thumb == 0), &st->right_to_left};
    push_track(ctx, track, d);
    kiv_item_parent_pop(ctx);
    return changed;
}

void kiv_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_slider_draw_data& d = *(const kiv_slider_draw_data*)data;
    // The next frame maps the pointer and the arrows by the direction the layout chose.
    if (d.right_to_left) *d.right_to_left = item->right_to_left;
    const bool rtl = item->right_to_left != 0;
    const float x = item->x, w = item->w, cy = item->y + item->h * 0.5f;
    auto mirror = [&](float px) { return rtl ? 2.0f * x + w - px : px; };
    const float e = d.overshoot;

    // The track thins while it is stretched.
    const float t = 4.0f - fminf(1.2f, 0.05f * fabsf(e));
    const float radius = t * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    const float left = x + fminf(e, 0.0f), right = x + w + fmaxf(e, 0.0f);
    auto bar = [&](float a, float b, kiv_color color) {
        const float l = fminf(mirror(a), mirror(b)), r = fmaxf(mirror(a), mirror(b));
        kiv_draw_rect(ctx, kiv_rect{l, cy - radius, r - l, t}, radii, color);
    };
    bar(left, right,
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TRACK), kiv_palette_get(ctx, KIV_PAL_TRACK_HOVER), d.emphasis));

    auto centre_of = [&](float position) {
        const float pos = kiv_clamp01(position);
        float cx = pos * (w - 2.0f * kSliderInset) + x + kSliderInset;
        if ((e > 0.0f && pos >= 1.0f) || (e < 0.0f && pos <= 0.0f)) cx += e;
        return cx;
    };
    const float value_x = centre_of(d.value_position);
    const float low_x = d.range ? centre_of(d.low_position) : left;
    bar(low_x, value_x, kiv_palette_get(ctx, KIV_PAL_PRIMARY));

    const bool dark = kiv_theme_dark(ctx) == 1;
    const float diameter = kThumb * (1.0f + 0.08f * d.emphasis - 0.06f * d.active);
    draw_thumb(ctx, mirror(value_x), cy, diameter, dark);
    if (d.range) draw_thumb(ctx, mirror(low_x), cy, diameter, dark);

    const float focused_x = mirror(d.range && d.low_focused ? low_x : value_x);
    const float ring = diameter * 0.5f;
    const float ring_radii[4] = {ring, ring, ring, ring};
    kiv_draw_focus_ring(ctx, kiv_rect{focused_x - ring, cy - ring, diameter, diameter}, ring_radii, d.focus);

    if (d.range && fabsf(value_x - low_x) < 0.5f && d.focus > 0.01f) {
        const bool grows_right = d.low_focused ? rtl : !rtl;
        draw_chevron_badge(ctx, focused_x, cy, grows_right ? 1.0f : -1.0f, d.focus);
    }
}

} // extern "C"
