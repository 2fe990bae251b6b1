// The carousel: a clipping track that shows one slide of a row at a time. The slides
// lie on a strip moved by an animated position, so every change of the host's index
// slides smoothly: a drag (with a flick), the horizontal wheel, Left and Right, the
// "Previous" and "Next" arrows, the page dots and an optional timed step.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kCarouselUnknownWidth = 600.0f; // px of a slide before the track was laid out
constexpr float kCarouselHeight = 220.0f;
constexpr float kCarouselGap = 12.0f;
constexpr float kCarouselRubber = 0.3f;     // share of the drag beyond either end the strip follows
constexpr float kCarouselSample = 0.001f;   // s between speed samples at least
constexpr float kCarouselSmoothing = 0.4f;  // share of the way to a new speed sample
constexpr float kCarouselMaxSpeed = 8.0f;   // slides/s the release counts at most
constexpr float kCarouselLead = 0.12f;      // s of speed added to the position on release
constexpr float kCarouselFlick = 1.2f;      // slides/s: a release that moves one slide at least
constexpr float kCarouselWakeSlack = 0.01f; // s after the automatic step is due
constexpr float kCarouselPeriod = 0.5f, kCarouselBounce = 0.02f;
constexpr float kCarouselArrowSize = 36.0f, kCarouselArrowInset = 12.0f;
constexpr float kCarouselArrowFill = 0.92f;         // alpha of the surface behind an arrow
constexpr float kCarouselArrowDisabled = 0.4f;      // opacity of a disabled arrow, of its fade
constexpr float kCarouselArrowHidden = 0.001f;      // opacity of an arrow faded out (it stays a hit target)
constexpr float kCarouselDotSize = 6.0f, kCarouselDotStretch = 14.0f, kCarouselDotOvershoot = 1.3f, kCarouselDotGap = 6.0f;
constexpr float kCarouselDotPeriod = 0.26f, kCarouselDotBounce = 0.12f;
constexpr const char* kCarouselGlyphPrevious = KIV_ICON_CHEVRON_LEFT;
constexpr const char* kCarouselGlyphNext = KIV_ICON_CHEVRON_RIGHT;

kiv_carousel_frame* carousel_current(kiv_ctx* ctx) { return kiv_shell_bars_get(ctx)->carousel; }

// A new index from any source: wrapped at both ends with loop, else kept within the
// slides; a change is written to the host's index and restarts the automatic step.
// Candidates are 64-bit: steps from several sources near the ends of the i32 range
// must not overflow before they are wrapped.
void carousel_store(kiv_ctx* ctx, kiv_carousel_frame* f, int64_t candidate) {
    const int64_t count = f->count;
    int64_t next = candidate;
    if (f->options.loop && count > 0) {
        if (next < 0) next = count - 1;
        if (next >= count) next = 0;
    } else {
        next = next < 0 ? 0 : (next > count - 1 ? (count > 0 ? count - 1 : 0) : next);
    }
    if (next == *f->index) return;
    *f->index = (int32_t)next;
    f->state->last_change = kiv_ctx_time(ctx);
}

void carousel_drag(kiv_ctx* ctx, kiv_carousel_frame* f, float pitch) {
    kiv_carousel_state* s = f->state;
    const float x = kiv_input_pointer(ctx).x;
    float p = s->press_position - (x - s->press_x) / pitch;
    const float last = (float)(f->count > 1 ? f->count - 1 : 0);
    if (p < 0.0f) p *= kCarouselRubber;
    if (p > last) p = (p - last) * kCarouselRubber + last;
    const double now = kiv_ctx_time(ctx);
    const double elapsed = now - s->last_time;
    if (elapsed > (double)kCarouselSample) {
        const float sample = (float)(-(double)((x - s->last_x) / pitch) / elapsed);
        s->velocity += (sample - s->velocity) * kCarouselSmoothing;
        s->last_x = x;
        s->last_time = now;
    }
    s->position = {p, 0.0f};
    kiv_kit_active_take(ctx, f->track_id);
    kiv_ctx_request_frame(ctx);
}

