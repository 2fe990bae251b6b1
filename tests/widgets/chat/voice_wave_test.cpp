// The voice wave and the voice note: the pitch and height, the dots a level lights and
// their strengths, the idle dots, the live tail and its fade, the played and unplayed
// colours of a seekable wave and its keys and drag; the note's time text, seeking one
// second a key, the speed chip, the play button and the cases without a clip.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <map>
#include <math.h>
#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;
using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

constexpr kiv_color kWaveInk = 0xFF3050E0u; // a dot colour no theme slot has

// Builds one wave per frame and sorts what was drawn back into columns, so tests can compare each
// column with the level it should show.
struct WaveRig {
    Ui ui;
    std::vector<float> levels;
    kiv_voice_wave_options o{};
    float position = 0.0f;
    int changes = 0;
    int32_t index = -1;
    kiv_ctx* ctx() { return ui.ctx(); }
    void build() {
        // An empty vector is passed as a null pointer with count 0. The returned changes are
        // summed, so a test can tell one report from several.
        changes += kiv_voice_wave(ctx(), "wave", levels.empty() ? nullptr : levels.data(), (int32_t)levels.size(), &o);
        index = kiv_kit_last_index(ctx());
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] { build(); });
    }
    const kiv_item* item() { return kiv_item_at(ctx(), index); }
    // The dots of the last frame (boxes of the dot's size), by column from the left.
    std::map<int32_t, std::vector<DrawnQuad>> columns(const kiv_draw_data* dd) {
        // Uses the pitch as the test set it, before the widget's clamping, so it is right only for
        // a pitch from 1.5 to 24. A test that leaves it at 0 would divide by zero here.
        const float p = o.pitch;
        const float d = 0.64f * p;
        // Only whole columns are drawn and the space left over is split between both sides. At
        // pitch 4 a width of 40 gives 10 columns with nothing left over.
        const float used = floorf(item()->w / p) * p;
        const float left = item()->x + (item()->w - used) * 0.5f;
        std::map<int32_t, std::vector<DrawnQuad>> out;
        for (const DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == 1 && fabsf(q.w - d) < 0.02f && fabsf(q.h - d) < 0.02f)
                out[(int32_t)floorf((q.x + q.w * 0.5f - left) / p)].push_back(q);
        return out;
    }
    // The idle dot is the foreground at low alpha, slightly stronger in the dark theme.
    kiv_color idle() {
        return kiv_color_scale_alpha(kiv_palette_get(ctx(), KIV_PAL_FOREGROUND), kiv_theme_dark(ctx()) ? 0.12f : 0.1f);
    }
};

TEST(VoiceWave, PitchIsClampedAndSetsTheHeight) {
    // Pairs of the pitch given and the pitch used. Zero and not-a-number mean the default 3.6,
    // while other values are held between 1.5 and 24, so -2 becomes 1.5 and not the default. The
    // height is 14 pitches: 5 gives 70.
    const float cases[][2] = {{0.0f, 3.6f}, {1.0f, 1.5f}, {30.0f, 24.0f}, {5.0f, 5.0f}, {-2.0f, 1.5f}, {NAN, 3.6f}};
    for (const auto& c : cases) {
        WaveRig w;
        w.o.pitch = c[0];
        w.frame();
        EXPECT_FLOAT_EQ(w.item()->h, 14.0f * c[1]) << c[0];
    }
}

