// The voice orb and the voice session: the orb's size, glow and level clamps, its
// thinking dots, press and click, and the frames it asks for; the session's state
// table under two accents, the transcript's colours and speaker, the buttons.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;
using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Index of a coloured accent for kiv_theme_set_accent; index 0 is the neutral one.
constexpr int32_t kVoiceViolet = 1;

// Builds one orb per frame from the mode, level and options a test sets. The checks then read
// three results: the laid-out item, the orb's own draw record and the quads that were drawn.
struct OrbRig {
    Ui ui;
    int32_t mode = 0;
    float level = 0.0f;
    kiv_voice_orb_options o{};
    int clicks = 0;
    int32_t index = -1;
    kiv_ctx* ctx() { return ui.ctx(); }
    uint32_t id() { return kiv_id_hash(ctx(), "orb"); }
    void build() {
        // Adds up the return values over the frames, so a click reported in just one of many
        // frames is still seen, and a doubled report would show as 2.
        clicks += kiv_voice_orb(ctx(), "orb", mode, level, &o);
        // Has to be read right after the orb is built and inside the frame, while the orb is still
        // the last item.
        index = kiv_kit_last_index(ctx());
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] { build(); });
    }
    const kiv_item* item() { return kiv_item_at(ctx(), index); }
    // The numbers the orb hands to its drawing code, such as its colour, mode weights and time.
    // The record belongs to the latest frame, so fetch it again after each one.
    const kiv_voice_orb_draw_data* record() { return (const kiv_voice_orb_draw_data*)item()->draw_data; }
    // The glow: the widest shadow of the frame.
    float glow_width(const kiv_draw_data* dd) {
        float w = 0.0f;
        for (const DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == KIV_VERTEX_MODE_SHADOW) w = fmaxf(w, q.w);
        return w;
    }
    // Recognises the thinking dots by their shape alone, boxes of 4.4 x 4.4, so a change of the
    // dot size in the widget has to be made here too.
    int dots(const kiv_draw_data* dd) {
        int n = 0;
        for (const DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == KIV_VERTEX_MODE_BOX && fabsf(q.w - 4.4f) < 0.01f && fabsf(q.h - 4.4f) < 0.01f) n++;
        return n;
    }
};

TEST(VoiceOrb, DefaultSizeAndBaseRadius) {
    OrbRig r;
    kiv_anim_set_off(r.ctx(), 1);
    const kiv_draw_data* dd = r.frame();
    EXPECT_FLOAT_EQ(r.item()->w, 160.0f);
    EXPECT_FLOAT_EQ(r.item()->h, 160.0f);
    // At rest in mode 0 the glow's half side is 1.05 x the base radius 54.4.
    EXPECT_NEAR(r.glow_width(dd), 2.0f * 1.05f * 54.4f, 0.05f);
    EXPECT_EQ(r.record()->t, 0.0f);
    // Three frames of half a second would move a running clock to 1.5; with animations off the
    // orb's time stays at 0.
    r.ui.frames(3, [&] { r.build(); }, 0.5f);
    EXPECT_EQ(r.record()->t, 0.0f);
    EXPECT_FALSE(kiv_ctx_wants_frame(r.ctx())) << "a still orb asks for no frames";
}

TEST(VoiceOrb, ColourOfTheAccentTheNeutralAccentAndTheCaller) {
    struct Case {
        int32_t accent;
        kiv_color option;
        const char* name;
    };
    const Case cases[] = {{0, 0, "neutral"}, {kVoiceViolet, 0, "violet"}, {0, 0xFF204060u, "caller"},
                          {0, KIV_COLOR_TOKEN(KIV_PAL_DANGER), "token"}};
    for (const Case& c : cases) {
        OrbRig r;
        kiv_theme_set_accent(r.ctx(), c.accent);
        r.o.color = c.option;
        r.frame();
        // The order of the tests matters, because a literal colour is non-zero as well: first the
        // caller's own colour, then a palette token resolved through the theme, then the accent,
        // and last the fixed blue that stands in for a neutral accent.
        const kiv_color expected = c.option == 0xFF204060u          ? c.option
                                   : c.option                       ? kivtest::slot(r.ctx(), KIV_PAL_DANGER)
                                   : c.accent == kVoiceViolet ? kivtest::slot(r.ctx(), KIV_PAL_ACCENT)
                                                                    : kiv_color(0xFFF67C4Fu); // R 79, G 124, B 246
        EXPECT_EQ(r.record()->color, expected) << c.name;
    }
}

