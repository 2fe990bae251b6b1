// The feature-flag console: the compact rule by width and environments, the filter,
// the empty texts, the rollout button's text and colour, the switches and the result,
// and the share popover's slider and presets.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Holds the flags, the environments and the options across frames, because the widget writes
// switch and rollout changes straight into `flags`. Tests fill these in, run frames so that items
// exist, then look items up by id or by text. The id helpers rebuild the widget's own id scheme
// and have to change together with it.
struct FlagsConsole {
    Ui ui;
    std::vector<kiv_feature_flag> flags;
    std::vector<const char*> envs = {"Dev", "Staging", "Prod"};
    kiv_feature_flags_options o{};
    kiv_feature_flags_result result{};
    // With the three default environments the wide layout needs 3 x 128 + 260 = 644, so the
    // default width of 900 is wide and a test wanting the compact one passes less.
    explicit FlagsConsole(float width = 900.0f) {
        kiv_ctx_set_display(ui.ctx(), width, 700.0f, 1.0f);
        kiv_anim_set_off(ui.ctx(), 1);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    // The result is overwritten each frame, so a reported change has to be read before the next
    // frame runs. Empty lists go in as null with a count of 0.
    void body() {
        result = kiv_feature_flags(ctx(), "flags", flags.empty() ? nullptr : flags.data(), (int32_t)flags.size(),
                                   envs.empty() ? nullptr : envs.data(), (int32_t)envs.size(), &o);
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The point comes from the item's place in the frame already drawn, so at least one frame with
    // that item must have run before a click.
    void click(uint32_t id) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), id);
        ui.click_point(at.x, at.y, [&] { body(); });
    }
    uint32_t id() { return kiv_id_hash(ctx(), "flags"); }
    // Flag index first, then environment index, both hashed onto the widget's id. Swapping them
    // would find the wrong cell or none.
    uint32_t cell_scope(int32_t flag, int32_t env) { return kiv_id_hash_int(kiv_id_hash_int(id(), flag), env); }
    uint32_t switch_id(int32_t flag, int32_t env) { return kivtest::id_oracle(cell_scope(flag, env), "##on"); }
    // The percentage shown is not part of this id, so the button is found by the same id before
    // and after its rollout changes.
    uint32_t share_button(int32_t flag, int32_t env) { return kivtest::id_oracle(cell_scope(flag, env), "###share_button"); }
    // Compares whole texts and returns the first match, so "1%" does not find "100%". Null means
    // no item shows the text.
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
    int32_t count_text(const std::string& s) {
        int32_t n = 0;
        for (const kiv_item* it : kivtest::items(ctx())) n += kivtest::text_of(it) == s ? 1 : 0;
        return n;
    }
};

// Environments beyond the given lists stay off with a rollout of 0. The loops are bounded by the
// lists alone, so a list must not be longer than the flag's arrays.
kiv_feature_flag flags_row(const char* name, const char* description, std::vector<uint8_t> on = {},
                      std::vector<int32_t> rollout = {}) {
    kiv_feature_flag f{};
    f.name = name;
    f.description = description;
    for (size_t e = 0; e < on.size(); e++) f.enabled[e] = on[e];
    for (size_t e = 0; e < rollout.size(); e++) f.rollout[e] = rollout[e];
    return f;
}

// The wide layout needs 128 per environment plus 260, and never less than 560. One environment
// would come to 388, yet 559 is still compact and 560 is wide. Three need 644, so 630 is compact
// and shows one switch under the environment segments. With one environment or none there is
// nothing to choose, and the segments stay away.
TEST(FeatureFlags, CompactRule) {
    struct Case {
        float width;
        int32_t envs;
        bool header, segments;
        int32_t switches; // of the one flag
    } cases[] = {
        {630.0f, 3, false, true, 1}, // 3 x 128 + 260 = 644
        {644.0f, 3, true, false, 3},
        {559.0f, 1, false, false, 1},
        {560.0f, 1, true, false, 1},
        {1400.0f, 9, true, false, 8}, // the ninth name is left out
        {900.0f, 0, false, false, 0},
    };
    const char* names[] = {"Dev", "QA", "Staging", "Prod", "EU", "US", "Asia", "Canary", "Ninth"};
    for (const Case& c : cases) {
        FlagsConsole k;
        k.envs.assign(names, names + c.envs);
        k.flags = {flags_row("new_checkout", nullptr)};
        // The widget's own width decides, not the display's: the display stays at 900 while the
        // cases run from 559 to 1400.
        k.o.width = kiv_fixed(c.width);
        k.frames(3);
        EXPECT_EQ(k.text("Flag") != nullptr, c.header) << c.width;
        EXPECT_EQ(kivtest::item_with_id(k.ctx(), kivtest::id_oracle(k.id(), "env")) != nullptr, c.segments) << c.width;
        int32_t switches = 0;
        // A switch that is not shown has no item, so probing all nine indices counts the visible
        // ones. The compact layout gives 1 and nine environments give 8.
        for (int32_t e = 0; e < 9; e++) switches += kivtest::item_with_id(k.ctx(), k.switch_id(0, e)) != nullptr;
        EXPECT_EQ(switches, c.switches) << c.width;
        EXPECT_EQ(k.text("Ninth"), nullptr);
    }
    // The first frame, before the widget was measured, is wide.
    EXPECT_FALSE(kiv_feature_flags_compact(false, 0.0f, 8));
}