TEST(VoiceWave, LevelLightsDotsAtTheirStrengths) {
    struct Case {
        float level;
        int dots;          // every dot of the column, idle ones included
        int idle;          // idle dots under or instead of the middle
        float outer_alpha; // the alpha of the outermost dot above the middle, of 255
    };
    // A level reaches 6.5 x level rows out from the middle, and row k has the strength of that
    // reach - k + 0.5, held to 0..1. At 0.5 the reach is 3.25: rows 1 and 2 are full, row 3 has
    // 0.75 and row 4 nothing, so 1 + 2 x 3 = 7 dots, the outermost with alpha 191.
    const Case cases[] = {
        {1.0f, 13, 0, 255.0f},
        {0.5f, 7, 0, 191.0f}, // rows 1 and 2 full, row 3 at 0.75
        {0.0f, 2, 1, 128.0f}, // a half-strength middle over an idle dot
        {-1.0f, 1, 1, -1.0f}, // no level: the idle dot alone
        {NAN, 1, 1, -1.0f},
    };
    for (const Case& c : cases) {
        WaveRig w;
        w.o.pitch = 4.0f;
        // As a clip the wave has no fade at its start; a live one would dim this single column and
        // spoil the alphas.
        w.o.clip = 1;
        w.o.color = kWaveInk;
        w.o.width = {KIV_SIZE_FIXED, 4.0f}; // one column
        w.levels = {c.level};
        const kiv_draw_data* dd = w.frame();
        const auto cols = w.columns(dd);
        ASSERT_EQ(cols.size(), 1u) << c.level;
        const std::vector<DrawnQuad>& dots = cols.begin()->second;
        EXPECT_EQ((int)dots.size(), c.dots) << c.level;
        int idle = 0;
        // The start values make the first ink dot win. If a column has none, the alpha stays at
        // -1, which is what the table expects for idle columns.
        float top_y = 1e9f, top_alpha = -1.0f;
        for (const DrawnQuad& q : dots) {
            if (q.color == w.idle()) {
                idle++;
                continue;
            }
            // Compares without the alpha, because a dot's strength is drawn as the alpha of its
            // colour.
            EXPECT_EQ(q.color & 0xFFFFFFu, kWaveInk & 0xFFFFFFu);
            if (q.y < top_y) top_y = q.y, top_alpha = (float)(q.color >> 24);
        }
        EXPECT_EQ(idle, c.idle) << c.level;
        EXPECT_EQ(top_alpha, c.outer_alpha) << c.level;
    }
}

TEST(VoiceWave, EmptyWaveDrawsOneIdleDotPerColumn) {
    // With no levels, a clip and a live wave have to look the same.
    for (uint8_t clip : {0, 1}) {
        WaveRig w;
        w.o.pitch = 4.0f;
        w.o.clip = clip;
        w.o.width = {KIV_SIZE_FIXED, 40.0f};
        const auto cols = w.columns(w.frame());
        ASSERT_EQ(cols.size(), 10u);
        for (const auto& [i, dots] : cols) {
            ASSERT_EQ(dots.size(), 1u) << i;
            EXPECT_EQ(dots[0].color, w.idle());
            EXPECT_NEAR(dots[0].y + dots[0].h * 0.5f, w.item()->y + w.item()->h * 0.5f, 0.01f) << "on the middle line";
        }
    }
}

// Dots a column of a level lights, idle ones included.
int dots_for(float level) {
    // Written as a negation so that not-a-number, for which any comparison is false, counts as no
    // level too.
    if (!(level >= 0.0f)) return 1;
    const float a = 6.5f * fminf(level, 1.0f);
    // The middle dot has strength a + 0.5. While that is below 1 an idle dot lies under it and is
    // counted as well, so level 0 gives 2.
    int n = 1 + (a + 0.5f < 1.0f ? 1 : 0);
    // Each row that is reached adds one dot above and one below the middle. Level 1/6 has a =
    // 1.08: row 1 gets 0.58 and row 2 nothing, so the column has 3 dots.
    for (int k = 1; k <= 6 && a - (float)k + 0.5f > 0.0f; k++) n += 2;
    return n;
}