// The slide a release comes to: the position thrown ahead by the speed, and one slide
// on at least for a quick flick.
// The rounded position is kept within one slide beyond either end before it becomes
// an integer (a pointer far off the window can throw it anywhere, or make it NaN).
int64_t carousel_release(const kiv_carousel_state* s, int32_t index, int32_t count) {
    const float v = kiv_clampf(s->velocity, -kCarouselMaxSpeed, kCarouselMaxSpeed);
    double rounded = round((double)s->position.position + (double)v * (double)kCarouselLead);
    if (!(rounded == rounded)) rounded = (double)index;
    int64_t candidate = (int64_t)(rounded < -1.0 ? -1.0 : (rounded > (double)count ? (double)count : rounded));
    if (candidate == index && fabsf(s->velocity) > kCarouselFlick) candidate = index + (s->velocity > 0.0f ? 1 : -1);
    return candidate;
}

// The automatic step once its time has come (from the last slide to the first even
// without loop); until then a wake-up for when it is due. The candidate, changed or not.
int64_t carousel_auto_step(kiv_ctx* ctx, const kiv_carousel_frame* f, int64_t candidate) {
    const double waited = kiv_ctx_time(ctx) - f->state->last_change;
    const double interval = (double)f->options.auto_advance;
    if (waited >= interval) return *f->index + 1 >= f->count ? 0 : *f->index + 1;
    kiv_ctx_request_wake(ctx, kiv_non_negative((float)(interval - waited) + kCarouselWakeSlack));
    return candidate;
}

const char* carousel_arrow_glyph(int32_t step) { return step > 0 ? kCarouselGlyphNext : kCarouselGlyphPrevious; }
const char* carousel_arrow_tooltip(int32_t step) { return step > 0 ? "Next" : "Previous"; }
// An arrow's id scope: the carousel id, plus 1 for the next arrow.
int32_t carousel_arrow_scope(const kiv_carousel_frame* f, int32_t step) {
    return (int32_t)(f->id + (step > 0 ? 1u : 0u));
}

// The ids of the two arrow buttons (0 when there are none), which keep the track hovered
// while the pointer is on them: the arrows fade in over a hovered track and must not
// fade out under the pointer that reached them.
void carousel_arrow_ids(kiv_ctx* ctx, const kiv_carousel_frame* f, uint32_t* ids) {
    ids[0] = ids[1] = 0;
    if (f->options.no_arrows || f->count < 2) return;
    for (int32_t k = 0; k < 2; k++) {
        const int32_t step = k == 0 ? -1 : 1;
        kiv_id_push_int(ctx, carousel_arrow_scope(f, step));
        ids[k] = kiv_kit_icon_button_id(ctx, carousel_arrow_glyph(step), carousel_arrow_tooltip(step));
        kiv_id_pop(ctx);
    }
}

// One arrow over the track: its click moves the index one slide back (step -1) or on.
void carousel_arrow(kiv_ctx* ctx, kiv_carousel_frame* f, float x, int32_t step) {
    const int32_t count = f->count;
    const int32_t index = *f->index;
    const bool loop = f->options.loop != 0;
    kiv_item_parent_push(ctx, kiv_item_push_overlay_anon(ctx, x, f->height * 0.5f - kCarouselArrowSize * 0.5f, kCarouselArrowSize,
                                                         kCarouselArrowSize));
    kiv_id_push_int(ctx, carousel_arrow_scope(f, step));
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_SECONDARY;
    b.tooltip = carousel_arrow_tooltip(step);
    b.disabled = !(loop || (step > 0 ? index < count - 1 : index > 0));
    if (kiv_icon_button(ctx, carousel_arrow_glyph(step), &b) && !b.disabled) {
        const int64_t next = loop ? ((int64_t)index + count + step) % count : (int64_t)index + step;
        *f->index = (int32_t)(next < 0 ? 0 : (next > count - 1 ? count - 1 : next));
        f->state->last_change = kiv_ctx_time(ctx);
    }
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
        it->border_width = 1.0f;
        it->border_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
        const kiv_color raised = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
        const uint32_t alpha = (uint32_t)lroundf((float)(raised >> 24) * kCarouselArrowFill);
        it->bg_color = (raised & 0x00FFFFFFu) | (alpha << 24);
        it->elevation = KIV_ELEVATION_RAISED;
        it->elevation_strength = 1.0f;
        it->opacity = fmaxf(kCarouselArrowHidden, f->state->hover) * (b.disabled ? kCarouselArrowDisabled : 1.0f);
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
}

