// The clock-face time picker: two large digit buttons choose whether the round dial
// edits the hour (two rings, 1-12 outside and 13-23 and 00 inside) or the minute; a
// drag on the dial moves a sprung hand to the nearest number.
#include "widgets/kit.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr float kTurn = 2.0f * kiv_pi;
constexpr float kDefaultSize = 248.0f;
constexpr float kOuterGap = 14.0f;     // between the header and the dial
constexpr float kHeaderGap = 4.0f;
constexpr float kDigitSize = 34.0f;    // times the text scale
constexpr float kDigitLineHeight = 1.15f;
constexpr float kButtonPadX = 10.0f, kButtonPadY = 2.0f, kButtonRadius = 10.0f;
constexpr float kInnerRingEdge = 39.0f; // pixels inside the radius where the inner ring's hits start
constexpr float kInnerRing = 56.0f, kOuterRing = 22.0f; // ring radii: R minus these
constexpr float kHandWidth = 2.0f, kCentreDot = 3.5f, kKnob = 17.0f, kMinuteDot = 3.0f;
constexpr float kOuterLabel = 0.13f, kInnerLabel = 0.1f; // label sizes, fractions of R
constexpr float kSpringPeriod = 0.3f, kAngleBounce = 0.12f;

// The block is asked for at a fixed 32 bytes.
static_assert(sizeof(kiv_clock_picker_state) <= 32, "clock picker block outgrew its size");

kiv_color pal(const kiv_ctx* ctx, int32_t slot) { return kiv_palette_get(ctx, slot); }

// The nearest of `steps` marks around the dial to angle a (radians clockwise from 12).
int32_t nearest_mark(float a, int32_t steps) {
    const int32_t k = (int32_t)floorf(a / (kTurn / (float)steps) + 0.5f);
    return ((k % steps) + steps) % steps;
}

// One of the header's digit buttons; a click sets the dial to `mode`.
void header_button(kiv_ctx* ctx, uint32_t scope, int32_t mode, int32_t value, kiv_clock_picker_state* st) {
    const uint32_t id = kiv_id_hash_int(scope, mode);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    if (in.clicked) st->mode = (uint8_t)mode;
    const bool current = st->mode == mode;
    const bool neutral = kiv_theme_accent(ctx) == 0;
    const int32_t index =
        kiv_kit_box(ctx, id, {.pad = kiv_pad_xy(kButtonPadX, kButtonPadY), .radius = kButtonRadius, .flags = KIV_ITEM_HIT});
    kiv_item* it = kiv_item_at(ctx, index);
    kiv_color text;
    if (current) {
        const float amount = kiv_theme_dark(ctx) == 1 ? 0.2f : 0.12f;
        it->bg_color = kiv_color_mix(pal(ctx, KIV_PAL_SURFACE), pal(ctx, neutral ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT),
                                     amount);
        text = pal(ctx, neutral ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT_STRONG);
    } else {
        it->bg_color = in.hovered ? pal(ctx, KIV_PAL_HOVER) : 0;
        text = pal(ctx, KIV_PAL_TEXT_SECONDARY);
    }
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    char digits[16];
    snprintf(digits, sizeof digits, "%02d", (int)value);
    kiv_item_parent_push(ctx, index);
    const int32_t t = kiv_item_text(ctx, digits, KIV_FONT_DISPLAY, kiv_text_scaled(ctx, kDigitSize), text, 0);
    kiv_item_at(ctx, t)->flags |= KIV_ITEM_TABULAR;
    kiv_item_at(ctx, t)->line_height = kDigitLineHeight;
    kiv_item_parent_pop(ctx);
    if (in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
}

// One number of the dial centred on its point on a ring.
void dial_label(kiv_ctx* ctx, int32_t font, float size, float cx, float cy, float radius, int32_t i, const char* text,
                kiv_color color) {
    const float a = (float)i * kiv_pi / 6.0f;
    const float px = cx + sinf(a) * radius, py = cy - cosf(a) * radius;
    const float w = font == KIV_FONT_MEDIUM ? kiv_text_measure_medium(ctx, size, text, -1, 1)
                                            : kiv_text_measure_regular(ctx, size, text, -1, 1);
    const float top = py - kiv_text_block_height(ctx, font, size) / 2.0f;
    kiv_text_draw(ctx, font, size, px - w / 2.0f, top, color, text, (int32_t)strlen(text), 1);
}

} // namespace