TEST(VoiceWave, LiveWaveShowsTheNewestLevelsWithAFadingStart) {
    WaveRig w;
    w.o.pitch = 4.0f;
    w.o.color = kWaveInk;
    w.o.width = {KIV_SIZE_FIXED, 400.0f}; // 100 columns
    w.levels.resize(5000);
    // The levels repeat 0, 1/6 and so on up to 1, so a window that is off by one column shows
    // different dot counts.
    for (size_t k = 0; k < w.levels.size(); k++) w.levels[k] = (float)(k % 7) / 6.0f;
    const auto cols = w.columns(w.frame());
    ASSERT_EQ(cols.size(), 100u);
    for (const auto& [i, dots] : cols) {
        // The last 100 of the 5000 levels fill the 100 columns, so column 0 shows level 4900.
        const float level = w.levels[4900 + (size_t)i];
        EXPECT_EQ((int)dots.size(), dots_for(level)) << "column " << i << " shows level " << 4900 + i;
        // The fade starts at 0.1 and grows by 0.125 a column: column 7 has 0.975 and column 8 is
        // at full strength.
        const float fade = fminf(1.0f, 0.125f * (float)i + 0.1f);
        const float middle = fminf(1.0f, 6.5f * level + 0.5f);
        // The middle dot is the one in the ink.
        for (const DrawnQuad& q : dots) {
            if ((q.color & 0xFFFFFFu) != (kWaveInk & 0xFFFFFFu) ||
                fabsf(q.y + q.h * 0.5f - (w.item()->y + w.item()->h * 0.5f)) > 0.01f)
                continue;
            // The strength and the fade multiply before rounding. Column 0 shows level 4900 % 7 =
            // 0, so its middle dot has 0.5 x 0.1 x 255 + 0.5 = 13.25, cut to alpha 13.
            EXPECT_EQ(q.color >> 24, (uint32_t)(middle * fade * 255.0f + 0.5f)) << "column " << i;
        }
    }
}

TEST(VoiceWave, LiveWaveKeepsOnlyTheNewest2048Levels) {
    WaveRig w;
    // 2100 columns of 1.5 px need 3150 px, so the display is made wider than that; otherwise the
    // wave might not get its full width.
    kiv_ctx_set_display(w.ctx(), 3300.0f, 200.0f, 1.0f);
    w.o.pitch = 1.5f;
    w.o.color = kWaveInk;
    w.o.width = {KIV_SIZE_FIXED, 2100.0f * 1.5f}; // 2100 columns
    w.levels.assign(5000, 1.0f);
    const auto cols = w.columns(w.frame());
    ASSERT_EQ(cols.size(), 2100u);
    // 2048 levels fill the columns from the right, which leaves the first 2100 - 2048 = 52 with
    // their idle dot although the caller gave 5000 levels.
    for (const auto& [i, dots] : cols) ASSERT_EQ((int)dots.size(), i < 2100 - 2048 ? 1 : 13) << "column " << i;
}

TEST(VoiceWave, LiveWaveWithFewerLevelsThanColumnsStartsIdle) {
    WaveRig w;
    w.o.pitch = 4.0f;
    w.o.width = {KIV_SIZE_FIXED, 40.0f};
    w.levels = {1.0f, 0.5f, 1.0f};
    const auto cols = w.columns(w.frame());
    ASSERT_EQ(cols.size(), 10u);
    // The three levels sit at the right end in their order, and the seven columns before them are
    // idle.
    const int expected[] = {1, 1, 1, 1, 1, 1, 1, 13, 7, 13};
    for (const auto& [i, dots] : cols) EXPECT_EQ((int)dots.size(), expected[i]) << "column " << i;
}