void carousel_dots(kiv_ctx* ctx, kiv_carousel_frame* f) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kCarouselDotGap});
    const int32_t shown = f->count < KIV_CAROUSEL_DOTS ? f->count : KIV_CAROUSEL_DOTS;
    const kiv_color ink = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    for (int32_t i = 0; i < shown; i++) {
        const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_carousel_dots, i);
        kiv_interaction in;
        kiv_kit_interact(&in, ctx, id, false, 0);
        if (in.clicked) {
            *f->index = i;
            f->state->last_change = kiv_ctx_time(ctx);
        }
        const float s = kiv_anim_spring(ctx, &f->state->dots[i], in.clicked || i == *f->index ? 1.0f : 0.0f,
                                        kCarouselDotPeriod, kCarouselDotBounce);
        const float width = s < 0.0f ? kCarouselDotSize : kCarouselDotSize + kCarouselDotStretch * fminf(s, kCarouselDotOvershoot);
        const kiv_color rest = kiv_palette_get(ctx, in.hovered ? KIV_PAL_TEXT_MUTED : KIV_PAL_BORDER_STRONG);
        kiv_kit_box(ctx, id,
                                        {.width = kiv_fixed(width),
                                         .height = kiv_fixed(kCarouselDotSize),
                                         .fill = kiv_color_mix(rest, ink, kiv_clamp01(s)),
                                         .radius = kCarouselDotSize * 0.5f,
                                         .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

int kiv_carousel_begin(kiv_ctx* ctx, const char* label, int32_t count, int32_t* index,
                       const kiv_carousel_options* options) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_carousel_frame* f = kiv_frame_record<kiv_carousel_frame>(ctx);
    f->options = kiv_kit_options(options);
    f->id = kiv_id_hash(ctx, label);
    f->track_id = f->id ^ kiv_salt_carousel_track;
    f->count = count > 0 ? count : 0;
    f->index = index ? index : &f->own_index;
    if (*f->index < 0) *f->index = 0;
    if (*f->index >= f->count) *f->index = f->count > 0 ? f->count - 1 : 0;
    kiv_carousel_state* s = f->state = kiv_kit_state_of<kiv_carousel_state>(ctx, f->id);
    const double now = kiv_ctx_time(ctx);
    if (!s->initialised) {
        s->position = {(float)*f->index, 0.0f};
        s->last_change = now;
        s->initialised = 1;
    }
    const float last_w = kiv_state_rect_valid(ctx, f->track_id) ? kiv_state_rect(ctx, f->track_id).w : 0.0f;
    f->slide_width = last_w > 0.0f ? last_w : kCarouselUnknownWidth;
    const float gap = f->options.gap > 0.0f ? f->options.gap : kCarouselGap;
    const float pitch = f->slide_width + gap;
    f->height = f->options.height > 0.0f ? f->options.height : kCarouselHeight;

    kiv_interaction in;
    kiv_kit_interact(&in, ctx, f->track_id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    uint32_t arrows[2];
    carousel_arrow_ids(ctx, f, arrows);
    const bool over = kiv_kit_hover_holds(ctx, in.hovered, arrows, 2);
    kiv_kit_fade(ctx, &s->hover, over);
    int64_t candidate = *f->index;
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        s->dragging = 1;
        s->velocity = 0.0f;
        s->press_x = s->last_x = kiv_input_pointer(ctx).x;
        s->press_position = s->position.position;
        s->last_time = now;
    }
    if (s->dragging) {
        if (kiv_input_button_down(ctx, 0)) {
            carousel_drag(ctx, f, pitch);
        } else {
            s->dragging = 0;
            candidate = carousel_release(s, *f->index, f->count);
        }
    }
    // A positive sideways wheel amount scrolls toward the start (a tilt to the left), as
    // it moves a sideways scroll box: it steps back a slide.
    const float wheel = kiv_kit_wheel(ctx).x;
    if (in.hovered && !s->dragging && wheel != 0.0f) {
        candidate += wheel > 0.0f ? -1 : 1;
        kiv_kit_wheel_consume(ctx, true, false);
    }
    if (kiv_kit_has_focus(ctx, f->track_id))
        candidate += (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) ? 1 : 0) - (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) ? 1 : 0);
    if (f->options.auto_advance > 0.0f && f->count >= 2 && !over && !s->dragging)
        candidate = carousel_auto_step(ctx, f, candidate);
    carousel_store(ctx, f, candidate);
    if (!s->dragging) kiv_anim_spring(ctx, &s->position, (float)*f->index, kCarouselPeriod, kCarouselBounce);

    f->item = kiv_kit_box_open(ctx, f->id,
                               {.align = KIV_ALIGN_CENTER, .gap = kCarouselGap, .width = kiv_grow});
    const int32_t track = kiv_kit_box_open(ctx, f->track_id,
                                           {.align_self = KIV_ALIGN_STRETCH,
                                            .width = kiv_grow,
                                            .height = kiv_fixed(f->height),
                                            .radius = kiv_kit_metrics(ctx).radius_panel,
                                            .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    kiv_kit_cursor(ctx, f->track_id, false, in.hovered, s->dragging ? KIV_CURSOR_SIZE_ALL : KIV_CURSOR_ARROW);
    f->strip = kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, (float)f->count * pitch, f->height);
    if (kiv_item* strip = kiv_item_at(ctx, f->strip)) {
        strip->dir = KIV_ROW;
        strip->gap = gap;
        strip->offset_x = -s->position.position * pitch;
    }
    if (in.focus_visible) kiv_item_focus_ring(ctx, track, 1.0f);
    kiv_item_parent_push(ctx, f->strip);
    f->previous = bars->carousel;
    bars->carousel = f;
    return 1;
}

