// The context meter: percentages, arc colours and hints at the thresholds, the hover
// card's usage, breakdown with its "Free" part and legend swatches, the smoothed ring.
#include "support/ui.h"
#include "widgets/chat/internal.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>
#include <vector>

namespace {

using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// The values and options are read anew at each build, so a test changes them between frames and
// the next frame shows the effect.
struct MeterRig {
    Ui ui;
    float used = 0.0f, capacity = 100.0f;
    kiv_context_meter_options o{};
    kiv_ctx* ctx() { return ui.ctx(); }
    void build() { kiv_context_meter(ctx(), "meter", used, capacity, &o); }
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame([&] { build(); }, dt);
    }
    // Rests the pointer on the trigger until its card opens.
    void open_card() {
        // The trigger must have been laid out before its centre can be taken, hence the frames
        // ahead of the pointer move.
        frame();
        frame();
        const kiv_vec2 p = kivtest::centre_of(ctx(), kiv_id_hash(ctx(), "meter"));
        ui.move(p.x, p.y);
        // Twenty frames of 0.05 s hold the pointer still for one second.
        for (int i = 0; i < 20; i++) frame(0.05f);
    }
    // The ring has no text to search for, so it is found by its draw function. Its draw data holds
    // the values that were drawn, and null means no ring was built.
    const kiv_context_meter_ring* ring() {
        for (const kiv_item* it : items(ctx()))
            if (it->draw == kiv_context_meter_ring_draw) return (const kiv_context_meter_ring*)it->draw_data;
        return nullptr;
    }
    // Finds the breakdown bar of the open card in the same way, by its draw function.
    const kiv_split_bar_data* bar() {
        for (const kiv_item* it : items(ctx()))
            if (it->draw == kiv_split_bar_draw) return (const kiv_split_bar_data*)it->draw_data;
        return nullptr;
    }
    bool has_text(const std::string& t) {
        for (const kiv_item* it : items(ctx()))
            if (text_of(it) == t) return true;
        return false;
    }
};

constexpr const char* kFillingUp = "Filling up: consider starting a new conversation.";
constexpr const char* kNearlyFull = "Nearly full: older messages will be summarized.";

TEST(ContextMeter, ThresholdsPercentagesAndHints) {
    struct Case {
        float used, capacity;
        const char* percent;
        int32_t arc; // palette slot; 0: the accent
        const char* hint;
        float fraction;
    };
    // Both thresholds belong to the higher step: 80% already warns and 95% is already danger.
    // Above the capacity nothing is capped, so 120 of 100 gives "120%" and a fraction of 1.2. A
    // zero or infinite capacity and a NaN usage read as 0.
    const Case cases[] = {
        {79.0f, 100.0f, "79%", 0, nullptr, 0.79f},
        {80.0f, 100.0f, "80%", KIV_PAL_WARNING, kFillingUp, 0.8f},
        {95.0f, 100.0f, "95%", KIV_PAL_DANGER, kNearlyFull, 0.95f},
        {50.0f, 0.0f, "0%", 0, nullptr, 0.0f},
        {120.0f, 100.0f, "120%", KIV_PAL_DANGER, kNearlyFull, 1.2f},
        {NAN, 100.0f, "0%", 0, nullptr, 0.0f},
        {50.0f, INFINITY, "0%", 0, nullptr, 0.0f},
        {3e38f, 1e-30f, "0%", 0, nullptr, 0.0f}, // a ratio that overflows reads as 0
    };
    for (const Case& c : cases) {
        MeterRig m;
        // Without animations the ring stands at its target at once, so the fraction can be
        // compared directly.
        kiv_anim_set_off(m.ctx(), 1);
        m.used = c.used;
        m.capacity = c.capacity;
        m.open_card();
        EXPECT_TRUE(m.has_text(c.percent)) << c.used << " / " << c.capacity;
        ASSERT_NE(m.ring(), nullptr);
        const kiv_color arc = c.arc ? kivtest::slot(m.ctx(), c.arc) : kiv_kit_accent_or_foreground(m.ctx());
        EXPECT_EQ(m.ring()->arc, arc) << c.percent;
        EXPECT_EQ(m.ring()->track, kivtest::slot(m.ctx(), KIV_PAL_TRACK));
        EXPECT_NEAR(m.ring()->fraction, c.fraction, 1e-5f) << c.percent;
        EXPECT_TRUE(m.has_text("Context")) << "the card is open";
        // These compare pointers, not characters, which works because the table uses the very same
        // two constants. Both hints are checked in every case, so at 95% the milder one must be
        // gone.
        EXPECT_EQ(m.has_text(kFillingUp), c.hint == kFillingUp) << c.percent;
        EXPECT_EQ(m.has_text(kNearlyFull), c.hint == kNearlyFull) << c.percent;
    }
}