TEST(VoiceWave, MarksAndOwnerPickTheColours) {
    const uint8_t marks[] = {0, 1, 2, 1};
    struct Case {
        int accent;
        bool marked;
        int32_t owner;
        int32_t slots[4]; // of each column
    };
    const int32_t F = KIV_PAL_FOREGROUND, A = KIV_PAL_ACCENT, M = KIV_PAL_TEXT_MUTED;
    // With marks, value 1 takes the stronger colour, and both 0 and 2 the plain one. Without marks
    // the owner decides: a reply uses the accent, one's own voice the foreground. Accent 0 is
    // neutral, so the foreground replaces the accent there, and marked waves use the muted colour
    // for the rest.
    const Case cases[] = {
        {2, true, KIV_VOICE_YOU, {F, A, F, A}},
        {0, true, KIV_VOICE_YOU, {M, F, M, F}},
        {2, false, KIV_VOICE_REPLY, {A, A, A, A}},
        {0, false, KIV_VOICE_REPLY, {F, F, F, F}},
        {2, false, KIV_VOICE_YOU, {F, F, F, F}},
    };
    for (const Case& c : cases) {
        WaveRig w;
        kiv_theme_init(w.ctx(), 0, c.accent);
        w.o.pitch = 4.0f;
        w.o.clip = 1;
        w.o.owner = c.owner;
        w.o.marks = c.marked ? marks : nullptr;
        w.o.width = {KIV_SIZE_FIXED, 16.0f};
        // Full levels draw their dots at full alpha, so the colour can be compared exactly with
        // the palette.
        w.levels = {1.0f, 1.0f, 1.0f, 1.0f};
        const auto cols = w.columns(w.frame());
        ASSERT_EQ(cols.size(), 4u);
        for (const auto& [i, dots] : cols)
            EXPECT_EQ(dots[0].color, kiv_palette_get(w.ctx(), c.slots[i]))
                << "accent " << c.accent << " marked " << c.marked << " column " << i;
    }
}

// A seekable wave of ten full columns; the position line and the played colours.
struct SeekRig : WaveRig {
    SeekRig() {
        o.pitch = 4.0f;
        // Setting a position pointer is what makes the wave seekable; the widget writes the new
        // place, from 0 to 1, through it.
        o.position = &position;
        o.width = {KIV_SIZE_FIXED, 40.0f};
        levels.assign(10, 1.0f);
    }
    void frames(int n) { ui.frames(n, [&] { build(); }); }
    // Queues the key and then builds the frame in which the wave receives it.
    void key(int32_t k) {
        ui.key(k);
        frame();
    }
};

TEST(VoiceWave, SeekableWavePlaysUpToThePosition) {
    SeekRig w;
    kiv_theme_init(w.ctx(), 0, 2);
    w.position = 0.5f;
    const kiv_draw_data* dd = w.frame();
    const auto cols = w.columns(dd);
    ASSERT_EQ(cols.size(), 10u);
    for (const auto& [i, dots] : cols)
        EXPECT_EQ(dots[0].color, kiv_palette_get(w.ctx(), i < 5 ? KIV_PAL_ACCENT : KIV_PAL_BORDER_STRONG)) << i;
    // The position line, 1.5 px wide, across the full height at the middle.
    const kiv_item* it = w.item();
    const std::vector<DrawnQuad> quads = kivtest::drawn_quads(dd);
    // The middle of a 40 px wave is 20 px in, and the line is centred on it, so its left edge lies
    // half its width before that.
    const DrawnQuad* line = kivtest::box_at(quads, it->x + 20.0f - 0.75f, it->y, 1.5f, it->h);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->color, kiv_color_scale_alpha(kiv_palette_get(w.ctx(), KIV_PAL_FOREGROUND), 0.85f));
    EXPECT_EQ(w.changes, 0);
}