TEST(VoiceOrb, ModesOutsideTheTableAndTheFirstFrame) {
    struct Case {
        int32_t mode;
        float weights[4];
    };
    // Modes 7 and -1 lie outside the table and take the weights of mode 0.
    const Case cases[] = {{7, {1, 0, 0, 0}}, {-1, {1, 0, 0, 0}}, {2, {0, 0, 1, 0}}, {3, {0, 0, 0, 1}}};
    for (const Case& c : cases) {
        OrbRig r;
        // Empty frames first, so the orb appears in a context that is already running. Its first
        // frame must show its mode at full weight and not fade over from mode 0.
        r.ui.frames(3, [] {});
        r.mode = c.mode;
        r.frame();
        const kiv_voice_orb_draw_data* d = r.record();
        EXPECT_EQ(d->w0, c.weights[0]) << c.mode;
        EXPECT_EQ(d->w1, c.weights[1]) << c.mode;
        EXPECT_EQ(d->w2, c.weights[2]) << c.mode;
        EXPECT_EQ(d->w3, c.weights[3]) << c.mode;
    }
}

TEST(VoiceOrb, LevelClampsShowInTheGlow) {
    // Listening, animations off so the level lands at once: the glow grows with the
    // level up to 1 and no further, and a negative level reads as 0.
    auto glow = [](float level) {
        OrbRig r;
        kiv_anim_set_off(r.ctx(), 1);
        r.mode = 1;
        r.level = level;
        r.frame();
        // Measures a second frame after the level was set.
        return r.glow_width(r.frame());
    };
    const float h = 54.4f;
    // A full level widens the glow by another 5 %: 2 x 1.05 x 54.4 = 114.24 at level 0 becomes
    // 119.95 at level 1.
    EXPECT_NEAR(glow(1.0f), 2.0f * 1.05f * h * 1.05f, 0.05f);
    EXPECT_FLOAT_EQ(glow(1.8f), glow(1.0f));
    EXPECT_FLOAT_EQ(glow(-0.5f), glow(0.0f));
    EXPECT_FLOAT_EQ(glow(NAN), glow(0.0f));
    EXPECT_NEAR(glow(0.0f), 2.0f * 1.05f * h, 0.05f);
}

TEST(VoiceOrb, ThinkingDotsOnlyInModeTwoAndFadeAway) {
    OrbRig r;
    for (int32_t mode : {0, 1, 3}) {
        r.mode = mode;
        // A second of frames lets the cross-fade from the mode before run out, so the count
        // belongs to this mode alone.
        r.ui.frames(60, [&] { r.build(); });
        EXPECT_EQ(r.dots(r.frame()), 0) << mode;
    }
    r.mode = 2;
    r.ui.frames(60, [&] { r.build(); });
    EXPECT_EQ(r.dots(r.frame()), 12);
    r.mode = 0;
    r.frame();
    EXPECT_EQ(r.dots(r.frame()), 12) << "the dots fade, they do not vanish at once";
    // The weight of mode 2 has begun to fall although all twelve dots are still drawn, so the fade
    // shows in their strength and not in their number.
    EXPECT_LT(r.record()->w2, 1.0f);
    r.ui.frames(120, [&] { r.build(); });
    EXPECT_EQ(r.dots(r.frame()), 0);
}

TEST(VoiceOrb, PressShrinksClickReportsAndItKeepsFramesComing) {
    OrbRig r;
    // The orb has to be laid out before its centre can be asked for.
    r.ui.frames(3, [&] { r.build(); });
    EXPECT_TRUE(kiv_ctx_wants_frame(r.ctx()));
    const kiv_vec2 c = kivtest::centre_of(r.ctx(), r.id());
    r.ui.move(c.x, c.y);
    // A frame with the pointer over the orb comes before the press, so the press lands on an item
    // already known to be under the pointer.
    r.frame();
    r.ui.press();
    // Holds the button for 40 frames so the scale can settle at 0.97. The click is reported on
    // release, so the count stays 0 until then.
    r.ui.frames(40, [&] { r.build(); });
    EXPECT_NEAR(r.item()->scale, 0.97f, 0.002f);
    EXPECT_EQ(r.clicks, 0);
    r.ui.release();
    r.frame();
    EXPECT_EQ(r.clicks, 1);
    r.ui.frames(60, [&] { r.build(); });
    EXPECT_NEAR(r.item()->scale, 1.0f, 0.002f);
}

