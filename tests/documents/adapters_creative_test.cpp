// The creative editors' kinds emitted from a document: the curve editor shows its
// empty plot, keeps its selected key as bound, and a double click stores nothing; the
// image viewer and canvas controls share one view.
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

// A viewer and canvas controls under one id show one canvas view: its zoom set to
// 1.25 reads 125 % in both, and the controls' own state lives under "<id>#controls".
// A cropper under the same id keeps its rectangle apart from the view.
TEST(DocCreativeAdapters, AViewerAndItsControlsShareOneView) {
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store ? "with a store" : "without a store");
        emitted doc(R"({"type":"column","children":[
            {"type":"image_viewer","id":"pic","height":240},
            {"type":"canvas_controls","id":"pic"},
            {"type":"cropper","id":"pic","height":120}]})",
                    with_store);
        kiv_ctx_set_display(doc.ctx(), 700, 900, 1.0f);
        if (with_store) {
            auto* view = (kiv_canvas_view*)kiv_bind_scratch(doc.store, "pic", 36);
            ASSERT_NE(view, nullptr);
            view->zoom = 1.25f;
        }
        doc.frames(3);
        int32_t shown = 0;
        for (const kiv_item* it : kivtest::items(doc.ctx())) shown += kivtest::text_of(it) == "125%";
        EXPECT_EQ(shown, with_store ? 2 : 0) << "the viewer's readout and the controls'";
        EXPECT_NE(kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "pic#controls")), nullptr);
        if (with_store) {
            EXPECT_EQ(doc.events, 0);
            const auto* view = (const kiv_canvas_view*)kiv_bind_scratch(doc.store, "pic", 36);
            EXPECT_FLOAT_EQ(view->zoom, 1.25f) << "the crop rectangle never lands on the view";
        }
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
        doc.frame(); // the press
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

// The creative tool kinds: a gradient slider bound to a host float moves it, a step
// slider writes its bound int only when the user moves it, an option action picks
// among the node's options, a ratio slider splits its bound float, a palette strip has
// no colours to show and a seed field rolls its scratch seed.
TEST(DocCreativeAdapters, CreativeToolNodes) {
    emitted doc(R"({"type":"column","children":[
        {"type":"gradient_slider","id":"hue","text":"Hue","track":"KIV_GRADIENT_OPACITY"},
        {"type":"step_slider","id":"steps","text":"Steps"},
        {"type":"option_action","id":"mode","label":"Fast|Best"},
        {"type":"ratio_slider","id":"mix","text":"Mix"},
        {"type":"palette_strip","id":"colours","text":"Colours"},
        {"type":"seed_field","id":"seed","text":"Seed","random_text":"any"}]})");
    kiv_color host = 0;
    float* hue = (float*)(void*)&host;
    *hue = 0.25f;
    kiv_bind_color(doc.store, "hue", &host);
    int32_t steps = 7, mode = 0;
    kiv_bind_int(doc.store, "steps", &steps);
    kiv_bind_int(doc.store, "mode", &mode);
    kiv_ctx_set_display(doc.ctx(), 700, 900, 1.0f);
    doc.frames(3);
    EXPECT_TRUE(shows(doc.ctx(), "25%"));
    EXPECT_TRUE(shows(doc.ctx(), "Best"));
    EXPECT_TRUE(shows(doc.ctx(), "any"));
    EXPECT_FALSE(shows(doc.ctx(), "Colours")) << "no colours: the strip builds nothing";
    EXPECT_EQ(steps, 7) << "a value outside 0..1 stays as bound until the user moves it";
    EXPECT_EQ(doc.events, 0);
    // A press near the right end of the slider's track moves the host float.
    const kiv_rect track = kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "Hue") ^ 0x67a5u);
    EXPECT_EQ(click_events(doc, {track.x + track.w - 13.0f, track.y + track.h * 0.5f}), 1);
    EXPECT_GT(*hue, 0.95f);
    // The step slider's track: a press at its start writes 0.
    const kiv_rect step_track = kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "Steps") ^ 0x57e9u);
    EXPECT_EQ(click_events(doc, {step_track.x + 10.0f, step_track.y + step_track.h * 0.5f}), 1);
    EXPECT_EQ(steps, 0);
    // The option "Best" and then the action button, labelled with the shown text.
    kiv_vec2 best = {};
    for (const kiv_item* it : kivtest::items(doc.ctx()))
        if (kivtest::text_of(it) == "Best") best = {it->x + it->w * 0.5f, it->y + it->h * 0.5f};
    EXPECT_EQ(click_events(doc, best), 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(click_events(doc, kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), "Fast|Best") ^ 0x7001u)), 2)
        << "the action's bit";
    // The dice rolls a seed: a change and a roll.
    EXPECT_EQ(click_events(doc, kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), "Seed") ^ 0xd1ceu)), 3);
    doc.frame();
    EXPECT_TRUE(shows(doc.ctx(), "Seed"));
}

} // namespace