extern "C" {

void kiv_clock_face_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_clock_face* f = (const kiv_clock_face*)data;
    if (!f) return;
    const float cx = item->x + item->w / 2.0f, cy = item->y + item->h / 2.0f;
    const float r = fminf(item->w, item->h) / 2.0f;
    if (!(r > 0.0f)) return;
    kiv_draw_circle(ctx, kiv_vec2{cx, cy}, r, f->face);

    const float ri = r - kInnerRing, ro = r - kOuterRing;
    const float length = ri + (ro - ri) * f->length;
    const kiv_vec2 tip = {cx + sinf(f->angle) * length, cy - cosf(f->angle) * length};
    kiv_draw_line(ctx, kiv_vec2{cx, cy}, tip, kHandWidth, f->hand);
    kiv_draw_circle(ctx, kiv_vec2{cx, cy}, kCentreDot, f->hand);
    kiv_draw_circle(ctx, tip, kKnob, f->hand);

    const float outer = kOuterLabel * r, inner = kInnerLabel * r;
    char text[16];
    for (int32_t i = 0; i < 12; i++) {
        if (f->mode == 1) {
            const int32_t minute = i * 5;
            snprintf(text, sizeof text, "%02d", (int)minute);
            dial_label(ctx, KIV_FONT_MEDIUM, outer, cx, cy, ro, i, text,
                       minute == f->minute ? f->hand_text : f->number);
            continue;
        }
        const int32_t outer_hour = i == 0 ? 12 : i;
        snprintf(text, sizeof text, "%d", (int)outer_hour);
        dial_label(ctx, KIV_FONT_MEDIUM, outer, cx, cy, ro, i, text,
                   outer_hour == f->hour ? f->hand_text : f->number);
        const int32_t inner_hour = i == 0 ? 0 : i + 12;
        snprintf(text, sizeof text, "%02d", (int)inner_hour);
        dial_label(ctx, KIV_FONT_REGULAR, inner, cx, cy, ri, i, text,
                   inner_hour == f->hour ? f->hand_text : f->inner_number);
    }
    // A minute between the labels has no number of its own under the knob.
    if (f->mode == 1 && f->minute % 5 != 0) kiv_draw_circle(ctx, tip, kMinuteDot, f->hand_text);
}