TEST(ContextMeter, CardUsageBreakdownAndSwatches) {
    MeterRig m;
    kiv_anim_set_off(m.ctx(), 1);
    // Six parts keep the value 10 and the first two become 20 and 5, 85 in all. Colour 0 leaves
    // the choice to the series colours, a token names a palette slot, and the third form is a
    // plain colour.
    std::vector<kiv_chart_item> parts(8);
    for (int i = 0; i < 8; i++) parts[(size_t)i] = kiv_chart_item{"part", 10.0f, 0};
    parts[0] = kiv_chart_item{"System", 20.0f, KIV_COLOR_TOKEN(KIV_PAL_INFO)};
    parts[1] = kiv_chart_item{nullptr, 5.0f, 0xFF112233u};
    m.o.parts = parts.data();
    m.o.part_count = 8;
    m.o.unit = "tok";
    m.used = 95.0f;
    m.capacity = 200.0f;
    m.open_card();
    const std::string usage = std::string(kiv_chart_format_value(m.ctx(), nullptr, 95.0f)) + " / " +
                              kiv_chart_format_value(m.ctx(), nullptr, 200.0f) + " tok";
    EXPECT_TRUE(m.has_text(usage)) << usage;
    const kiv_split_bar_data* bar = m.bar();
    ASSERT_NE(bar, nullptr);
    // The eight parts and, behind them at index 8, the free rest.
    ASSERT_EQ(bar->item_count, 9);
    EXPECT_STREQ(bar->items[8].label, "Free");
    // Free is the capacity less the sum of the parts, 200 - 85 = 115. The used value of 95 does
    // not enter into it, or this would be 105.
    EXPECT_FLOAT_EQ(bar->items[8].value, 200.0f - 85.0f);
    // Legend swatches: the part's own colour, else the series colour of its index
    // (index 7 takes slot 30).
    std::vector<kiv_color> swatches;
    // Swatches are told from other items by their 8 px size together with the 2.5 px corner.
    for (const kiv_item* it : items(m.ctx()))
        if (it->width.value == 8.0f && it->height.value == 8.0f && it->radii[0] == 2.5f) swatches.push_back(it->bg_color);
    ASSERT_EQ(swatches.size(), 8u) << "one legend row per part, none for Free";
    EXPECT_EQ(swatches[0], kivtest::slot(m.ctx(), KIV_PAL_INFO));
    EXPECT_EQ(swatches[1], 0xFF112233u);
    EXPECT_EQ(swatches[2], kivtest::slot(m.ctx(), 31));
    EXPECT_EQ(swatches[7], kivtest::slot(m.ctx(), 30));

    // Used beyond the capacity: Free is 0.
    MeterRig over;
    // 100 - 150 would make the free part -50, which the bar must not receive. With a single part,
    // Free sits at index 1.
    kiv_chart_item one{"Chat", 150.0f, 0};
    over.o.parts = &one;
    over.o.part_count = 1;
    over.used = 150.0f;
    over.capacity = 100.0f;
    over.open_card();
    ASSERT_NE(over.bar(), nullptr);
    EXPECT_EQ(over.bar()->items[1].value, 0.0f);
    // Without a unit the usage reads in tokens.
    EXPECT_TRUE(over.has_text(std::string(kiv_chart_format_value(over.ctx(), nullptr, 150.0f)) + " / " +
                              kiv_chart_format_value(over.ctx(), nullptr, 100.0f) + " tokens"));
}

TEST(ContextMeter, RingSmoothsOrJumps) {
    MeterRig on;
    on.used = 10.0f;
    on.ui.frames(3, [&] { on.build(); });
    // A jump from 10% to 90%: after one frame the ring must be strictly between the two and ask
    // for another frame.
    on.used = 90.0f;
    on.frame();
    const float step = on.ring()->fraction;
    EXPECT_GT(step, 0.1f);
    EXPECT_LT(step, 0.9f);
    EXPECT_TRUE(kiv_ctx_wants_frame(on.ctx()));
    // 120 frames are two seconds, enough for the ring to arrive at the target itself and not just
    // near it.
    for (int i = 0; i < 120; i++) on.frame();
    EXPECT_FLOAT_EQ(on.ring()->fraction, 0.9f);

    MeterRig off;
    kiv_anim_set_off(off.ctx(), 1);
    off.used = 10.0f;
    off.ui.frames(3, [&] { off.build(); });
    off.used = 90.0f;
    // With animations off the same change is complete in a single frame.
    off.frame();
    EXPECT_FLOAT_EQ(off.ring()->fraction, 0.9f);
}

} // namespace
