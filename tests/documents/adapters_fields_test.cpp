// The value-input kinds through kiv_doc_emit: the widget each node builds, where its
// value lives (a bound slot, a scratch block of the node id) and what it reports, with
// a store and without one.

#include "emitted.h"
#include "support/ui.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct fields_doc : doctest::emitted {
    using doctest::emitted::emitted;
    // A text item whose text contains the part.
    const kiv_item* text_with(const std::string& part) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it).find(part) != std::string::npos) return it;
        return nullptr;
    }
    const kiv_item* drawn_by(kiv_item_draw_fn fn) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == fn) return it;
        return nullptr;
    }
    kiv_vec2 centre(const char* label) { return kivtest::centre_of(ctx(), kiv_id_hash(ctx(), label)); }
    std::string fired; // the last event any frame of a drag reported
    void watched_frame(int32_t* most) {
        frame();
        *most = events > *most ? events : *most;
        if (events != 0) fired = kiv_bind_last_event(store);
    }
    // Press at one point, release at another, a frame each; the largest event count seen.
    int32_t drag(kiv_vec2 from, kiv_vec2 to) {
        int32_t most = 0;
        fired.clear();
        ui.move(from.x, from.y);
        watched_frame(&most);
        ui.press();
        watched_frame(&most);
        for (int i = 1; i <= 4; i++) {
            ui.move(from.x + (to.x - from.x) * (float)i / 4.0f, from.y + (to.y - from.y) * (float)i / 4.0f);
            watched_frame(&most);
        }
        ui.release();
        watched_frame(&most);
        return most;
    }
};

TEST(DocFieldKinds, InlineEditEditsItsBoundTextAndReportsTheCommit) {
    fields_doc doc(R"({"type":"inline_edit","id":"title","text":"ignored"})");
    char host[32] = "Draft";
    kiv_bind_text(doc.store, "title", host, sizeof host);
    doc.frames(2);
    ASSERT_NE(doc.text_with("Draft"), nullptr);
    EXPECT_EQ(doc.text_with("ignored"), nullptr); // the node id names it, the text is not shown
    const kiv_vec2 c = doc.centre("title");
    doc.ui.click_at(c.x, c.y);
    doc.frames(2);
    kiv_input_text(doc.ctx(), "Final"); // editing begins with the whole text selected
    doc.frame();
    doc.ui.key(KIV_KEY_ENTER);
    doc.frame();
    EXPECT_EQ(doc.events, 1);
    EXPECT_STREQ(host, "Final");
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "title");
}

// The number and money fields keep their f64 in the first 8 bytes of the node's
// scratch block of 8. The number field gets 0 and 0 for its bounds, so it holds 0.
TEST(DocFieldKinds, NumberAndMoneyKeepTheirValueInTheScratchBlock) {
    fields_doc money(R"({"type":"money_input","id":"price","decimals":2})");
    auto* amount = (double*)kiv_bind_scratch(money.store, "price", 8);
    ASSERT_NE(amount, nullptr);
    *amount = 1234.5;
    money.frames(2);
    const auto* shown = (const kiv_money_input_state*)kivtest::state_block(
        money.ctx(), kiv_id_hash(money.ctx(), "price") ^ kiv_salt_money_state, sizeof(kiv_money_input_state));
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->text, "1,234.50");
    EXPECT_EQ(money.events, 0);

    fields_doc number(R"({"type":"number","id":"qty","label":"Quantity"})");
    auto* qty = (double*)kiv_bind_scratch(number.store, "qty", 8);
    ASSERT_NE(qty, nullptr);
    *qty = 5.0;
    number.frame();
    EXPECT_EQ(number.events, 1); // clamped into 0..0: a change the host sees
    EXPECT_EQ(*qty, 0.0);
    EXPECT_STREQ(kiv_bind_last_event(number.store), "qty");
    number.frame();
    EXPECT_EQ(number.events, 0);
    EXPECT_NE(number.text_with("Quantity"), nullptr);
}