// Builds one voice session per frame; the helpers find its parts by what they show, since the
// session returns only a result.
struct SessionRig {
    Ui ui;
    int32_t state = 0;
    kiv_voice_session_options o{};
    std::vector<float> levels = {0.2f, 0.6f, 0.4f, 0.8f};
    uint32_t result = 0;
    kiv_ctx* ctx() { return ui.ctx(); }
    void build() {
        // Overwritten by each build, so a test that clicks across several frames has to collect
        // the result inside its own callback.
        result = kiv_voice_session(ctx(), "session", state, levels.data(), (int32_t)levels.size(), &o);
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] { build(); });
    }
    // Matches the whole text of an item, not a part of it, and gives null when nothing shows it;
    // tests use that null to prove a label is gone.
    const kiv_item* text_item(const std::string& t) {
        for (const kiv_item* it : items(ctx()))
            if (text_of(it) == t) return it;
        return nullptr;
    }
    // The 8 x 8 dot before the status label.
    const kiv_item* status_dot() {
        // A width of 8 with a corner radius of 4 makes a full circle, which is how the dot is told
        // from the other boxes.
        for (const kiv_item* it : items(ctx()))
            if (it->width.value == 8.0f && it->radii[0] == 4.0f) return it;
        return nullptr;
    }
    // Gives the id a part has inside the session. The same scope is pushed as when the session is
    // built, and popped again so that later hashes are not shifted.
    uint32_t scoped(const char* text) {
        kiv_id_push(ctx(), "session");
        const uint32_t id = kiv_id_hash(ctx(), text);
        kiv_id_pop(ctx());
        return id;
    }
};

