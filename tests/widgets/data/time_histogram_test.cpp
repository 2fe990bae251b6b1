// The time histogram: its value axis and time-axis step, the time labels, the bars
// (inset when wide, touching when narrow, a pixel column at a time when narrower than
// a pixel, dimmed around the hovered bucket), the brush dragged over whole buckets and
// cleared by a click, the tooltip's text and owner, and the legend's totals.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;

constexpr double kHistMarch5 = 1772668800.0; // 2026-03-05 00:00 UTC
constexpr float kHistLeft = 40, kHistW = 600, kHistTop = 6, kHistH = 114; // of a 644 x 140 chart

class Histogram : public testing::Test {
protected:
    Histogram() {
        kiv_ctx_set_display(ctx, 800, 600, 1.0f);
        kiv_anim_set_off(ctx, 1);
        o.width = kiv_size_spec{KIV_SIZE_FIXED, 644};
        o.utc = 1;
    }
    uint32_t id() { return kiv_id_hash(ctx, "hits"); }
    const kiv_draw_data* run(int frames = 1, float dt = 1.0f / 60.0f) {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < frames; i++)
            dd = ui.frame(
                [&] {
                    result = kiv_time_histogram(ctx, "hits", start, bucket, buckets, series.data(),
                                                (int32_t)series.size(), own_brush ? nullptr : &brush[0],
                                                own_brush ? nullptr : &brush[1], &o);
                },
                dt);
        return dd;
    }
    const kiv_time_histogram_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_time_histogram_data*)it->draw_data : nullptr;
    }
    // The x of a fraction of the way through bucket i.
    float x_in(int32_t i, float f) { return kHistLeft + ((float)i + f) * kHistW / (float)buckets; }

    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_time_histogram_options o{};
    std::vector<kiv_time_histogram_series> series;
    double start = kHistMarch5, bucket = 3600;
    int32_t buckets = 0;
    double brush[2] = {0, 0};
    bool own_brush = false;
    kiv_time_histogram_result result{};
};

