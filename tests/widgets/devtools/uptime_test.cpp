// The uptime panel: how many bars a strip holds by its width, the status words and
// colours of the latest day, the average, hover with its result, raised bar and dimmed
// neighbours, the day labels (dates across a leap day, or days earlier), the footer and
// the services without days.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Runs the uptime panel in a headless UI and checks the computed bar layout, the texts, the drawn
// boxes and the hover result. The fixture owns the context, the services' names and values, the
// options and the last result, and frame() builds the whole panel anew from them. A test fills the
// data first, then runs frames, and only then looks up items by id or text. Most tests run two
// frames before looking, because the bars are laid out from a width that is not yet measured in
// the first one.
struct UptimePanel {
    Ui ui;
    std::vector<std::vector<float>> days;
    std::vector<std::string> names;
    kiv_uptime_options o{};
    kiv_uptime_result result{};
    bool null_days = false;
    explicit UptimePanel(float width = 800.0f) {
        kiv_ctx_set_display(ui.ctx(), width, 600.0f, 1.0f);
        // With animations off, colours and bar heights can be compared as final values rather than
        // partway through a transition.
        kiv_anim_set_off(ui.ctx(), 1);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    // names and days are parallel, and a service's position in them is the index that strip() and
    // bars() take. The values run from the oldest day to the latest, and an empty vector is a
    // service without days.
    void add(const std::string& name, std::vector<float> d) {
        names.push_back(name);
        days.push_back(std::move(d));
    }
    // The service array lives only while the body runs, and its pointers lead into names and days,
    // so both must stay unchanged until the frame is done. Empty vectors are passed as null with a
    // count of 0. Each call overwrites result.
    const kiv_draw_data* frame() {
        return ui.frame([&] {
            std::vector<kiv_uptime_service> s;
            for (size_t i = 0; i < days.size(); i++)
                s.push_back({names[i].c_str(), days[i].empty() ? nullptr : days[i].data(), (int32_t)days[i].size()});
            result = kiv_uptime(ctx(), "status", s.empty() ? nullptr : s.data(), (int32_t)s.size(), &o);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The strip's id: "bars" in the scope of the service's index inside the panel's.
    uint32_t strip(int32_t service) {
        // "status" must stay the same id that frame() passes to kiv_uptime, or no strip is found.
        return kivtest::id_oracle(kiv_id_hash_int(kiv_id_hash(ctx(), "status"), service), "bars");
    }
    // Null when the last frame built no such strip. The hover tests copy the struct before running
    // more frames, since the pointer leads into the item's own draw data.
    const kiv_uptime_bars_data* bars(int32_t service) {
        const kiv_item* it = kivtest::item_with_id(ctx(), strip(service));
        return it ? (const kiv_uptime_bars_data*)it->draw_data : nullptr;
    }
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
};

std::vector<float> uptime_days(int32_t n, float v) { return std::vector<float>((size_t)n, v); }

TEST(Uptime, BarsFitTheStrip) {
    struct Case {
        float width; // of the widget, which the strip fills; 0 for the first frame only
        int32_t days;
        int32_t shown;
        float gap, bar_width;
    } cases[] = {
        {499.0f, 200, 100, 2.0f, (499.0f - 99 * 2.0f) / 100},
        {500.0f, 200, 83, 3.0f, (500.0f - 82 * 3.0f) / 83},
        {500.0f, 10, 10, 3.0f, 14.0f}, // never wider than 14 px
        {100.0f, 1, 1, 2.0f, 14.0f},
        {3.0f, 50, 1, 2.0f, 3.0f}, // at least one bar
        {0.0f, 200, 100, 3.0f, (600.0f - 99 * 3.0f) / 100}, // not measured: 100 over 600 px
    };
    for (const Case& c : cases) {
        UptimePanel p;
        p.add("API", uptime_days(c.days, 1.0f));
        p.o.width = kiv_fixed(c.width);
        if (c.width > 0.0f)
            p.frames(2);
        else
            p.frame();
        const kiv_uptime_bars_data* b = p.bars(0);
        ASSERT_NE(b, nullptr) << c.width;
        EXPECT_EQ(b->shown, c.shown) << c.width;
        // The days that do not fit are dropped from the old end: with 200 days and 83 bars the
        // first one shown is day 117.
        EXPECT_EQ(b->first, c.days - c.shown) << c.width;
        EXPECT_FLOAT_EQ(b->gap, c.gap) << c.width;
        EXPECT_NEAR(b->bar_width, c.bar_width, 1e-4f) << c.width;
    }
}

// The word and the colours follow the last value alone, while the average covers the days that
// have data. So 0.5 and 0.999 give "Operational" with 74.95%, and 0.9 followed by -1 gives "No
// data" with 90.00%, as a negative value is left out.
TEST(Uptime, StatusOfTheLatestDay) {
    UptimePanel p;
    kiv_ctx* ctx = p.ctx();
    const kiv_color success = kiv_palette_get(ctx, KIV_PAL_SUCCESS), warning = kiv_palette_get(ctx, KIV_PAL_WARNING);
    const kiv_color mixed = kiv_color_mix(success, warning, 0.55f);
    struct Case {
        std::vector<float> days;
        const char* word;
        kiv_color word_color, dot;
        const char* average;
    } cases[] = {
        {{0.5f, 0.999f}, "Operational", kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), success, "74.95% uptime"},
        {{0.995f}, "Degraded", mixed, mixed, "99.50% uptime"},
        {{0.96f}, "Degraded", warning, warning, "96.00% uptime"},
        {{0.95f}, "Degraded", warning, warning, "95.00% uptime"}, // the float 0.95 is not below 0.95
        {{1.0f, 0.5f}, "Outage", kiv_palette_get(ctx, KIV_PAL_DANGER), kiv_palette_get(ctx, KIV_PAL_DANGER),
         "75.00% uptime"},
        {{0.9f, -1.0f}, "No data", kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kiv_palette_get(ctx, KIV_PAL_BORDER),
         "90.00% uptime"},
        {{}, "No data", kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kiv_palette_get(ctx, KIV_PAL_BORDER), "\xe2\x80\x94"},
    };
    for (const Case& c : cases) {
        // Both vectors are cleared together to keep them parallel; the one panel is reused for
        // every case.
        p.days.clear();
        p.names.clear();
        p.add("API", c.days);
        p.frames(2);
        const kiv_item* word = p.text(c.word);
        ASSERT_NE(word, nullptr) << c.word;
        EXPECT_EQ(word->text_color, c.word_color) << c.word;
        // The header row is reached through the status word's parent. The dot is its first child
        // and the average its fifth, so the count is asserted before indexing.
        const std::vector<const kiv_item*> header = kivtest::children(ctx, kiv_item_at(ctx, word->parent));
        ASSERT_EQ(header.size(), 5u);
        EXPECT_EQ(header[0]->bg_color, c.dot) << c.word;
        EXPECT_EQ(header[0]->w, 8.0f);
        EXPECT_EQ(kivtest::text_of(header[4]), c.average) << c.word;
    }
}

TEST(Uptime, HoverRaisesOneBarAndDimsTheOthers) {
    UptimePanel p;
    p.add("API", {1.0f, 0.5f, 0.96f, 1.0f});
    p.add("Web", {1.0f, 1.0f});
    p.o.width = kiv_fixed(500.0f);
    p.frames(2);
    const kiv_rect r = kiv_state_rect(p.ctx(), p.strip(0));
    const kiv_uptime_bars_data b = *p.bars(0);
    ASSERT_EQ(b.shown, 4);
    EXPECT_EQ(p.result.service, -1);
    // With 14 px bars and 3 px gaps the third bar starts 34 px into the strip, so this points 1 px
    // inside it.
    p.ui.move(r.x + 2.0f * (b.bar_width + b.gap) + 1.0f, r.y + 10.0f);
    p.frame();
    const kiv_draw_data* dd = p.frame();
    EXPECT_EQ(p.result.service, 0);
    EXPECT_EQ(p.result.day, 2);
    EXPECT_EQ(p.bars(0)->hovered, 2);
    EXPECT_EQ(p.bars(1)->hovered, -1);

    const auto quads = kivtest::drawn_quads(dd);
    const kiv_color warning = kiv_palette_get(p.ctx(), KIV_PAL_WARNING);
    const kiv_color danger = kiv_palette_get(p.ctx(), KIV_PAL_DANGER);
    const float x2 = r.x + 2.0f * (b.bar_width + b.gap), x1 = r.x + b.bar_width + b.gap;
    EXPECT_NE(kivtest::box_at(quads, x2, r.y, b.bar_width, 30.0f, 0.05f), nullptr); // full height
    // Bars that are not hovered are 26 px high and start 2 px lower, which centres them on the
    // raised 30 px bar. Day 1 is 0.5, hence the danger colour at 0.75 alpha.
    const kivtest::DrawnQuad* dimmed = kivtest::box_at(quads, x1, r.y + 2.0f, b.bar_width, 26.0f, 0.05f);
    ASSERT_NE(dimmed, nullptr);
    EXPECT_EQ(dimmed->color, kiv_color_scale_alpha(danger, 0.75f));
    // Day 2, at 0.96, is the only one in the warning colour, so finding that colour unscaled shows
    // that the hovered bar is not dimmed.
    EXPECT_TRUE(kivtest::boxes_with_color(quads, warning).size() >= 1);

    // A gap past the last bar hovers nothing.
    p.ui.move(r.x + 4.0f * (b.bar_width + b.gap) + 1.0f, r.y + 10.0f);
    // The pointer is now 69 px in, past the last bar's end at 65 px but still within the 500 px
    // strip.
    p.frame();
    EXPECT_EQ(p.result.service, -1);
    EXPECT_EQ(p.result.day, -1);
}

// Labels count back from the date in the options, across month, leap day and year ends. A year of
// 0 or below means no date, even with a valid month and day, and gives the relative wording.
TEST(Uptime, DayLabels) {
    UptimePanel p;
    p.frame();
    struct Case {
        int32_t year, month, day, before;
        const char* label;
    } cases[] = {
        {2024, 3, 1, 0, "Mar 1, 2024"},  {2024, 3, 1, 1, "Feb 29, 2024"}, {2023, 3, 1, 1, "Feb 28, 2023"},
        {2024, 1, 1, 1, "Dec 31, 2023"}, {0, 0, 0, 0, "Latest day"},       {0, 0, 0, 1, "1 day earlier"},
        {0, 0, 0, 2, "2 days earlier"},  {-5, 3, 1, 40, "40 days earlier"},
    };
    for (const Case& c : cases) {
        kiv_uptime_options o{};
        o.year = c.year;
        o.month = c.month;
        o.day = c.day;
        EXPECT_STREQ(kiv_uptime_day_label(p.ctx(), o, c.before), c.label);
    }
}

TEST(Uptime, TooltipNamesTheDayAndItsUptime) {
    for (float value : {0.9876f, -1.0f}) {
        UptimePanel p;
        p.add("API", {1.0f, value, 1.0f});
        p.o.year = 2024;
        p.o.month = 3;
        p.o.day = 1;
        p.frames(2);
        const kiv_rect r = kiv_state_rect(p.ctx(), p.strip(0));
        const kiv_uptime_bars_data b = *p.bars(0);
        p.ui.move(r.x + b.bar_width + b.gap + 1.0f, r.y + 15.0f);
        // The pointer rests for 60 frames so that the tooltip has time to open.
        for (int i = 0; i < 60; i++) p.frame();
        EXPECT_EQ(kivtest::tooltip_text(p.ctx()), value < 0.0f ? "Feb 29, 2024\nNo data" : "Feb 29, 2024\n98.76% up");
    }
}

TEST(Uptime, FooterAndEmptyServices) {
    struct Case {
        std::vector<std::vector<float>> days;
        const char* footer; // null: none
    } cases[] = {
        {{uptime_days(1, 1.0f)}, "1 day"},
        {{uptime_days(30, 1.0f)}, "30 days ago"},
        {{uptime_days(30, 1.0f), {}}, nullptr}, // the last service shows no bars
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        UptimePanel p;
        for (const auto& d : c.days) p.add("S", d);
        p.frames(2);
        EXPECT_EQ(p.result.service, -1);
        EXPECT_EQ(p.result.day, -1);
        if (c.footer) {
            const kiv_item* span = p.text(c.footer);
            ASSERT_NE(span, nullptr) << c.footer;
            // The footer row holds the age of the oldest bar on the left and "Today" on the right.
            const auto row = kivtest::children(p.ctx(), kiv_item_at(p.ctx(), span->parent));
            ASSERT_EQ(row.size(), 2u);
            EXPECT_EQ(kivtest::text_of(row[1]), "Today");
        } else {
            EXPECT_EQ(p.text("Today"), nullptr);
        }
    }
    // Without services the panel is an empty column.
    UptimePanel p;
    p.frames(2);
    const kiv_item* root = kivtest::item_with_id(p.ctx(), kiv_id_hash(p.ctx(), "status"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->child_count, 0);
}

// The strip item exists even with no days, so the pointer can be over it; it must then report no
// service and no bar.
TEST(Uptime, ServiceWithoutDaysHasNoHover) {
    UptimePanel p;
    p.add("API", {});
    p.frames(2);
    const kiv_rect r = kiv_state_rect(p.ctx(), p.strip(0));
    p.ui.move(r.x + 5.0f, r.y + 10.0f);
    p.frames(2);
    EXPECT_EQ(p.result.service, -1);
    const kiv_uptime_bars_data* b = p.bars(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->shown, 0);
    EXPECT_EQ(b->bar_width, 0.0f);
    EXPECT_EQ(b->hovered, -1);
}

} // namespace
