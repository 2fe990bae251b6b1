// The waveform and its peaks reduction: the reduction's ranges, the bar layout, colours,
// reveal and seeking.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

namespace {

using kivtest::DrawnQuad;
using kivtest::items;
using kivtest::Ui;

// Checks the peak reduction on its own, then the waveform widget through frames of a test context.
// WaveformRig owns the context, levels, options and position; each build hands them to the widget,
// adds up its reported changes and records the index of its item. Tests then read the drawn quads
// back as bars, or feed pointer and key input and look at the position. Geometry is measured
// against the item of the latest build, so a frame has to run before item(), bars() or at().
constexpr kiv_color kMediaInk = 0xFF3050E0u; // a bar colour no theme slot has

TEST(WaveformPeaks, RangesAndFailures) {
    struct Case {
        std::vector<float> samples;
        int32_t out_count;
        std::vector<float> expected;
    };
    // Output i starts at sample floor(i x n / count) and ends where the next output starts, but
    // holds at least one sample. For 3 into 5, output 0 would be [0,0) and is widened to [0,1), so
    // samples repeat instead of leaving empty ranges.
    const Case cases[] = {
        // 10 into 4: [0,2) [2,5) [5,7) [7,10)
        {{0.1f, 0.2f, 0.3f, 0.9f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.1f}, 4, {0.2f, 0.9f, 0.6f, 0.8f}},
        // 3 into 5: [0,1) [0,1) [1,2) [1,2) [2,3)
        {{0.3f, 0.6f, 0.9f}, 5, {0.3f, 0.3f, 0.6f, 0.6f, 0.9f}},
        // negatives are ignored; a range of only negatives gives -1
        {{-0.5f, 0.25f, -1.0f, -2.0f}, 2, {0.25f, -1.0f}},
        // no samples: every output -1
        {{}, 3, {-1.0f, -1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        // Filled with 7, a value no case expects, so an output left unwritten fails the
        // comparison.
        std::vector<float> out((size_t)c.out_count, 7.0f);
        EXPECT_EQ(kiv_waveform_peaks(c.samples.empty() ? nullptr : c.samples.data(), (int32_t)c.samples.size(),
                                     out.data(), c.out_count),
                  c.out_count);
        // Compared without a tolerance, since a peak is one of the samples unchanged or exactly
        // -1.
        EXPECT_EQ(out, c.expected) << c.samples.size() << " into " << c.out_count;
    }
    const float samples[2] = {0.5f, 0.7f};
    float out[2] = {};
    // With nowhere to write, or an output count of zero or less, the result is 0.
    EXPECT_EQ(kiv_waveform_peaks(samples, 2, nullptr, 2), 0);
    EXPECT_EQ(kiv_waveform_peaks(samples, 2, out, 0), 0);
    EXPECT_EQ(kiv_waveform_peaks(samples, 2, out, -3), 0);
    // A negative sample count acts as no samples: the call still returns 2 and out[0] turns to -1.
    EXPECT_EQ(kiv_waveform_peaks(samples, -1, out, 2), 2);
    EXPECT_EQ(out[0], -1.0f);
}

struct WaveformRig {
    Ui ui;
    std::vector<float> levels = std::vector<float>(40, 0.5f);
    kiv_waveform_options o{};
    float position = 0.0f;
    bool seekable = true;
    int changes = 0;
    int32_t index = -1;
    WaveformRig() {
        o.width = kiv_fixed(100.0f);
        o.color = kMediaInk;
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void build() {
        // A null position makes the waveform display-only. The result is summed, so changes counts
        // the builds that reported a seek.
        changes += kiv_waveform(ctx(), "wave", levels.empty() ? nullptr : levels.data(), (int32_t)levels.size(),
                                seekable ? &position : nullptr, &o);
        index = kiv_kit_last_index(ctx());
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] { build(); });
    }
    const kiv_item* item() { return kiv_item_at(ctx(), index); }
    // The bars of a frame: boxes of the bar width, left to right.
    std::vector<DrawnQuad> bars(const kiv_draw_data* dd) {
        std::vector<DrawnQuad> out;
        // A bar option of 0 stands for the default width of 3 px, so the filter has to use the
        // same number.
        const float b = o.bar > 0.0f ? o.bar : 3.0f;
        for (const DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == 1 && fabsf(q.w - b) < 0.01f && q.y >= item()->y - 0.01f &&
                q.y + q.h <= item()->y + item()->h + 0.01f)
                out.push_back(q);
        return out;
    }
    kiv_vec2 at(float fraction) { return {item()->x + fraction * item()->w, item()->y + item()->h * 0.5f}; }
};

TEST(Waveform, BarsAreCentredInTheWidth) {
    struct Case {
        float width;
        int bars;
        float margin; // px before the first bar
    };
    // Bars are 3 px with 2 px between them, so n bars take 5n - 2 px. Twenty fill 98 exactly; at
    // 100 the 2 px left over are split into 1 px each side; 2 px is too narrow for even one.
    const Case cases[] = {{98.0f, 20, 0.0f}, {100.0f, 20, 1.0f}, {2.0f, 0, 0.0f}, {3.0f, 1, 0.0f}};
    for (const Case& c : cases) {
        WaveformRig w;
        w.o.width = kiv_fixed(c.width);
        w.frame();
        const auto bars = w.bars(w.frame());
        ASSERT_EQ((int)bars.size(), c.bars) << c.width;
        if (c.bars == 0) continue;
        EXPECT_NEAR(bars.front().x - w.item()->x, c.margin, 0.01f) << c.width;
        // A single bar is compared with itself, as 1 % 1 is 0, giving the expected distance of 0.
        EXPECT_NEAR(bars[1 % bars.size()].x - bars[0].x, c.bars > 1 ? 5.0f : 0.0f, 0.01f);
        EXPECT_NEAR(w.item()->x + w.item()->w - (bars.back().x + bars.back().w), c.margin, 0.01f) << c.width;
    }
}

TEST(Waveform, EmptyKeepsItsSizeDrawsNothingAndStillSeeks) {
    WaveformRig w;
    w.levels.clear();
    // Height 0 asks for the default, which the check below pins at 40 px.
    w.o.height = 0.0f;
    w.frame();
    const kiv_draw_data* dd = w.frame();
    EXPECT_FLOAT_EQ(w.item()->h, 40.0f);
    EXPECT_FLOAT_EQ(w.item()->w, 100.0f);
    EXPECT_TRUE(w.bars(dd).empty());
    const kiv_vec2 p = w.at(0.25f);
    w.ui.click_point(p.x, p.y, [&] { w.build(); });
    EXPECT_NEAR(w.position, 0.25f, 0.001f);
}

TEST(Waveform, RevealGrowsBarsFromTheLeftAndPeaksSetHeights) {
    WaveformRig w;
    w.levels = {1.0f, 0.5f, -3.0f, 2.0f};
    w.o.width = kiv_fixed(18.0f); // four bars
    w.o.height = 40.0f;
    // Shown after the context's first frames, the bars grow in.
    w.ui.frames(3, [] {});
    // Bars 0 and 3 both peak at 1: the left one leads while the reveal runs, never trails.
    bool led = false;
    for (int i = 0; i < 30; i++) {
        auto bars = w.bars(w.frame());
        ASSERT_EQ(bars.size(), 4u);
        EXPECT_GE(bars[0].h, bars[3].h);
        // Equal heights satisfy the check above, so this records that the left bar was really
        // taller at least once.
        led = led || bars[0].h > bars[3].h;
    }
    EXPECT_TRUE(led);
    // Lets the reveal finish before the final heights are measured.
    for (int i = 0; i < 120; i++) w.frame();
    auto done = w.bars(w.frame());
    ASSERT_EQ(done.size(), 4u);
    const float expected[] = {40.0f, 20.0f, 3.0f, 40.0f}; // negatives count as 0 (bar width), above 1 as 1
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(done[i].h, expected[i], 0.05f) << i;
        // Bars are centred on the item's mid-line, 20 px down a 40 px item, whatever their height.
        EXPECT_NEAR(done[i].y + done[i].h * 0.5f, w.item()->y + 20.0f, 0.01f) << i;
        EXPECT_NEAR(done[i].radii[0], 1.5f, 0.01f);
    }
}

TEST(Waveform, ColoursOfPlayedUnplayedAndDisplayOnly) {
    WaveformRig w;
    w.position = 0.5f;
    w.frame();
    const auto seek = w.bars(w.frame());
    const kiv_color strong = kivtest::slot(w.ctx(), KIV_PAL_BORDER_STRONG);
    ASSERT_EQ(seek.size(), 20u);
    // Position 0.5 of 20 bars puts bars 0 to 9 in the played colour and 10 to 19 in the strong
    // border colour.
    for (size_t i = 0; i < seek.size(); i++) EXPECT_EQ(seek[i].color, i < 10 ? kMediaInk : strong) << i;

    // Display-only: every bar in the played colour itself, or text_muted without a colour.
    for (kiv_color color : {kMediaInk, kiv_color(0)}) {
        WaveformRig d;
        d.seekable = false;
        d.o.color = color;
        d.frame();
        const kiv_vec2 p = d.at(0.8f);
        // Without a position neither this click nor the arrow key may report a change; the count
        // is checked at the end.
        d.ui.click_point(p.x, p.y, [&] { d.build(); });
        d.ui.key(KIV_KEY_RIGHT);
        const auto bars = d.bars(d.frame());
        const kiv_color expect = color ? color : kivtest::slot(d.ctx(), KIV_PAL_TEXT_MUTED);
        for (const DrawnQuad& q : bars) EXPECT_EQ(q.color, expect);
        EXPECT_EQ(d.changes, 0);
    }
}

TEST(Waveform, SeeksByClickDragAndArrows) {
    WaveformRig w;
    w.frame();
    const kiv_vec2 p = w.at(0.3f);
    w.ui.click_point(p.x, p.y, [&] { w.build(); });
    EXPECT_NEAR(w.position, 0.3f, 0.001f);
    EXPECT_EQ(w.changes, 1);
    // An arrow moves the position by 0.05: 0.3 to 0.35 here, then two steps left to 0.25. The
    // click before it is enough for the keys to reach the waveform.
    w.ui.key(KIV_KEY_RIGHT);
    w.frame();
    EXPECT_NEAR(w.position, 0.35f, 0.001f);

    for (int i = 0; i < 2; i++) {
        w.ui.key(KIV_KEY_LEFT);
        w.frame();
    }
    EXPECT_NEAR(w.position, 0.25f, 0.001f);

    // A drag past the left edge clamps at 0 and keeps going until the release.
    w.ui.move(p.x, p.y);
    w.frame();
    w.ui.press();
    w.frame();
    // The pointer is now 60 px left of the item and, at 80 px under its middle, below it too; the
    // held drag still follows its x.
    w.ui.move(w.item()->x - 60.0f, p.y + 80.0f);
    w.frame();
    EXPECT_EQ(w.position, 0.0f);
    w.ui.move(w.at(0.6f).x, p.y + 80.0f);
    w.frame();
    EXPECT_NEAR(w.position, 0.6f, 0.001f);
    w.ui.release();
    w.frame();
    // After the release the same kind of move must leave the position at 0.6.
    w.ui.move(w.at(0.9f).x, p.y + 80.0f);
    w.frame();
    EXPECT_NEAR(w.position, 0.6f, 0.001f);
}

TEST(Waveform, FocusRingDrawsOverTheBars) {
    WaveformRig w;
    w.ui.frames(3, [&] { w.build(); });
    w.ui.key(KIV_KEY_TAB);
    w.frame();
    ASSERT_EQ(kiv_focus_id(w.ctx()), kiv_id_hash(w.ctx(), "wave"));
    const kiv_draw_data* dd = w.frame();
    EXPECT_EQ(w.bars(dd).size(), 20u) << "the ring keeps the bars";
    int rings = 0;
    // Bars are 3 px wide, so a box wider than the whole item can't be one of them and is counted
    // as the ring.
    for (const DrawnQuad& q : kivtest::drawn_quads(dd))
        if (q.mode == KIV_VERTEX_MODE_BOX && q.w > w.item()->w) rings++;
    EXPECT_GE(rings, 1);
}

TEST(Waveform, NonFinitePositionReadsAsZero) {
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        WaveformRig w;
        w.position = bad;
        w.frame();
        const auto bars = w.bars(w.frame());
        // The widget writes the repaired value back through the pointer, so the caller's own
        // position becomes 0.
        EXPECT_EQ(w.position, 0.0f) << bad;
        for (const DrawnQuad& q : bars) EXPECT_TRUE(isfinite(q.x) && isfinite(q.h));
    }
}

} // namespace
