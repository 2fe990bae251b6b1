// Fields, labels and items stay inside the container that holds them, driven as a user
// drives each widget: the data grid's edit field in a column dragged to its 60-px
// minimum, a bar or line chart's long category labels, the chips of a narrow multi
// select, and the items of a menu taller than its card, which scrolls them.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace inside_container_test {

using kivtest::DrawnQuad;
using kivtest::Ui;

namespace {

bool inside(kiv_rect outer, float x, float y, float w, float h, float slack = 0.5f) {
    return x >= outer.x - slack && y >= outer.y - slack && x + w <= outer.x + outer.w + slack &&
           y + h <= outer.y + outer.h + slack;
}

// One widget: run() builds it over frames as a user drives it and answers what must
// hold the pieces; pieces() lists the rectangles that must lie inside it.
struct Case {
    const char* name;
    std::function<kiv_rect(Ui&)> run;
    std::function<std::vector<kiv_rect>(Ui&)> pieces;
};

// A 600-px grid whose first column is editable; its resize handle dragged far left
// stops at 60 px, then a double click edits row 1's cell there.
kiv_rect grid_edited_in_narrow_column(Ui& ui) {
    kiv_ctx* ctx = ui.ctx();
    static char texts[3][32];
    strcpy(texts[0], "alpha");
    strcpy(texts[1], "a longer text than fits");
    strcpy(texts[2], "gamma");
    kiv_grid_column cols[2] = {};
    cols[0].title = "Name";
    cols[0].width = 200;
    cols[1].title = "Next";
    cols[1].width = 150;
    kiv_grid_options o{};
    o.width = {KIV_SIZE_FIXED, 600};
    o.height = {KIV_SIZE_FIXED, 300};
    auto body = [&] {
        int32_t first = 0, end = 0;
        kiv_data_grid_begin_cols(ctx, "grid", cols, 2, 3, &first, &end, &o);
        for (int32_t r = first; r < end; r++) {
            kiv_data_grid_row(ctx, r);
            kiv_data_grid_cell_edit(ctx, texts[r], 32);
            kiv_data_grid_cell_text(ctx, "next");
        }
        kiv_data_grid_end(ctx);
    };
    ui.frames(3, body);
    const uint32_t grid = kiv_id_hash(ctx, "grid");
    const kiv_vec2 handle = kivtest::centre_of(ctx, kiv_id_hash_int(grid ^ 0x7E5u, 0));
    ui.move(handle.x, handle.y);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.move(handle.x - 300.0f, handle.y);
    ui.frames(2, body);
    ui.release();
    ui.frames(2, body);
    const int32_t keys[3] = {1, 0, 0xED17};
    const uint32_t cell = kiv_id_hash_ints(grid, keys, 3);
    const kiv_vec2 p = kivtest::centre_of(ctx, cell);
    ui.move(p.x, p.y);
    ui.frame(body);
    for (int i = 0; i < 2; i++) {
        ui.press();
        ui.frame(body);
        ui.release();
        ui.frame(body);
    }
    ui.frames(2, body);
    EXPECT_EQ(kiv_focus_id(ctx), cell ^ 0xF1Du) << "the cell is being edited";
    // The column, as wide as its header cell, from the row's top to its bottom.
    const kiv_rect column = kiv_state_rect(ctx, kiv_id_hash_int(grid ^ 0x4E1u, 0));
    EXPECT_EQ(column.w, 60.0f);
    const kiv_rect row = kiv_state_rect(ctx, kiv_id_hash_int(grid ^ 0x20Bu, 1));
    return kiv_rect{column.x, row.y, column.w, row.h};
}

std::vector<kiv_rect> grid_field(Ui& ui) {
    kiv_ctx* ctx = ui.ctx();
    const int32_t keys[3] = {1, 0, 0xED17};
    const uint32_t cell = kiv_id_hash_ints(kiv_id_hash(ctx, "grid"), keys, 3);
    return {kiv_state_rect(ctx, cell ^ 0xF1Du)};
}

// A chart 320 px wide whose first and last categories are long file names.
std::vector<DrawnQuad> chart_quads;

kiv_rect chart_with_long_labels(Ui& ui, uint8_t kind) {
    kiv_ctx* ctx = ui.ctx();
    static const float values[4] = {3, 5, 2, 4};
    static const char* labels[4] = {"synthetic_081504.txt", "b", "c", "a_very_long_last_name_092211.txt"};
    kiv_chart_series s{};
    s.values = values;
    s.count = 4;
    kiv_chart_options o{};
    o.width = {KIV_SIZE_FIXED, 320};
    o.labels = labels;
    o.label_count = 4;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { kiv_xy_chart(ctx, "chart", &s, 1, &o, kind); });
    chart_quads = kivtest::drawn_quads(dd);
    return kiv_state_rect(ctx, kiv_id_hash(ctx, "chart"));
}

