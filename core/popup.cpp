// The popup list: a fixed set of entries keyed by popup id. Popups outlive the frame
// that opened them and stack, so entries stay until a closed popup has faded out and
// gone unbuilt for a while; only then is its slot given to a new id.
#include "input_internal.h"

namespace {

constexpr float kFadedOut = 0.001f;    // open-spring position of a popup that is gone
constexpr uint64_t kIdleFrames = 2;    // unbuilt frames beyond which a slot may be reused

bool recyclable(const kiv_ctx* ctx, const kiv_popup& p) {
    return !p.open && p.open_spring.position <= kFadedOut && ctx->frame > p.last_built_frame + kIdleFrames;
}

kiv_popup* fresh(kiv_popup* p, int32_t id) {
    memset((void*)p, 0, sizeof *p);
    p->id = id;
    return p;
}

} // namespace

kiv_popup* kiv_popup_find(kiv_ctx* ctx, int32_t id) {
    kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++)
        if (in->popups[i].id == id) return &in->popups[i];
    return nullptr;
}

kiv_popup* kiv_popup_get(kiv_ctx* ctx, int32_t id) {
    if (id == 0) return nullptr; // 0 marks no popup: the root interface
    if (kiv_popup* found = kiv_popup_find(ctx, id)) return found;
    kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++)
        if (recyclable(ctx, in->popups[i])) return fresh(&in->popups[i], id);
    if (in->popup_count < kiv_popup_max) return fresh(&in->popups[in->popup_count++], id);
    return nullptr;
}

bool kiv_popup_is_within(kiv_ctx* ctx, int32_t a, int32_t b, bool ignore_open) {
    if (a == b) return true;
    const int32_t entries = ctx->input.popup_count;
    if (entries == 0) return false;
    // Each step climbs to the layer a popup was built in; a chain longer than the
    // list must loop.
    for (int32_t steps = 1, current = a;; steps++) {
        const kiv_popup* p = kiv_popup_find(ctx, current);
        if (!p || (!ignore_open && !p->open) || steps > entries) return false;
        current = p->parent_layer;
        if (current == b) return true;
    }
}

int32_t kiv_popup_layer_z(kiv_ctx* ctx, int32_t layer) {
    const kiv_popup* p = layer != 0 ? kiv_popup_find(ctx, layer) : nullptr;
    return p ? p->z : 0;
}

bool kiv_popup_open_above(kiv_ctx* ctx, int32_t z) {
    const kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++)
        if (in->popups[i].open && in->popups[i].z > z) return true;
    return false;
}
