// What every widget family shares: the helpers of the widget shape (interaction with
// a disabled option, lazy state, cursor, last widget, arena draw records), the texture
// calls for host images, the focus query, the available-width computation with its
// breakpoint callback, and the focus-ring callback.
#include "core/colour_internal.h"
#include "core/layout_internal.h"
#include "internal.h"

#include <math.h>

namespace {

constexpr float kBreakpoint = 312.0f; // logical pixels: compact layouts below
constexpr uint32_t kAnonRootSeed = 0xd0f1baceu;

void put_u32(uint8_t* out, uint32_t v) {
    out[0] = (uint8_t)v;
    out[1] = (uint8_t)(v >> 8);
    out[2] = (uint8_t)(v >> 16);
    out[3] = (uint8_t)(v >> 24);
}

// FNV-1a over two 32-bit values from `seed` ^ the FNV basis, finalised (never 0).
uint32_t hash_pair(uint32_t seed, uint32_t a, uint32_t b) {
    uint8_t bytes[8];
    put_u32(bytes, a);
    put_u32(bytes + 4, b);
    return kiv_id_hash_bytes(bytes, 8, seed);
}

// The parent's available width counts for the child only when the child follows the
// parent's flow: not over a layer or overlay, in a grid cell or in a sideways scroller.
bool derives_from_parent(const kiv_item* parent) {
    return !(parent->flags & (KIV_ITEM_OVERLAY | KIV_ITEM_LAYER | KIV_ITEM_SCROLL_X)) && parent->dir != KIV_GRID;
}

// Clamped to [lo, hi]; lo wins when the two cross.
float clampf(float v, float lo, float hi) { return fmaxf(fminf(v, hi), lo); }

} // namespace

uint32_t kiv_sub_id(uint32_t id, int32_t index) {
    uint8_t bytes[4];
    put_u32(bytes, (uint32_t)index);
    return kiv_id_hash_bytes(bytes, 4, id);
}

bool kiv_widget_interact(kiv_interaction* out, kiv_ctx* ctx, uint32_t id, bool disabled, int32_t flags) {
    kiv_disabled_push(ctx, disabled);
    bool result = kiv_is_disabled(ctx) != 0;
    kiv_input_interact_ex(out, ctx, id, flags);
    kiv_disabled_pop(ctx);
    return result;
}

void* kiv_widget_state_block(kiv_ctx* ctx, uint32_t id, uint64_t size, bool wanted, bool* created) {
    void* block = kiv_state_find(ctx, id, size, 0);
    *created = false;
    if (block || !wanted) return block;
    *created = true;
    return kiv_state_get(ctx, id, size);
}

void kiv_widget_cursor(kiv_ctx* ctx, uint32_t id, bool disabled, bool hovered) {
    if (disabled) {
        if (ctx->hot_id == id) ctx->cursor = KIV_CURSOR_NOT_ALLOWED;
    } else if (hovered) {
        ctx->cursor = KIV_CURSOR_HAND;
    }
}

void kiv_widget_set_last(kiv_ctx* ctx, uint32_t id, int32_t index) {
    ctx->layout.last_item = index;
    ctx->layout.last_item_id = id;
}

void kiv_item_attach_draw(kiv_ctx* ctx, int32_t index, kiv_item_draw_fn fn, void* data, bool late) {
    kiv_item* it = kiv_item_at(ctx, index);
    if (!it) return;
    it->draw = fn;
    it->draw_data = data;
    if (late)
        it->flags |= KIV_ITEM_DRAW_LATE;
    else
        it->flags &= ~(uint32_t)KIV_ITEM_DRAW_LATE;
}

kiv_color kiv_widget_color(const kiv_ctx* ctx, kiv_color color, kiv_color fallback) {
    if ((color >> 24) != 0) return color;
    if (kiv_color_is_token(color)) return kiv_palette_get(ctx, (int32_t)(color & 0xFFu));
    return fallback;
}

float kiv_text_scaled(const kiv_ctx* ctx, float size) { return size * ctx->theme.live.text_scale; }

float kiv_widget_text_width(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular) {
    const kiv_layout_text_fns* fns = ctx->layout.text_fns;
    if (fns && fns->measure) return fns->measure(ctx, font, size, text, length, tabular);
    return kiv_text_measure(ctx, font, size, text, length, tabular);
}

uint32_t kiv_id_anon_container(kiv_ctx* ctx) {
    int32_t d = ctx->id_depth;
    int32_t level = d < 63 ? d : 63;
    int32_t n = ctx->anon_counter[level]++;
    // The seed is (top ^ basis) in a scope, a fixed value at the root; the hash adds
    // the basis itself, so hand it the value before that.
    uint32_t seed = d > 0 ? (uint32_t)ctx->id_stack[d - 1] : (kAnonRootSeed ^ 0x811c9dc5u);
    int32_t parent = kiv_item_parent_top(ctx);
    uint32_t parent_id = parent >= 0 ? (uint32_t)ctx->layout.items[parent].id : 0;
    return hash_pair(seed, (uint32_t)n, parent_id);
}

extern "C" {

uint32_t kiv_id_auto(kiv_ctx* ctx, uint32_t salt) {
    int32_t parent = kiv_item_parent_top(ctx);
    uint32_t parent_id = 0, children = 0;
    if (parent >= 0) {
        parent_id = (uint32_t)ctx->layout.items[parent].id;
        children = (uint32_t)ctx->layout.items[parent].child_count;
    }
    return hash_pair(salt, parent_id, children);
}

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

int kiv_focus_visible_of(const kiv_ctx* ctx, uint32_t id) {
    return id != 0 && ctx->focus_id == id && ctx->focus_visible;
}

int32_t kiv_container_end(kiv_ctx* ctx) {
    kiv_item_parent_pop(ctx);
    return ctx->layout.parent_depth;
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
                    room -= clampf(sib->width.value * c / 100.0f, sib->min_width, sib->max_width);
                else if (sib->width.mode == KIV_SIZE_GROW)
                    room -= fminf(sib->w, fmaxf(sib->min_content_w, sib->min_width));
                else
                    room -= sib->w;
            }
        }
        w = clampf(room, item->min_width, item->max_width);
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
