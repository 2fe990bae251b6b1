// The level meter: its ballistics against a model worked out by hand, the settings and
// sizes the options give, the zone and peak colours, the segments, and the clip lamps
// with their tooltip and reset.
#include "support/ui.h"
#include "widgets/values/kiv_values.h"

#include <math.h>

#include <algorithm>

using kivtest::Ui;

namespace {

// XORed with the meter's id to give the id of the item that draws the lamps. It must equal the
// value the widget uses, or lamps_item() finds nothing.
constexpr uint32_t kClipSalt = 0xc11b;

// After a 0 dB burst and then silence on a -60..6 scale, t seconds after the burst:
// the bar falls at decay dB a second down to one dB below the scale, and the peak
// stays at 0 for hold seconds, then falls as fast, never below the bar.
struct BurstModel {
    // Seconds and dB a second. With 0.25 and 7.5, at 1.25 s the bar stands at -7.5 * 1.25 = -9.375
    // dB and the peak, one second past its hold, at -7.5 dB.
    double hold, decay;
    // The floor of -61 is reached after 61 / decay seconds: 3.05 s at 20 dB a second, 1.525 s at
    // 40. At 7.5 it takes over 8 s, so that case is still falling when the six seconds of the test
    // end.
    double level(double t) const { return std::max(-61.0, -decay * t); }
    double peak(double t) const { return t <= hold ? 0.0 : std::max(level(t), -decay * (t - hold)); }
};

// Steps one channel through a burst and six seconds of silence and compares level, peak and the
// return value with the closed formula after each step, so a drift that builds up over many frames
// shows as well as a wrong rate.
TEST(MeterBallistics, ABurstFallsAsTheModelSays) {
    struct Case {
        const char* name;
        float hold, decay;
    };
    const Case cases[] = {
        {"defaults", 1.5f, 20},
        {"no hold", 0, 20},
        {"short hold, slow fall", 0.25f, 7.5f},
        {"fast fall", 1.5f, 40},
    };
    const float dt = 1.0f / 64; // whole steps land on the hold times exactly
    for (const Case& c : cases) {
        // Starts at rest, one dB under the scale, so the 0 dB seen after the burst can come from
        // the burst alone.
        kiv_meter_channel ch{-61, -61, 0, 0};
        const float burst = 1.0f;
        // An amplitude of 1 is 20 * log10(1) = 0 dB. The rise takes a single update however short
        // the step is, which is why both values are compared exactly.
        kiv_meter_update(dt, &ch, &burst, 1, -60, 6, c.hold, c.decay);
        ASSERT_EQ(ch.level, 0) << c.name;
        ASSERT_EQ(ch.peak, 0) << c.name;
        const BurstModel model{c.hold, c.decay};
        for (int n = 1; n <= 6 * 64; n++) {
            const bool moving = kiv_meter_update(dt, &ch, nullptr, 1, -60, 6, c.hold, c.decay);
            const double t = n * (double)dt;
            ASSERT_NEAR(ch.level, model.level(t), 1e-4) << c.name << " at " << t << " s";
            ASSERT_NEAR(ch.peak, model.peak(t), 1e-4) << c.name << " at " << t << " s";
            // The update returns true while the bar is above its floor or the peak is above the
            // bar. With the defaults the bar lands at 3.05 s but the peak at 1.5 + 3.05 = 4.55 s,
            // so frames are still wanted in between. The 0.01 dB margin keeps summed rounding from
            // deciding the answer.
            const bool still = model.level(t) > -61 + 0.01 || model.peak(t) > model.level(t) + 0.01;
            ASSERT_EQ(moving, still) << c.name << " at " << t << " s";
        }
        EXPECT_EQ(ch.clipped, 1) << c.name << ": the lamp stays lit through the silence";
    }
}

// A step counts for 0.1 s at most, so at 20 dB a second the 2 s frame takes off 2 dB and not 40.
// This keeps a bar from dropping out of sight after a stall.
TEST(MeterBallistics, TimeStepsAreCappedAndNeverRun) {
    struct Case {
        const char* name;
        float dt, want;
    };
    const Case cases[] = {
        {"a 2 s frame falls as 0.1 s does", 2.0f, -2.0f},
        {"a 0.05 s frame", 0.05f, -1.0f},
        {"a negative step does not raise the bar", -1.0f, 0.0f},
        {"a NaN step does nothing", NAN, 0.0f},
    };
    for (const Case& c : cases) {
        // Starts at 0 dB so there is room to fall. Even the capped step is far shorter than the
        // 1.5 s hold, so the peak has to stay at 0 in each case.
        kiv_meter_channel ch{0, 0, 0, 0};
        kiv_meter_update(c.dt, &ch, nullptr, 1, -60, 6, 1.5f, 20);
        EXPECT_FLOAT_EQ(ch.level, c.want) << c.name;
        EXPECT_FLOAT_EQ(ch.peak, 0) << c.name << ": still held";
    }
}

// The lamp follows the amplitude before the clamp: 0.999 is about -0.009 dB and leaves it dark,
// 1.0 lights it. An amplitude of 4 is about 12 dB and is drawn at the top, 6; 1e-6 is -120 dB and
// rests at -61.
TEST(MeterBallistics, AmplitudesClipAndClampToTheScale) {
    struct Case {
        const char* name;
        float amplitude, level;
        uint8_t clipped;
    };
    const Case cases[] = {
        {"0.5", 0.5f, 20 * log10f(0.5f), 0},
        {"just under full scale", 0.999f, 20 * log10f(0.999f), 0},
        {"full scale", 1.0f, 0, 1},
        {"above the top: the top", 4.0f, 6, 1},
        {"below the bottom: a dB under it", 1e-6f, -61, 0},
        {"zero: silence", 0, -61, 0},
        {"negative: silence", -0.5f, -61, 0},
        {"NaN: silence", NAN, -61, 0},
    };
    for (const Case& c : cases) {
        kiv_meter_channel ch{-61, -61, 0, 0};
        // One update from silence takes bar and peak straight to the signal. With the peak level
        // with the bar and the bar level with its input nothing is left to animate, so the return
        // value is false.
        const bool moving = kiv_meter_update(0.01f, &ch, &c.amplitude, 1, -60, 6, 1.5f, 20);
        EXPECT_NEAR(ch.level, c.level, 1e-4) << c.name;
        EXPECT_NEAR(ch.peak, c.level, 1e-4) << c.name;
        EXPECT_EQ(ch.clipped, c.clipped) << c.name;
        EXPECT_FALSE(moving) << c.name << ": a steady signal asks for nothing";
    }
}

TEST(MeterBallistics, CountsAndNullLevels) {
    // Nine channels, one more than the meter handles, so a write past the eighth lands in ch[8]
    // and is seen there.
    kiv_meter_channel ch[9];
    for (kiv_meter_channel& c : ch) c = {0, 0, 0, 0};
    const float levels[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(kiv_meter_update(0.1f, ch, levels, 0, -60, 6, 1.5f, 20));
    EXPECT_FALSE(kiv_meter_update(0.1f, nullptr, levels, 1, -60, 6, 1.5f, 20));
    EXPECT_EQ(ch[0].clipped, 0) << "no channel counted";
    // Twelve is cut to eight before the arrays are read; both hold nine entries here, so the cut
    // is what keeps the call inside them.
    kiv_meter_update(0.1f, ch, levels, 12, -60, 6, 1.5f, 20);
    EXPECT_EQ(ch[7].clipped, 1);
    EXPECT_EQ(ch[8].clipped, 0) << "eight channels at most";
    // Null levels are silence on every channel: all fall together.
    EXPECT_TRUE(kiv_meter_update(0.1f, ch, nullptr, 8, -60, 6, 1.5f, 20));
    // The full-scale update left these channels at 0 dB, and one silent step of 0.1 s at 20 dB a
    // second brings them to -2.
    for (int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(ch[i].level, -2) << i;
}

// One meter named "Bus" with its inputs and the results of its last call. The widget keeps levels,
// peaks and lamps from frame to frame, so the table tests build a new rig for each case. ui stands
// before ctx because members are initialised in order and ctx is taken from it.
struct MeterRig {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_level_meter_options o{};
    float levels[8] = {};
    // Points into this same object; a copied rig would go on reading the first one's levels. A
    // test sets it to null to pass no level array.
    const float* feed = levels;
    // Handed on unclamped. The case of twelve channels passes 12 with eight floats behind it and
    // so depends on the widget's limit of eight.
    int32_t channels = 1;
    bool clicked = false;
    uint32_t last = 0; // the last widget right after the call

    uint32_t id() { return kiv_id_hash(ctx, "Bus"); }
    uint32_t lamps_id() { return id() ^ kClipSalt; }
    // Runs a single frame holding just this meter. dt is the time the ballistics see, so tests
    // that count seconds pass 0.1, the longest step that is not cut short.
    const kiv_draw_data* frame(float dt = 1.0f / 60) {
        return ui.frame(
            [&] {
                clicked = kiv_level_meter(ctx, "Bus", feed, channels, &o);
                last = kiv_last_item_id(ctx);
            },
            dt);
    }
    // The bars are recognised by their draw callback, and the first match is enough because the
    // rig builds one meter.
    const kiv_item* bars_item() {
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == kiv_level_meter_draw) return it;
        return nullptr;
    }
    const kiv_level_meter_data* bars() {
        const kiv_item* it = bars_item();
        return it ? (const kiv_level_meter_data*)it->draw_data : nullptr;
    }
    const kiv_item* lamps_item() { return kivtest::item_with_id(ctx, lamps_id()); }
    const kiv_level_meter_clip_data* lamps() {
        const kiv_item* it = lamps_item();
        return it ? (const kiv_level_meter_clip_data*)it->draw_data : nullptr;
    }
    // The width expected for the label column: the measured "-60" rounded up to a whole pixel,
    // plus 9. A text 15.2 px wide gives 16 + 9 = 25. It is measured in the running context, so the
    // test does not depend on one font's numbers.
    float label_column() {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs) * 0.9f;
        return ceilf(kiv_text_measure(ctx, KIV_FONT_REGULAR, size, "-60", 3, 1)) + 9;
    }
};

// Zeroed options mean the default scale of -60..6. A top at or under the bottom becomes the bottom
// plus 1, so the range is never empty: -60 with -70 gives -60..-59.
TEST(LevelMeter, SettingsFromTheOptions) {
    struct Case {
        const char* name;
        float min_db, max_db, lo, hi;
    };
    const Case cases[] = {
        {"defaults", 0, 0, -60, 6},
        {"a positive bottom is replaced", 5, 0, -60, 6},
        {"a top under the bottom", -60, -70, -60, -59},
        {"a top at the bottom", -40, -40, -40, -39},
        {"both given", -80, -10, -80, -10},
        {"numbers that are not finite count as absent", -INFINITY, NAN, -60, 6},
    };
    for (const Case& c : cases) {
        MeterRig m;
        m.o.min_db = c.min_db;
        m.o.max_db = c.max_db;
        m.frame();
        const kiv_level_meter_data* d = m.bars();
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->min_db, c.lo) << c.name;
        EXPECT_EQ(d->max_db, c.hi) << c.name;
        // The resting level follows the chosen scale and is not a fixed -61: a bottom of -80 rests
        // at -81.
        EXPECT_EQ(d->channels[0].level, c.lo - 1) << c.name << ": a new meter starts silent";
        EXPECT_EQ(d->channels[0].peak, c.lo - 1) << c.name;
    }
}

