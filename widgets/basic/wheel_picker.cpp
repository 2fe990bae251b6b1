// The wheel picker: text rows on a drum, the selected one centred on a band, the others
// crowding and fading toward the edges. It is dragged (rubber-banding past the ends,
// flung on release), turned with the wheel or Up and Down, and sprung onto a row;
// looping makes it endless, and joined edges let wheels stand side by side as one.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kWheelRowHeight = 34.0f;           // logical pixels
constexpr float kWheelRowAngle = 0.36f;            // radians between neighbouring rows
constexpr float kWheelRadius = kWheelRowHeight / kWheelRowAngle;
constexpr float kWheelHiddenAngle = 1.45f;         // rows turned further away are not drawn
constexpr int32_t kWheelDefaultRows = 5;
constexpr int32_t kWheelMostRows = 99;             // a document's row count cannot make a frame crawl
constexpr float kWheelDefaultWidth = 84.0f;
constexpr float kWheelRubberBand = 0.3f;           // share of the pointer's travel past an end
constexpr float kWheelFlingFollow = 0.4f;          // share of the way the fling velocity moves per sample
constexpr double kWheelMinSample = 0.001;          // s between velocity samples
constexpr float kWheelMostFling = 40.0f;           // rows per second
constexpr float kWheelFlingTime = 0.12f;           // s of fling added on release
constexpr float kWheelSpringPeriod = 0.34f, kWheelSpringBounce = 0.05f;
constexpr float kWheelBandInset = 4.0f;            // from a side that is not joined
constexpr float kWheelBandRadius = 9.0f;
constexpr float kWheelFadeEdge = 0.9f;             // rows over which a row fades out at the edge

// A row number wrapped into the rows with loop, else clamped to them.
int32_t wheel_row(double row, int32_t count, bool loop) {
    if (loop) {
        double r = fmod(row, (double)count);
        if (r < 0.0) r += count;
        return r < count ? (int32_t)r : 0;
    }
    if (!(row > 0.0)) return 0;
    return row < count - 1 ? (int32_t)row : count - 1;
}

// Rounded half away from zero, as the release lands.
double round_half_away(double v) { return v < 0.0 ? -floor(-v + 0.5) : floor(v + 0.5); }

// The rows the draw callback can show around the position, copied (their visible
// part) into the frame arena: the callback never reads the caller's array, and a long
// list costs only what shows.
void wheel_window(kiv_ctx* ctx, kiv_wheel_picker_draw_data* d, const char* const* rows, int32_t count) {
    const int32_t half = d->visible_rows / 2 + 2;
    d->first_row = (int32_t)floor(d->position + 0.5f) - half;
    d->window = 2 * half + 1;
    auto** texts = (const char**)kiv_arena_alloc(ctx, (uint64_t)d->window * sizeof(char*));
    for (int32_t k = 0; k < d->window; k++) {
        const int32_t i = d->first_row + k;
        if (!d->loop && (i < 0 || i >= count)) continue;
        const char* row = rows[wheel_row(i, count, d->loop)];
        if (!row) continue;
        const int32_t length = kiv_label_display_len(row);
        char* copy = (char*)kiv_arena_alloc(ctx, (uint64_t)length + 1);
        memcpy(copy, row, (size_t)length);
        texts[k] = copy;
    }
    d->rows = texts;
}

} // namespace

