// Shared by the input and interaction tests: a headless context driven frame by
// frame, with the hit rectangles a render walk would have recorded.
#pragma once

#include "core/internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace inputtest {

struct Box {
    float x, y, w, h;
};

class Ui {
public:
    kiv_ctx* ctx() const { return h.ctx(); }

    // One frame; the body makes the widget calls between begin and end.
    template <typename Body>
    void frame(Body body, float dt = 1.0f / 60.0f) {
        h.begin(dt);
        body();
        h.end();
    }
    void frame(float dt = 1.0f / 60.0f) {
        frame([] {}, dt);
    }

    // Appends a hit rectangle to this frame's list in the current layer, as the render
    // walk does for an item with these flags.
    void hit(uint32_t id, Box b, uint32_t flags) {
        kiv_hit_rect* r = kiv_vec_push(ctx(), &ctx()->hits);
        r->id = (int32_t)id;
        r->x = b.x;
        r->y = b.y;
        r->w = b.w;
        r->h = b.h;
        r->flags = flags;
        r->layer = ctx()->layer_id;
        r->order = ctx()->hits.count;
    }

    // A clickable widget: its hit rectangle and its interaction.
    kiv_interaction widget(uint32_t id, Box b, int32_t flags = KIV_INTERACT_FOCUSABLE) {
        hit(id, b, KIV_ITEM_HIT);
        kiv_interaction out;
        kiv_input_interact_ex(&out, ctx(), id, flags);
        return out;
    }

    void click_at(float x, float y) {
        kiv_input_mouse_move(ctx(), x, y);
        kiv_input_mouse_button(ctx(), 0, 1);
        kiv_input_mouse_button(ctx(), 0, 0);
    }

    void key(int32_t key, int32_t mods = 0) {
        kiv_input_key(ctx(), key, 1, mods);
        kiv_input_key(ctx(), key, 0, mods);
    }

    kivtest::Harness h;
};

} // namespace inputtest
