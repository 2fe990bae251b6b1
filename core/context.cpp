// The context record: creation, destruction and the fixed frame cycle that every
// other concern hangs its per-frame work on.
#include "draw_internal.h"
#include "input_internal.h"
#include "layout_internal.h"
#include "text_internal.h"
#include "upcalls_internal.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>

namespace {

// Runs the life of a context and the frame cycle on it. Begin settles time, recycles the previous
// frame's memory, swaps the hit and focus lists into their "last" places and resets the stacks;
// end solves the layout, walks it for drawing and decides whether more frames are due. What one
// frame records is therefore read by the next through the "last" fields. Begin closes a frame that
// is still open, and the arena is emptied at begin, so a frame's records stay readable until the
// following begin.
constexpr uint64_t kTrimInterval = 600;  // frames between two trims
constexpr float kCaretBlink = 0.53f;      // seconds per caret blink phase

void* crt_malloc(size_t size, void*) { return malloc(size); }
void* crt_realloc(void* ptr, size_t size, void*) { return realloc(ptr, size); }
void crt_free(void* ptr, void*) { free(ptr); }

// Begin takes one off this count and end tests what remains: from 2, the first frame leaves 1 and
// stays busy, the second leaves 0 and can go idle.
void raise_frames_to_draw(kiv_ctx* ctx) {
    if (ctx->frames_to_draw < 2) ctx->frames_to_draw = 2;
}

// The time step a frame takes: a stalled or broken clock must never jump animations.
void clamp_time_step(kiv_ctx* ctx, float dt) {
    // NaN, infinite and negative steps leave the clock where it was and freeze animations for this
    // frame.
    if (!isfinite(dt) || dt < 0.0f) {
        ctx->dt = 0.0f;
        ctx->anim_dt = 0.0f;
        return;
    }
    // Past an hour the clock advances by a flat 3600 seconds, which keeps a nonsense step from
    // throwing it far ahead.
    if (dt > 3600.0f) {
        ctx->dt = 0.25f;
        ctx->time += 3600.0;
        ctx->anim_dt = ctx->busy ? 0.25f : 1.0f / 60.0f;
        return;
    }
    // Only the step is capped; the clock takes the full time. With dt = 2, ctx->dt becomes 0.25
    // and time grows by 2, while anim_dt is 0.25 after a busy frame and 1/60 after an idle one.
    ctx->dt = dt < 0.25f ? dt : 0.25f;
    ctx->time += (double)dt;
    // After an idle wait the first frame moves animations by one step, not the wait.
    if (ctx->busy)
        ctx->anim_dt = ctx->dt;
    else
        ctx->anim_dt = ctx->dt > 0.05f ? 1.0f / 60.0f : ctx->dt;
}

// Must run before the arena reset, which zeroes the used bytes measured here. The figures are
// those of the frame that just ended.
void raise_peaks(kiv_ctx* ctx) {
    kiv_arena* a = &ctx->arena;
    if (ctx->draw.vertex_count > a->peak_vertices) a->peak_vertices = ctx->draw.vertex_count;
    if (ctx->draw.index_count > a->peak_indices) a->peak_indices = ctx->draw.index_count;
    if (ctx->draw.command_count > a->peak_commands) a->peak_commands = ctx->draw.command_count;
    if (ctx->layout.item_count > a->peak_items) a->peak_items = ctx->layout.item_count;
    if (ctx->arena.used > a->peak_bytes) a->peak_bytes = ctx->arena.used;
}

// Every 600 frames, give back what a burst of activity left behind; a steady
// interface keeps its buffers.
void trim(kiv_ctx* ctx) {
    kiv_arena* a = &ctx->arena;
    if (ctx->frame - a->last_trim_frame < kTrimInterval) return;
    kiv_trim_array(ctx, (void**)&ctx->draw.vertices, &ctx->draw.vertex_capacity, a->peak_vertices, 256,
                   sizeof(kiv_vertex));
    // The helper shrinks to twice the peak, and only when the capacity is over four times the peak
    // and the buffer exceeds 65535 bytes. A peak of 5000 indices in a capacity of 65536 gives a
    // target of 10000; 65536 is above 20000, so it shrinks to 10000.
    kiv_trim_array(ctx, (void**)&ctx->draw.indices, &ctx->draw.index_capacity, a->peak_indices, 4096,
                   sizeof(uint32_t));
    kiv_trim_array(ctx, (void**)&ctx->draw.commands, &ctx->draw.command_capacity, a->peak_commands, 512,
                   sizeof(kiv_draw_cmd));
    kiv_trim_array(ctx, (void**)&ctx->layout.items, &ctx->layout.item_capacity, a->peak_items, 48,
                   sizeof(kiv_item));
    // This array and the two below are sized by item count, so they share the item peak.
    kiv_trim_array(ctx, (void**)&ctx->layout.place_mark_store, &ctx->layout.place_mark_capacity, a->peak_items,
                   256, 1);
    kiv_trim_array(ctx, (void**)&ctx->layout.kept_widths, &ctx->layout.kept_width_capacity, a->peak_items, 256,
                   sizeof(kiv_kept_widths));
    kiv_trim_array(ctx, (void**)&ctx->state.item_slots, &ctx->state.item_slot_capacity, a->peak_items, 256,
                   sizeof(int32_t));
    // True only when the base block is more than four times the peak. With a peak of 3 minimum
    // blocks and a capacity of 16, the loop doubles 1, 2, 4, 8 and stops at 8, the first size
    // holding twice the peak.
    if (a->capacity > kiv_arena_base_min && (a->capacity - 1) / 4 >= a->peak_bytes && !a->overflow) {
        uint64_t cap = kiv_arena_base_min;
        while (cap < 2 * a->peak_bytes) cap *= 2;
        // The old contents are dropped, not copied: the arena reset that follows in begin ends
        // those records anyway. The new block holds twice the peak, so that reset has no reason to
        // grow it again.
        kiv_mem_free(ctx, a->base);
        a->base = (uint8_t*)kiv_mem_alloc(ctx, (size_t)cap);
        a->capacity = cap;
    }
    // Each interval is judged by its own peaks; otherwise one old burst would block trimming for
    // good.
    a->peak_vertices = a->peak_indices = a->peak_commands = a->peak_items = 0;
    a->peak_bytes = 0;
    a->last_trim_frame = ctx->frame;
}

// The two lists of each pair trade buffers, so both keep their capacity and no frame has to copy
// or reallocate just to hand its records on.
void swap_frame_lists(kiv_ctx* ctx) {
    kiv_vec<kiv_hit_rect> h = ctx->hits_last;
    ctx->hits_last = ctx->hits;
    ctx->hits = h;
    ctx->hits.count = 0;
    kiv_vec<kiv_focus_rec> f = ctx->focus_recs_last;
    ctx->focus_recs_last = ctx->focus_recs;
    ctx->focus_recs = f;
    ctx->focus_recs.count = 0;
    ctx->focus_scopes.count = 0;
    ctx->tab_scope_last = ctx->tab_scope;
    ctx->tab_scope = 0;
    ctx->modal_id_last = ctx->modal_id;
    ctx->modal_z_last = ctx->modal_z;
    ctx->modal_id = 0;
    ctx->modal_z = 0;
    ctx->hot_id = 0;
    ctx->hot_layer = 0;
    ctx->wheel_target = 0;
}

// Zeroing the depths also discards levels a caller pushed and never popped, so an unbalanced frame
// cannot leak into the next.
void empty_frame_structures(kiv_ctx* ctx) {
    ctx->id_depth = 0;
    ctx->id_overflow = 0;
    ctx->anon_counter[0] = 0;
    ctx->disabled_levels = 0;
    ctx->disabled_depth = 0;
    ctx->disabled_overflow = 0;
    ctx->press_mode_depth = 0;
    ctx->press_mode_overflow = 0;
    ctx->layer_depth = 0;
    ctx->layer_id = 0;
    // Has to be raised again during each frame, or the caret wake at frame end is not scheduled.
    ctx->text_field_focused = 0;
}

bool focus_recs_have(const kiv_ctx* ctx, uint32_t id) {
    for (int32_t i = 0; i < ctx->focus_recs.count; i++) {
        const kiv_focus_rec* r = &ctx->focus_recs.data[i];
        if ((uint32_t)r->id == id && r->text_input) return true;
    }
    return false;
}

// A text field that was not emitted this frame loses its text-input status, and the
// focus with it; a pending request takes over when its field registered.
void check_text_input_target(kiv_ctx* ctx) {
    if (ctx->text_input_target == 0 && ctx->text_input_request == 0) return;
    // With no focus record at all, neither the target nor the request can be matched, so both are
    // dropped.
    if (ctx->focus_recs.count == 0) {
        if (ctx->text_input_target == ctx->focus_id) ctx->focus_id = 0;
        ctx->text_input_target = 0;
        ctx->text_input_request = 0;
        return;
    }
    // A request that can be met wins over the current target, even when that target is still
    // present.
    if (ctx->text_input_request && focus_recs_have(ctx, ctx->text_input_request)) {
        // Focus changes after this frame's widgets have run, so another frame is needed to show
        // it.
        if (ctx->text_input_request != ctx->focus_id) ctx->want_frame = 1;
        ctx->focus_id = ctx->text_input_request;
        ctx->text_input_target = ctx->text_input_request;
        ctx->text_input_request = 0;
        return;
    }
    if (ctx->text_input_target && focus_recs_have(ctx, ctx->text_input_target)) {
        // The field still exists but focus has moved elsewhere: it gives up text input and the new
        // focus is left alone.
        if (ctx->text_input_target != ctx->focus_id) ctx->text_input_target = 0;
        ctx->text_input_request = 0;
        return;
    }
    // Compared before the target is cleared, so focus is dropped only if the vanished field held
    // it.
    if (ctx->text_input_target == ctx->focus_id) ctx->focus_id = 0;
    ctx->text_input_target = 0;
    ctx->text_input_request = 0;
}

// A focused text field keeps the host waking for its caret, and nothing else does.
void schedule_caret_blink(kiv_ctx* ctx) {
    ctx->text_input_wanted = ctx->text_field_focused != 0;
    if (!ctx->text_input_wanted) return;
    // Sleeps just to the next phase change: 1.30 s after the start the phase is 0.24, so the wake
    // is due in 0.29 s.
    double phase = fmod(ctx->time - ctx->caret_blink_start, (double)kCaretBlink);
    float next = (float)((double)kCaretBlink - phase);
    if (next < 0.0f) next = 0.0f;
    kiv_ctx_request_wake(ctx, next);
}

} // namespace

