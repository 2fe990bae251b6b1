// The candlestick chart driven through the public input calls: fits (first frame, late
// data), the wheel's zoom about the pointer and its pans, the span limits, drags, the
// keyboard cursor and zoom keys, price ranges, one-pixel buckets against a plain
// aggregation, time-label steps and the card's rows.
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

// A deterministic walk of prices: each candle opens at the last close.
std::vector<kiv_candle> candle_walk(int32_t n, uint32_t seed = 7) {
    // The count must be zero or more, since the cast would turn a negative one into a huge size.
    // Zero gives an empty vector.
    std::vector<kiv_candle> out((size_t)n);
    float close = 100.0f;
    for (int32_t i = 0; i < n; i++) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same walk everywhere. A
        // longer walk also begins with the candles of a shorter one, which the test of arriving
        // candles relies on.
        seed = seed * 1664525u + 1013904223u;
        // The remainder runs from 0 to 2000, so the move runs from -1 to 1: a remainder of 500
        // gives -0.5.
        const float move = (float)((seed >> 8) % 2001u) / 1000.0f - 1.0f; // -1 .. 1
        const float open = close;
        close = open + move;
        // The wick is 0 to 0.99 and is added above the body and taken off below it, so the high
        // and low enclose the open and close.
        const float wick = (float)((seed >> 4) % 100u) / 100.0f;
        out[(size_t)i] = kiv_candle{open, fmaxf(open, close) + wick, fminf(open, close) - wick, close,
                                    1000.0f + (float)(seed % 5000u)};
    }
    return out;
}

// Drives one chart at a time: a frame submits it under the current label and keeps the returned
// index, and the helpers read the view back from that chart's draw data. The id comes from the
// label, so a loop that changes the label per case starts with a chart that has no state from the
// case before.
class Candlestick : public testing::Test {
protected:
    Candlestick() {
        // The display is wider than the fixed 800 px chart and has a scale of 1, so the tests can
        // work out positions in whole logical pixels.
        kiv_ctx_set_display(ctx, 1000, 600, 1.0f);
        options.width = kiv_size_spec{KIV_SIZE_FIXED, 800.0f};
    }