// The sliders and the scrub field show the shown text and edit the bound float, which
// a host binds through the colour slot by the float's address.
TEST(DocFieldKinds, FloatKindsShowTheirTextAndEditTheBoundFloat) {
    fields_doc slider(R"({"type":"slider","id":"volume","text":"Volume","width":240})");
    float volume = 0.25f;
    kiv_bind_color(slider.store, "volume", (kiv_color*)(void*)&volume);
    slider.frames(3);
    ASSERT_NE(slider.text_with("Volume"), nullptr);
    const kiv_rect r = kiv_state_rect(slider.ctx(), kiv_id_hash(slider.ctx(), "Volume"));
    ASSERT_GT(r.w, 0.0f);
    EXPECT_EQ(slider.drag({r.x + r.w * 0.25f, r.y + r.h - 6}, {r.x + r.w + 40, r.y + r.h - 6}), 1);
    EXPECT_EQ(volume, 1.0f); // 0 and 0 read as the range 0 to 1
    EXPECT_EQ(slider.fired, "volume");

    fields_doc scrub(R"({"type":"scrub","id":"gain","text":"Gain","format":"%.2f"})");
    float gain = 0.25f;
    kiv_bind_color(scrub.store, "gain", (kiv_color*)(void*)&gain);
    scrub.frames(2);
    EXPECT_NE(scrub.text_with("Gain"), nullptr);
    EXPECT_NE(scrub.text_with("0.25"), nullptr);
    EXPECT_EQ(scrub.events, 0);

    fields_doc ruler(R"({"type":"ruler_slider","id":"zoom","text":"Zoom"})");
    float zoom = 0.5f;
    kiv_bind_color(ruler.store, "zoom", (kiv_color*)(void*)&zoom);
    ruler.frames(2);
    EXPECT_NE(ruler.text_with("Zoom"), nullptr);
    const kiv_item* drawn = ruler.drawn_by(kiv_ruler_slider_draw);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(((const kiv_ruler_slider_draw_data*)drawn->draw_data)->position, 0.5f);
}

// The low end is the bound float, the high end a float the node keeps across frames
// in a scratch block of its own; there are no samples.
TEST(DocFieldKinds, HistogramSliderKeepsItsHighEndWithTheNode) {
    fields_doc doc(R"({"type":"histogram_slider","id":"price","text":"Price","format":"%.1f"})");
    kiv_anim_set_off(doc.ctx(), 1);
    float low = 0.2f;
    kiv_bind_color(doc.store, "price", (kiv_color*)(void*)&low);
    doc.frame();
    auto* high = (float*)kiv_bind_scratch(doc.store, "price", 1);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(*high, 0.0f);
    *high = 0.7f;
    doc.frames(2);
    EXPECT_NE(doc.text_with("Price"), nullptr);
    EXPECT_NE(doc.text_with("0.2 \xE2\x80\x93 0.7"), nullptr);
    const kiv_item* bars = doc.drawn_by(kiv_histogram_slider_draw);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(((const kiv_histogram_slider_draw_data*)bars->draw_data)->count, 0);
    EXPECT_EQ(*high, 0.7f);
    EXPECT_EQ(doc.events, 0);
}

TEST(DocFieldKinds, WheelPickerSelectsTheBoundRowOfItsOptions) {
    fields_doc doc(R"({"type":"wheel_picker","id":"day","text":"Mon|Tue|Wed"})");
    kiv_anim_set_off(doc.ctx(), 1);
    int32_t day = 2;
    kiv_bind_int(doc.store, "day", &day);
    doc.frames(2);
    const kiv_item* wheel = doc.drawn_by(kiv_wheel_picker_draw);
    ASSERT_NE(wheel, nullptr);
    const auto* data = (const kiv_wheel_picker_draw_data*)wheel->draw_data;
    EXPECT_EQ(data->count, 3);
    EXPECT_EQ(data->position, 2.0f);
    day = 9; // clamped into the rows and written back: a change
    doc.frame();
    EXPECT_EQ(day, 2);
    EXPECT_EQ(doc.events, 1);
}