TEST(VoiceWave, KeysSeekWhileFocused) {
    SeekRig w;
    w.o.step = 0.1f;
    w.position = 0.5f;
    w.frames(2);
    // Pressed while nothing has the focus, so that the moves further down can be put down to the
    // Tab.
    w.key(KIV_KEY_RIGHT);
    EXPECT_FLOAT_EQ(w.position, 0.5f) << "no keys before the focus";
    w.ui.key(KIV_KEY_TAB);
    w.frame();
    ASSERT_EQ(kiv_focus_id(w.ctx()), kiv_id_hash(w.ctx(), "wave"));
    struct Step {
        int32_t key;
        float position;
    };
    // Run in order, each step starting where the one before ended. The steps past either end leave
    // the position where it is.
    const Step steps[] = {{KIV_KEY_RIGHT, 0.6f}, {KIV_KEY_LEFT, 0.5f}, {KIV_KEY_END, 1.0f},
                          {KIV_KEY_RIGHT, 1.0f}, {KIV_KEY_HOME, 0.0f}, {KIV_KEY_LEFT, 0.0f}};
    for (const Step& s : steps) {
        const int before = w.changes;
        const float was = w.position;
        w.key(s.key);
        EXPECT_NEAR(w.position, s.position, 1e-6f) << s.key;
        // A key that does not move the position, such as Right at 1.0, must not be reported as a
        // change.
        EXPECT_EQ(w.changes - before, was != s.position ? 1 : 0) << s.key;
    }
}

TEST(VoiceWave, DragSeeksAndHoldsThePointer) {
    SeekRig w;
    w.frames(2);
    const kiv_item* it = w.item();
    // Copied out of the item, because the frames that follow build the items anew.
    const float x = it->x, y = it->y + it->h * 0.5f;
    w.ui.move(x + 10.0f, y);
    w.frame();
    w.ui.press();
    w.frame();
    // 10 px into a wave of 40 px is a quarter. The press itself seeks, before the pointer has
    // moved.
    EXPECT_NEAR(w.position, 0.25f, 1e-5f);
    EXPECT_EQ(kiv_kit_active(w.ctx()), kiv_id_hash(w.ctx(), "wave"));
    // The wave holds the pointer while the button is down, so the drag goes on outside its box and
    // the position stops at the end.
    w.ui.move(x + 100.0f, y + 50.0f); // far past the end, off the wave
    w.frame();
    EXPECT_FLOAT_EQ(w.position, 1.0f);
    w.ui.move(x - 100.0f, y);
    w.frame();
    EXPECT_FLOAT_EQ(w.position, 0.0f);
    w.ui.release();
    w.frame();
    w.ui.move(x + 30.0f, y);
    w.frame();
    EXPECT_FLOAT_EQ(w.position, 0.0f) << "released: moving no longer seeks";
}

TEST(VoiceWave, NotANumberPositionIsNoChangeUntilSeeked) {
    SeekRig w;
    // Not-a-number is unequal even to itself, so a plain comparison of old and new would report a
    // change in each frame.
    w.position = NAN;
    w.frames(3);
    EXPECT_EQ(w.changes, 0);
    w.ui.key(KIV_KEY_TAB);
    w.frame();
    // End sets a fixed place and does not add to the old one, so it leads out of the bad value.
    w.key(KIV_KEY_END);
    EXPECT_EQ(w.changes, 1);
    EXPECT_FLOAT_EQ(w.position, 1.0f);
}

// ---- Voice note ----------------------------------------------------------------------------

struct NoteRig {
    Ui ui;
    kiv_voice_clip clip{};
    // Passed to the widget in place of &clip, so that a test can set it to null.
    kiv_voice_clip* clip_ptr = &clip;
    kiv_voice_note_options o{};
    std::vector<float> levels = std::vector<float>(40, 0.6f);
    uint32_t bits = 0;
    kiv_ctx* ctx() { return ui.ctx(); }
    NoteRig() {
        // The clip points into this rig's own vector, and clip_ptr at its own clip. Do not resize
        // levels without setting the pointer again, and do not copy a rig: the copy would still
        // use the first one's data.
        clip.levels = levels.data();
        clip.level_count = (int32_t)levels.size();
        clip.duration = 40.0f;
        clip.speed = 1.0f;
    }
    // Gathers the result bits over the frames: 1 for play, 8 for a seek and 16 for the speed.
    // Tests clear them before the action they check.
    void build() { bits |= kiv_voice_note(ctx(), "note", clip_ptr, &o); }
    void frames(int n) { ui.frames(n, [&] { build(); }); }
    uint32_t id() { return kiv_id_hash(ctx(), "note"); }
    void click(uint32_t part) {
        bits = 0;
        ui.click_through(part, [&] { build(); });
    }
    // The texts the last frame showed, in order.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        // Leaves out the icon glyphs, so the first text is the time and the second the speed chip.
        for (const kiv_item* it : items(ctx()))
            if ((it->flags & KIV_ITEM_TEXT) && it->font != KIV_FONT_ICON) out.push_back(text_of(it));
        return out;
    }
};