// In the options 0 asks for the default, so a meter without a hold is asked for with a negative
// number, whereas kiv_meter_update takes a hold of 0 as it stands.
TEST(LevelMeter, HoldAndDecayFromTheOptions) {
    struct Case {
        const char* name;
        float hold, decay;
        float level, peak; // one second after a 0 dB burst, in 0.1 s frames
    };
    const Case cases[] = {
        {"defaults: 20 dB a second, held 1.5 s", 0, 0, -20, 0},
        {"a negative hold falls at once", -1, 0, -20, -20},
        {"a hold of 0.45 s, then 2 dB a frame", 0.45f, 0, -20, -12},
        {"a slower fall", 0, 10, -10, 0},
        {"a negative decay is the default", 0, -5, -20, 0},
    };
    for (const Case& c : cases) {
        MeterRig m;
        m.o.hold = c.hold;
        m.o.decay = c.decay;
        m.levels[0] = 1;
        m.frame(0.1f);
        m.levels[0] = 0;
        // Ten frames make one second. With a hold of 0.45 s the peak stays for four frames, and
        // the fifth, which crosses the end of the hold, already falls its full 2 dB: six frames at
        // 2 dB give -12, where a continuous fall would give -11.
        for (int i = 0; i < 10; i++) m.frame(0.1f);
        const kiv_level_meter_data* d = m.bars();
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_NEAR(d->channels[0].level, c.level, 1e-3) << c.name;
        EXPECT_NEAR(d->channels[0].peak, c.peak, 1e-3) << c.name;
    }
}