extern "C" {

kiv_ctx* kiv_ctx_create(const kiv_ctx_options* options) {
    kiv_ctx_options defaults;
    memset(&defaults, 0, sizeof defaults);
    const kiv_ctx_options* o = options ? options : &defaults;

    kiv_allocator alloc;
    // malloc_fn alone decides; a caller who sets it must supply the realloc and free hooks as
    // well, since the three are taken together.
    if (o->malloc_fn) {
        alloc = {o->malloc_fn, o->realloc_fn, o->free_fn, o->allocator_user};
    } else {
        alloc = {crt_malloc, crt_realloc, crt_free, nullptr};
    }
    kiv_ctx* ctx = (kiv_ctx*)alloc.malloc_fn(sizeof(kiv_ctx), alloc.user);
    // Failure here is reported to the caller, unlike later allocations through kiv_mem_alloc,
    // which abort the process.
    if (!ctx) return nullptr;
    memset((void*)ctx, 0, sizeof(kiv_ctx));

    // Needed before any kiv_mem_ call, since those read their hooks from the record.
    ctx->alloc = alloc;
    ctx->tex = o->texture_ops;
    ctx->text_direction = o->text_direction;
    ctx->width = 800.0f;
    ctx->height = 600.0f;
    ctx->scale = 1.0f;

    ctx->state.free_head = -1;
    kiv_state_rehash(ctx, 1024);

    ctx->frames_to_draw = 2;
    // Negative means no wake is requested; zero would mean wake at once.
    ctx->wake_delay = -1.0f;
    ctx->layout.last_item = -1;
    // Drawing calls made before the first frame meet valid clip and transform stacks.
    kiv_draw_reset(ctx);

    kiv_input_init(ctx);
    kiv_theme_init(ctx, o->dark, o->accent);
    kiv_font_init(ctx, o->no_builtin_fonts == 0);
    return ctx;
}

void kiv_ctx_destroy(kiv_ctx* ctx) {
    if (!ctx) return;
    // Sent first, while everything the hook might look at still exists.
    if (ctx->notify) ctx->notify(ctx, 2);
    kiv_font_free_all(ctx);
    kiv_state_free_all(ctx);
    kiv_input_free(ctx);
    kiv_layout_free(ctx);
    kiv_vec_free(ctx, &ctx->hits);
    kiv_vec_free(ctx, &ctx->hits_last);
    kiv_vec_free(ctx, &ctx->focus_recs);
    kiv_vec_free(ctx, &ctx->focus_recs_last);
    kiv_vec_free(ctx, &ctx->focus_scopes);
    kiv_draw_free(ctx);
    kiv_arena_free(ctx);
    // Copied out because the next call releases the record that holds the hooks.
    kiv_allocator alloc = ctx->alloc;
    alloc.free_fn(ctx, alloc.user);
}

void kiv_ctx_begin_frame(kiv_ctx* ctx, float dt) {
    if (ctx->frame_open) kiv_ctx_end_frame(ctx);
    clamp_time_step(ctx, dt);
    ctx->frame_open = 1;
    kiv_input_frame_begin(ctx);

    ctx->frame += 1;
    ctx->want_frame = 0;
    ctx->wake_delay = -1.0f;
    ctx->cursor = KIV_CURSOR_ARROW;
    if (ctx->frames_to_draw > 0) ctx->frames_to_draw -= 1;

    // Peaks, trim and reset depend on this order: trimming needs the last frame's figures, and the
    // reset invalidates every arena pointer from that frame.
    raise_peaks(ctx);
    trim(ctx);
    kiv_arena_reset(ctx);
    swap_frame_lists(ctx);

    if (kiv_input_pointer_inside(ctx)) kiv_input_route(ctx);
    // A release keeps the id active for the one frame in which widgets see it; a new
    // press after that frame belongs to whatever it lands on.
    const bool released = kiv_input_button0_released(ctx) != 0;
    // On the release frame the id survives; one frame later the button is neither released nor
    // down, so it is cleared.
    if (ctx->active_id && !released && (kiv_input_button0_pressed(ctx) || !kiv_input_button0_down(ctx))) {
        ctx->active_id = 0;
        ctx->held_clicked = 0;
    }
    ctx->tab_capture_last = ctx->tab_capture;
    kiv_focus_move_pending(ctx);
    ctx->tab_capture = 0;
    // A click on empty space drops the keyboard focus.
    if (kiv_input_button0_pressed(ctx) && ctx->hot_id == 0) ctx->focus_id = 0;

    kiv_theme_animate(ctx);
    kiv_glyph_atlas_compact(ctx);
    if (ctx->notify) ctx->notify(ctx, 0);
    kiv_draw_reset(ctx);

    empty_frame_structures(ctx);
    kiv_layout_begin_frame(ctx);
    kiv_widget_stacks_reset(ctx);
}

void kiv_ctx_end_frame(kiv_ctx* ctx) {
    kiv_overlay_steps_at_frame_end(ctx);
    // Containers left open are closed here, before the solver runs.
    ctx->layout.parent_depth = 0;
    ctx->layout.parent_overflow = 0;
    kiv_layout_solve(ctx);
    kiv_render_walk(ctx);
    kiv_state_release_retired(ctx);
    schedule_caret_blink(ctx);
    kiv_input_clear_frame(ctx);
    // Read by the next begin to choose the animation step. A caret wake sets only wake_delay, so
    // blinking alone does not count as busy.
    ctx->busy = (ctx->want_frame || ctx->frames_to_draw > 0) ? 1 : 0;
    if (ctx->platform.set_cursor) ctx->platform.set_cursor(ctx->platform.user, (kiv_cursor)ctx->cursor);
    if (ctx->frame % 60 == 0) kiv_state_evict(ctx);
    kiv_glyph_atlas_upload(ctx);
    kiv_draw_data_fill(ctx);
    check_text_input_target(ctx);
    ctx->frame_open = 0;
    kiv_input_take_queued(ctx);
}

void kiv_ctx_end_frame_if_open(kiv_ctx* ctx) {
    if (ctx->frame_open) kiv_ctx_end_frame(ctx);
}

void kiv_ctx_set_display(kiv_ctx* ctx, float width, float height, float scale) {
    // A size that is not a positive finite number would reach the pixel sizes and the
    // solver as NaN or infinity: the previous value stays.
    if (!(width > 0.0f && width <= FLT_MAX)) width = ctx->width;
    if (!(height > 0.0f && height <= FLT_MAX)) height = ctx->height;
    // NaN and positive infinity keep the old scale, whereas zero or a negative value falls back to
    // 1.
    if (scale > FLT_MAX || scale != scale) scale = ctx->scale;
    else if (!(scale > 0.0f)) scale = 1.0f;
    if (width != ctx->width || height != ctx->height || scale != ctx->scale) raise_frames_to_draw(ctx);
    ctx->width = width;
    ctx->height = height;
    ctx->scale = scale;
}

kiv_vec2 kiv_ctx_display_size(const kiv_ctx* ctx) { return kiv_vec2{ctx->width, ctx->height}; }
float kiv_ctx_scale(const kiv_ctx* ctx) { return ctx->scale; }
float kiv_ctx_dt(const kiv_ctx* ctx) { return ctx->dt; }
double kiv_ctx_time(const kiv_ctx* ctx) { return ctx->time; }
uint64_t kiv_ctx_frame_number(const kiv_ctx* ctx) { return ctx->frame; }
void kiv_ctx_request_frame(kiv_ctx* ctx) { ctx->want_frame = 1; }
int kiv_ctx_wants_frame(const kiv_ctx* ctx) { return ctx->want_frame || ctx->frames_to_draw > 0; }

void kiv_ctx_request_wake(kiv_ctx* ctx, float seconds) {
    if (seconds < 0.0f) seconds = 0.0f;
    // The earliest request of the frame wins: after 0.5, a request for 0.29 replaces it and one
    // for 2 is ignored.
    if (ctx->wake_delay < 0.0f || seconds < ctx->wake_delay) ctx->wake_delay = seconds;
}

float kiv_ctx_wake_delay(const kiv_ctx* ctx) { return ctx->wake_delay; }
void kiv_ctx_set_cursor(kiv_ctx* ctx, int32_t shape) { ctx->cursor = shape; }

void kiv_ctx_set_cursor_checked(kiv_ctx* ctx, kiv_cursor shape) {
    // The unsigned cast turns negative shapes into large numbers, so one compare rejects both
    // ends.
    if ((uint32_t)shape <= KIV_CURSOR_NOT_ALLOWED) ctx->cursor = shape;
}

int32_t kiv_ctx_cursor(const kiv_ctx* ctx) { return ctx->cursor; }

void kiv_ctx_set_texture_ops(kiv_ctx* ctx, const kiv_texture_ops* ops) {
    if (ctx->notify) ctx->notify(ctx, 1);
    // The atlas texture must be destroyed through the old operations that go with its handle,
    // hence before they are replaced.
    if (ctx->text.atlas_texture && ctx->tex.destroy) ctx->tex.destroy(ctx->tex.user, ctx->text.atlas_texture);
    ctx->text.atlas_texture = 0;
    if (ops)
        ctx->tex = *ops;
    else
        memset(&ctx->tex, 0, sizeof ctx->tex);
    kiv_glyph_atlas_invalidate(ctx);
}

void kiv_ctx_set_platform_hooks(kiv_ctx* ctx, const kiv_platform_hooks* hooks) {
    if (hooks)
        ctx->platform = *hooks;
    else
        memset(&ctx->platform, 0, sizeof ctx->platform);
}

void kiv_ctx_set_event_hook(kiv_ctx* ctx, kiv_event_hook_fn hook, void* user) {
    ctx->event_hook = hook;
    ctx->event_user = hook ? user : nullptr;
}

void kiv_ctx_set_notify_hook(kiv_ctx* ctx, kiv_notify_fn hook) { ctx->notify = hook; }

void kiv_clipboard_set(kiv_ctx* ctx, const char* text) {
    if (text && ctx->platform.clipboard_set) ctx->platform.clipboard_set(ctx->platform.user, text);
}

const char* kiv_clipboard_get(kiv_ctx* ctx) {
    const char* text = ctx->platform.clipboard_get ? ctx->platform.clipboard_get(ctx->platform.user) : nullptr;
    // Callers get an empty string rather than null when there is no hook or no text.
    return text ? text : "";
}

} // extern "C"