TEST(VoiceNote, TimeTextReadsPositionOverDuration) {
    struct Case {
        float position, duration;
        const char* text;
    };
    // Seconds are cut, not rounded: 12.7 reads 0:12 and 125.9 reads 2:05. The position is held
    // between 0 and the duration, and a duration that is negative or not finite counts as 0.
    // Minutes run past the hour: 3725 s = 62 x 60 + 5.
    const Case cases[] = {
        {12.7f, 40.0f, "0:12 / 0:40"},  {0.0f, 125.9f, "0:00 / 2:05"},   {50.0f, 40.0f, "0:40 / 0:40"},
        {-3.0f, 40.0f, "0:00 / 0:40"},  {5.0f, 0.0f, "0:00 / 0:00"},     {5.0f, -2.0f, "0:00 / 0:00"},
        {NAN, 40.0f, "0:00 / 0:40"},    {5.0f, INFINITY, "0:00 / 0:00"}, {5.0f, NAN, "0:00 / 0:00"},
        {3725.0f, 4000.0f, "62:05 / 66:40"},
    };
    for (const Case& c : cases) {
        NoteRig n;
        n.clip.position = c.position;
        n.clip.duration = c.duration;
        n.frames(1);
        const std::vector<std::string> texts = n.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], c.text) << c.position << " of " << c.duration;
    }
}

TEST(VoiceNote, ArrowSeeksOneSecond) {
    NoteRig n;
    n.clip.position = 12.0f;
    n.frames(2);
    n.ui.key(KIV_KEY_TAB); // the play button
    n.frames(1);
    n.ui.key(KIV_KEY_TAB); // the wave
    n.frames(1);
    // The wave's id is made inside the note's scope, so the scope has to be pushed for the
    // comparison and popped afterwards.
    kiv_id_push(n.ctx(), "note");
    ASSERT_EQ(kiv_focus_id(n.ctx()), kiv_id_hash(n.ctx(), "wave"));
    kiv_id_pop(n.ctx());
    n.bits = 0;
    n.ui.key(KIV_KEY_RIGHT);
    n.frames(1);
    // The key moves by a second of the clip and not by a fixed share of the wave; with 40 s that
    // is 1/40 of the width.
    EXPECT_NEAR(n.clip.position, 13.0f, 1e-4f);
    EXPECT_EQ(n.bits, 8u);
    n.ui.key(KIV_KEY_END);
    n.frames(1);
    EXPECT_FLOAT_EQ(n.clip.position, 40.0f);
    EXPECT_EQ(n.texts()[0], "0:40 / 0:40");
}

TEST(VoiceNote, WithoutADurationSeekingWritesZero) {
    NoteRig n;
    n.clip.duration = 0.0f;
    n.clip.position = 7.0f;
    n.frames(2);
    // Works out the wave's id in a lambda called on the spot, so that the scope is closed again
    // before the rectangle is looked up.
    const kiv_rect r = kiv_state_rect(n.ctx(), [&] {
        kiv_id_push(n.ctx(), "note");
        const uint32_t wave = kiv_id_hash(n.ctx(), "wave");
        kiv_id_pop(n.ctx());
        return wave;
    }());
    n.bits = 0;
    // A click at three quarters of a clip of length 0 lands on second 0. The old 7 is overwritten
    // and the seek is still reported.
    n.ui.click_point(r.x + r.w * 0.75f, r.y + r.h * 0.5f, [&] { n.build(); });
    EXPECT_EQ(n.bits, 8u);
    EXPECT_EQ(n.clip.position, 0.0f);
}