void kiv_carousel_slide_begin(kiv_ctx* ctx) {
    const kiv_carousel_frame* f = carousel_current(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.align_self = KIV_ALIGN_STRETCH,
                      .width = kiv_fixed(f ? f->slide_width : kCarouselUnknownWidth),
                      .height = kiv_grow,
                      .radius = kiv_kit_metrics(ctx).radius_panel,
                      .flags = KIV_ITEM_CLIP | KIV_ITEM_NO_SHRINK});
}

void kiv_carousel_slide_end(kiv_ctx* ctx) { kiv_item_parent_pop(ctx); }

void kiv_carousel_end(kiv_ctx* ctx) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_carousel_frame* f = bars->carousel;
    if (!f) return;
    kiv_item_parent_pop(ctx); // the strip
    if (!f->options.no_arrows && f->count >= 2) {
        carousel_arrow(ctx, f, kCarouselArrowInset, -1);
        carousel_arrow(ctx, f, f->slide_width - kCarouselArrowSize - kCarouselArrowInset, 1);
    }
    kiv_item_parent_pop(ctx); // the track
    if (!f->options.no_dots && f->count >= 2) carousel_dots(ctx, f);
    kiv_item_parent_pop(ctx); // the carousel
    bars->carousel = f->previous;
    kiv_kit_set_last(ctx, f->id, f->item);
}

} // extern "C"
