// The values adapters hand to widgets: the node's slots in the store, or, without a
// store or a slot, zeroed values in the frame arena so that every widget gets a value
// pointer and a null store never reaches a widget as a null pointer.

#include "internal.h"

namespace {

constexpr int32_t kFrameTextCapacity = 256; // bytes of a frame-only text, as the store's own buffer

template <typename T>
T* frame_value(kiv_ctx* ctx) {
    return (T*)kiv_arena_alloc(ctx, sizeof(T));
}

const char* key_of(const kiv_doc_node* node) { return node && node->id ? node->id : ""; }

} // namespace

int32_t kiv_doc_node_int(const kiv_doc_node* node, const char* name) {
    const float v = kiv_doc_node_number(node, name);
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return (int32_t)v;
}

uint8_t* kiv_doc_bound_bool(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node) {
    uint8_t* p = kiv_bind_bool_ptr(store, key_of(node));
    return p ? p : frame_value<uint8_t>(ctx);
}

int32_t* kiv_doc_bound_int(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node) {
    int32_t* p = kiv_bind_int_ptr(store, key_of(node));
    return p ? p : frame_value<int32_t>(ctx);
}

float* kiv_doc_bound_float(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node) {
    static_assert(sizeof(kiv_color) == sizeof(float), "a bound float shares the colour slot's 32 bits");
    kiv_color* p = kiv_bind_color_ptr(store, key_of(node));
    return p ? (float*)(void*)p : frame_value<float>(ctx);
}

kiv_doc_bound_text kiv_doc_bound_text_of(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node) {
    // The buffer is made before its capacity is read, so a field shows and edits from
    // its first frame.
    char* buffer = kiv_bind_text_buffer(store, key_of(node));
    uint64_t capacity = kiv_bind_text_capacity(store, key_of(node));
    if (!buffer || capacity == 0)
        return kiv_doc_bound_text{(char*)kiv_arena_alloc(ctx, kFrameTextCapacity), kFrameTextCapacity};
    return kiv_doc_bound_text{buffer, capacity > INT32_MAX ? INT32_MAX : (int32_t)capacity};
}

void* kiv_doc_scratch(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node, int32_t n) {
    void* block = kiv_bind_scratch(store, key_of(node), n);
    return block ? block : kiv_arena_alloc(ctx, kiv_bind_scratch_size(n));
}

void kiv_doc_keep_ltr(kiv_ctx* ctx, int32_t first) {
    kiv_item* it = kiv_item_at(ctx, first);
    if (it && it->text_direction == KIV_DIRECTION_INHERIT) it->text_direction = KIV_DIRECTION_LTR;
}