TEST(VoiceNote, SpeedChipCycles) {
    NoteRig n;
    // The chip's id is derived from the note's id with this constant, which has to match the one
    // in the widget.
    const uint32_t chip = n.id() ^ 0x5beeu;
    struct Step {
        float stored;
        const char* shown;
        float next;
    };
    // A stored speed outside the three choices is shown as the nearest one, and the click goes on
    // from there: 1.6 counts as 1.5 and becomes 2, 0 counts as 1, and 9 counts as 2 and wraps to
    // 1.
    const Step steps[] = {{1.0f, "1\xc3\x97", 1.5f}, {1.5f, "1.5\xc3\x97", 2.0f}, {2.0f, "2\xc3\x97", 1.0f},
                          {1.6f, "1.5\xc3\x97", 2.0f}, {0.0f, "1\xc3\x97", 1.5f},   {9.0f, "2\xc3\x97", 1.0f}};
    for (const Step& s : steps) {
        n.clip.speed = s.stored;
        n.frames(1);
        EXPECT_EQ(n.texts()[1], s.shown) << s.stored;
        n.click(chip);
        EXPECT_EQ(n.clip.speed, s.next) << s.stored;
        // Exactly this bit: the click on the chip must neither start the clip nor seek in it.
        EXPECT_EQ(n.bits, 16u);
    }
}

TEST(VoiceNote, PlayButtonFlipsPlayingAndItsTooltip) {
    NoteRig n;
    const uint32_t play = n.id() ^ 0x9a1bu;
    n.click(play);
    EXPECT_EQ(n.clip.playing, 1);
    EXPECT_EQ(n.bits, 1u);
    // The pointer still rests on the button after the click, and a second of frames gives the
    // tooltip time to appear.
    n.frames(60);
    EXPECT_EQ(kivtest::tooltip_text(n.ctx()), "Pause");
    n.click(play);
    EXPECT_EQ(n.clip.playing, 0);
    n.frames(60);
    EXPECT_EQ(kivtest::tooltip_text(n.ctx()), "Play");
}

TEST(VoiceNote, NullClipBuildsNothing) {
    NoteRig n;
    n.clip_ptr = nullptr;
    int32_t before = -1, after = -1;
    n.ui.frame([&] {
        // The items are counted just before and after the note within one frame, so those the
        // frame adds by itself do not disturb the comparison.
        before = kiv_kit_item_count(n.ctx());
        n.build();
        after = kiv_kit_item_count(n.ctx());
    });
    EXPECT_EQ(before, after);
    EXPECT_EQ(n.bits, 0u);
}

TEST(VoiceNote, MineSitsAtTheEndInTheAccent) {
    for (uint8_t mine : {0, 1}) {
        NoteRig n;
        // Uses a coloured accent, since under the neutral one the two play buttons might not
        // differ.
        kiv_theme_init(n.ctx(), 0, 2);
        n.o.mine = mine;
        n.frames(1);
        const kiv_item* bubble = kivtest::item_with_id(n.ctx(), n.id());
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->align_self, mine ? KIV_ALIGN_END : KIV_ALIGN_DEFAULT);
        EXPECT_EQ(bubble->bg_color, kiv_palette_get(n.ctx(), mine ? KIV_PAL_ACCENT_SUBTLE : KIV_PAL_SURFACE_MUTED));
        EXPECT_FLOAT_EQ(bubble->w, 330.0f);
        const kiv_item* play = kivtest::item_with_id(n.ctx(), n.id() ^ 0x9a1bu);
        EXPECT_EQ(play->bg_color, kiv_palette_get(n.ctx(), mine ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND));
    }
}

} // namespace