TEST_F(Histogram, ValueAxes) {
    const float m37[] = {37, 10}, a20[] = {20, 5}, b17[] = {17, 5}, m250[] = {250, 3}, negative[] = {-4, 0};
    const float odd[] = {INFINITY, 5, NAN, -INFINITY};
    const struct {
        const char* what;
        std::vector<kiv_time_histogram_series> series;
        int32_t buckets;
        double max, step;
    } cases[] = {
        {"37 on 114 px", {{"a", m37, 0}}, 2, 40, 10},
        {"37 stacked from 20 and 17", {{"a", a20, 0}, {"b", b17, 0}}, 2, 40, 10},
        {"250", {{"a", m250, 0}}, 2, 300, 100},
        {"no buckets", {{"a", m37, 0}}, 0, 1, 0.5},
        {"no series", {}, 2, 1, 0.5},
        {"values of 0 and below", {{"a", negative, 0}}, 2, 1, 0.5},
        {"infinite and NaN values count as 0", {{"a", odd, 0}}, 4, 6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        series = c.series;
        buckets = c.buckets;
        const kiv_draw_data* dd = run(2);
        ASSERT_NE(data(), nullptr);
        EXPECT_DOUBLE_EQ(data()->value_max, c.max);
        EXPECT_DOUBLE_EQ(data()->value_step, c.step);
        // A line a tick across the plot, the one at 0 in the border colour.
        const auto quads = kivtest::drawn_quads(dd);
        int lines = 0;
        for (const DrawnQuad& q : quads)
            if (q.mode == 1 && q.x == kHistLeft && q.w == kHistW && q.h == 1) lines++;
        EXPECT_EQ(lines, (int)lround(c.max / c.step) + 1);
        EXPECT_NE(kivtest::box_at(quads, kHistLeft, kHistTop + kHistH, kHistW, 1), nullptr);
    }
    // Before the chart has a rectangle, ticks are counted for 100 px of plot height.
    kivtest::Ui fresh;
    kiv_ctx* f = fresh.ctx();
    fresh.frame([&] {
        kiv_time_histogram(f, "first", 0, 60, 0, nullptr, 0, nullptr, nullptr, nullptr);
        const auto* d = (const kiv_time_histogram_data*)kivtest::item_with_id(f, kiv_id_hash(f, "first"))->draw_data;
        EXPECT_DOUBLE_EQ(d->value_max, 1);
        EXPECT_DOUBLE_EQ(d->value_step, 0.5);
        EXPECT_EQ(d->bucket_count, 0);
        EXPECT_DOUBLE_EQ(d->bucket, 60);
    });
}

TEST_F(Histogram, TimeSteps) {
    const struct {
        const char* what;
        double bucket;
        int32_t buckets;
        double step;
        uint8_t date, seconds;
    } cases[] = {
        {"24 hours: 3 h is 75 px, 6 h 150", 3600, 24, 21600, 0, 0},
        {"48 hours show dates", 3600, 48, 43200, 1, 0},
        {"a minute of seconds", 1, 60, 15, 0, 1},
        {"ten minutes", 60, 10, 300, 0, 0},
        {"a month of days", 86400, 30, 604800, 1, 0},
        {"a year: four weeks", 86400, 365, 2419200, 1, 0},
        {"no buckets", 60, 0, 2419200, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bucket = c.bucket;
        buckets = c.buckets;
        run(2);
        EXPECT_DOUBLE_EQ(data()->time_step, c.step);
        EXPECT_EQ(data()->show_date, c.date);
        EXPECT_EQ(data()->show_seconds, c.seconds);
    }
    // A bucket length that is not a positive number is a minute.
    for (double b : {0.0, -5.0, (double)NAN, (double)INFINITY}) {
        bucket = b;
        buckets = 3;
        run();
        EXPECT_DOUBLE_EQ(data()->bucket, 60);
    }
}

// The boxes of a colour inside the plot (the legend's swatches lie below it).
std::vector<DrawnQuad> histogram_bars(const std::vector<DrawnQuad>& quads, kiv_color color) {
    std::vector<DrawnQuad> out;
    for (const DrawnQuad& q : kivtest::boxes_with_color(quads, color))
        if (q.y >= kHistTop && q.y + q.h <= kHistTop + kHistH + 0.01f) out.push_back(q);
    return out;
}

// A record drawn by the histogram's draw callback over a 644 x 140 item at the origin.
std::vector<DrawnQuad> draw_histogram_record(kivtest::Ui& ui, const kiv_time_histogram_data& d) {
    return drawcallback::drawn(ui, [&](kiv_ctx* ctx) {
        const kiv_item item = drawcallback::item_at(0, 0, 644, 140);
        kiv_time_histogram_draw(ctx, &item, (void*)&d);
    });
}

TEST_F(Histogram, TicksFallOnLocalMultiples) {
    // 24 hours from 01:00 UTC, labelled an hour and a half east: ticks every 6 h of
    // local time at 04:30, 10:30, 16:30 and 22:30 UTC (06:00, 12:00, 18:00, 00:00).
    start = kHistMarch5 + 3600;
    buckets = 24;
    run(2);
    kiv_time_histogram_data d = *data();
    d.utc_offset = 90;
    const kiv_color mark = kivtest::slot(ctx, KIV_PAL_BORDER_STRONG);
    std::vector<float> xs;
    for (const DrawnQuad& q : kivtest::boxes_with_color(draw_histogram_record(ui, d), mark))
        if (q.w == 1 && q.h == 4 && q.y == kHistTop + kHistH) xs.push_back(q.x);
    EXPECT_EQ(xs, (std::vector<float>{127, 277, 427, 577}));
    ui.frame([&] {
        EXPECT_STREQ(kiv_time_axis_label(ctx, &d, start + 3.5 * 3600), "06:00");
        EXPECT_STREQ(kiv_time_axis_label(ctx, &d, start + 21.5 * 3600), "00:00");
        d.show_date = 1;
        EXPECT_STREQ(kiv_time_axis_label(ctx, &d, start + 21.5 * 3600), "Mar 6");
    });
    // A span no step fits closer than a pixel: the marks stay a pixel apart at most.
    d.start = 0;
    d.bucket = 1e15;
    d.bucket_count = 1000;
    d.time_step = 2419200;
    d.utc_offset = 0;
    EXPECT_LE(kivtest::boxes_with_color(draw_histogram_record(ui, d), mark).size(), 602u);
}

TEST_F(Histogram, TimeLabels) {
    kiv_date_names names = {};
    names.names[12 + 2] = "mars";
    const struct {
        const char* what;
        double t;
        int32_t offset;
        uint8_t date, seconds;
        bool host_names;
        const char* want;
    } cases[] = {
        {"a UTC midnight with dates", kHistMarch5, 0, 1, 0, false, "Mar 5"},
        {"a UTC midnight without", kHistMarch5, 0, 0, 0, false, "00:00"},
        {"half past six", kHistMarch5 + 6.5 * 3600, 0, 1, 0, false, "06:30"},
        {"with seconds", kHistMarch5 + 6.5 * 3600, 0, 0, 1, false, "06:30:00"},
        {"seconds shown", kHistMarch5 + 6.5 * 3600 + 7.9, 0, 0, 1, false, "06:30:07"},
        {"a local midnight an hour east", kHistMarch5 - 3600, 60, 1, 0, false, "Mar 5"},
        {"the hour before 1970", -3600, 0, 1, 0, false, "23:00"},
        {"a midnight before 1970", -2203977600.0, 0, 1, 0, false, "Feb 28"},
        {"the host's month names", kHistMarch5, 0, 1, 0, true, "mars 5"},
        {"not a number", NAN, 0, 1, 0, false, "Jan 1"},
        {"far beyond any date", 1e300, 0, 0, 0, false, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_date_names_set(ctx, c.host_names ? &names : nullptr);
        kiv_time_histogram_data d{};
        d.utc_offset = c.offset;
        d.show_date = c.date;
        d.show_seconds = c.seconds;
        ui.frame([&] { EXPECT_STREQ(kiv_time_axis_label(ctx, &d, c.t), c.want); });
    }
    kiv_date_names_set(ctx, nullptr);
    ui.frame([&] { EXPECT_STREQ(kiv_time_axis_label(ctx, nullptr, kHistMarch5 + 60), "00:01"); });
}

TEST_F(Histogram, Bars) {
    std::vector<float> a(200), b(200);
    for (int i = 0; i < 200; i++) a[i] = 10, b[i] = (float)(i % 3);
    series = {{"a", a.data(), 0}, {"b", b.data(), KIV_TONE_DANGER}};
    const kiv_color ca = kivtest::slot(ctx, KIV_PAL_SERIES_1), cb = kiv_theme_tone_color(ctx, KIV_TONE_DANGER);
    const struct {
        const char* what;
        int32_t buckets;
        float inset, width;
    } cases[] = {
        {"wide buckets are inset", 10, 0.5f, 59},
        {"6 px buckets still are", 100, 0.5f, 5},
        {"narrow ones touch", 200, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buckets = c.buckets;
        const auto quads = kivtest::drawn_quads(run(2));
        const double max = data()->value_max;
        const float b_w = kHistW / (float)c.buckets;
        const float ha = (float)(10.0 / max) * kHistH, hb = (float)(2.0 / max) * kHistH;
        // Bucket 2: a from the bottom, b stacked on it.
        const float x = kHistLeft + 2 * b_w + c.inset, bottom = kHistTop + kHistH;
        const DrawnQuad* lower = kivtest::box_at(quads, x, bottom - ha, c.width, ha, 0.02f);
        const DrawnQuad* upper = kivtest::box_at(quads, x, bottom - ha - hb, c.width, hb, 0.02f);
        ASSERT_NE(lower, nullptr);
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(lower->color, ca);
        EXPECT_EQ(upper->color, cb);
        EXPECT_EQ(histogram_bars(quads, ca).size(), (size_t)c.buckets);
    }

    // Hovering bucket 4 dims every other bucket to 0.7 of its alpha.
    buckets = 10;
    run(2);
    ui.move(x_in(4, 0.5f), 50);
    const auto quads = kivtest::drawn_quads(run());
    EXPECT_EQ(result.hovered, 4);
    EXPECT_EQ(data()->hovered, 4);
    EXPECT_EQ(histogram_bars(quads, ca).size(), 1u);
    EXPECT_EQ(histogram_bars(quads, kiv_color_scale_alpha(ca, 0.7f)).size(), 9u);
    ui.move(kHistLeft - 5, 50); // over the value labels: no bucket
    run();
    EXPECT_EQ(result.hovered, -1);
}

TEST_F(Histogram, BucketsNarrowerThanAPixelDrawAColumnEach) {
    std::vector<float> v(100000, 1.0f);
    v[51234] = 50; // the tallest bucket of its column
    series = {{"a", v.data(), 0}};
    buckets = (int32_t)v.size();
    const auto quads = kivtest::drawn_quads(run(2));
    const kiv_color ca = kivtest::slot(ctx, KIV_PAL_SERIES_1);
    const auto bars = kivtest::boxes_with_color(quads, ca);
    EXPECT_GE(bars.size(), 600u);
    EXPECT_LE(bars.size(), 601u);
    float tallest = 0, at = 0;
    for (const DrawnQuad& q : bars)
        if (q.h > tallest) tallest = q.h, at = q.x;
    EXPECT_FLOAT_EQ(tallest, (float)(50.0 / data()->value_max) * kHistH);
    EXPECT_NEAR(at, kHistLeft + 51234 * kHistW / 100000.0f, 1.0f);
}

TEST_F(Histogram, TheBrushTakesWholeBuckets) {
    std::vector<float> v(10, 1.0f);
    series = {{"a", v.data(), 0}};
    buckets = 10;
    bucket = 60;
    start = 1000;
    run(2);
    const struct {
        const char* what;
        float from, to;
    } drags[] = {
        {"40 % into bucket 3 to 20 % into bucket 5", x_in(3, 0.4f), x_in(5, 0.2f)},
        {"the other way", x_in(5, 0.2f), x_in(3, 0.4f)},
        {"past the plot's right end", x_in(3, 0.4f), kHistLeft + kHistW + 50},
    };
    const double want_end[] = {1000 + 6 * 60, 1000 + 6 * 60, 1000 + 10 * 60};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(drags[k].what);
        brush[0] = brush[1] = 0;
        ui.move(drags[k].from, 50);
        run();
        ui.press();
        run();
        EXPECT_EQ(result.changed, 0);
        ui.move(drags[k].to, 50);
        run();
        EXPECT_EQ(result.changed, 1);
        EXPECT_EQ(result.hovered, -1); // not while dragging
        EXPECT_DOUBLE_EQ(brush[0], 1000 + 3 * 60);
        EXPECT_DOUBLE_EQ(brush[1], want_end[k]);
        ui.release();
        run();
        EXPECT_EQ(result.changed, 0);
        EXPECT_DOUBLE_EQ(data()->brush_start, 1000 + 3 * 60);
    }
    // The band and its two edges, in the accent.
    const auto quads = kivtest::drawn_quads(run());
    const kiv_color accent = kiv_kit_accent_or_foreground(ctx);
    const float x0 = kHistLeft + 3 * 60, x1 = kHistLeft + kHistW;
    EXPECT_NE(kivtest::box_at(quads, x0, kHistTop, x1 - x0, kHistH), nullptr);
    EXPECT_NE(kivtest::box_at(quads, x0, kHistTop, 1.5f, kHistH), nullptr);
    EXPECT_NE(kivtest::box_at(quads, x1 - 1.5f, kHistTop, 1.5f, kHistH), nullptr);
    EXPECT_EQ(kivtest::box_at(quads, x0, kHistTop, 1.5f, kHistH)->color, accent);

    // A click that moves no more than 3 px clears it, once.
    for (uint8_t want : {1, 0}) {
        ui.move(x_in(7, 0.5f), 50);
        run();
        ui.press();
        run();
        ui.move(x_in(7, 0.5f) + 3, 50);
        ui.release();
        run(); // the move, with the button still held
        run();
        EXPECT_EQ(result.changed, want);
        EXPECT_DOUBLE_EQ(brush[0], 0);
        EXPECT_DOUBLE_EQ(brush[1], 0);
    }
    // A press left of the value labels' edge starts nothing.
    ui.move(kHistLeft - 3, 50);
    run();
    ui.press();
    run();
    ui.move(x_in(5, 0.5f), 50);
    run();
    ui.release();
    run();
    EXPECT_DOUBLE_EQ(brush[1], 0);
    // While the interface is disabled nothing moves.
    ui.move(x_in(1, 0.5f), 50);
    ui.frame([&] {});
    auto disabled = [&] {
        kiv_disabled_push(ctx, 1);
        kiv_time_histogram(ctx, "hits", start, bucket, buckets, series.data(), 1, &brush[0], &brush[1], &o);
        kiv_disabled_pop(ctx);
    };
    ui.frame(disabled);
    ui.press();
    ui.frame(disabled);
    ui.move(x_in(4, 0.5f), 50);
    ui.frame(disabled);
    ui.release();
    ui.frame(disabled);
    EXPECT_DOUBLE_EQ(brush[1], 0);
    // A NaN brush counts as changed; without the caller's pair the brush lasts a frame.
    brush[0] = NAN;
    run();
    EXPECT_EQ(result.changed, 1);
    own_brush = true;
    ui.move(x_in(2, 0.5f), 50);
    run();
    ui.press();
    run();
    ui.move(x_in(6, 0.5f), 50);
    run();
    EXPECT_DOUBLE_EQ(data()->brush_end, 1000 + 7 * 60);
    ui.release();
    run(); // the release frame keeps the last range
    EXPECT_DOUBLE_EQ(data()->brush_end, 1000 + 7 * 60);
    run();
    EXPECT_DOUBLE_EQ(data()->brush_end, 0);
}

TEST_F(Histogram, TooltipTextAndOwner) {
    const float a[] = {3, 1, 4, 1, 5}, b[] = {2, 7, 1, 8, 2};
    series = {{"Errors", a, 0}, {"Warnings", b, 0}, {nullptr, nullptr, 0}};
    buckets = 5;
    bucket = 60;
    start = kHistMarch5 + 6.5 * 3600;
    run(2);
    ui.move(x_in(2, 0.5f), 60);
    run(10, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(ctx), "06:32 \xE2\x80\x93 06:33\nErrors  4\nWarnings  1\n  0");
    EXPECT_EQ(kivtest::tooltip_owner(ctx), id() ^ (2u * 0x9e3779b1u) ^ 0x7416u);
    // The overlay it hangs on covers the bucket.
    const kiv_rect r = kiv_state_rect(ctx, kivtest::tooltip_owner(ctx));
    EXPECT_FLOAT_EQ(r.x, x_in(2, 0));
    EXPECT_FLOAT_EQ(r.w, kHistW / 5);
    EXPECT_FLOAT_EQ(r.h, kHistH);

    // The card holds what fits its 255 bytes, cut between characters.
    std::string wide;
    for (int i = 0; i < 150; i++) wide += "\xC3\xA9"; // U+00E9, two bytes
    series = {{wide.c_str(), a, 0}, {wide.c_str(), b, 0}, {wide.c_str(), a, 0}};
    ui.move(x_in(3, 0.5f), 60);
    run(10, 0.1f);
    const std::string shown = kivtest::tooltip_text(ctx);
    EXPECT_EQ(shown.compare(0, 16, "06:33 \xE2\x80\x93 06:34\n"), 0);
    EXPECT_EQ(shown.size() % 2, 0u); // 16 bytes and whole two-byte characters
}

TEST_F(Histogram, TooltipTextStaysInItsBuffer) {
    // Lines are added while the text is at most 447 bytes; the text never passes 511
    // bytes and ends between characters.
    const float a[] = {3, 1}, b[] = {2, 7};
    std::string wide;
    for (int i = 0; i < 150; i++) wide += "\xC3\xA9"; // 300 bytes
    const kiv_time_histogram_series three[] = {{wide.c_str(), a, 0}, {wide.c_str(), b, 0}, {wide.c_str(), a, 0}};
    const kiv_time_histogram_series short_names[] = {{"Errors", a, 0}, {nullptr, b, 0}, {"Idle", nullptr, 0}};
    kiv_time_histogram_data d{};
    d.start = kHistMarch5;
    d.bucket = 60;
    d.bucket_count = 2;
    ui.frame([&] {
        d.series_count = 3;
        const std::string text = kiv_time_histogram_tip_text(ctx, &d, three, 1);
        EXPECT_EQ(text.size(), 511u);
        EXPECT_EQ(text.compare(0, 16, "00:01 \xE2\x80\x93 00:02\n"), 0);
        size_t lines = 0;
        for (char ch : text) lines += ch == '\n' ? 1 : 0;
        EXPECT_EQ(lines, 2u); // the second line starts at 16 + 300 + 3 = 319 bytes, the third would at 620
        // The second name fills the room up to a character's end, and the value's
        // text takes the one byte left.
        const std::string head = "00:01 \xE2\x80\x93 00:02\n" + wide + "  1\n";
        EXPECT_EQ(text, head + wide.substr(0, 511 - head.size() - 1) + " ");
        d.series_count = 3;
        EXPECT_STREQ(kiv_time_histogram_tip_text(ctx, &d, short_names, 0),
                     "00:00 \xE2\x80\x93 00:01\nErrors  3\n  2\nIdle  0");
    });
}

TEST_F(Histogram, LegendWithTotals) {
    const float a[] = {6000, 7000, -5, NAN}, b[] = {12, 30, 0, 0};
    series = {{"Reads", a, 0}, {"Writes", b, 0}};
    buckets = 4;
    run(2);
    std::vector<std::string> texts;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) texts.push_back(kivtest::text_of(it));
    EXPECT_EQ(texts, (std::vector<std::string>{"Reads", "13.0k", "Writes", "42"}));
    // One series has no legend.
    series.resize(1);
    run();
    texts.clear();
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) texts.push_back(kivtest::text_of(it));
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(kiv_kit_last_index(ctx), kivtest::item_with_id(ctx, id()) - kiv_item_at(ctx, 0));
}

} // namespace
