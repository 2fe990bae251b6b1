// The histogram slider: the header's range text in the options' format, the bars'
// geometry and colours on the first frame, the fade of the colours after a thumb
// moves, no samples, and a range of no width.
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

#include <algorithm>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::text_of;

namespace {

constexpr float kHistWidth = 400.0f, kHistPad = 20.0f;

// Each frame() rebuilds the slider from these fields, so a test changes a field and runs another
// frame. ui comes before ctx because ctx is initialised from it.
struct Histogram {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<float> samples{0.0f, 5.0f, 10.0f, -3.0f};
    kiv_histogram_slider_options options{};
    float low = 0.0f, high = 50.0f, min = 0.0f, max = 100.0f;
    const kiv_draw_data* dd = nullptr;
    int result = 0;

    void frame() {
        dd = ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(kHistPad);
            kiv_column_begin(ctx, &page);
            kiv_box_options box{};
            box.width = {KIV_SIZE_FIXED, kHistWidth};
            kiv_column_begin(ctx, &box);
            // An empty vector goes in as null with a count of 0. low and high are passed by
            // address, so a press on the track can change them.
            result = kiv_histogram_slider(ctx, "Price", samples.empty() ? nullptr : samples.data(),
                                          (int32_t)samples.size(), &low, &high, min, max, &options);
            kiv_item_parent_pop(ctx);
            kiv_item_parent_pop(ctx);
        });
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->flags & KIV_ITEM_TEXT) out.push_back(text_of(it));
        return out;
    }
    // The key mixes 0x4156 into the hash of the label that frame() passes, so the two must change
    // together. The tests read through the result unchecked, after at least one frame.
    const kiv_histogram_slider_state* state() {
        return (const kiv_histogram_slider_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "Price") ^ 0x4156u,
                                                                 sizeof(kiv_histogram_slider_state), 0);
    }
    // Matches on the draw callback, so it needs no id. Null when no item uses that callback, hence
    // the asserts in the callers.
    const kiv_item* bars() {
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == kiv_histogram_slider_draw) return it;
        return nullptr;
    }
};

TEST(HistogramSlider, HeaderShowsTheRangeInTheFormat) {
    // A format that does not suit a float (%s, %d%n, no conversion at all) must give the same text
    // as null. A usable one is applied to each end: 80.5 under $%.2f becomes $80.50.
    struct Case {
        const char* format;
        float low, high;
        const char* text;
    } cases[] = {
        {nullptr, 10.0f, 80.0f, "10 \xE2\x80\x93 80"},
        {"$%.2f", 10.0f, 80.5f, "$10.00 \xE2\x80\x93 $80.50"},
        {"%s", 10.0f, 80.0f, "10 \xE2\x80\x93 80"},
        {"%d%n", 1.0f, 2.0f, "1 \xE2\x80\x93 2"},
        {"no number", 1.0f, 2.0f, "1 \xE2\x80\x93 2"},
    };
    for (const Case& c : cases) {
        Histogram h;
        h.options.format = c.format;
        h.low = c.low;
        h.high = c.high;
        h.frame();
        const auto texts = h.texts();
        EXPECT_EQ(texts.front(), "Price");
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end()) << (c.format ? c.format : "null");
        // The bare range adds no header of its own.
        EXPECT_EQ(texts.size(), 2u);
    }
}

