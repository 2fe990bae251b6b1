// A layer tied to a widget shows only with it: the selection bar under a results card,
// a menu's card under its trigger and a speed dial's actions beside their button are
// drawn while that widget is in its scroll box's view and not once the wheel has
// scrolled it away; scrolled back, they show again.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/creative/kiv_creative.h"

#include <functional>
#include <string>

namespace layer_with_widget_test {

using kivtest::Ui;

namespace {

struct Case {
    const char* name;
    // Builds the widget and its layer inside the scroll box (called every frame).
    std::function<void(kiv_ctx*)> anchor_and_layer;
    // Opens the layer when it takes a click (a menu, the dial), between frames.
    std::function<void(Ui&, const std::function<void()>&)> open;
    const char* layer_label; // hashed: the layer's id
    uint32_t layer_salt;     // XORed into it
};

// A 200-px scroll box holding a 60-px lead, the widget and its layer, and 800 px more.
void page(kiv_ctx* ctx, const std::function<void(kiv_ctx*)>& inner) {
    kiv_scroll_options so{};
    so.id = "page";
    so.height = {KIV_SIZE_FIXED, 200};
    so.width = {KIV_SIZE_FIXED, 400};
    kiv_scroll_begin(ctx, &so);
    kiv_box_options lead{};
    lead.height = {KIV_SIZE_FIXED, 60};
    kiv_column_begin(ctx, &lead);
    kiv_item_parent_pop(ctx);
    inner(ctx);
    kiv_box_options tail{};
    tail.height = {KIV_SIZE_FIXED, 800};
    kiv_column_begin(ctx, &tail);
    kiv_item_parent_pop(ctx);
    kiv_scroll_end(ctx);
}

// Whether the layer was drawn in the frame: a box or glyph inside its rectangle (a
// card's background, or the buttons of a layer that has none of its own).
bool layer_drawn(Ui& ui, const kiv_draw_data* dd, uint32_t layer) {
    const kiv_rect r = kiv_state_rect(ui.ctx(), layer);
    if (r.w <= 0.0f) return false;
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
        if ((q.mode == 0 || q.mode == 1) && q.w > 0.0f && q.x >= r.x - 1.0f && q.y >= r.y - 1.0f &&
            q.x + q.w <= r.x + r.w + 1.0f && q.y + q.h <= r.y + r.h + 1.0f)
            return true;
    return false;
}

uint8_t chosen[3] = {1, 0, 1};

} // namespace

TEST(LayerWithWidget, ShowsOnlyWhileItsWidgetDoes) {
    const kiv_speed_dial_action dial_actions[2] = {{"\xEE\x80\x81", "Share"}, {"\xEE\x80\x82", "Copy"}};
    const Case cases[] = {
        {"selection bar under its results card",
         [](kiv_ctx* ctx) {
             kiv_button(ctx, "Results", nullptr);
             kiv_selection_bar_options o{};
             o.flags = chosen;
             o.item_count = 3;
             kiv_selection_bar(ctx, "bar", 0, nullptr, 0, &o);
         },
         nullptr, "bar", 0},
        {"menu card under its trigger",
         [](kiv_ctx* ctx) {
             if (kiv_menu_begin(ctx, "View", nullptr)) {
                 kiv_menu_item(ctx, "Zoom in", nullptr);
                 kiv_menu_item(ctx, "Zoom out", nullptr);
                 kiv_menu_end(ctx);
             }
         },
         [](Ui& ui, const std::function<void()>& body) {
             kiv_rect trigger{};
             for (const kiv_item* it : kivtest::items(ui.ctx()))
                 if (kivtest::text_of(it) == "View") trigger = kiv_rect{it->x, it->y, it->w, it->h};
             ui.click_point(trigger.x + trigger.w * 0.5f, trigger.y + trigger.h * 0.5f, body);
         },
         "View", 0x3E40u},
        {"speed dial actions beside their button",
         [dial_actions](kiv_ctx* ctx) { kiv_speed_dial(ctx, "dial", dial_actions, 2, nullptr); },
         [](Ui& ui, const std::function<void()>& body) {
             ui.click_through(kiv_id_hash(ui.ctx(), "dial"), body);
         },
         "dial", kiv_salt_speed_dial_layer},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const std::function<void()> body = [&] { page(ctx, c.anchor_and_layer); };
        ui.frames(3, body);
        if (c.open) c.open(ui, body);
        for (int i = 0; i < 30; i++) ui.frame(body);
        const uint32_t layer = kiv_id_hash(ctx, c.layer_label) ^ c.layer_salt;
        const kiv_draw_data* dd = ui.frame(body);
        EXPECT_TRUE(layer_drawn(ui, dd, layer)) << c.name << ": shown while its widget is in view";

        // The wheel over the box scrolls the widget out of its view.
        const kiv_vec2 box = kivtest::centre_of(ctx, kiv_id_hash(ctx, "page"));
        ui.wheel_at(box, 0.0f, -10.0f, 0, [&] { ui.frame(body); });
        for (int i = 0; i < 40; i++) ui.frame(body);
        dd = ui.frame(body);
        EXPECT_FALSE(layer_drawn(ui, dd, layer)) << c.name << ": hidden while its widget is scrolled away";

        ui.wheel_at(box, 0.0f, 10.0f, 0, [&] { ui.frame(body); });
        for (int i = 0; i < 40; i++) ui.frame(body);
        dd = ui.frame(body);
        EXPECT_TRUE(layer_drawn(ui, dd, layer)) << c.name << ": shown again with its widget";
    }
}

} // namespace layer_with_widget_test
