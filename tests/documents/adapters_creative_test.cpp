// The creative editors' kinds emitted from a document: the curve editor shows its
// empty plot, keeps its selected key as bound, and a double click stores nothing.
#include "emitted.h"
#include "support/ui.h"
#include "widgets/creative/kiv_creative.h"

#include <gtest/gtest.h>

#include <string>

using doctest::emitted;

namespace {

bool shows(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return true;
    return false;
}

TEST(DocCreativeAdapters, ACurveEditorNodeShowsAnEmptyPlotAndKeepsItsBoundSelection) {
    emitted doc(R"({"type":"curve_editor","id":"easing","x_max":2,"y_max":1,"height":160})");
    int32_t selected = 3;
    kiv_bind_int(doc.store, "easing", &selected);
    kiv_ctx_set_display(doc.ctx(), 700, 400, 1.0f);
    doc.frames(3);
    const uint32_t id = kiv_id_hash(doc.ctx(), "easing");
    const kiv_rect plot = kiv_state_rect(doc.ctx(), id ^ 0x9107c0u);
    EXPECT_NEAR(plot.h, 160.0f, 0.5f);
    EXPECT_TRUE(shows(doc.ctx(), "Select a key to edit it."));
    EXPECT_EQ(doc.events, 0);
    // A double click in the plot has no room to add into.
    const float x = plot.x + plot.w * 0.5f, y = plot.y + plot.h * 0.5f;
    for (int i = 0; i < 2; i++) {
        doc.ui.click_at(x, y);
        doc.frame();
    }
    doc.frame();
    EXPECT_TRUE(shows(doc.ctx(), "Select a key to edit it."));
    EXPECT_EQ(selected, 3);
}

} // namespace