TEST(FeatureFlags, CompactShowsTheChosenEnvironment) {
    FlagsConsole k(630.0f);
    // On in the third environment alone, with a share no other one has, so "42%" can appear only
    // once Prod is chosen.
    k.flags = {flags_row("beta", nullptr, {0, 0, 1}, {0, 0, 42})};
    k.frames(3);
    EXPECT_NE(kivtest::item_with_id(k.ctx(), k.switch_id(0, 0)), nullptr);
    // Each segment's id derives from the control's id and its index; 2 is Prod.
    const uint32_t prod = kiv_sub_id(kivtest::id_oracle(k.id(), "env"), 2);
    k.click(prod);
    k.frames(2);
    EXPECT_EQ(kivtest::item_with_id(k.ctx(), k.switch_id(0, 0)), nullptr);
    EXPECT_NE(kivtest::item_with_id(k.ctx(), k.switch_id(0, 2)), nullptr);
    EXPECT_NE(k.text("42%"), nullptr);
    // Fewer environments later: the choice falls back to the first.
    k.envs = {"Dev"};
    k.frames(2);
    EXPECT_NE(kivtest::item_with_id(k.ctx(), k.switch_id(0, 0)), nullptr);
}

TEST(FeatureFlags, FilterAndEmptyTexts) {
    struct Case {
        const char* typed;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"new_checkout", "dark_mode", "search_v2"}},
        {"CHECK", {"new_checkout"}},        // letters folded
        {"ranking", {"search_v2"}},         // in the description
        {"dark", {"dark_mode"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        FlagsConsole k;
        // The fourth flag has a null name and a null description, so the filter has to cope with
        // both.
        k.flags = {flags_row("new_checkout", "One-page checkout"), flags_row("dark_mode", nullptr),
                   flags_row("search_v2", "New Ranking model"), flags_row(nullptr, nullptr)};
        k.frames(2);
        // The field must be clicked first, since typed text goes to whatever has the focus. The
        // empty case leaves the field alone.
        if (c.typed[0]) {
            k.click(kivtest::id_oracle(k.id(), "filter"));
            kiv_input_text(k.ctx(), c.typed);
            k.frames(2);
        }
        for (const char* name : {"new_checkout", "dark_mode", "search_v2"}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(k.text(name) != nullptr, expected) << c.typed << " " << name;
        }
        EXPECT_EQ(k.text("No flags match") != nullptr, c.shown.empty()) << c.typed;
        // The nameless flag shows only while nothing is typed; rows are split by lines.
        const int32_t rows = (int32_t)c.shown.size() + (c.typed[0] ? 0 : 1);
        const kiv_color line = kiv_palette_get(k.ctx(), KIV_PAL_BORDER_SUBTLE);
        int32_t lines = 0;
        // A separator is recognised by its colour and a height of exactly 1. With nothing typed
        // four rows give 3 lines, a single match gives none, and "zzz" gives none rather than -1.
        for (const kiv_item* it : kivtest::items(k.ctx())) lines += it->bg_color == line && it->height.value == 1.0f;
        EXPECT_EQ(lines, rows > 0 ? rows - 1 : 0) << c.typed;
    }
    FlagsConsole none;
    // No flag was ever added, so the widget gets a null array. Both result fields then read -1,
    // the value for no change.
    none.frames(2);
    EXPECT_NE(none.text("No flags"), nullptr);
    EXPECT_EQ(none.result.flag, -1);
    EXPECT_EQ(none.result.env, -1);
}

