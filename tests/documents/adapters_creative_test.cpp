// The creative editors' kinds emitted from a document: the curve editor shows its
// empty plot, keeps its selected key as bound, and a double click stores nothing.
#include "emitted.h"
#include "support/ui.h"
#include "widgets/creative/kiv_creative.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

using doctest::emitted;

namespace {

bool shows(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return true;
    return false;
}

// The events of a click at a point: the press frame's and the release frame's.
int32_t click_events(emitted& doc, kiv_vec2 at) {
    doc.ui.move(at.x, at.y);
    doc.frame();
    doc.ui.press();
    doc.frame();
    int32_t events = doc.events;
    doc.ui.release();
    doc.frame();
    return events + doc.events;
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

// The image tools' kinds: a result card with its text as the title and no image, a
// status tag of the pending status that reports a click when removable, a selection
// ring around the node before it, a selection bar with nothing selected and a tour
// that keeps its step and shows nothing.
TEST(DocCreativeAdapters, ImageToolNodes) {
    emitted doc(R"({"type":"column","children":[
        {"type":"result_card","id":"shot","text":"Harbour","caption":"4 s","badge":"New"},
        {"type":"selection_ring","name":"Picked"},
        {"type":"status_tag","text":"Queued","removable":true,"size":"sm"},
        {"type":"selection_bar","id":"bar","count_format":"%d picked"},
        {"type":"tour","id":"intro","count_format":"%d/%d"}]})");
    int32_t step = 2;
    kiv_bind_int(doc.store, "intro", &step);
    kiv_ctx_set_display(doc.ctx(), 700, 900, 1.0f);
    doc.frames(3);
    EXPECT_TRUE(shows(doc.ctx(), "Harbour"));
    EXPECT_TRUE(shows(doc.ctx(), "4 s"));
    EXPECT_TRUE(shows(doc.ctx(), "New"));
    EXPECT_TRUE(shows(doc.ctx(), "Queued"));
    bool ring = false; // the ring and its tag are drawn over the node before it
    for (const kiv_item* it : kivtest::items(doc.ctx())) ring |= it->draw == kiv_selection_ring_draw;
    EXPECT_TRUE(ring);
    EXPECT_FALSE(shows(doc.ctx(), "0 picked"));
    EXPECT_EQ(kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "bar")), nullptr);
    EXPECT_EQ(kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "intro")), nullptr);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(doc.events, 0);
    // A click reports once, from the card and from the removable tag.
    for (const char* id : {"shot", "Queued"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(click_events(doc, kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), id))), 1);
    }
}

// The timeline editor from a document: no tracks, "No tracks" in its body, the node's
// bound float as the playhead, moved by the keys; bits in the slot that read as no
// number (another kind's colour under the same id) are left as they are.
TEST(DocCreativeAdapters, ATimelineEditorNodeMovesItsBoundPlayhead) {
    struct Case {
        const char* name;
        uint32_t bits; // the slot's 32 bits at the start
        bool moves;
    };
    const Case cases[] = {{"a bound time of 2 s", 0x40000000u, true},
                          {"a colour whose bits read as no number", 0xFFFF8040u, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        emitted doc(R"({"type":"timeline_editor","id":"cut","start":0,"end":20,"fps":10})");
        uint32_t slot = k.bits;
        kiv_bind_color(doc.store, "cut", (kiv_color*)(void*)&slot);
        kiv_ctx_set_display(doc.ctx(), 900, 400, 1.0f);
        doc.frames(3);
        const uint32_t id = kiv_id_hash(doc.ctx(), "cut");
        const kiv_rect r = kiv_state_rect(doc.ctx(), id);
        EXPECT_FLOAT_EQ(r.h, 108.0f);
        doc.ui.click_at(r.x + 20, r.y + 10);
        doc.frame();
        kiv_input_key(doc.ctx(), KIV_KEY_RIGHT, 1, 0);
        kiv_input_key(doc.ctx(), KIV_KEY_RIGHT, 0, 0);
        doc.frame();
        float time;
        memcpy(&time, &slot, 4);
        if (k.moves) {
            EXPECT_FLOAT_EQ(time, 2.1f);
        } else {
            EXPECT_EQ(slot, k.bits);
        }
        EXPECT_EQ(doc.events, 0);
    }
}

// A gradient editor node has no stops and no room: a press on its bar adds nothing,
// and its selected-stop int stays as bound.
TEST(DocCreativeAdapters, AGradientEditorNodeOpensEmpty) {
    emitted doc(R"({"type":"gradient_editor","id":"ramp","height":30})");
    int32_t selected = 2;
    kiv_bind_int(doc.store, "ramp", &selected);
    kiv_ctx_set_display(doc.ctx(), 700, 400, 1.0f);
    doc.frames(3);
    const uint32_t id = kiv_id_hash(doc.ctx(), "ramp");
    const kiv_rect bar = kiv_state_rect(doc.ctx(), id ^ 0x7a3bu);
    EXPECT_NEAR(bar.h, 30.0f, 0.5f);
    doc.ui.click_at(bar.x + bar.w * 0.5f, bar.y + bar.h * 0.5f);
    doc.frames(2);
    EXPECT_EQ(doc.events, 0);
    EXPECT_EQ(selected, 2);
    const kiv_item* it = kivtest::item_with_id(doc.ctx(), id ^ 0x7a3bu);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(((const kiv_gradient_bar_data*)it->draw_data)->count, 0);
}

// An aspect picker node offers the six built-in ratios whatever its count says; a
// click on a chip writes the bound index and reports once.
TEST(DocCreativeAdapters, AnAspectPickerNodeOffersTheBuiltInRatios) {
    emitted doc(R"({"type":"aspect_picker","id":"shape","text":"Shape","count":3,"custom":true})");
    int32_t index = 1;
    kiv_bind_int(doc.store, "shape", &index);
    kiv_ctx_set_display(doc.ctx(), 800, 300, 1.0f);
    doc.frames(3);
    EXPECT_TRUE(shows(doc.ctx(), "Shape"));
    EXPECT_TRUE(shows(doc.ctx(), "21:9"));
    EXPECT_TRUE(shows(doc.ctx(), "Custom"));
    EXPECT_TRUE(shows(doc.ctx(), "1080 \xc3\x97 1350"));
    EXPECT_EQ(doc.events, 0);
    EXPECT_EQ(index, 1);
    const uint32_t row = kiv_id_hash(doc.ctx(), "Shape") ^ 0xa5ec7u;
    EXPECT_EQ(click_events(doc, kivtest::centre_of(doc.ctx(), kiv_id_hash_bytes("\x04\0\0\0", 4, row))), 1);
    EXPECT_EQ(index, 4);
    doc.frame();
    EXPECT_TRUE(shows(doc.ctx(), "1080 \xc3\x97 1920"));
}

} // namespace