TEST(VoiceSession, StateTableUnderVioletAndNeutral) {
    struct Case {
        int32_t accent;
        int32_t state;
        const char* label;
        int32_t dot;  // palette slot
        int32_t text; // palette slot
    };
    // Speaking takes the accent, or the foreground when the accent is neutral. States 9 and -3 are
    // outside the table and look exactly like state 0.
    const Case cases[] = {
        {kVoiceViolet, 3, "Speaking", KIV_PAL_ACCENT, KIV_PAL_ACCENT},
        {0, 3, "Speaking", KIV_PAL_FOREGROUND, KIV_PAL_FOREGROUND},
        {kVoiceViolet, 0, "Waiting", KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
        {kVoiceViolet, 1, "Listening", KIV_PAL_FOREGROUND, KIV_PAL_FOREGROUND},
        {kVoiceViolet, 2, "Thinking\xe2\x80\xa6", KIV_PAL_TEXT_SECONDARY, KIV_PAL_TEXT_SECONDARY},
        {kVoiceViolet, 4, "Muted", KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
        {kVoiceViolet, 9, "Waiting", KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
        {0, -3, "Waiting", KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
    };
    for (const Case& c : cases) {
        SessionRig s;
        kiv_theme_set_accent(s.ctx(), c.accent);
        s.state = c.state;
        s.frame();
        const kiv_item* label = s.text_item(c.label);
        ASSERT_NE(label, nullptr) << c.state;
        EXPECT_EQ(label->text_color, kivtest::slot(s.ctx(), c.text)) << c.accent << " " << c.state;
        ASSERT_NE(s.status_dot(), nullptr);
        EXPECT_EQ(s.status_dot()->bg_color, kivtest::slot(s.ctx(), c.dot)) << c.accent << " " << c.state;
    }
    SessionRig named;
    named.o.label = "On air";
    named.frame();
    EXPECT_NE(named.text_item("On air"), nullptr);
    EXPECT_EQ(named.text_item("Waiting"), nullptr);
}

TEST(VoiceSession, TranscriptLineNameAndColours) {
    struct Case {
        const char* transcript;
        const char* upcoming;
        int32_t speaker;
        const char* assistant;
        const char* line;
    };
    const Case cases[] = {
        {"Hello there", " and more", KIV_VOICE_YOU, nullptr, "You \xc2\xb7 Hello there and more"},
        {nullptr, "all faded", KIV_VOICE_YOU, nullptr, "You \xc2\xb7 all faded"},
        {"Sure", nullptr, KIV_VOICE_REPLY, nullptr, "Assistant \xc2\xb7 Sure"},
        {"Sure", nullptr, KIV_VOICE_REPLY, "Iris", "Iris \xc2\xb7 Sure"},
    };
    for (const Case& c : cases) {
        SessionRig s;
        s.o.transcript = c.transcript;
        s.o.upcoming = c.upcoming;
        s.o.speaker = c.speaker;
        s.o.assistant = c.assistant;
        s.frame();
        const kiv_item* line = s.text_item(c.line);
        ASSERT_NE(line, nullptr) << c.line;
        // Stops here if another callback is set, because the data pointer below only fits this
        // function.
        ASSERT_EQ(line->glyph_color, &kiv_voice_transcript_color);
        void* data = line->glyph_color_data;
        const kiv_color def = line->text_color;
        const kiv_color fg = kivtest::slot(s.ctx(), KIV_PAL_FOREGROUND);
        const kiv_color faded = kiv_color_scale_alpha(kivtest::slot(s.ctx(), KIV_PAL_TEXT_SECONDARY), 0.45f);
        EXPECT_EQ(def, kivtest::slot(s.ctx(), KIV_PAL_TEXT_SECONDARY));
        const std::string text(c.line);
        const int32_t name = (int32_t)text.find(' ');
        // The separator after the name is four bytes: a space, the two-byte middle dot and a
        // space. For "You \xc2\xb7 Hello there and more" the name ends at 3 and the spoken part at
        // 3 + 4 + 11 = 18, so bytes 3 to 17 have the default colour and the upcoming words from 18
        // on are faded. This relies on names without a space.
        const int32_t spoken = name + 4 + (int32_t)(c.transcript ? strlen(c.transcript) : 0);
        float y = 0.0f;
        // Walks bytes and not characters, because the callback is given a byte offset; both bytes
        // of the middle dot must answer alike.
        for (int32_t b = 0; b < (int32_t)text.size(); b++) {
            const kiv_color want = b < name ? fg : b < spoken ? def : faded;
            EXPECT_EQ(kiv_voice_transcript_color(s.ctx(), data, b, 0.0f, 0.0f, &y, def), want) << c.line << " @" << b;
        }
        // Room for two lines at a line height of 1.5 is kept even for a short line, so the session
        // does not grow when the transcript wraps.
        EXPECT_GE(line->min_height, 2.0f * 1.5f * line->font_size - 0.01f);
    }
    SessionRig none;
    none.frame();
    for (const kiv_item* it : items(none.ctx())) EXPECT_NE(it->glyph_color, &kiv_voice_transcript_color);
}

TEST(VoiceSession, ButtonsMuteKeepsItsIdAndEnd) {
    SessionRig s;
    uint8_t muted = 0;
    s.o.muted = &muted;
    s.frame();
    ASSERT_NE(s.text_item("Mute"), nullptr);
    // Both labels must hash to one id through the shared "###mute" part. If the id followed the
    // visible word, the button would become a new one at each click and lose the focus.
    const uint32_t mute = s.scoped("Mute###mute");
    EXPECT_EQ(mute, s.scoped("Unmute###mute"));
    s.ui.click_through(mute, [&] {
        s.build();
        // The click takes several frames and most of them return 0, so only a non-zero result is
        // compared.
        if (s.result) {
            EXPECT_EQ(s.result, 1u);
        }
    });
    EXPECT_EQ(muted, 1);
    s.frame();
    EXPECT_NE(s.text_item("Unmute"), nullptr);
    EXPECT_EQ(kiv_focus_id(s.ctx()), mute) << "the focus stays with the renamed button";

    uint32_t end_result = 0;
    s.ui.click_through(s.scoped("End###end"), [&] {
        s.build();
        // Gathers the bits of all frames, since the one that reports End need not be the last.
        end_result |= s.result;
    });
    EXPECT_EQ(end_result, 2u);

    // Neither button: no row at all, never a result.
    SessionRig bare;
    // Leaving o.muted null removes the Mute button, and no_end removes the other.
    bare.o.no_end = 1;
    bare.frame();
    EXPECT_EQ(bare.text_item("End"), nullptr);
    EXPECT_EQ(bare.text_item("Mute"), nullptr);
    EXPECT_EQ(bare.result, 0u);
}

} // namespace