// The chord lives in the scratch block of 8 as {modifiers, key}; the recorder's first
// item reads left to right inside right-to-left text.
TEST(DocFieldKinds, ShortcutRecorderKeepsItsChordInTheScratchBlock) {
    fields_doc doc(R"({"type":"shortcut_recorder","id":"save_keys"})");
    auto* chord = (kiv_chord*)kiv_bind_scratch(doc.store, "save_keys", 8);
    ASSERT_NE(chord, nullptr);
    doc.frames(2);
    const int32_t first = [&] {
        for (const kiv_item* it : kivtest::items(doc.ctx()))
            if ((uint32_t)it->id == kiv_id_hash(doc.ctx(), "save_keys")) return (int32_t)(it - kiv_item_at(doc.ctx(), 0));
        return -1;
    }();
    ASSERT_GE(first, 0);
    EXPECT_EQ(kiv_item_at(doc.ctx(), first)->text_direction, KIV_DIRECTION_LTR);
    const kiv_vec2 c = doc.centre("save_keys");
    doc.ui.click_at(c.x, c.y);
    doc.frames(2);
    kiv_input_key(doc.ctx(), KIV_KEY_S, 1, KIV_MOD_CTRL);
    doc.frame();
    kiv_input_key(doc.ctx(), KIV_KEY_S, 0, KIV_MOD_CTRL);
    EXPECT_EQ(doc.events, 1);
    EXPECT_EQ(chord->modifiers, (uint32_t)KIV_MOD_CTRL);
    EXPECT_EQ(chord->key, (uint32_t)KIV_KEY_S);
    uint64_t packed;
    memcpy(&packed, chord, sizeof packed);
    EXPECT_EQ(packed, ((uint64_t)KIV_KEY_S << 32) | KIV_MOD_CTRL);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "save_keys");
}

TEST(DocFieldKinds, SignaturePadInksUnderTheNodeIdAndSignatureClearEmptiesIt) {
    fields_doc doc(R"({"type":"column","children":[{"type":"signature_pad","id":"sig","width":300,"height":120}]})");
    doc.frames(2);
    const kiv_rect r = kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "sig"));
    ASSERT_GT(r.w, 0.0f);
    EXPECT_EQ(doc.drag({r.x + 40, r.y + 40}, {r.x + 200, r.y + 80}), 1);
    EXPECT_GT(kiv_signature_pad_strokes(doc.ctx(), "sig", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(doc.fired, "sig");

    fields_doc clear(R"({"type":"signature_clear","id":"sig"})");
    clear.frame();
    kiv_signature_pad_clear(clear.ctx(), "sig");
    EXPECT_EQ(kiv_signature_pad_strokes(clear.ctx(), "sig", nullptr, nullptr, nullptr), 0);
}

// A click asks the host to browse: the walk's total drops by one, yet the node is
// recorded as the last fired.
TEST(DocFieldKinds, DropzoneClickPassesMinusOneAndStillRecordsTheNode) {
    fields_doc doc(R"({"type":"dropzone","id":"files","title":"Drop files"})");
    doc.frames(2);
    const kiv_vec2 c = doc.centre("files");
    doc.ui.move(c.x, c.y);
    doc.frame();
    doc.ui.press();
    doc.frame();
    doc.ui.release();
    doc.frame();
    EXPECT_EQ(doc.events, -1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "files");
}

TEST(DocFieldKinds, CanvasTakesItsSizeFromTheNodesNumbers) {
    fields_doc doc(R"({"type":"column","width":"fill","height":"fill","children":[
        {"type":"canvas","id":"board","width":300}]})");
    doc.frames(2);
    const kiv_item* it = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "board"));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->width.mode, KIV_SIZE_FIXED);
    EXPECT_EQ(it->width.value, 300.0f);
    EXPECT_EQ(it->height.mode, KIV_SIZE_GROW);
    EXPECT_EQ(doc.events, 0);
}

// Without a store every kind runs on zeroed values in the frame arena: it builds its
// widget, takes input, and keeps and records nothing.
TEST(DocFieldKinds, EveryKindRunsWithoutAStore) {
    const char* kinds[] = {"inline_edit",      "number",       "money_input",       "scrub",
                           "slider",           "ruler_slider", "histogram_slider",  "wheel_picker",
                           "shortcut_recorder", "signature_pad", "dropzone",         "canvas"};
    for (const char* kind : kinds) {
        fields_doc doc(std::string(R"({"type":")") + kind + R"(","id":"v","text":"A|B","width":200,"height":90})",
                       false);
        doc.frames(2);
        SCOPED_TRACE(kind);
        EXPECT_GT(kivtest::items(doc.ctx()).size(), 1u);
        const kiv_vec2 c = doc.centre("v");
        doc.drag({c.x - 20, c.y}, {c.x + 30, c.y + 5});
        kiv_input_text(doc.ctx(), "7");
        doc.ui.key(KIV_KEY_ENTER);
        doc.frames(2);
        EXPECT_STREQ(kiv_bind_last_event(nullptr), "");
    }
}

} // namespace