// Frames are asked for while a bar falls, and a null level array is silence: every
// bar falls back to a dB under the scale and the meter rests.
TEST(LevelMeter, NullLevelsFallToRestAndThenAskForNoFrames) {
    MeterRig m;
    m.channels = 3;
    for (float& l : m.levels) l = 0.5f;
    m.frame(0.1f);
    m.frame(0.1f);
    EXPECT_FALSE(kiv_ctx_wants_frame(m.ctx)) << "a steady signal";
    m.feed = nullptr;
    m.frame(0.1f);
    EXPECT_TRUE(kiv_ctx_wants_frame(m.ctx));
    // More than enough to come to rest: from -6 dB the bar needs about 28 frames of 2 dB, and the
    // peak starts some 15 frames later because of its hold.
    for (int i = 0; i < 60; i++) m.frame(0.1f);
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(m.bars()->channels[i].level, -61) << i;
        EXPECT_FLOAT_EQ(m.bars()->channels[i].peak, -61) << i;
    }
    EXPECT_FALSE(kiv_ctx_wants_frame(m.ctx));
}

// The block across the bars is count * thickness + (count - 1) * 2 px of gaps: eight bars of 6
// take 48 + 14 = 62. A length or thickness of 0 or less gives the defaults, 160 and 6.
TEST(LevelMeter, ChannelsAndSizes) {
    struct Case {
        const char* name;
        int32_t channels;
        uint8_t horizontal, scale;
        float length, thickness;
        int32_t count;
        bool column; // a label column left of vertical bars
        float along, across; // the bars' length and the block of bars across them
    };
    const Case cases[] = {
        {"no channels: one", 0, 0, 0, 0, 0, 1, false, 160, 6},
        {"twelve: eight", 12, 0, 0, 0, 0, 8, false, 160, 8 * 6 + 7 * 2},
        {"two, scaled", 2, 0, 1, 0, 0, 2, true, 160, 14},
        {"a scale other than 1 is off", 2, 0, 2, 0, 0, 2, false, 160, 14},
        {"horizontal, scaled: room for labels", 3, 1, 1, 200, 4, 3, false, 200, 3 * 4 + 2 * 2},
        {"horizontal", 1, 1, 0, -5, -1, 1, false, 160, 6},
    };
    for (const Case& c : cases) {
        MeterRig m;
        m.channels = c.channels;
        m.o.horizontal = c.horizontal;
        m.o.scale = c.scale;
        m.o.length = c.length;
        m.o.thickness = c.thickness;
        m.frame();
        m.frame();
        const kiv_item* bars = m.bars_item();
        const kiv_item* lamps = m.lamps_item();
        ASSERT_TRUE(bars && lamps) << c.name;
        const kiv_level_meter_data* d = m.bars();
        EXPECT_EQ(d->count, c.count) << c.name;
        EXPECT_EQ(m.lamps()->count, c.count) << c.name;
        const float column = c.column ? m.label_column() : 0;
        // Guards the comparison below: were the text measured as 0 wide, the column would be just
        // its 9 px of padding.
        EXPECT_GT(m.label_column(), 9) << c.name;
        EXPECT_EQ(d->scale_width, column) << c.name;
        EXPECT_EQ(m.lamps()->scale_width, column) << c.name;
        // The meter's own item holds exactly the lamps and the bars, and their order decides which
        // is laid out first.
        const std::vector<const kiv_item*> kids = kivtest::children(m.ctx, kivtest::item_with_id(m.ctx, m.id()));
        ASSERT_EQ(kids.size(), 2u) << c.name;
        if (c.horizontal) {
            EXPECT_EQ(kids[0], bars) << c.name << ": the lamps come after the bars";
            EXPECT_FLOAT_EQ(bars->w, c.along) << c.name;
            // Labels of a horizontal meter take a 16 px strip under the bars, so three bars of 4
            // make 16 + 16 = 32. The lamps keep to the bars' 16 and do not reach into the strip.
            EXPECT_FLOAT_EQ(bars->h, c.across + (c.scale == 1 ? 16 : 0)) << c.name;
            EXPECT_FLOAT_EQ(lamps->w, 4) << c.name;
            EXPECT_FLOAT_EQ(lamps->h, c.across) << c.name;
            EXPECT_FLOAT_EQ(lamps->y, bars->y) << c.name << ": lamps at the start of the row";
            EXPECT_FLOAT_EQ(lamps->x, bars->x + bars->w + 3) << c.name;
        } else {
            EXPECT_EQ(kids[0], lamps) << c.name << ": the lamps come above the bars";
            EXPECT_FLOAT_EQ(bars->h, c.along) << c.name;
            EXPECT_FLOAT_EQ(bars->w, column + c.across) << c.name;
            // The lamps item is as wide as the bars item, label column included, and carries the
            // same scale_width.
            EXPECT_FLOAT_EQ(lamps->w, column + c.across) << c.name;
            EXPECT_FLOAT_EQ(lamps->h, 4) << c.name;
            EXPECT_FLOAT_EQ(bars->y, lamps->y + 4 + 3) << c.name;
        }
        // After the call the last item is the whole meter and not one of its two parts, so a
        // caller's follow-up on the last item concerns the meter.
        EXPECT_EQ(m.last, m.id()) << c.name;
    }
}