std::vector<kiv_rect> chart_label_glyphs(Ui& ui) {
    const kiv_color muted = kiv_palette_get(ui.ctx(), KIV_PAL_TEXT_MUTED);
    std::vector<kiv_rect> out;
    for (const DrawnQuad& q : chart_quads)
        if (q.mode == 0 && q.color == muted) out.push_back(kiv_rect{q.x, q.y, q.w, q.h});
    EXPECT_FALSE(out.empty());
    return out;
}

// A 260-px multi select with four toppings chosen: the chips that fit whole, the badge
// for the rest.
kiv_rect toppings(Ui& ui) {
    kiv_ctx* ctx = ui.ctx();
    static const char* items[4] = {"Cheese", "Olives", "Mushrooms", "Peppers"};
    static uint8_t chosen[4];
    memset(chosen, 1, sizeof chosen);
    kiv_multi_select_options o{};
    o.width = {KIV_SIZE_FIXED, 260};
    o.max_chips = 4;
    ui.frames(3, [&] { kiv_multi_select(ctx, "toppings", items, 4, chosen, &o); });
    return kiv_state_rect(ctx, kiv_id_hash(ctx, "toppings"));
}

std::vector<kiv_rect> topping_chips(Ui& ui) {
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_rect> out;
    const kiv_color chip = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    int32_t chips = 0;
    std::string shown;
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (it->bg_color == chip && it->h == 24.0f) {
            chips++;
            out.push_back(kiv_rect{it->x, it->y, it->w, it->h});
            // A whole chip: as wide as its padding, text and remove button ask.
            EXPECT_GE(it->w + 0.5f, it->pref_w) << "chip " << chips << " is cut";
        }
        if (it->flags & KIV_ITEM_TEXT) shown += kivtest::text_of(it) + "|";
    }
    EXPECT_GE(chips, 1);
    EXPECT_LT(chips, 4) << "four chips do not fit 260 px";
    EXPECT_NE(shown.find("+" + std::to_string(4 - chips) + "|"), std::string::npos) << shown;
    return out;
}

// A View menu of 25 items opened by a click on its trigger, in a 900-px window: the
// card stays 420 px tall and its items' glyphs draw inside it (the rest scroll).
std::vector<DrawnQuad> menu_quads;
kiv_rect menu_trigger;

kiv_rect view_menu(Ui& ui) {
    kiv_ctx* ctx = ui.ctx();
    const auto body = [&] {
        if (kiv_menu_begin(ctx, "View", nullptr)) {
            for (int i = 0; i < 25; i++) kiv_menu_item(ctx, kiv_arena_printf(ctx, "View item %d", i + 1), nullptr);
            kiv_menu_end(ctx);
        }
    };
    ui.frames(3, body);
    kiv_rect trigger{};
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "View") trigger = kiv_rect{it->x, it->y, it->w, it->h};
    menu_trigger = trigger;
    ui.click_point(trigger.x + trigger.w * 0.5f, trigger.y + trigger.h * 0.5f, body);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame(body);
    menu_quads = kivtest::drawn_quads(dd);
    const kiv_rect card = kiv_state_rect(ctx, kiv_id_hash(ctx, "View") ^ 0x3E40u);
    EXPECT_EQ(card.h, 420.0f);
    return card;
}

std::vector<kiv_rect> menu_item_glyphs(Ui& ui) {
    const kiv_color fg = kiv_palette_get(ui.ctx(), KIV_PAL_FOREGROUND);
    std::vector<kiv_rect> out;
    for (const DrawnQuad& q : menu_quads)
        if (q.mode == 0 && q.color == fg && q.y > menu_trigger.y + menu_trigger.h) out.push_back(kiv_rect{q.x, q.y, q.w, q.h});
    EXPECT_GT(out.size(), 40u) << "the first items' labels";
    return out;
}

} // namespace

TEST(InsideContainer, FieldsLabelsAndItems) {
    const Case cases[] = {
        {"data grid edit field at a 60-px column", grid_edited_in_narrow_column, grid_field},
        {"bar chart category labels", [](Ui& ui) { return chart_with_long_labels(ui, 1); }, chart_label_glyphs},
        {"line chart category labels", [](Ui& ui) { return chart_with_long_labels(ui, 0); }, chart_label_glyphs},
        {"multi select chips at 260 px", toppings, topping_chips},
        {"a View menu of 25 items", view_menu, menu_item_glyphs},
    };
    for (const Case& c : cases) {
        Ui ui;
        const kiv_rect outer = c.run(ui);
        ASSERT_GT(outer.w, 0.0f) << c.name;
        for (const kiv_rect& r : c.pieces(ui))
            EXPECT_TRUE(inside(outer, r.x, r.y, r.w, r.h))
                << c.name << ": (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ") outside (" << outer.x
                << ", " << outer.y << ", " << outer.w << ", " << outer.h << ")";
    }
}

} // namespace inside_container_test
