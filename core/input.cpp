// Input intake and interaction: what the frame cycle asks of them.
#include "internal.h"

void kiv_input_init(kiv_ctx*) {}
void kiv_input_frame_resolve_clicks(kiv_ctx*) {}
void kiv_input_route(kiv_ctx*) {}
void kiv_focus_move_pending(kiv_ctx*) {}
void kiv_input_end_pointer(kiv_ctx*) {}

void kiv_input_clear_frame(kiv_ctx* ctx) {
    ctx->input.buttons_pressed = 0;
    ctx->input.buttons_released = 0;
}

int kiv_input_button0_down(const kiv_ctx* ctx) { return ctx->input.buttons_down & 1; }
int kiv_input_button0_pressed(const kiv_ctx* ctx) { return ctx->input.buttons_pressed & 1; }
int kiv_input_button0_released(const kiv_ctx* ctx) { return ctx->input.buttons_released & 1; }
int kiv_input_pointer_inside(const kiv_ctx* ctx) { return ctx->input.pointer_inside; }
void kiv_input_free(kiv_ctx*) {}

extern "C" {

void kiv_disabled_push(kiv_ctx* ctx, int disabled) {
    if (ctx->disabled_depth >= 32) {
        ctx->disabled_overflow++;
        return;
    }
    ctx->disabled_stack[ctx->disabled_depth++] = disabled ? 1 : 0;
    if (disabled) ctx->disabled_levels++;
}

void kiv_disabled_pop(kiv_ctx* ctx) {
    if (ctx->disabled_overflow > 0) {
        ctx->disabled_overflow--;
        return;
    }
    if (ctx->disabled_depth == 0) return;
    if (ctx->disabled_stack[--ctx->disabled_depth]) ctx->disabled_levels--;
}

} // extern "C"