// The zones change at -18 and -6 dB, and the fill is one box for each zone it reaches. The
// amplitudes lie just beside those limits, so a shifted limit changes the number of boxes.
TEST(LevelMeter, ZoneAndPeakColoursFollowTheLevel) {
    struct Case {
        const char* name;
        float amplitude;
        int32_t peak_slot;            // the peak mark's colour
        bool low, mid, high;          // the zones drawn
    };
    const Case cases[] = {
        {"0.5 is -6.02 dB: amber on top", 0.5f, KIV_PAL_WARNING, true, true, false},
        {"0.502 is -5.99 dB: a red sliver", 0.502f, KIV_PAL_DANGER, true, true, true},
        {"0.125 is -18.06 dB: all green", 0.125f, KIV_PAL_SUCCESS, true, false, false},
    };
    for (const Case& c : cases) {
        MeterRig m;
        m.levels[0] = c.amplitude;
        m.frame();
        const kiv_draw_data* dd = m.frame();
        const kiv_item* bars = m.bars_item();
        ASSERT_NE(bars, nullptr) << c.name;
        const std::vector<kivtest::DrawnQuad> quads = kivtest::drawn_quads(dd);
        // Height of the level above the bottom of the bar. For 0.5 it is (-6.02 + 60) / 66 * 160,
        // about 130.9 px, and the top of the 2 px mark stands there.
        const float p = (20 * log10f(c.amplitude) + 60) / 66 * bars->h;
        const kivtest::DrawnQuad* mark = kivtest::box_at(quads, bars->x, bars->y + bars->h - p, 6, 2, 0.05f);
        ASSERT_NE(mark, nullptr) << c.name;
        EXPECT_EQ(mark->color, kivtest::slot(m.ctx, c.peak_slot)) << c.name;
        // The fill: zones in their colours, the peak mark the one box more of its own.
        auto zones = [&](int32_t slot) {
            const size_t n = kivtest::boxes_with_color(quads, kivtest::slot(m.ctx, slot)).size();
            return slot == c.peak_slot ? n - 1 : n;
        };
        EXPECT_EQ(zones(KIV_PAL_SUCCESS), c.low ? 1u : 0u) << c.name;
        EXPECT_EQ(zones(KIV_PAL_WARNING), c.mid ? 1u : 0u) << c.name;
        EXPECT_EQ(zones(KIV_PAL_DANGER), c.high ? 1u : 0u) << c.name;
    }
}