TEST(HistogramSlider, BarsStandOnTheBottomWithTheRightColoursFromTheFirstFrame) {
    Histogram h;
    h.frame();
    h.frame();
    const kiv_item* bars = h.bars();
    ASSERT_NE(bars, nullptr);
    EXPECT_FLOAT_EQ(bars->h, 56.0f);
    const auto quads = kivtest::drawn_quads(h.dd);
    const kiv_color in = kiv_palette_get(h.ctx, kiv_theme_accent(h.ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
    const kiv_color out = kiv_palette_get(h.ctx, KIV_PAL_TRACK);
    // The bars keep 9 px clear at each side and 1 px at each side of a slot. An item 400 px wide
    // gives slots of 95.5 px and bars of 93.5 px.
    const float slot = (bars->w - 18.0f) / 4.0f, bottom = bars->y + bars->h;
    // Heights scale to the largest sample: 10 gets 54 px, 5 gets 27 px, while 0 and -3 both get
    // the 1.5 px minimum. The selection 0..50 of 0..100 covers the first two of four slots, so
    // those take the inner colour.
    struct Bar {
        float height;
        kiv_color color;
    } expected[] = {{1.5f, in}, {27.0f, in}, {54.0f, out}, {1.5f, out}};
    for (int i = 0; i < 4; i++) {
        const float x = bars->x + 9.0f + (float)i * slot + 1.0f;
        const kivtest::DrawnQuad* q =
            kivtest::box_at(quads, x, bottom - expected[i].height, slot - 2.0f, expected[i].height, 0.05f);
        ASSERT_NE(q, nullptr) << i;
        EXPECT_EQ(q->color, expected[i].color) << i;
        // Corners of 2 px need 4 px of height, so the 1.5 px bars are left out.
        if (expected[i].height > 4.0f) {
            EXPECT_FLOAT_EQ(q->radii[0], 2.0f);
        }
    }
}

TEST(HistogramSlider, ColoursFadeAfterAThumbMoves) {
    Histogram h;
    for (int i = 0; i < 3; i++) h.frame();
    EXPECT_FLOAT_EQ(h.state()->shown_low, 0.0f);
    EXPECT_FLOAT_EQ(h.state()->shown_high, 0.5f);
    h.low = 30.0f;
    h.frame();
    // The shown end covers a fixed share of the remaining distance each frame. At 1/60 s the share
    // is about 0.535, so the first frame after the move reaches about 0.161 of the 0.3.
    const float step = 1.0f - expf(-4.6f * (1.0f / 60.0f) / 0.1f);
    EXPECT_NEAR(h.state()->shown_low, 0.3f * step, 1e-4f);
    EXPECT_FLOAT_EQ(h.state()->shown_high, 0.5f);
    // After 60 more frames the remainder is too small for a float to hold, so the end value can be
    // compared directly.
    for (int i = 0; i < 60; i++) h.frame();
    EXPECT_FLOAT_EQ(h.state()->shown_low, 0.3f);
}

TEST(HistogramSlider, WithoutSamplesTheHeaderAndRangeStillWork) {
    Histogram h;
    h.samples.clear();
    h.frame();
    h.frame();
    EXPECT_EQ(h.texts().size(), 2u);
    const auto quads = kivtest::drawn_quads(h.dd);
    const kiv_item* bars = h.bars();
    ASSERT_NE(bars, nullptr);
    // Four bars would each be a little under 100 px wide here, so the width limit catches bars but
    // lets wider boxes through.
    for (const kivtest::DrawnQuad& q : quads)
        EXPECT_FALSE(q.y >= bars->y && q.y + q.h <= bars->y + bars->h + 0.01f && q.w < 100.0f && q.mode == 1);
    // The range's track, tucked 6 px up under the bars, still takes a press.
    const uint32_t track_id = kiv_id_hash(h.ctx, "Price") ^ 0x52u;
    EXPECT_FLOAT_EQ(kivtest::item_with_id(h.ctx, track_id)->offset_y, -6.0f);
    const kiv_rect track = kiv_state_rect(h.ctx, track_id);
    // At 90% of the track the high end, at 50, is nearer than the low one at 0, so the press moves
    // high. The frame before the press lets the slider see the pointer there first.
    h.ui.move(track.x + track.w * 0.9f, track.y + track.h * 0.5f);
    h.frame();
    h.ui.press();
    h.frame();
    EXPECT_EQ(h.result, 1);
    EXPECT_GT(h.high, 80.0f);
    h.ui.release();
    h.frame();
}

TEST(HistogramSlider, MinEqualToMaxWorksOverOne) {
    Histogram h;
    // An empty range counts as one unit wide from min: 5 shows at 0 and 6 at 1. The high value
    // lies above max, yet the frame must report no change.
    h.min = h.max = 5.0f;
    h.low = 5.0f;
    h.high = 6.0f;
    h.frame();
    EXPECT_FLOAT_EQ(h.state()->shown_low, 0.0f);
    EXPECT_FLOAT_EQ(h.state()->shown_high, 1.0f);
    EXPECT_EQ(h.result, 0);
}

} // namespace
