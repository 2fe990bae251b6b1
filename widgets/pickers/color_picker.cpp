// The colour picker: a swatch and hex code that open a popup with a saturation/value
// square, a hue strip and eight presets. Editing happens in HSV kept per picker, so a
// colour dragged to black or grey keeps its hue; every edit writes opaque RGB back with
// the caller's alpha byte untouched.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <stdio.h>

namespace {

// Runs a colour field as one call per frame, working on the caller's colour and a block of HSV
// state found by the label's id. kiv_color_picker first reconciles the two, then pushes the
// trigger, and while the popup is open lets drags and preset clicks change both. The square and
// strip are painted by draw callbacks from values copied into frame records, so the drag has to be
// handled before those records are filled. The state also remembers the colour at the end of the
// call, which is how a change made by the caller is told from the picker's own.
constexpr float kColorTriggerHeight = 36.0f;
constexpr float kColorTriggerPadLeft = 6.0f, kColorTriggerPadRight = 12.0f, kColorTriggerGap = 8.0f;
// Half the trigger's height of 36, so the largest radius gives fully round ends.
constexpr float kColorTriggerMaxRadius = 18.0f;
constexpr float kColorSwatchSize = 24.0f;
constexpr float kColorHexLineHeight = 1.3f;
constexpr kiv_color kColorHairline = 0x1E000000u; // black at alpha 30

constexpr float kColorPopupWidth = 240.0f, kColorPopupPad = 12.0f, kColorPopupGap = 12.0f;
constexpr float kColorSquareHeight = 150.0f, kColorSquareRadius = 10.0f;
constexpr float kColorStripHeight = 14.0f;
constexpr float kColorStripHueEnd = 0.9999f; // of the strip's width: the hue stays below 360
constexpr float kColorPresetSize = 22.0f;
constexpr float kColorPresetRingWidth = 2.0f;

// Eight colours, 0xRRGGBB.
constexpr uint32_t kiv_color_picker_presets[8] = {0x111111, 0x7747FF, 0x0562EF, 0x00864B,
                                                  0xF3AD20, 0xC25300, 0xD1403A, 0xD23286};

// Red, green and blue fill the low 24 bits, with red lowest; the complement of the mask selects
// the alpha byte.
constexpr kiv_color kColorRgbMask = 0x00FFFFFFu;

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. A unit of 1.0 reaches 255.5, which the
// upper clamp holds at 255.
uint8_t picker_channel(float unit) {
    return (uint8_t)truncf(fminf(fmaxf(unit * 255.0f + 0.5f, 0.0f), 255.0f));
}

// Overwrites all three HSV parts, so any hue kept for a grey is replaced by whatever the
// conversion yields. Call it when the bytes come from outside the square and strip, not after a
// drag.
void picker_take_hsv(kiv_color_picker_state* st, kiv_color c) {
    kiv_color_rgb_to_hsv(kiv_color_r(c), kiv_color_g(c), kiv_color_b(c), &st->hue, &st->saturation, &st->value);
    st->initialised = 1;
}

// The state's HSV as the colour, with the alpha byte of `keep`.
kiv_color picker_rebuild(const kiv_color_picker_state* st, kiv_color keep) {
    return (kiv_color_hsv_to_rgb(st->hue, st->saturation, st->value) & kColorRgbMask) | (keep & ~kColorRgbMask);
}

// The square and the strip follow the pointer while they hold the press.
void picker_drag(kiv_ctx* ctx, kiv_color_picker_state* st, kiv_color* color, uint32_t square_id, uint32_t strip_id) {
    // Both parts are asked for their interaction before the button test, so the release frame
    // reaches them too.
    kiv_interaction square, strip;
    kiv_input_interact_nofocus_release(&square, ctx, square_id);
    kiv_input_interact_nofocus_release(&strip, ctx, strip_id);
    if (!kiv_input_button_down(ctx, 0)) return;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (square.active) {
        // The boxes are pushed after the drag is handled, so this rectangle comes from an earlier
        // frame. With no width yet there is nothing to divide by, and the colour stays as it was.
        const kiv_rect r = kiv_state_rect(ctx, square_id);
        if (r.w <= 0.0f) return;
        st->saturation = kiv_clamp01((p.x - r.x) / r.w);
        // The top edge is full value: 30 pixels down a square 150 high gives 1 - 0.2 = 0.8.
        // Outside the square the result holds at 0 or 1.
        st->value = 1.0f - kiv_clamp01((p.y - r.y) / r.h);
        *color = picker_rebuild(st, *color);
    } else if (strip.active) {
        const kiv_rect r = kiv_state_rect(ctx, strip_id);
        if (r.w <= 0.0f) return;
        // At or past the right end the hue is 0.9999 * 360 = 359.964. At full saturation and value
        // that rounds to the same red as hue 0, so only the kept hue holds the handle at the right
        // end.
        st->hue = fminf(fmaxf((p.x - r.x) / r.w, 0.0f), kColorStripHueEnd) * 360.0f;
        *color = picker_rebuild(st, *color);
    }
}

void picker_push_presets(kiv_ctx* ctx, uint32_t popup_id, kiv_color_picker_state* st, kiv_color* color) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .justify = KIV_JUSTIFY_BETWEEN, .width = kiv_grow});
    const kiv_color ring = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    for (int32_t i = 0; i < 8; i++) {
        const uint32_t id = kiv_id_hash_int(popup_id, i);
        kiv_interaction in;
        kiv_input_interact_nofocus(&in, ctx, id);
        const kiv_color preset = kiv_rgb_hex(kiv_color_picker_presets[i]);
        // Alpha is left out of the match, so a translucent colour can still mark its preset. The
        // test precedes the click below, so a newly clicked preset gets its ring on the next
        // build.
        const bool current = (preset & kColorRgbMask) == (*color & kColorRgbMask);
        const int32_t index = kiv_kit_box(ctx, id,
                                          {.width = kiv_fixed(kColorPresetSize),
                                           .height = kiv_fixed(kColorPresetSize),
                                           .fill = preset,
                                           .border = current ? kColorPresetRingWidth : 0.0f,
                                           .border_color = current ? ring : 0,
                                           .radius = kColorPresetSize * 0.5f,
                                           .flags = KIV_ITEM_HIT});
        if (current) kiv_item_at(ctx, index)->elevation = KIV_ELEVATION_RESTING;
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
        if (in.clicked) {
            *color = (preset & kColorRgbMask) | (*color & ~kColorRgbMask);
            // The caller's resync will not notice this edit, because last_color is stored after
            // the popup is built. Without this line the square and strip would keep the old HSV
            // and the next drag would start from it.
            picker_take_hsv(st, *color);
        }
    }
    kiv_item_parent_pop(ctx);
}