// Segments repeat every 4 px, 3 lit and 1 of gap, and light when they fit whole under the fill. At
// -20 dB the fill is 97 px: segment 23 ends at 95, segment 24 would end at 99, so 24 are lit. At
// -59 dB the fill is about 2.6 px, too short for the first.
TEST(LevelMeter, SegmentsLightUpToTheFillInTheirZoneColours) {
    struct Case {
        const char* name;
        float amplitude;
        size_t low, mid, high;
    };
    const Case cases[] = {
        {"-20 dB", 0.1f, 24, 0, 0},
        {"just under 0 dB", 0.99f, 25, 8, 3},
        {"-59 dB: no whole segment", 0.00113f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MeterRig m;
        m.o.segmented = 1;
        m.levels[0] = c.amplitude;
        m.frame();
        const kiv_draw_data* dd = m.frame();
        const kiv_item* bars = m.bars_item();
        ASSERT_NE(bars, nullptr) << c.name;
        std::vector<kivtest::DrawnQuad> quads = kivtest::drawn_quads(dd);
        // Segments only: 3 px along the bar; the peak mark is 2.
        auto segments = [&](int32_t slot) {
            std::vector<kivtest::DrawnQuad> boxes = kivtest::boxes_with_color(quads, kivtest::slot(m.ctx, slot));
            std::vector<kivtest::DrawnQuad> out;
            for (const kivtest::DrawnQuad& q : boxes)
                if (fabsf(q.h - 3) < 0.01f && fabsf(q.w - 6) < 0.01f) out.push_back(q);
            return out;
        };
        const std::vector<kivtest::DrawnQuad> low = segments(KIV_PAL_SUCCESS);
        EXPECT_EQ(low.size(), c.low) << c.name;
        // A segment has a single colour even where a limit cuts it. Number 25 covers 100 to 103 px
        // and the -18 dB line is at 101.8; number 32 covers 128 to 131 with -6 dB at 130.9. Both
        // count as amber, which gives 25, 8 and 3.
        EXPECT_EQ(segments(KIV_PAL_WARNING).size(), c.mid) << c.name;
        EXPECT_EQ(segments(KIV_PAL_DANGER).size(), c.high) << c.name;
        for (size_t k = 0; k < low.size(); k++) {
            // Segment k is expected k steps up from the bottom, so the check also relies on the
            // segments being drawn from the bottom upwards.
            EXPECT_NEAR(low[k].y, bars->y + bars->h - 4.0f * (float)k - 3, 0.01f) << c.name << " segment " << k;
            EXPECT_NEAR(low[k].x, bars->x, 0.01f) << c.name << " segment " << k;
        }
    }
}

TEST(LevelMeter, LabelsKeepApartOnAShortMeter) {
    struct Case {
        const char* name;
        float length;
        int32_t labels;
    };
    // -60..6 over 160 px: 6, 0, -6, -12, -18 and every 6 dB down to -60 stand 13 px or
    // more apart; over 60 px only 6, -9, -24, -42 and -60.
    const Case cases[] = {{"160 px", 160, 12}, {"60 px", 60, 5}};
    for (const Case& c : cases) {
        MeterRig m;
        m.o.scale = 1;
        m.o.length = c.length;
        m.frame();
        const kiv_draw_data* dd = m.frame();
        std::vector<float> rows;
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd)) {
            if (q.mode != 0 || q.color != kivtest::slot(m.ctx, KIV_PAL_TEXT_MUTED)) continue;
            const float middle = q.y + q.h * 0.5f;
            // A label is drawn as several quads. Middles less than 4 px apart count as one row,
            // which cannot merge two labels since these stand at least 13 px apart.
            if (std::none_of(rows.begin(), rows.end(), [&](float r) { return fabsf(r - middle) < 4; }))
                rows.push_back(middle);
        }
        EXPECT_EQ((int32_t)rows.size(), c.labels) << c.name;
    }
}

