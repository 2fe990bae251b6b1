// The loader, image compare, agent plan and status and commit graph kinds through
// kiv_doc_emit: what each node builds from its property block and bound values.
#include "emitted.h"
#include "support/draw_probe.h"
#include "widgets/chat/kiv_chat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds the draw data of a frame to the shared document helper, for tests that look at the drawn
// quads as well as the items.
struct agent_doc : doctest::emitted {
    using doctest::emitted::emitted;
    // Set by shown() alone: null before the first call, and not updated by frames run through
    // frame().
    const kiv_draw_data* dd = nullptr;
    void shown(int n = 2) {
        // The event count is overwritten in each pass, so after the loop it tells about the last
        // frame only.
        for (int i = 0; i < n; i++) dd = ui.frame([&] { events = kiv_doc_emit(ctx(), tree.get(), store); });
    }
    // Returns the first match, or null when the document built no such item.
    const kiv_item* drawn_by(kiv_item_draw_fn fn) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == fn) return it;
        return nullptr;
    }
};

TEST(DocAgentKinds, LoaderTakesItsProperties) {
    agent_doc doc(R"({"type":"loader","style":"KIV_LOADER_GRID","size":40,"color":"#ff0000"})");
    doc.shown();
    const kiv_item* it = doc.drawn_by(kiv_loader_draw);
    ASSERT_NE(it, nullptr);
    EXPECT_FLOAT_EQ(it->w, 40.0f);
    EXPECT_FLOAT_EQ(it->h, 40.0f);
    const auto* d = (const kiv_loader_data*)it->draw_data;
    EXPECT_EQ(d->style, KIV_LOADER_GRID);
    // The colour is packed with alpha in the top byte and red in the lowest, so opaque "#ff0000"
    // becomes 0xFF0000FF.
    EXPECT_EQ(d->color, 0xFF0000FFu);
    EXPECT_EQ(doc.events, 0);
}

TEST(DocAgentKinds, ImageCompareFollowsTheBoundFloat) {
    agent_doc doc(R"({"type":"image_compare","id":"cmp","before_label":"Old"})");
    float split = 0.3f;
    // The float travels through the colour binding. The widget reads the split from this variable
    // and writes the drag back to it, so it must outlive the frames below.
    kiv_bind_color(doc.store, "cmp", (kiv_color*)(void*)&split);
    doc.shown();
    const kiv_item* it = doc.drawn_by(kiv_image_compare_draw);
    ASSERT_NE(it, nullptr);
    const kiv_rect r = {it->x, it->y, it->w, it->h};
    // The document gives no height, so this is the widget's own default.
    EXPECT_FLOAT_EQ(r.h, 280.0f);
    const auto quads = kivtest::drawn_quads(doc.dd);
    const auto divider = kivtest::boxes_with_color(quads, 0xE6FFFFFFu);
    ASSERT_EQ(divider.size(), 1u);
    // The divider is compared by its middle, one unit right of its left edge: at a split of 0.3 it
    // lies three tenths along the width.
    EXPECT_NEAR(divider[0].x + 1.0f, r.x + 0.3f * r.w, 0.01f);
    EXPECT_EQ(kivtest::boxes_with_color(quads, 0x78000000u).size(), 2u);
    EXPECT_STREQ(((const kiv_image_compare_data*)it->draw_data)->before_label, "Old");
    EXPECT_EQ(doc.events, 0);

    doc.ui.move(r.x + 0.8f * r.w, r.y + 50.0f);
    doc.frame();
    doc.ui.press();
    doc.frame();
    // The press alone moves the split from 0.3 to 0.8 and counts as one event; the frame after the
    // release reports none.
    EXPECT_NEAR(split, 0.8f, 1e-4);
    EXPECT_EQ(doc.events, 1);
    doc.ui.release();
    doc.frame();
    EXPECT_EQ(doc.events, 0);
}

TEST(DocAgentKinds, AgentPlanShowsAnEmptyCard) {
    for (const char* json : {R"({"type":"agent_plan","id":"p"})", R"({"type":"agent_plan","id":"p","title":"Steps"})"}) {
        agent_doc doc(json);
        doc.shown(3);
        // A plan without a title is headed "Plan", so the expected heading depends on which
        // document is loaded.
        const std::string title = std::string(json).find("Steps") != std::string::npos ? "Steps" : "Plan";
        bool titled = false, counted = false;
        for (const kiv_item* it : kivtest::items(doc.ctx())) {
            titled |= kivtest::text_of(it) == title;
            counted |= kivtest::text_of(it) == "0 of 0";
        }
        EXPECT_TRUE(titled) << json;
        EXPECT_TRUE(counted) << json;
        EXPECT_EQ(doc.events, 0);
    }
}

TEST(DocAgentKinds, AgentStatusShowsTheNodesText) {
    agent_doc doc(R"({"type":"agent_status","text":"Compiling","status":"KIV_TASK_RUNNING","seconds":75})");
    doc.shown();
    bool text = false, time = false;
    for (const kiv_item* it : kivtest::items(doc.ctx())) {
        text |= kivtest::text_of(it) == "Compiling";
        // 75 seconds are one minute and 15 seconds.
        time |= kivtest::text_of(it) == "1m 15s";
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(time);
    // The running status also brings a loader, which has no text and is found by its draw
    // function.
    EXPECT_NE(doc.drawn_by(kiv_loader_draw), nullptr);
    EXPECT_EQ(doc.events, 0);
}

} // namespace