// Only 1 to 99 counts as a partial rollout and takes the warning colour. Everything else, 0 and -3
// as well as 150, reads as 100%, so a flag that is on with its rollout left at 0 reaches everyone.
TEST(FeatureFlags, RolloutButtonText) {
    struct Case {
        int32_t rollout;
        const char* text;
        bool warning;
    } cases[] = {{0, "100%", false}, {150, "100%", false}, {100, "100%", false}, {-3, "100%", false},
                 {25, "25%", true},  {1, "1%", true},      {99, "99%", true}};
    for (const Case& c : cases) {
        FlagsConsole k;
        k.envs = {"Prod"};
        // The flag has to be on, because the rollout button is shown only beside a switch that is
        // on.
        k.flags = {flags_row("f", nullptr, {1}, {c.rollout})};
        k.frames(2);
        const kiv_item* t = k.text(c.text);
        ASSERT_NE(t, nullptr) << c.rollout;
        EXPECT_EQ(t->text_color == kiv_palette_get(k.ctx(), KIV_PAL_WARNING), c.warning) << c.rollout;
    }
}

TEST(FeatureFlags, SwitchesFlipAndReport) {
    FlagsConsole k;
    k.flags = {flags_row("a", nullptr, {0, 0, 0}), flags_row("b", nullptr, {0, 1, 0}, {0, 30, 0})};
    k.frames(2);
    EXPECT_NE(k.text("30%"), nullptr);
    k.click(k.switch_id(1, 1)); // off: the rollout button goes
    EXPECT_EQ(k.flags[1].enabled[1], 0);
    EXPECT_EQ(k.text("30%"), nullptr);
    k.click(k.switch_id(0, 2));
    EXPECT_EQ(k.flags[0].enabled[2], 1);
    k.click(k.switch_id(1, 1)); // on again: the stored share is back
    k.frame();
    EXPECT_EQ(k.flags[1].enabled[1], 1);
    EXPECT_NE(k.text("30%"), nullptr);
    // Switching off leaves the stored share alone, which is why 30 comes back without being set
    // again.
    EXPECT_EQ(k.flags[1].rollout[1], 30);

    // The result names the change in the frame that made it.
    FlagsConsole r;
    r.flags = {flags_row("a", nullptr)};
    r.frames(2);
    const kiv_vec2 at = kivtest::centre_of(r.ctx(), r.switch_id(0, 2));
    // Move, press and release each get a frame of their own here, so the result can be read right
    // after the release frame, the only one that carries it.
    r.ui.move(at.x, at.y);
    r.frame();
    r.ui.press();
    r.frame();
    r.ui.release();
    r.frame();
    EXPECT_EQ(r.result.flag, 0);
    EXPECT_EQ(r.result.env, 2);
    r.frame();
    EXPECT_EQ(r.result.flag, -1);
}

TEST(FeatureFlags, SharePopoverPresetsAndSlider) {
    FlagsConsole k;
    k.envs = {"Prod"};
    k.flags = {flags_row("checkout", nullptr, {1}, {0})};
    k.frames(2);
    k.click(k.share_button(0, 0));
    k.frames(2);
    ASSERT_NE(k.text("checkout users"), nullptr);
    for (const char* preset : {"1%", "5%", "25%", "50%"}) EXPECT_EQ(k.count_text(preset), 1) << preset;
    EXPECT_EQ(k.count_text("100%"), 3); // the button, the slider's value and the preset

    // The popover's content lives in the scope of its popup id inside the cell's.
    const uint32_t cell = k.cell_scope(0, 0);
    // The popup's id is made inside the cell, then hashed onto the cell once more to give the
    // scope of its content. The preset and slider ids below build on this scope.
    const uint32_t scope = kiv_id_hash_int(cell, (int32_t)kivtest::id_oracle(cell, "share"));
    k.click(kivtest::id_oracle(kiv_id_hash_int(scope, 2), "25%"));
    EXPECT_EQ(k.flags[0].rollout[0], 25);
    k.frames(2);
    EXPECT_NE(k.text("checkout users"), nullptr); // still open, its button now 25 %
    EXPECT_EQ(k.count_text("25%"), 3);

    // A press on the slider's track stores its value, rounded, as the rollout, and the
    // button follows it.
    const uint32_t track = kivtest::id_oracle(scope, "##share") ^ 0x51u;
    const kiv_rect r = kiv_state_rect(k.ctx(), track);
    ASSERT_GT(r.w, 0.0f);
    k.ui.move(r.x + r.w * 0.37f, r.y + r.h * 0.5f);
    k.frame();
    k.ui.press();
    k.frame();
    // Read while the button is still down: the press alone stores the value and reports the
    // change. The press lands 37 % along the track, and the checks ask only for a value between
    // the presets 25 and 50, not for exactly 37.
    const int32_t stored = k.flags[0].rollout[0];
    EXPECT_GT(stored, 25);
    EXPECT_LT(stored, 50);
    EXPECT_EQ(k.result.flag, 0);
    EXPECT_EQ(k.result.env, 0);
    k.ui.release();
    k.frames(2);
    EXPECT_NE(k.text(std::to_string(stored) + "%"), nullptr);
    EXPECT_NE(k.text("checkout users"), nullptr);
}

} // namespace