    void frame() {
        ui.frame([&] {
            result = kiv_candlestick(ctx, label, candles.empty() ? nullptr : candles.data(), (int32_t)candles.size(),
                                     &options);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Hashed on each call, so it follows a change of label.
    uint32_t id() { return kiv_id_hash(ctx, label); }
    kiv_rect rect() { return kiv_state_rect(ctx, id()); }
    const kiv_candlestick_data* data() {
        // Null until a frame has drawn the current label. The geometry helpers below dereference
        // the result, so they need such a frame first.
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_candlestick_data*)it->draw_data : nullptr;
    }
    // The plot's width and a candle's pitch for the next frame's pointer, as the last
    // frame left the price column.
    float plot_width() { return fmaxf(10.0f, rect().w - data()->axis_width); }
    // Pixels per candle: a 740 px plot that spans 74 candles has a pitch of 10.
    double pitch() { return (double)plot_width() / data()->span; }
    // Where the pointer is over position t (candle units) halfway down the plot.
    kiv_vec2 at(double t) {
        const kiv_candlestick_data* d = data();
        // The y is a fixed 66 px below the chart's top, whatever the height. The x is rounded to
        // float, which is why tests that go through a pointer position allow a small tolerance.
        return kiv_vec2{rect().x + (float)((t - d->start) * pitch()), rect().y + 6.0f + 60.0f};
    }
    // The position (candle units) under a pointer x.
    double position(float x) { return (double)(x - rect().x) / pitch() + data()->start; }

    void focus() {
        kiv_focus_set(ctx, id());
        frames(2);
    }
    void key(int32_t k, int32_t mods = 0) {
        // The modifiers are set before the press and cleared after the frame, so the Shift of one
        // key does not carry over to the next.
        kiv_input_key(ctx, 0, 0, mods);
        ui.key(k, mods);
        frame();
        kiv_input_key(ctx, 0, 0, 0);
    }
    // The frame is drawn inside the call, so the view read afterwards already includes the wheel's
    // effect.
    void wheel(kiv_vec2 p, float dx, float dy, int32_t mods = 0) { ui.wheel_at(p, dx, dy, mods, [&] { frame(); }); }

    // Must stay declared before the context pointer: members are initialised in declaration order,
    // and the pointer is taken from this object.
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* label = "prices";
    std::vector<kiv_candle> candles;
    kiv_candlestick_options options{};
    // Neither a candle index nor the -1 for no candle, so a check cannot pass on a value that no
    // frame has set.
    int32_t result = -2;
};

// Each case draws four frames under its own label, with one candle count for the first two and
// another for the last two. The span is checked after frame 1 and again after frame 4.
TEST_F(Candlestick, FitsTheViewOnceTheWidthAndTheCandlesAreKnown) {
    const struct {
        const char* what;
        int32_t early, late; // candles in frames 1-2 and 3-4
        int32_t refit_frame; // the frame that fits to the real width (1-based), 0: none
        double span;         // expected; 0: the real plot width / 9
        double start;        // expected; NAN: count - span
    } cases[] = {
        {"500 candles refit once the first frame's 600 px give way", 500, 500, 2, 0, NAN},
        {"five candles show all five", 5, 5, 2, 5, 0},
        {"no candles: a span of one", 0, 0, 0, 1, -0.2},
        {"candles that come late are fitted when they come", 0, 500, 3, 0, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label = c.what;
        std::vector<float> axis;
        for (int f = 1; f <= 4; f++) {
            candles = candle_walk(f <= 2 ? c.early : c.late);
            frame();
            if (f == 1) {
                // No rectangle yet: the fit assumes 600 px with a 60-px price column.
                const double first = c.early > 0 ? fmin(fmax(540.0 / 9.0, fmin(8.0, c.early)), c.early) : 1.0;
                // 540 / 9 gives 60 candles at 9 px each. With 500 candles the result is 60, with
                // five it is capped at 5, and with none it is 1.
                EXPECT_DOUBLE_EQ(data()->span, first);
            }
            // Kept for every frame, because a refit works with the price column's width as the
            // frame before it left it.
            axis.push_back(data()->axis_width);
        }
        EXPECT_FLOAT_EQ(rect().w, 800.0f);
        // A refit in frame 2 reads the first entry and one in frame 3 the second. Cases with a
        // fixed span do not evaluate the index, so a refit frame of 0 is harmless there. A 60 px
        // column would give 740 / 9, about 82.2 candles.
        const double span = c.span > 0 ? c.span : (800.0 - axis[(size_t)c.refit_frame - 2]) / 9.0;
        EXPECT_DOUBLE_EQ(data()->span, span);
        // Normally the last candle ends at the right edge. Without candles that would put the
        // start at -1, but the expected -0.2 leaves only a fifth of the one-candle span empty.
        EXPECT_DOUBLE_EQ(data()->start, isnan(c.start) ? (double)candles.size() - span : c.start);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(data()->last_line, candles.empty() ? 0 : 1);
        if (candles.empty()) {
            // The unit range 0 to 1 with a 7 % margin on either side.
            EXPECT_FLOAT_EQ(data()->lo, -0.07f);
            EXPECT_FLOAT_EQ(data()->hi, 1.07f);
        }
    }
}

TEST_F(Candlestick, AFollowingViewScrollsOneCandleAStepAsCandlesArrive) {
    candles = candle_walk(500);
    frames(3);
    const double span = data()->span, start = data()->start;
    // The same 500 candles with one more at the end, so only the arrival can move the view.
    candles = candle_walk(501);
    frame();
    EXPECT_DOUBLE_EQ(data()->start, start + 1.0);
    EXPECT_DOUBLE_EQ(data()->span, span);
    // Panned away from the end, the view stays where it is.
    wheel(at(start + span * 0.5), 0.0f, 2.0f, KIV_MOD_SHIFT);
    // Two notches with Shift move the start back by 12 % of the span, which takes the right edge
    // off the newest candle and ends the following.
    const double panned = data()->start;
    candles = candle_walk(502);
    frame();
    EXPECT_DOUBLE_EQ(data()->start, panned);
}

TEST_F(Candlestick, NoCandlesAndOddCountsAreValid) {
    const kiv_candle one[1] = {{1, 2, 0.5f, 1.5f, 10}};
    const struct {
        const char* what;
        const kiv_candle* candles;
        int32_t count;
        bool null_options;
    } cases[] = {
        {"null candles with a count", nullptr, 40, false},
        {"a negative count", one, -3, false},
        {"null options", one, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t r = 0;
        // The null label makes the chart use the id of "candles", so all three cases run on the
        // same chart. Three frames each let a case settle.
        for (int f = 0; f < 3; f++)
            ui.frame([&] { r = kiv_candlestick(ctx, nullptr, c.candles, c.count, c.null_options ? nullptr : &options); });
        EXPECT_EQ(r, -1);
        const kiv_item* it = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "candles"));
        ASSERT_NE(it, nullptr);
        const auto* d = (const kiv_candlestick_data*)it->draw_data;
        EXPECT_EQ(d->count, 0);
        EXPECT_EQ(d->last_line, 0);
        EXPECT_EQ(d->shown, -1);
        // The options leave the height at zero, and the null options give none at all; both end at
        // the default of 320.
        EXPECT_FLOAT_EQ(it->h, 320.0f);
    }
}

// One notch up divides the span by 1.18 and one down multiplies it by 1.18, so two down give a
// factor of 1.3924. Pans leave the span alone and shift the start by 6 % of it per notch.
TEST_F(Candlestick, TheWheelZoomsAboutThePointerAndPansSideways) {
    const struct {
        const char* what;
        float dx, dy;
        int32_t mods;
        double zoom; // span factor; 1: a pan
        double pan;  // start moved by this share of the span
    } cases[] = {
        {"a notch up zooms in", 0, 1, 0, 1.0 / 1.18, 0},
        {"two notches down zoom out", 0, -2, 0, 1.18 * 1.18, 0},
        {"Shift pans by 6 % a notch", 0, 1, KIV_MOD_SHIFT, 1, -0.06},
        {"a tilt pans", 1, 0, 0, 1, -0.06},
        {"a tilt wins over a vertical delta", -2, 3, 0, 1, 0.12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label = c.what;
        candles = candle_walk(500);
        frames(3);
        ui.move(0, 0);
        frame();
        const kiv_rect r = rect();
        const double span = data()->span, start = data()->start;
        // Over the right quarter of the plot, where the pointed candle must stay put.
        const kiv_vec2 p{r.x + plot_width() * 0.8f, r.y + 60.0f};
        const double pointed = position(p.x);
        // Taken before the wheel turns, because the frame that zooms may show other prices and so
        // change the width of the price column. The pointer's share must use the width that was
        // current when the input came.
        const float pw = plot_width();
        wheel(p, c.dx, c.dy, c.mods);
        EXPECT_NEAR(data()->span, span * c.zoom, 1e-9);
        if (c.zoom != 1) {
            // The pointer's share of the plot is a float: a candle's millionth.
            EXPECT_NEAR((double)(p.x - r.x) / pw * data()->span + data()->start, pointed, 1e-5);
        } else {
            EXPECT_NEAR(data()->start, start + c.pan * span, 1e-9);
        }
        // The deltas were the chart's: the next frame moves nothing.
        const double after = data()->start;
        // A frame without new wheel input would move the view again if the deltas were left over.
        frame();
        EXPECT_DOUBLE_EQ(data()->start, after);
    }
}

// The narrowest span is eight candles, or all of them when there are fewer, and at least one. The
// widest is 1.1 times the count but at least eight: 550 for 500 candles, 8 for five.
TEST_F(Candlestick, ZoomStopsAtTheSpanLimits) {
    const struct {
        int32_t n;
        double fewest, most;
    } cases[] = {{500, 8, 550}, {5, 5, 8}, {0, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        label = c.n == 500 ? "a" : c.n == 5 ? "b" : "c";
        candles = candle_walk(c.n);
        frames(3);
        // Each call is three notches, so thirty calls ask for a factor of 1.18 to the power of 90,
        // far past either limit from any starting span here.
        for (int i = 0; i < 30; i++) wheel(at(data()->start + data()->span * 0.5), 0, 3);
        EXPECT_DOUBLE_EQ(data()->span, c.fewest);
        for (int i = 0; i < 30; i++) wheel(at(data()->start + data()->span * 0.5), 0, -3);
        EXPECT_DOUBLE_EQ(data()->span, c.most);
        // Zoomed out, at most a fifth of the span shows empty space beyond either end.
        EXPECT_GE(data()->start, -0.2 * c.most - 1e-9);
        // With 500 candles the start may reach 500 - 440 = 60. With none, 0 - 6.4 falls below the
        // lower bound of -1.6, so the maximum picks the lower bound and the start is pinned there.
        EXPECT_LE(data()->start, fmax(-0.2 * c.most, c.n - 0.8 * c.most) + 1e-9);
    }
}

TEST_F(Candlestick, ADragOfTwoPitchesMovesTheViewTwoCandlesEarlier) {
    candles = candle_walk(500);
    frames(3);
    const double start = data()->start;
    // Saved before the drag, so the distance is two pitches of the view in which the drag began.
    const double p = pitch();
    const kiv_vec2 from = at(start + data()->span * 0.5);
    // The move, the press and the drag each get their own frame, so the chart sees the pointer
    // rest on it before the button goes down and measures the drag from there.
    ui.move(from.x, from.y);
    frame();
    ui.press();
    frame();
    ui.move(from.x + (float)(2.0 * p), from.y);
    frame();
    EXPECT_NEAR(data()->start, start - 2.0, 1e-4);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_SIZE_ALL);
    EXPECT_EQ(result, -1) << "no candle is shown while dragging";
    ui.release();
    frames(2);
    // Letting go must neither snap the view back nor move it further.
    EXPECT_NEAR(data()->start, start - 2.0, 1e-4);
    EXPECT_GE(result, 0) << "the candle under the pointer shows again";
}

TEST_F(Candlestick, KeysStepTheCursorAndZoom) {
    // Shift makes an arrow step ten candles instead of one. Without an earlier cursor, Left starts
    // from the last visible candle, so 499 becomes 498. The zoom keys change the span by a factor
    // of 1.4, and 0.714 is its inverse.
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> keys; // key, mods
        int32_t cursor;                                // expected result, -1: not checked
        double span;                                   // factor of the fitted span; 0: the count
        bool start_zero;
    } cases[] = {
        {"Home then Shift+Right", {{KIV_KEY_HOME, 0}, {KIV_KEY_RIGHT, KIV_MOD_SHIFT}}, 10, 1, true},
        {"Home, Left stays at the first", {{KIV_KEY_HOME, 0}, {KIV_KEY_LEFT, 0}}, 0, 1, true},
        {"Home then End", {{KIV_KEY_HOME, 0}, {KIV_KEY_END, 0}}, 499, 1, false},
        {"Left from the last visible", {{KIV_KEY_LEFT, 0}}, 498, 1, false},
        {"= zooms in", {{KIV_KEY_EQUAL, 0}}, -1, 0.7142857142857143, false},
        {"- zooms out", {{KIV_KEY_MINUS, 0}}, -1, 1.4, false},
        {"0 shows everything", {{KIV_KEY_0, 0}}, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label = c.what;
        candles = candle_walk(500);
        ui.move(0, 0);
        frames(3);
        focus();
        const double span = data()->span, start = data()->start;
        // Every key gets its own frame, so the second key of a case acts on the view and cursor
        // that the first one left.
        for (const auto& [k, mods] : c.keys) key(k, mods);
        const kiv_candlestick_data* d = data();
        EXPECT_DOUBLE_EQ(d->span, c.span > 0 ? span * c.span : 500.0);
        if (c.start_zero) {
            EXPECT_DOUBLE_EQ(d->start, 0.0);
        }
        if (c.cursor < 0) {
            // A zoom key keeps the view's middle.
            if (c.span > 0) {
                EXPECT_NEAR(d->start + d->span * 0.5, start + span * 0.5, 1e-9);
            }
            EXPECT_EQ(result, -1);
            continue;
        }
        EXPECT_EQ(result, c.cursor);
        // The cursor's candle covers one unit from its index, so both of its edges must lie in the
        // view; End and Home may have to scroll to get there.
        EXPECT_GE((double)c.cursor, d->start);
        EXPECT_LE((double)c.cursor + 1.0, d->start + d->span + 1e-9);
        // The card of a keyboard cursor hangs 30 % down the price area, no horizontal crosshair.
        EXPECT_EQ(d->shown, c.cursor);
        EXPECT_EQ(d->crosshair_line, 0);
        const kiv_rect r = rect();
        // With the default height of 320 the first value is 292 and the second 52.56, so the
        // anchor below lies 6 + 0.3 * 231.44, about 75.4 px, under the chart's top.
        const float ph = r.h - 28.0f, vh = fmaxf(24.0f, 0.18f * ph);
        EXPECT_NEAR(d->card.anchor_x, r.x + (c.cursor + 0.5 - d->start) * pitch(), 1e-3);
        EXPECT_NEAR(d->card.anchor_y, r.y + 6.0f + 0.3f * (ph - 8.0f - vh), 1e-3);
        // Without labels the title counts candles from one, while the result counts from zero.
        EXPECT_EQ(std::string(d->card.title), "#" + std::to_string(c.cursor + 1));
    }
}

TEST_F(Candlestick, PointerMotionEndsKeyboardMode) {
    candles = candle_walk(500);
    frames(3);
    focus();
    const kiv_vec2 over = at(data()->start + 3.5);
    ui.move(over.x, over.y);
    frames(2);
    const int32_t pointed = result;
    ASSERT_GE(pointed, 0);
    // The pointer stays where it is, over another candle, so the result shows whether the cursor
    // or the resting pointer decides.
    key(KIV_KEY_HOME);
    EXPECT_EQ(result, 0) << "the cursor leads while the pointer rests";
    frame();
    EXPECT_EQ(result, 0);
    // Worked out after Home has scrolled the view to the start, since the same pointer x now lies
    // over a different candle. A quarter of a pixel is enough to count as motion.
    const int32_t under = (int32_t)floor(position(over.x + 0.25f));
    ASSERT_NE(under, 0) << "Home scrolled the view, so another candle is under the pointer";
    ui.move(over.x + 0.25f, over.y);
    frame();
    EXPECT_EQ(result, under);
    EXPECT_EQ(data()->crosshair_line, 1);
}

TEST_F(Candlestick, PriceRangeCoversTheVisibleCandlesAndOverlays) {
    const float inf = INFINITY;
    const struct {
        const char* what;
        std::vector<kiv_candle> candles;
        std::vector<float> overlay;
        float lo, hi; // the visible prices, before the margins
    } cases[] = {
        {"candles alone", {{10, 12, 9, 11, 1}, {11, 15, 10, 14, 1}}, {}, 9, 15},
        {"an overlay peak above every high", {{10, 12, 9, 11, 1}, {11, 15, 10, 14, 1}}, {13, 30}, 9, 30},
        {"NaN prices are left out", {{10, 12, 9, 11, 1}, {NAN, NAN, NAN, NAN, 1}, {11, 15, 10, 14, 1}}, {NAN, 5},
         5, 15},
        {"infinite prices are left out", {{10, inf, -inf, 11, 1}, {11, 15, 10, 14, 1}}, {inf, 12}, 10, 15},
        {"a flat series widens by half a unit", {{100, 100, 100, 100, 1}, {100, 100, 100, 100, 1}}, {}, 99.5f,
         100.5f},
        {"nothing valid shows the unit range", {{NAN, NAN, NAN, NAN, 0}}, {inf}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label = c.what;
        candles = c.candles;
        // The options only point at this local series, so it has to outlive the frame drawn below
        // and be set again for each case.
        const kiv_chart_series overlay{"ma", c.overlay.data(), (int32_t)c.overlay.size(), 0};
        options.overlays = c.overlay.empty() ? nullptr : &overlay;
        options.overlay_count = c.overlay.empty() ? 0 : 1;
        // One frame is enough: a chart's first frame takes its full range at once, and with one to
        // three candles the first fit shows them all.
        frame();
        // Each side gets 7 % of the range: prices from 9 to 15 give 0.42, so the axis runs from
        // 8.58 to 15.42.
        const float margin = (c.hi - c.lo) * 0.07f;
        EXPECT_FLOAT_EQ(data()->lo, c.lo - margin);
        EXPECT_FLOAT_EQ(data()->hi, c.hi + margin);
    }
}

TEST_F(Candlestick, TheRangeEasesTowardNewDataAndJumpsWhilePressed) {
    candles = {{10, 12, 9, 11, 1}, {11, 15, 10, 14, 1}};
    frames(3);
    const float hi = data()->hi;
    // The view spans two candles and follows the end, so it scrolls to candles 1 and 2. The low
    // rises from 9 to 10 and the high from 15 to 40.
    candles.push_back({14, 40, 13, 39, 1});
    frame();
    EXPECT_GT(data()->hi, hi);
    EXPECT_LT(data()->hi, 40.0f) << "the axis eases toward the new high";
    ui.move(at(data()->start + data()->span * 0.5).x, at(0).y);
    frame();
    ui.press();
    frame();
    // A held button makes the range jump to its goal: 30 * 0.07 is 2.1, so the top is 42.1.
    EXPECT_FLOAT_EQ(data()->hi, 40.0f + (40.0f - 10.0f) * 0.07f) << "candles 1 and 2 are in view";
    ui.release();
    frame();
}

TEST_F(Candlestick, NullOverlaysWithACountAreNone) {
    candles = candle_walk(20);
    // The pointer is still null here, so the count alone must not make the chart read any series.
    options.overlay_count = 3;
    frames(2);
    EXPECT_EQ(data()->overlay_count, 0);
    const float values[2] = {1, 2};
    const kiv_chart_series many[6] = {{nullptr, values, 2, 0}, {nullptr, values, 2, 0}, {nullptr, values, 2, 0},
                                      {nullptr, values, 2, 0}, {nullptr, values, 2, 0}, {nullptr, values, 2, 0}};
    options.overlays = many;
    // The count exceeds the six series in the array, but the clamp to four keeps the reads inside
    // it.
    options.overlay_count = 9;
    frame();
    EXPECT_EQ(data()->overlay_count, 4) << "clamped to four; the caller's array must hold them";
}

// Bucket i of a zoomed-out view, computed plainly from its definition: the candles from
// the one at the column's left edge to the one at its right edge, at least the first.
struct OracleBucket {
    bool empty;
    kiv_candle c;
    float overlay;
};
// With a pitch of 0.5 and a start of 0, column 3 takes candles 6 and 7. With a pitch of 2, columns
// 2 and 3 both take candle 1.
OracleBucket oracle_bucket(const std::vector<kiv_candle>& candles, const std::vector<float>& overlay, int32_t i,
                           double pitch, double start) {
    const double n = (double)candles.size();
    const double a = floor(i / pitch + start);
    // At pitches above one pixel both edges of a column can fall in the same candle; the minimum
    // of one past the first keeps that column from being empty.
    const double e = fmin(n, fmax(floor((i + 1) / pitch + start), a + 1));
    const double from = fmax(a, 0.0);
    OracleBucket b{true, {NAN, NAN, NAN, NAN, 0}, NAN};
    // Covers columns before the first candle and past the last one. It must come before the casts
    // below, which need a first index of at least 0 and an end of at least 1.
    if (from >= e) return b;
    b.empty = false;
    const size_t f = (size_t)from, last = (size_t)e - 1;
    // The open comes from the first candle and the close from the last; the loop then widens the
    // high and low and sums the volume from zero.
    b.c = {candles[f].open, candles[f].high, candles[f].low, candles[last].close, 0};
    for (size_t k = f; k <= last; k++) {
        b.c.high = std::max(b.c.high, candles[k].high);
        b.c.low = std::min(b.c.low, candles[k].low);
        b.c.volume += candles[k].volume;
    }
    // An overlay is sampled at the bucket's last candle rather than averaged, and is NaN once the
    // series has ended.
    b.overlay = last < overlay.size() ? overlay[last] : NAN;
    return b;
}

TEST_F(Candlestick, BucketsMatchAPlainAggregation) {
    const struct {
        const char* what;
        int32_t n;
        float tilt; // notches panned after "0"
    } cases[] = {
        {"20,000 candles, many a column", 20000, 0},
        {"400 candles, a candle over two columns", 400, 0},
        {"panned before the first candle", 400, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label = c.what;
        candles = candle_walk(c.n, 11);
        // Half as long as the candles, so the right part of the view has to show NaN for the
        // overlay.
        std::vector<float> overlay((size_t)c.n / 2);
        for (size_t i = 0; i < overlay.size(); i++) overlay[i] = 100.0f + (float)i * 0.001f;
        const kiv_chart_series s{"ma", overlay.data(), (int32_t)overlay.size(), 0};
        options.overlays = &s;
        options.overlay_count = 1;
        ui.move(0, 0);
        frames(3);
        focus();
        key(KIV_KEY_0);
        // A tilt of one notch moves the start back by 6 % of the span, which is 24 of the 400
        // candles, and leaves empty columns on the left.
        if (c.tilt != 0) wheel(at(data()->start + 1.0), c.tilt, 0);
        ui.move(0, 0);
        frame();
        const kiv_candlestick_data* d = data();
        ASSERT_EQ(d->buckets, 1);
        // Pitch and start are read from the frame under test, so the plain version divides the
        // view exactly as it was drawn.
        const double p = (double)plot_width() / d->span;
        ASSERT_LT(p, 2.5);
        EXPECT_EQ(d->count, (int32_t)plot_width());
        EXPECT_EQ(d->first, 0);
        float vmax = 0;
        int32_t empties = 0;
        for (int32_t i = 0; i < d->count; i++) {
            SCOPED_TRACE(i);
            const OracleBucket b = oracle_bucket(candles, overlay, i, p, d->start);
            const kiv_candle& got = d->candles[i];
            if (b.empty) {
                EXPECT_TRUE(isnan(got.high));
                empties++;
                continue;
            }
            // Prices are copied or picked from the candles and must match exactly; the volume is a
            // sum, so it is allowed rounding.
            EXPECT_EQ(got.open, b.c.open);
            EXPECT_EQ(got.high, b.c.high);
            EXPECT_EQ(got.low, b.c.low);
            EXPECT_EQ(got.close, b.c.close);
            EXPECT_FLOAT_EQ(got.volume, b.c.volume);
            vmax = std::max(vmax, got.volume);
            const float o = d->overlay_values[i];
            if (isnan(b.overlay)) {
                EXPECT_TRUE(isnan(o));
            } else {
                EXPECT_EQ(o, b.overlay);
            }
        }
        EXPECT_EQ(empties > 0, c.tilt != 0);
        EXPECT_FLOAT_EQ(d->volume_max, vmax);
    }
}

TEST_F(Candlestick, TimeLabelsStepByRoundCountsWithinThePlot) {
    constexpr int32_t kSteps[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000, 10000};
    for (int32_t n : {50, 200, 1000, 30000}) {
        SCOPED_TRACE(n);
        label = n == 50 ? "a" : n == 200 ? "b" : n == 1000 ? "c" : "d";
        candles = candle_walk(n);
        std::vector<std::string> texts((size_t)n);
        std::vector<const char*> labels((size_t)n);
        for (int32_t i = 0; i < n; i++) {
            // Each text is its candle's own index, so a drawn label can be parsed back to the
            // candle it belongs to.
            texts[(size_t)i] = std::to_string(i);
            // These pointers stay valid because the strings are not changed or resized after this
            // loop.
            labels[(size_t)i] = texts[(size_t)i].c_str();
        }
        options.labels = labels.data();
        frames(3);
        focus();
        key(KIV_KEY_0);
        frame();
        const kiv_candlestick_data* d = data();
        const double p = pitch();
        // The candles that fill 90 px, the least distance between labels. With a 740 px plot, 200
        // candles have a pitch of 3.7, which needs 25 candles and gives a step of 25; 50 candles
        // need 7 and step by 10.
        const double q = ceil(90.0 / fmax(0.01, p));
        int32_t step = 0;
        for (int32_t s : kSteps)
            if (step == 0 && s >= q) step = s;
        // At least two labels, so the distance between neighbours is checked in every case.
        ASSERT_GE(d->time_label_count, 2);
        EXPECT_LE(d->time_label_count, 48);
        for (int32_t i = 0; i < d->time_label_count; i++) {
            const int32_t at = std::stoi(d->time_labels[i].text);
            EXPECT_EQ(at % step, 0) << at;
            if (i > 0) {
                EXPECT_EQ(at - std::stoi(d->time_labels[i - 1].text), step);
            }
            EXPECT_NEAR(d->time_labels[i].x, (at + 0.5 - d->start) * p, 1e-2);
            EXPECT_GE(d->time_labels[i].x, 20.0f);
            EXPECT_LE(d->time_labels[i].x, plot_width() - 20.0f);
        }
        // The label array ends with this pass of the loop, so the options must not keep pointing
        // at it.
        options.labels = nullptr;
    }
}

TEST_F(Candlestick, TheCardShowsPricesChangeAndVolume) {
    const std::vector<kiv_candle> series = {
        {100, 106, 99, 105, 1500000}, // +5.00 % from its own open
        {105, 116, 104, 115.5f, 25000},
        {115.5f, 116, 0, 0, 9999},
        {0, 11, 0, 10, 12},           // after a close of 0: no change
    };
    // The null entry checks that a candle without a label falls back to its number, "#2".
    const char* names[4] = {"Mon", nullptr, "Wed", "Thu"};
    using Rows = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* what;
        int32_t candle;
        bool labelled, no_volume;
        std::string title;
        Rows rows;
    } cases[] = {
        {"the first candle's change is from its open", 0, false, false, "#1",
         {{"Open", "100.00"}, {"High", "106.00"}, {"Low", "99.00"}, {"Close", "105.00"}, {"Change", "+5.00%"},
          {"Volume", "1.50M"}}},
        {"change from the previous close", 1, false, false, "#2",
         {{"Open", "105.00"}, {"High", "116.00"}, {"Low", "104.00"}, {"Close", "115.50"}, {"Change", "+10.00%"},
          {"Volume", "25.0k"}}},
        {"a labelled candle, volume below ten thousand", 2, true, false, "Wed",
         {{"Open", "115.50"}, {"High", "116.00"}, {"Low", "0.00"}, {"Close", "0.00"}, {"Change", "-100.00%"},
          {"Volume", "9999"}}},
        {"no change after a close of 0", 3, true, false, "Thu",
         {{"Open", "0.00"}, {"High", "11.00"}, {"Low", "0.00"}, {"Close", "10.00"}, {"Volume", "12"}}},
        {"a null label and no volume pane", 1, true, true, "#2",
         {{"Open", "105.00"}, {"High", "116.00"}, {"Low", "104.00"}, {"Close", "115.50"}, {"Change", "+10.00%"}}},
    };
    // Without animations the card does not depend on how many frames a fade would take.
    kiv_anim_set_off(ctx, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label = c.what;
        candles = series;
        options.labels = c.labelled ? names : nullptr;
        options.no_volume = c.no_volume;
        ui.move(0, 0);
        frames(2);
        focus();
        key(KIV_KEY_HOME);
        // Home puts the cursor on candle 0, so this many steps to the right reach the wanted one.
        for (int32_t i = 0; i < c.candle; i++) key(KIV_KEY_RIGHT);
        const kiv_chart_tooltip_card& card = data()->card;
        ASSERT_NE(card.title, nullptr);
        EXPECT_EQ(std::string(card.title), c.title);
        Rows rows;
        for (int32_t i = 0; i < card.row_count; i++) rows.push_back({card.labels[i], card.values[i]});
        EXPECT_EQ(rows, c.rows);
        const kiv_candle& k = series[(size_t)c.candle];
        // Row 3 is the close. Its swatch compares the candle's close with its own open, not with
        // the previous close that the change row uses.
        EXPECT_EQ(card.swatches[3], k.close >= k.open ? kivtest::slot(ctx, KIV_PAL_SUCCESS)
                                                      : kivtest::slot(ctx, KIV_PAL_DANGER));
    }
}

TEST_F(Candlestick, HoverShowsTheCandleRaisedWithACrosshair) {
    candles = candle_walk(100);
    frames(3);
    const kiv_vec2 p = at(data()->start + 5.5);
    ui.move(p.x, p.y);
    // Enough frames for the card and the raised candle to settle before the checks.
    frames(20);
    const int32_t want = (int32_t)floor(data()->start + 5.5);
    EXPECT_EQ(result, want);
    EXPECT_EQ(data()->shown, want);
    EXPECT_EQ(data()->crosshair_line, 1);
    EXPECT_FLOAT_EQ(data()->crosshair_y, p.y);
    EXPECT_TRUE(kivtest::item_with_id(ctx, id())->flags & KIV_ITEM_ON_TOP);
    EXPECT_EQ(data()->wheel_region, 1);
    // Beside the plot, in the price column, nothing is hovered; the card fades out.
    ui.move(rect().x + rect().w - 5.0f, p.y);
    frame();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(kivtest::item_with_id(ctx, id())->flags & KIV_ITEM_ON_TOP);
    // The result drops to -1 at once, but the draw data keeps the candle, so the fading card still
    // has something to describe.
    EXPECT_EQ(data()->shown, want) << "kept while the card fades";
    EXPECT_EQ(data()->crosshair_line, 0);
}

} // namespace