TEST(LevelMeter, LitLampsShowATipAndAClickDarkensThemOnce) {
    MeterRig m;
    m.channels = 2;
    // Returns in how many of the n frames the meter reported a click, so a report that is repeated
    // shows as 2 or more.
    auto frames = [&](int n) {
        int clicks = 0;
        for (int i = 0; i < n; i++) {
            m.frame(0.1f);
            clicks += m.clicked;
        }
        return clicks;
    };
    // The press and the release need frames of their own. The three frames after the release catch
    // a report that comes late or comes twice.
    auto click_lamps = [&] {
        m.ui.press();
        int clicks = frames(1);
        m.ui.release();
        return clicks + frames(3);
    };
    frames(2);
    const kiv_item* lamps = m.lamps_item();
    ASSERT_NE(lamps, nullptr);
    // The pointer stays here for the rest of the test, so what changes later comes from the lamps
    // and not from a move.
    m.ui.move(lamps->x + lamps->w * 0.5f, lamps->y + lamps->h * 0.5f);
    // Dark lamps are no target: no tip, no hand, and a click does nothing.
    frames(8);
    EXPECT_EQ(kivtest::tooltip_text(m.ctx), "");
    EXPECT_NE(m.ctx->cursor, KIV_CURSOR_HAND);
    EXPECT_EQ(m.lamps_item()->flags & KIV_ITEM_HIT, 0u);
    EXPECT_EQ(click_lamps(), 0);

    m.levels[0] = 0.2f;
    m.levels[1] = 1.0f;
    // One frame at full scale is enough to light the lamp. The level then drops, since a channel
    // still at 1.0 would light it again right after the reset.
    frames(1);
    m.levels[1] = 0.2f;
    // The same eight frames as with dark lamps: the tip shows up within them now, so its absence
    // before was not a matter of waiting too briefly.
    frames(8);
    ASSERT_NE(m.lamps(), nullptr);
    EXPECT_EQ(m.lamps()->clipped[0], 0);
    EXPECT_EQ(m.lamps()->clipped[1], 1) << "the lamp stays lit after the signal drops";
    EXPECT_NE(m.lamps_item()->flags & KIV_ITEM_HIT, 0u);
    EXPECT_EQ(kivtest::tooltip_text(m.ctx), "Clipped. Click to reset");
    EXPECT_EQ(kivtest::tooltip_owner(m.ctx), m.lamps_id());
    EXPECT_EQ(m.ctx->cursor, KIV_CURSOR_HAND);
    EXPECT_EQ(m.last, m.id());

    EXPECT_EQ(click_lamps(), 1) << "true in one frame";
    EXPECT_EQ(m.lamps()->clipped[1], 0);
    // The reset has to reach the channel's stored state too, from which the lamp would otherwise
    // be lit again.
    EXPECT_EQ(m.bars()->channels[1].clipped, 0);
    EXPECT_EQ(m.lamps_item()->flags & KIV_ITEM_HIT, 0u);
    EXPECT_EQ(click_lamps(), 0) << "dark lamps take no click";
}

} // namespace