extern "C" {

int kiv_wheel_picker(kiv_ctx* ctx, const char* label, const char* const* rows, int32_t count, int32_t* index,
                     const kiv_wheel_picker_options* options) {
    if (!ctx || !rows || count < 1 || !index) return 0;
    const kiv_wheel_picker_options o = kiv_kit_options(options);
    const int32_t visible = o.rows > 0 ? kiv_clampi(o.rows, 1, kWheelMostRows) | 1 : kWheelDefaultRows;
    const bool loop = o.loop != 0;
    const int32_t entry = *index;
    *index = kiv_clampi(entry, 0, count - 1);

    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_wheel_picker_state>(ctx, id);
    // A block another widget left under this id holds no usable position (a finite one
    // past any row count would overflow the row arithmetic).
    if (!st->initialised || !(fabsf(st->position.position) < 1e9f) || !isfinite(st->position.velocity)) {
        *st = kiv_wheel_picker_state{};
        st->position = kiv_spring{(float)*index, 0.0f};
        st->initialised = 1;
    }
    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    const float pointer_y = kiv_input_pointer(ctx).y;
    const double now = kiv_ctx_time(ctx);

    if (!disabled && in.hovered && kiv_input_button_pressed(ctx, 0)) {
        st->dragging = 1;
        st->fling_velocity = 0.0f;
        st->drag_start_y = st->last_y = pointer_y;
        st->drag_start_position = st->position.position;
        st->last_time = now;
    }
    if (st->dragging && kiv_input_button_down(ctx, 0)) {
        float p = st->drag_start_position - (pointer_y - st->drag_start_y) / kWheelRowHeight;
        const float last = (float)(count - 1);
        if (!loop && p < 0.0f) p *= kWheelRubberBand;
        if (!loop && p > last) p = last + kWheelRubberBand * (p - last);
        const double elapsed = now - st->last_time;
        if (elapsed > kWheelMinSample) {
            const float sample = -(pointer_y - st->last_y) / kWheelRowHeight / (float)elapsed;
            st->fling_velocity += kWheelFlingFollow * (sample - st->fling_velocity);
            st->last_time = now;
            st->last_y = pointer_y;
        }
        st->position = kiv_spring{p, 0.0f};
        kiv_kit_active_take(ctx, id);
        kiv_ctx_request_frame(ctx);
        *index = wheel_row(floor((double)p + 0.5), count, loop);
    } else if (st->dragging) {
        st->dragging = 0;
        double target = st->position.position + kiv_clampf(st->fling_velocity, -kWheelMostFling, kWheelMostFling) *
                                                    kWheelFlingTime;
        if (!loop) target = fmin(fmax(target, 0.0), (double)(count - 1));
        *index = wheel_row(round_half_away(target), count, loop);
        st->fling_velocity = 0.0f;
    }

    if (!st->dragging && !disabled) {
        const float notches = kiv_input_wheel_take(ctx, id);
        if (notches != 0.0f) {
            // Wheel down (a negative delta) moves on to later rows, a row a notch at least.
            double rows_moved = -trunc((double)notches);
            if (rows_moved == 0.0) rows_moved = notches < 0.0f ? 1.0 : -1.0;
            *index = wheel_row((double)*index + rows_moved, count, loop);
        }
    }
    if (in.focus_on_top && !disabled) {
        int32_t step = 0;
        if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) step = 1;
        if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) step = -1;
        if (step != 0) *index = wheel_row((double)*index + step, count, loop);
    }
    if (!st->dragging) {
        // With loop the wheel turns to the copy of the row nearest where it stands, the
        // short way round.
        double target = *index;
        if (loop) target += (double)count * round_half_away((st->position.position - *index) / (double)count);
        kiv_anim_spring(ctx, &st->position, (float)target, kWheelSpringPeriod, kWheelSpringBounce);
    }

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t index_item = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index_item);
    it->width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_fixed(kWheelDefaultWidth);
    it->height = kiv_fixed((float)visible * kWheelRowHeight);
    it->align_self = KIV_ALIGN_NATURAL;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    kiv_kit_set_radii(it, fmaxf(6.0f, m.radius_panel - 6.0f));
    kiv_kit_cursor(ctx, id, disabled, in.hovered, st->dragging ? KIV_CURSOR_SIZE_NS : KIV_CURSOR_HAND);

    auto* d = kiv_frame_record<kiv_wheel_picker_draw_data>(ctx);
    d->count = count;
    d->position = st->position.position;
    d->visible_rows = visible;
    d->row_height = kWheelRowHeight;
    d->loop = loop;
    d->join_left = o.join_left != 0;
    d->join_right = o.join_right != 0;
    d->focus_shown = in.focus_visible;
    d->band = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    d->text = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    d->muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    d->text_size = kiv_text_scaled(ctx, m.text_body + 2.0f);
    wheel_window(ctx, d, rows, count);
    kiv_item_attach_draw(ctx, index_item, kiv_wheel_picker_draw, d, false);
    kiv_kit_set_last(ctx, id, index_item);
    return *index != entry;
}

void kiv_wheel_picker_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_wheel_picker_draw_data*)data;
    if (!d) return;
    // The wheel turns with the wheel whichever way it can go.
    kiv_kit_wheel_hit(ctx, item, KIV_HIT_WHEEL_UP | KIV_HIT_WHEEL_DOWN);
    const float cy = item->y + item->h * 0.5f;
    const float left = item->x + (d->join_left ? 0.0f : kWheelBandInset);
    const float right = item->x + item->w - (d->join_right ? 0.0f : kWheelBandInset);
    const float l = d->join_left ? 0.0f : kWheelBandRadius, r = d->join_right ? 0.0f : kWheelBandRadius;
    const float band_radii[4] = {l, r, r, l};
    kiv_draw_rect(ctx, kiv_rect{left, cy - d->row_height * 0.5f, right - left, d->row_height}, band_radii, d->band);

    kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    const float cx = item->x + item->w * 0.5f;
    for (int32_t k = 0; k < d->window; k++) {
        const char* text = d->rows[k];
        if (!text) continue;
        const float dist = (float)(d->first_row + k) - d->position;
        const float a = kWheelRowAngle * dist;
        if (fabsf(a) > kWheelHiddenAngle) continue;
        const float near = 1.0f - fminf(1.0f, fabsf(dist));
        const float cos_a = cosf(a);
        const float fade = fminf(1.0f, 1.1f * cos_a * cos_a) *
                           kiv_clamp01((0.5f * (float)d->visible_rows - fabsf(dist)) / kWheelFadeEdge);
        const kiv_color color = kiv_color_scale_alpha(kiv_color_mix(d->muted, d->text, near), fade);
        kiv_text_draw_aligned_regular(ctx, d->text_size, cx, cy + kWheelRadius * sinf(a), 1, color, text, 1);
    }
    kiv_draw_pop_clip(ctx);
    const float strength = d->focus_shown ? 1.0f : 0.0f;
    kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, strength);
}

} // extern "C"
