// The button group's dividers: one at the left edge of every button but the first,
// inset one pixel from the strip's top and bottom.
#include "support/ui.h"

#include <math.h>

using kivtest::Ui;

namespace {

TEST(ButtonGroupFrame, ADividerBeforeEveryButtonButTheFirst) {
    for (int n = 1; n <= 4; n++) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const char* labels[] = {"One", "Two", "Three", "Four"};
        const kiv_draw_data* dd = nullptr;
        // Only the draw data of the second frame is checked, once the group has been laid out.
        for (int f = 0; f < 2; f++)
            dd = ui.frame([&] {
                kiv_button_group_begin(ctx);
                for (int i = 0; i < n; i++) kiv_button(ctx, labels[i], nullptr);
                kiv_button_group_end(ctx);
            });
        const kiv_item* group = nullptr;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == kiv_button_group_draw) group = it;
        ASSERT_NE(group, nullptr);
        std::vector<float> edges;
        // Other boxes may share the border colour, so only those one pixel wide count as dividers.
        for (const auto& q : kivtest::boxes_with_color(kivtest::drawn_quads(dd), kivtest::slot(ctx, KIV_PAL_BORDER_STRONG)))
            if (fabsf(q.w - 1.0f) < 0.01f) {
                EXPECT_NEAR(q.y, group->y + 1.0f, 0.01f);
                EXPECT_NEAR(q.h, group->h - 2.0f, 0.01f);
                // The middle of the one-pixel line, which should fall on the button's left edge.
                edges.push_back(q.x + 0.5f);
            }
        const auto buttons = kivtest::children(ctx, group);
        // A single button has no divider, four have three.
        ASSERT_EQ(edges.size(), (size_t)(n - 1)) << n;
        // Divider i belongs to button i + 1, which relies on the quads coming in left-to-right
        // order.
        for (size_t i = 0; i < edges.size(); i++) EXPECT_NEAR(edges[i], buttons[i + 1]->x, 0.01f);
    }
}

} // namespace