void picker_push_popup(kiv_ctx* ctx, uint32_t popup_id, kiv_color_picker_state* st, kiv_color* color) {
    const uint32_t square_id = kiv_id_hash(ctx, kiv_subid_color_picker_square);
    const uint32_t strip_id = kiv_id_hash(ctx, kiv_subid_color_picker_hue);
    // Must precede the two records below, so that the handles are drawn at this frame's pointer
    // position.
    picker_drag(ctx, st, color, square_id, strip_id);

    const int32_t square = kiv_kit_box(
        ctx, square_id,
        {.width = kiv_grow, .height = kiv_fixed(kColorSquareHeight), .radius = kColorSquareRadius, .flags = KIV_ITEM_HIT});
    kiv_color_sv_data* sv = kiv_frame_record<kiv_color_sv_data>(ctx);
    *sv = {st->hue, st->saturation, st->value};
    kiv_item_attach_draw(ctx, square, kiv_color_sv_draw, sv, false);

    const int32_t strip =
        kiv_kit_box(ctx, strip_id, {.width = kiv_grow, .height = kiv_fixed(kColorStripHeight), .flags = KIV_ITEM_HIT});
    float* hue = kiv_frame_record<float>(ctx);
    *hue = st->hue;
    kiv_item_attach_draw(ctx, strip, kiv_color_hue_draw, hue, false);

    picker_push_presets(ctx, popup_id, st, color);
}

// The trigger: a round swatch of the colour (alpha included) and its hex code.
int32_t picker_push_trigger(kiv_ctx* ctx, uint32_t id, kiv_color color, float hover) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    // At full hover the border is mixed halfway towards the muted text colour.
    const kiv_color border = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
                                           kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kiv_clamp01(hover) * 0.5f);
    const int32_t trigger = kiv_kit_box_open(ctx, id,
                                             {.dir = KIV_ROW,
                                              .align = KIV_ALIGN_CENTER,
                                              .align_self = KIV_ALIGN_NATURAL,
                                              .gap = kColorTriggerGap,
                                              .pad = {.right = kColorTriggerPadRight, .left = kColorTriggerPadLeft},
                                              .height = kiv_fixed(kColorTriggerHeight),
                                              .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                              .border = 1.0f,
                                              .border_color = border,
                                              .radius = fminf(m.radius_control, kColorTriggerMaxRadius),
                                              .flags = KIV_ITEM_HIT});
    // A colour that reads as a palette token is still the caller's bytes, not a slot.
    kiv_kit_box(ctx, 0,
                {.width = kiv_fixed(kColorSwatchSize),
                 .height = kiv_fixed(kColorSwatchSize),
                 .fill = kiv_color_is_token(color) ? 0 : color,
                 .border = 1.0f,
                 .border_color = kColorHairline,
                 .radius = kColorSwatchSize * 0.5f});
    // Exactly '#', six digits and the terminating zero; the alpha byte is not shown.
    char hex[8];
    snprintf(hex, sizeof hex, "#%02X%02X%02X", kiv_color_r(color), kiv_color_g(color), kiv_color_b(color));
    kiv_kit_text(ctx, hex,
                 {.font = KIV_FONT_MONO,
                  .size = kiv_text_scaled(ctx, m.text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = kColorHexLineHeight});
    kiv_item_parent_pop(ctx);
    return trigger;
}

} // namespace

