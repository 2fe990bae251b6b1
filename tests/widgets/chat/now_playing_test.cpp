// The now-playing card: its seek, times, play button and shapes.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>
#include <vector>

namespace {

using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Holds the track that the card reads and writes, the options, and the result of the last build. A
// test changes the track or the input, runs a frame, and then checks the result bits, the written
// track fields or the texts among the built items. In result, 1 reports the play button and 8 a
// finished seek.
struct PlayerRig {
    Ui ui;
    kiv_media_track track{};
    kiv_now_playing_options o{};
    uint32_t result = 0;
    PlayerRig() {
        track.title = "Harbour Lights";
        track.artist = "The Tides";
        track.duration = 200.0f;
        o.width = kiv_fixed(400.0f);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    uint32_t card() { return kiv_id_hash(ctx(), "np"); }
    void build() { result = kiv_now_playing(ctx(), "np", &track, &o); }
    const kiv_draw_data* frame() {
        return ui.frame([&] { build(); });
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : items(ctx()))
            if (it->flags & KIV_ITEM_TEXT) out.push_back(text_of(it));
        return out;
    }
    bool has_text(const std::string& t) {
        for (const std::string& s : texts())
            if (s == t) return true;
        return false;
    }
    bool has_square(float size) {
        // Compares the size asked for, not the one laid out, so the exact float comparison holds.
        for (const kiv_item* it : items(ctx()))
            if (it->width.mode == KIV_SIZE_FIXED && it->width.value == size && it->height.value == size) return true;
        return false;
    }
};

TEST(NowPlaying, SeekingWritesThePositionOnRelease) {
    PlayerRig p;
    p.frame();
    p.frame();
    // The card's parts have ids made by xoring the card's own id with a constant; this one is the
    // seek bar and 0x91a7 the play button.
    const kiv_rect bar = kiv_state_rect(p.ctx(), p.card() ^ 0x5c8b);
    ASSERT_GT(bar.w, 0.0f);
    // Half of the 200 s is 100 s, shown as 1:40. The label follows at once, but the track's
    // position stays 0 while the button is held.
    p.ui.move(bar.x + bar.w * 0.5f, bar.y + bar.h * 0.5f);
    p.frame();
    p.ui.press();
    p.frame();
    EXPECT_TRUE(p.has_text("1:40")); // the elapsed label follows the pointer
    EXPECT_EQ(p.track.position, 0.0f);
    // The pointer drops to 40 px below the bar's top and the drag still follows it: a quarter of
    // 200 s is 0:50.
    p.ui.move(bar.x + bar.w * 0.25f, bar.y + 40.0f);
    p.frame();
    EXPECT_TRUE(p.has_text("0:50"));
    // Back to the middle, so the release has to write 100 s.
    p.ui.move(bar.x + bar.w * 0.5f, bar.y + bar.h * 0.5f);
    p.frame();
    p.ui.release();
    p.frame();
    EXPECT_EQ(p.result, 8u);
    EXPECT_FLOAT_EQ(p.track.position, 100.0f);
    p.frame();
    // The seek is reported for a single frame.
    EXPECT_EQ(p.result, 0u);
}

TEST(NowPlaying, TimesOfPositionAndDuration) {
    struct Case {
        float position, duration;
        const char* elapsed;
        const char* remaining;
    };
    // The remaining time is duration minus position: 200 - 65 = 135 s, or 2:15. A position of -5
    // shows as 0:00 yet still counts in the remainder, 10 + 5 = 15 s. A NaN position counts as 0,
    // and a NaN or infinite duration leaves 0:00 remaining.
    const Case cases[] = {
        {65.0f, 200.0f, "1:05", "-2:15"}, {0.0f, 0.0f, "0:00", "-0:00"},   {-5.0f, 10.0f, "0:00", "-0:15"},
        {NAN, 30.0f, "0:00", "-0:30"},    {20.0f, NAN, "0:20", "-0:00"},    {3e30f, 60.0f, "0:00", "-0:00"},
        {10.0f, INFINITY, "0:10", "-0:00"},
    };
    for (const Case& c : cases) {
        PlayerRig p;
        p.track.position = c.position;
        p.track.duration = c.duration;
        p.frame();
        EXPECT_TRUE(p.has_text(c.elapsed)) << c.position << " / " << c.duration;
        EXPECT_TRUE(p.has_text(c.remaining)) << c.position << " / " << c.duration;
    }
}

TEST(NowPlaying, PlayButtonFlipsPlaying) {
    PlayerRig p;
    p.ui.click_through(p.card() ^ 0x91a7, [&] { p.build(); });
    EXPECT_EQ(p.track.playing, 1);
    p.ui.click_through(p.card() ^ 0x91a7, [&] {
        p.build();
        // Each build overwrites result, so it is checked inside the callback, in the frame where
        // it isn't zero.
        if (p.result) {
            EXPECT_EQ(p.result, 1u);
        }
    });
    EXPECT_EQ(p.track.playing, 0);
}

TEST(NowPlaying, ShapesOfWideNarrowAndCompactCards) {
    struct Case {
        float width;
        bool compact;
        bool previous;
        float cover;
    };
    // The cover shrinks from 64 to 48 px on the narrow card and to 44 px on the compact one, and
    // both of those drop the previous button.
    const Case cases[] = {{400.0f, false, true, 64.0f}, {280.0f, false, false, 48.0f}, {400.0f, true, false, 44.0f}};
    const char* prev = "\xee\x85\x9f";
    for (const Case& c : cases) {
        PlayerRig p;
        p.o.width = kiv_fixed(c.width);
        p.o.compact = c.compact ? 1 : 0;
        p.frame();
        p.frame();
        EXPECT_EQ(p.has_text(prev), c.previous) << c.width << " " << c.compact;
        EXPECT_TRUE(p.has_square(c.cover)) << c.width << " " << c.compact;
        EXPECT_TRUE(p.has_text("\xee\x85\xa0")); // next is always there
    }
    // A fitted card: 360 px wide.
    PlayerRig fit;
    fit.o.width = kiv_size_spec{};
    fit.frame();
    fit.frame();
    EXPECT_FLOAT_EQ(kiv_state_rect(fit.ctx(), fit.card()).w, 360.0f);
}

TEST(NowPlaying, NullTrackBuildsNothing) {
    Ui ui;
    uint32_t r = 1;
    ui.frame();
    // The item count of an empty frame is the baseline, so any item added for a null track would
    // show.
    const size_t bare = items(ui.ctx()).size();
    ui.frame([&] { r = kiv_now_playing(ui.ctx(), "np", nullptr, nullptr); });
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(items(ui.ctx()).size(), bare);
}

} // namespace
