// Drawing code run as the render walk runs a chart's draw callbacks: the body is
// called from the draw callback of one item that fills the display, and the frame's
// quads (support/draw_probe.h) show what it drew.
#pragma once

#include "support/ui.h"

#include <functional>
#include <vector>

namespace drawcallback {

// The display every frame here is drawn on, logical pixels.
constexpr int32_t kDisplayWidth = 800, kDisplayHeight = 400;

inline void run_body(kiv_ctx* ctx, const kiv_item*, void* data) {
    (*(const std::function<void(kiv_ctx*)>*)data)(ctx);
}

// One frame whose only item calls `body` from its draw callback; its draw data.
inline const kiv_draw_data* draw_frame(kivtest::Ui& ui, const std::function<void(kiv_ctx*)>& body,
                                       float scale = 1.0f) {
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kDisplayWidth, kDisplayHeight, scale);
    return ui.frame([&] {
        const int32_t index = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, (float)kDisplayWidth},
                                                       kiv_size_spec{KIV_SIZE_FIXED, (float)kDisplayHeight});
        kiv_item* it = kiv_item_at(ctx, index);
        it->draw = run_body;
        it->draw_data = (void*)&body;
    });
}

// The quads of such a frame.
inline std::vector<kivtest::DrawnQuad> drawn(kivtest::Ui& ui, const std::function<void(kiv_ctx*)>& body) {
    return kivtest::drawn_quads(draw_frame(ui, body));
}

// An item record at a rectangle, for calling a draw callback by hand.
inline kiv_item item_at(float x, float y, float w, float h) {
    kiv_item it{};
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    return it;
}

} // namespace drawcallback