extern "C" {

// Any hue is wrapped into 0 to 360, so -30 acts as 330, and the other two are clamped to 0..1. For
// hue 210, saturation 0.5 and value 0.8: c = 0.4, x = 0.2 and m = 0.4, the fourth sector gives 0,
// 0.2, 0.4, and adding m yields the bytes 102, 153, 204.
kiv_color kiv_color_hsv_to_rgb(float hue, float saturation, float value) {
    float h = fmodf(hue, 360.0f);
    if (!(h >= 0.0f)) h = h < 0.0f ? h + 360.0f : 0.0f; // negative, or not a number
    if (h >= 360.0f) h = 0.0f;                             // a tiny negative rounds up to 360
    const float s = kiv_clamp01(saturation), v = kiv_clamp01(value);
    const float c = v * s;
    // The middle channel: it climbs from 0 to c across one 60 degree sector and falls back across
    // the next.
    const float x = c * (1.0f - fabsf(fmodf(h / 60.0f, 2.0f) - 1.0f));
    const float m = v - c;
    float r, g, b;
    if (h < 60.0f) {
        r = c, g = x, b = 0.0f;
    } else if (h < 120.0f) {
        r = x, g = c, b = 0.0f;
    } else if (h < 180.0f) {
        r = 0.0f, g = c, b = x;
    } else if (h < 240.0f) {
        r = 0.0f, g = x, b = c;
    } else if (h < 300.0f) {
        r = x, g = 0.0f, b = c;
    } else {
        r = c, g = 0.0f, b = x;
    }
    return (kiv_color)picker_channel(r + m) | (kiv_color)picker_channel(g + m) << 8 |
           (kiv_color)picker_channel(b + m) << 16 | 0xFF000000u;
}

int kiv_color_picker(kiv_ctx* ctx, const char* label, kiv_color* color) {
    // Stands in for a null colour pointer: the widget still works on something, but edits land in
    // this local and the call returns 0.
    kiv_color own = 0xFF000000u;
    kiv_color* c = color ? color : &own;
    const kiv_color before = *c;
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t popup_id = id ^ kiv_salt_color_picker_popup;
    kiv_color_picker_state* st = kiv_kit_state_of<kiv_color_picker_state>(ctx, id);
    // Compares RGB only: a caller who changes just the alpha does not disturb the kept hue.
    if (!st->initialised || ((*c ^ st->last_color) & kColorRgbMask) != 0) picker_take_hsv(st, *c);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    if (in.clicked) {
        const kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
        // A popup that has no entry yet counts as closed, so the first click opens it.
        kiv_popup_set_open(ctx, popup_id, !(p && p->open));
        if (kiv_popup* opened = kiv_popup_lookup(ctx, popup_id, 0)) opened->at_point = 0;
        picker_take_hsv(st, *c);
    }
    float* hover = kiv_kit_state_of<float>(ctx, id ^ kiv_salt_color_picker_hover);
    kiv_kit_fade(ctx, hover, in.hovered != 0);

    // Pushed before the popup's edits, so the swatch and hex code show the colour as it entered
    // this call.
    const int32_t trigger = picker_push_trigger(ctx, id, *c, *hover);
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, trigger, 1.0f);
    kiv_kit_set_last(ctx, id, trigger);

    if (kiv_popup_lookup(ctx, popup_id, 0) &&
        kiv_popup_begin(ctx, popup_id, id, KIV_PLACE_BOTTOM_START, kColorPopupWidth, kColorPopupPad, kColorPopupGap, 0)) {
        picker_push_popup(ctx, popup_id, st, c);
        kiv_popup_end(ctx);
    }
    // Has to follow the popup: stored earlier, the picker's own edit would look like the caller's
    // on the next call, and the HSV would be rebuilt from rounded bytes, losing the hue of a black
    // or grey.
    st->last_color = *c;
    // Reports changed bytes, not movement: dragging the hue of a pure grey moves the handle but
    // returns 0.
    return color && *c != before;
}

