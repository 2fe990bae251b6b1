// The sparkline: sizes, the end dot's place for flat and rising series, colours.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

namespace {

// Builds sparklines in real UI frames and compares the laid-out item and the drawn quads with what
// the values, size and colour call for. The tests emit one sparkline per frame, then read its item
// back through spark(), which knows it by its draw callback because the call takes no id. The
// context comes from ui, so ui has to stay declared before ctx.
class SparklineDraw : public testing::Test {
protected:
    // Keeps the last match, so with two sparklines in a frame it would give the later one; null
    // when there is none.
    const kiv_item* spark() {
        const kiv_item* found = nullptr;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == &kiv_sparkline_draw) found = it;
        return found;
    }
    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
};

TEST_F(SparklineDraw, EndDotSitsOnTheLastPoint) {
    const float flat[] = {4, 4, 4, 4, 4}, rising[] = {0, 10};
    const kiv_color literal = 0xFF10A0E0u;
    const struct {
        const char* what;
        const float* values;
        int32_t count;
        bool top; // the dot at the inner area's top, else its bottom
    } cases[] = {{"flat series lies along the bottom", flat, 5, false}, {"0, 10 ends top right", rising, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto quads = kivtest::drawn_quads(
            ui.frame([&] { kiv_sparkline(ctx, c.values, c.count, kiv_size_spec{KIV_SIZE_FIT, 0}, 0, literal); }));
        const kiv_item* it = spark();
        ASSERT_NE(it, nullptr);
        EXPECT_FLOAT_EQ(it->w, 120.0f);
        EXPECT_FLOAT_EQ(it->h, 32.0f);
        // The dot is 6 px across, its centre 2 px in from the right edge and 3 px from the top or
        // bottom. On the 120 by 32 item its box starts at (115, 0) for the rising series and (115,
        // 26) for the flat one.
        const float cy = c.top ? it->y + 3.0f : it->y + it->h - 3.0f;
        EXPECT_NE(kivtest::box_at(quads, it->x + it->w - 2.0f - 3.0f, cy - 3.0f, 6.0f, 6.0f), nullptr);
    }
}

TEST_F(SparklineDraw, ColoursAndNothingBelowTwoValues) {
    const float v[] = {1, 3, 2};
    const struct {
        const char* what;
        kiv_color given;
        int32_t slot; // expected palette slot, 0 for nothing visible
    } cases[] = {{"0 is series slot 29", 0, KIV_PAL_SERIES_1},
                 {"token 17 is danger", KIV_COLOR_TOKEN(17), KIV_PAL_DANGER},
                 {"token 40 is transparent", KIV_COLOR_TOKEN(40), 0}};
    // The vertex count of a frame without a sparkline is the baseline: an equal count later means
    // the sparkline added nothing.
    const int32_t empty = ui.frame()->vertex_count;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kiv_draw_data* dd = ui.frame([&] { kiv_sparkline(ctx, v, 3, kiv_size_spec{KIV_SIZE_FIT, 0}, 0, c.given); });
        if (c.slot == 0) {
            EXPECT_EQ(dd->vertex_count, empty);
        } else {
            EXPECT_EQ(kivtest::boxes_with_color(kivtest::drawn_quads(dd), kiv_palette_get(ctx, c.slot)).size(), 1u);
        }
    }
    // Colour 0 was visible with three values above, so here the count alone keeps the drawing
    // away.
    for (int32_t n : {0, 1}) {
        const kiv_draw_data* dd = ui.frame([&] { kiv_sparkline(ctx, v, n, kiv_size_spec{KIV_SIZE_FIT, 0}, 20, 0); });
        EXPECT_EQ(dd->vertex_count, empty);
        EXPECT_FLOAT_EQ(spark()->h, 20.0f); // the item still takes its size
    }
}

TEST_F(SparklineDraw, GrowStretchesAcrossItsParent) {
    const float v[] = {1, 2, 3};
    ui.frame([&] {
        kiv_box_options box{};
        box.width = kiv_size_spec{KIV_SIZE_FIXED, 300};
        box.dir = KIV_ROW;
        box.height = kiv_size_spec{KIV_SIZE_FIXED, 80};
        const int32_t row = kiv_item_push_anon(ctx);
        kiv_item_apply_style(ctx, row, &box);
        kiv_item_parent_push(ctx, row);
        kiv_sparkline(ctx, v, 3, kiv_size_spec{KIV_SIZE_GROW, 1}, 0, 0);
        kiv_item_parent_pop(ctx);
    });
    EXPECT_FLOAT_EQ(spark()->w, 300.0f);
    // The row is 80 px high, yet height 0 still gives the default 32.
    EXPECT_FLOAT_EQ(spark()->h, 32.0f);
    EXPECT_EQ(spark()->align_self, KIV_ALIGN_STRETCH);
}

} // namespace
