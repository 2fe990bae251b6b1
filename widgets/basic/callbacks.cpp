// Texture calls for host images, the plain container end, the available-width
// computation with its breakpoint callback, and the focus-ring callback: small public
// pieces that several widget families share.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kBreakpoint = 312.0f; // logical pixels: compact layouts below

// The parent's available width counts for the child only when the child follows the
// parent's flow: not over a layer or overlay, in a grid cell or in a sideways scroller.
bool derives_from_parent(const kiv_item* parent) {
    return !(parent->flags & (KIV_ITEM_OVERLAY | KIV_ITEM_LAYER | KIV_ITEM_SCROLL_X)) && parent->dir != KIV_GRID;
}

// A width within an item's limits; the minimum wins when the two cross, as in the solver.
float within_limits(float v, float lo, float hi) { return fmaxf(fminf(v, hi), lo); }

} // namespace

extern "C" {

uint64_t kiv_texture_create(kiv_ctx* ctx, int32_t width, int32_t height, const void* rgba) {
    if (!ctx || !ctx->tex.create) return 0;
    return ctx->tex.create(ctx->tex.user, width, height, 4, rgba);
}

void kiv_texture_update(kiv_ctx* ctx, uint64_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                        const void* rgba, int32_t stride) {
    if (!ctx || texture == 0 || !rgba || width <= 0 || width > 0x1fffffff || height <= 0 || !ctx->tex.update) return;
    const int64_t packed = (int64_t)width * 4;
    if (stride <= 0) stride = (int32_t)packed;
    if ((int64_t)stride < packed) return;
    if (stride % 4 == 0) {
        ctx->tex.update(ctx->tex.user, texture, x, y, width, height, rgba, stride);
    } else {
        // Hooks take strides of whole pixels: hand odd strides over one row at a time.
        const uint8_t* row = (const uint8_t*)rgba;
        for (int32_t r = 0; r < height; r++, row += stride)
            ctx->tex.update(ctx->tex.user, texture, x, y + r, width, 1, row, (int32_t)packed);
    }
    kiv_ctx_request_frame(ctx);
}

void kiv_texture_destroy(kiv_ctx* ctx, uint64_t texture) {
    if (ctx && texture != 0 && ctx->tex.destroy) ctx->tex.destroy(ctx->tex.user, texture);
}

int32_t kiv_container_end(kiv_ctx* ctx) {
    kiv_item_parent_pop(ctx);
    return kiv_kit_parent_depth(ctx);
}

float kiv_item_available_width(kiv_ctx* ctx, const kiv_item* item) {
    float w = item->w;
    const kiv_item* parent = kiv_item_at(ctx, item->parent);
    if (item->width.mode == KIV_SIZE_FIT && parent && derives_from_parent(parent)) {
        const float c = kiv_item_available_width(ctx, parent);
        float room = c;
        if (parent->dir == KIV_ROW && !(parent->flags & KIV_ITEM_WRAP)) {
            room -= (float)(parent->child_count - 1) * parent->gap;
            for (int32_t s = parent->first_child; s >= 0; s = ctx->layout.items[s].next_sibling) {
                const kiv_item* sib = &ctx->layout.items[s];
                if (sib == item) continue;
                if (sib->width.mode == KIV_SIZE_PERCENT)
                    room -= within_limits(sib->width.value * c / 100.0f, sib->min_width, sib->max_width);
                else if (sib->width.mode == KIV_SIZE_GROW)
                    room -= fminf(sib->w, fmaxf(sib->min_content_w, sib->min_width));
                else
                    room -= sib->w;
            }
        }
        w = within_limits(room, item->min_width, item->max_width);
    }
    w -= item->pad_left + item->pad_right;
    return w > 0.0f ? w : 0.0f;
}

void kiv_breakpoint_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_breakpoint* record = (kiv_breakpoint*)data;
    if (!record) return;
    const float w = kiv_item_available_width(ctx, item);
    if ((w < kBreakpoint) != (record->available_width < kBreakpoint)) kiv_ctx_request_frame(ctx);
    record->available_width = w;
    record->measured = 1;
}

void kiv_focus_ring_cb(kiv_ctx* ctx, const kiv_item* item, void*) {
    kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, 1.0f);
}

} // extern "C"
