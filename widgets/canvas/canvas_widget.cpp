// The canvas widget: an element that takes part in layout and interaction like any
// widget and lets the host draw in it with the toolkit's drawing functions. It reports
// at once where it was last frame and what the pointer did, so the host can build its
// own tools in canvas-local coordinates.
#include "kiv_canvas.h"
#include "widgets/kit.h"

namespace {

// What the render walk needs to run the host's drawing, in the frame arena.
struct canvas_binding {
    kiv_canvas_draw_fn draw;
    void* user;
    uint8_t disabled; // built inside a disabled region
};

} // namespace

extern "C" {

kiv_canvas_result kiv_canvas(kiv_ctx* ctx, const char* label, kiv_size_spec width, kiv_size_spec height,
                             kiv_canvas_draw_fn draw, const void* user, uint64_t user_size,
                             const kiv_canvas_options* options) {
    kiv_canvas_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label ? label : "canvas");
    int32_t flags = KIV_INTERACT_RELEASE_ONLY;
    if (o.focusable) {
        flags |= KIV_INTERACT_FOCUSABLE;
        // A canvas that takes typed text gets Enter and Space as keys, not as clicks.
        if (o.component_input) flags |= KIV_INTERACT_NO_KEYS | KIV_INTERACT_TEXT;
    }
    kiv_interaction ia;
    kiv_input_interact_ex(&ia, ctx, id, flags);
    const kiv_rect r = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    const kiv_vec2 pointer = kiv_input_pointer(ctx);

    const int32_t index =
        kiv_kit_box(ctx, id,
                    {.width = width, .height = height, .flags = KIV_ITEM_HIT | (o.focusable ? kiv_item_clickable : 0u)});
    if (draw) {
        canvas_binding* b = kiv_frame_record<canvas_binding>(ctx);
        b->draw = draw;
        b->disabled = kiv_is_disabled(ctx) != 0;
        if (user && user_size > 0) {
            b->user = kiv_frame_alloc(ctx, user_size);
            if (b->user) memcpy(b->user, user, (size_t)user_size);
        } else if (user_size == 0) {
            b->user = (void*)user;
        }
        kiv_item_attach_draw(ctx, index, kiv_canvas_draw, b, false);
    }
    kiv_kit_set_last(ctx, id, index);

    kiv_canvas_result out;
    memset(&out, 0, sizeof out);
    out.x = r.x;
    out.y = r.y;
    out.w = r.w;
    out.h = r.h;
    out.hovered = ia.hovered != 0;
    out.held = ia.held != 0;
    out.clicked = ia.clicked != 0;
    out.pointer_x = pointer.x - r.x;
    out.pointer_y = pointer.y - r.y;
    return out;
}

kiv_canvas_result kiv_canvas_simple(kiv_ctx* ctx, const char* label, kiv_size_spec width, kiv_size_spec height,
                                    kiv_canvas_draw_fn draw, const void* user, uint64_t user_size) {
    return kiv_canvas(ctx, label, width, height, draw, user, user_size, nullptr);
}

void kiv_canvas_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const canvas_binding* b = (const canvas_binding*)data;
    if (!b || !b->draw) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    kiv_draw_push_clip(ctx, r);
    if (b->disabled) kiv_disabled_push(ctx, 1);
    b->draw(ctx, &r, b->user);
    if (b->disabled) kiv_disabled_pop(ctx);
    kiv_draw_pop_clip(ctx);
}

} // extern "C"