int kiv_clock_picker(kiv_ctx* ctx, const char* label, int32_t* hour, int32_t* minute, float size) {
    if (!hour || !minute) return 0;
    if (!(size > 0.0f)) size = kDefaultSize;
    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = (kiv_clock_picker_state*)kiv_state_get(ctx, id, 32);
    const int32_t entry_hour = *hour, entry_minute = *minute;
    *hour = kiv_clampi(*hour, 0, 23);
    *minute = kiv_clampi(*minute, 0, 59);
    kiv_id_push(ctx, label);

    const int32_t outer =
        kiv_kit_box_open(ctx, id, {.align = KIV_ALIGN_CENTER, .align_self = KIV_ALIGN_NATURAL, .gap = kOuterGap});
    kiv_item* o = kiv_item_at(ctx, outer);
    // The dial's numbers sit where a clock has them, whatever the text direction.
    if (o->text_direction == KIV_DIRECTION_INHERIT) o->text_direction = KIV_DIRECTION_LTR;

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kHeaderGap});
    header_button(ctx, id, 0, *hour, st);
    const int32_t colon = kiv_item_text(ctx, ":", KIV_FONT_DISPLAY, kiv_text_scaled(ctx, kDigitSize),
                                        pal(ctx, KIV_PAL_TEXT_MUTED), 0);
    kiv_item_at(ctx, colon)->line_height = kDigitLineHeight;
    header_button(ctx, id, 1, *minute, st);
    kiv_item_parent_pop(ctx);

    const uint32_t dial = id ^ kiv_salt_clock_face_dial;
    kiv_interaction in;
    kiv_input_interact_nofocus_release(&in, ctx, dial);
    // A tap shorter than a frame is pressed and released before the frame sees it
    // held: it still counts as down in the frame of its press.
    const bool down = kiv_input_button_down(ctx, 0) || kiv_input_button_pressed(ctx, 0);
    if (kiv_state_rect_valid(ctx, dial) && in.active && down) {
        const kiv_rect r = kiv_state_rect(ctx, dial);
        if (r.w > 0.0f) {
            const float radius = r.w / 2.0f;
            const kiv_vec2 p = kiv_input_pointer(ctx);
            const float dx = p.x - (r.x + radius), dy = p.y - (r.y + r.h / 2.0f);
            float a = atan2f(dx, -dy);
            if (a < 0.0f) a += kTurn;
            if (st->mode == 1) {
                *minute = nearest_mark(a, 60);
            } else {
                const int32_t k = nearest_mark(a, 12);
                const bool inner = sqrtf(dx * dx + dy * dy) < radius - kInnerRingEdge;
                *hour = inner ? (k == 0 ? 0 : k + 12) : (k == 0 ? 12 : k);
            }
            st->dragging = 1;
        }
    }
    if (st->dragging && !down) {
        st->dragging = 0;
        st->mode = 1;
    }

    float angle_target, length_target;
    if (st->mode == 1) {
        angle_target = (float)*minute * kiv_pi / 30.0f;
        length_target = 1.0f;
    } else {
        angle_target = (float)(*hour % 12) * kiv_pi / 6.0f;
        length_target = *hour >= 1 && *hour <= 12 ? 1.0f : 0.0f;
    }
    if (!st->initialised) {
        st->angle = kiv_spring{angle_target, 0.0f};
        st->length = kiv_spring{length_target, 0.0f};
        st->initialised = 1;
    }
    // Whole turns never show: the hand goes the short way to the new number.
    angle_target += kTurn * roundf((st->angle.position - angle_target) / kTurn);
    kiv_anim_spring(ctx, &st->angle, angle_target, kSpringPeriod, kAngleBounce);
    kiv_anim_spring(ctx, &st->length, length_target, kSpringPeriod, 0.0f);

    const int32_t face =
        kiv_kit_box(ctx, dial, {.width = kiv_fixed(size), .height = kiv_fixed(size), .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, dial, false, in.hovered, KIV_CURSOR_HAND);
    const bool neutral = kiv_theme_accent(ctx) == 0;
    kiv_clock_face* f = kiv_frame_record<kiv_clock_face>(ctx);
    f->mode = st->mode;
    f->hour = *hour;
    f->minute = *minute;
    f->angle = st->angle.position;
    f->length = st->length.position;
    f->face = pal(ctx, KIV_PAL_SURFACE_MUTED);
    f->number = pal(ctx, KIV_PAL_FOREGROUND);
    f->inner_number = pal(ctx, KIV_PAL_TEXT_SECONDARY);
    f->hand = pal(ctx, neutral ? KIV_PAL_PRIMARY : KIV_PAL_ACCENT);
    f->hand_text = pal(ctx, neutral ? KIV_PAL_PRIMARY_FOREGROUND : KIV_PAL_ACCENT_FOREGROUND);
    kiv_item_attach_draw(ctx, face, kiv_clock_face_draw, f, false);

    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, id, outer);
    return *hour != entry_hour || *minute != entry_minute;
}

} // extern "C"