// Takes the id that kiv_color_picker hashes from its label, and opens that picker's popup. The
// caller's own variable is not written: unless the next kiv_color_picker call passes the same RGB,
// the HSV set here is replaced.
void kiv_color_picker_set(kiv_ctx* ctx, int32_t id, kiv_color color) {
    kiv_color_picker_state* st = kiv_kit_state_of<kiv_color_picker_state>(ctx, (uint32_t)id);
    picker_take_hsv(st, color);
    st->last_color = color;
    const uint32_t popup_id = (uint32_t)id ^ kiv_salt_color_picker_popup;
    kiv_popup_set_open(ctx, popup_id, 1);
    if (kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0)) p->at_point = 0;
}

void kiv_color_sv_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_color_sv_data* d = (const kiv_color_sv_data*)data;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    constexpr int32_t quad[6] = {0, 1, 2, 0, 2, 3}; // corners top-left, top-right, bottom-right, bottom-left
    const kiv_color pure = kiv_color_hsv_to_rgb(d->hue, 1.0f, 1.0f);
    // Two layers make the square: white to the pure hue from left to right, then clear to opaque
    // black downwards. At hue 0 and the middle of both axes that is (1, 0.5, 0.5) halved to (0.5,
    // 0.25, 0.25), as the HSV conversion gives. The shade must be drawn second.
    const kiv_mesh_vertex tint[4] = {{x, y, 0xFFFFFFFFu}, {x + w, y, pure}, {x + w, y + h, pure}, {x, y + h, 0xFFFFFFFFu}};
    kiv_draw_mesh_quad(ctx, tint, quad);
    const kiv_mesh_vertex shade[4] = {
        {x, y, 0x00000000u}, {x + w, y, 0x00000000u}, {x + w, y + h, 0xFF000000u}, {x, y + h, 0xFF000000u}};
    kiv_draw_mesh_quad(ctx, shade, quad);
    kiv_draw_rect_stroke(ctx, kiv_rect{x, y, w, h}, nullptr, 0, kColorHairline, 1.0f);
    const kiv_vec2 handle = {x + d->saturation * w, y + (1.0f - d->value) * h};
    kiv_draw_circle(ctx, handle, 7.0f, 0xFFFFFFFFu);
    kiv_draw_circle(ctx, handle, 5.0f, kiv_color_hsv_to_rgb(d->hue, d->saturation, d->value));
}

void kiv_color_hue_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const float hue = *(const float*)data;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    kiv_draw_push_clip(ctx, kiv_rect{x, y, w, h});
    // Seven colour stops with a top and a bottom vertex make 14; the six quads between them take 6
    // indices each, 36 in all. The draw call gets no counts, so these sizes must stay in step with
    // it.
    kiv_mesh_vertex stops[14];
    int32_t indices[36];
    for (int32_t i = 0; i <= 6; i++) {
        const float sx = x + (float)i * w / 6.0f;
        // The last stop would be 360; the modulo turns it into about 0.1, which still rounds to
        // pure red, and leaves the other stops unchanged.
        const kiv_color c = kiv_color_hsv_to_rgb(fmodf(60.0f * (float)i, 359.9f), 1.0f, 1.0f);
        stops[2 * i] = {sx, y + 2.0f, c};
        stops[2 * i + 1] = {sx, y + h - 2.0f, c};
    }
    for (int32_t i = 0; i < 6; i++) {
        const int32_t t = 2 * i;
        // Even vertices lie on the top edge and odd ones on the bottom, so the first quad is the
        // triangles 0, 2, 3 and 0, 3, 1.
        const int32_t quad[6] = {t, t + 2, t + 3, t, t + 3, t + 1};
        memcpy(indices + 6 * i, quad, sizeof quad);
    }
    kiv_draw_mesh_strip(ctx, stops, indices);
    // The clip ends before the handle is drawn, because at hue 0 the handle reaches 4 pixels left
    // of the strip.
    kiv_draw_pop_clip(ctx);
    constexpr float radii[4] = {4.0f, 4.0f, 4.0f, 4.0f};
    const float cx = x + w * hue / 360.0f;
    kiv_draw_rect_border(ctx, kiv_rect{cx - 4.0f, y, 8.0f, h}, radii, kiv_color_hsv_to_rgb(hue, 1.0f, 1.0f),
                         0xFFFFFFFFu, 2.0f);
}

} // extern "C"
