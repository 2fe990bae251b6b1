// The fixture of the widget and input tests: a headless context run frame by frame
// through the public calls, the hit rectangles a render walk would have recorded,
// lookups into the items a frame built, and (support/draw_probe.h) into the shapes
// its draw data holds.
#pragma once

#include "support/draw_probe.h"
#include "support/harness.h"
#include "core/input_internal.h"
#include "widgets/kit.h"
#include "widgets/overlays/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivtest {

struct Box {
    float x, y, w, h;
};

class Ui {
public:
    explicit Ui(const kiv_ctx_options* options = nullptr) : h(options) {}
    kiv_ctx* ctx() const { return h.ctx(); }

    // One frame; the body makes the widget calls between begin and end.
    template <typename Body>
    const kiv_draw_data* frame(Body body, float dt = 1.0f / 60.0f) {
        h.begin(dt);
        body();
        return h.end();
    }
    const kiv_draw_data* frame(float dt = 1.0f / 60.0f) {
        return frame([] {}, dt);
    }
    // n frames of the same body, pointer and buttons unchanged.
    template <typename Body>
    void frames(int n, Body body, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; i++) frame(body, dt);
    }

    void move(float x, float y) { kiv_input_mouse_move(ctx(), x, y); }
    void press() { kiv_input_mouse_button(ctx(), 0, 1); }
    void release() { kiv_input_mouse_button(ctx(), 0, 0); }
    void click_at(float x, float y) {
        move(x, y);
        press();
        release();
    }
    // Moves to the point, presses and releases, one frame of the body each.
    template <typename Body>
    void click_point(float x, float y, Body body) {
        move(x, y);
        frame(body);
        press();
        frame(body);
        release();
        frame(body);
    }
    // Lays the body out over three frames, then moves over the id's rectangle, presses
    // and releases, one frame each.
    template <typename Body>
    void click_through(uint32_t id, Body body) {
        frames(3, body);
        kiv_rect r = kiv_state_rect(ctx(), id);
        click_point(r.x + r.w * 0.5f, r.y + r.h * 0.5f, body);
    }
    // The wheel over a point with modifiers held: one frame there (a widget registers
    // where its wheel goes), the deltas, a second frame; then the modifiers let go.
    // `run_frame` runs one frame of the widget under test.
    template <typename RunFrame>
    void wheel_at(kiv_vec2 p, float dx, float dy, int32_t mods, RunFrame run_frame) {
        move(p.x, p.y);
        kiv_input_key(ctx(), 0, 0, mods);
        run_frame();
        kiv_input_wheel(ctx(), dx, dy);
        run_frame();
        kiv_input_key(ctx(), 0, 0, 0);
    }
    void key(int32_t key, int32_t mods = 0) {
        kiv_input_key(ctx(), key, 1, mods);
        kiv_input_key(ctx(), key, 0, mods);
    }

    // Appends a hit rectangle to this frame's list in the current layer, as the render
    // walk does for an item with these flags.
    void hit(uint32_t id, Box b, uint32_t flags) { kiv_hit_rect_push(ctx(), id, kiv_rect{b.x, b.y, b.w, b.h}, flags); }

    // A clickable widget: its hit rectangle and its interaction.
    kiv_interaction widget(uint32_t id, Box b, int32_t flags = KIV_INTERACT_FOCUSABLE) {
        hit(id, b, KIV_ITEM_HIT);
        kiv_interaction out;
        kiv_input_interact_ex(&out, ctx(), id, flags);
        return out;
    }

    Harness h;
};

// The items of the last frame, in push order.
inline std::vector<const kiv_item*> items(kiv_ctx* ctx) {
    std::vector<const kiv_item*> out;
    for (int32_t i = 0; const kiv_item* it = kiv_item_at(ctx, i); i++) out.push_back(it);
    return out;
}

// The last item of the frame with this id, or null.
inline const kiv_item* item_with_id(kiv_ctx* ctx, uint32_t id) {
    const kiv_item* found = nullptr;
    for (const kiv_item* it : items(ctx))
        if ((uint32_t)it->id == id) found = it;
    return found;
}

inline std::string text_of(const kiv_item* it) {
    return it && (it->flags & KIV_ITEM_TEXT) ? std::string(it->text, (size_t)it->text_len) : std::string();
}

// The direct children of an item.
inline std::vector<const kiv_item*> children(kiv_ctx* ctx, const kiv_item* parent) {
    std::vector<const kiv_item*> out;
    for (int32_t c = parent->first_child; c >= 0; c = kiv_item_at(ctx, c)->next_sibling) out.push_back(kiv_item_at(ctx, c));
    return out;
}

// The centre of an id's rectangle in the last layout.
inline kiv_vec2 centre_of(kiv_ctx* ctx, uint32_t id) {
    kiv_rect r = kiv_state_rect(ctx, id);
    return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// The block an id holds in the state map, whatever kind of widget made it (a widget's
// own finds refuse another kind's block), or null; nothing is created or kept alive.
inline void* state_block(kiv_ctx* ctx, uint32_t id, uint64_t size) {
    const kiv_state_map& m = ctx->state;
    for (int32_t i = 0; i < m.count; i++)
        if (m.entries[i].id == id && m.entries[i].block && m.entries[i].block_size >= size) return m.entries[i].block;
    return nullptr;
}

inline kiv_color slot(kiv_ctx* ctx, int32_t n) { return kiv_palette_get(ctx, n); }

// The text of the tooltip card the last frame drew, "" when it drew none.
inline std::string tooltip_text(kiv_ctx* ctx) {
    auto* st = (kiv_tooltip_state*)kiv_state_find(ctx, kiv_id_tooltip_state, sizeof(kiv_tooltip_state), 0);
    return st && st->shown != 0 ? std::string(st->text) : std::string();
}

// The id that card was drawn for, 0 when none.
inline uint32_t tooltip_owner(kiv_ctx* ctx) {
    auto* st = (kiv_tooltip_state*)kiv_state_find(ctx, kiv_id_tooltip_state, sizeof(kiv_tooltip_state), 0);
    return st ? st->shown : 0;
}

} // namespace kivtest
