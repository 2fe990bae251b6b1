// The start-up rules of the app and the window that need no Windows.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// A zeroed app record without a window, enough for the settings rules. The settings point into
// this record for the title and the placement, so they are valid only while it lives.
struct AppRecord {
    kiv_app* app;
    AppRecord() : app((kiv_app*)calloc(1, sizeof(kiv_app))) {}
    ~AppRecord() { free(app); }
};

TEST(AppSettings, NullConfigGivesTheDefaults) {
    AppRecord r;
    kiv_app_settings_init(r.app, nullptr, 0, 0, 0);
    const kiv_app_config& s = r.app->settings;
    EXPECT_STREQ(s.title, "KIV");
    // This compares addresses: the settings' title is the app's own buffer, not a separate string.
    EXPECT_EQ(s.title, r.app->title);
    EXPECT_EQ(s.width, 1080);
    EXPECT_EQ(s.height, 720);
    EXPECT_EQ(s.min_width, 360);
    EXPECT_EQ(s.min_height, 280);
    EXPECT_EQ(s.renderer, KIV_RENDERER_AUTO);
    EXPECT_EQ(s.placement, nullptr);
    EXPECT_EQ(s.text, nullptr);
}

// No text and empty text end up the same, so a reader of the settings has one case to check. The
// second call on the same record shows that a later init replaces the null.
TEST(AppSettings, EmptyTextIsStoredAsNull) {
    AppRecord r;
    kiv_app_config c{};
    c.text = "";
    kiv_app_settings_init(r.app, &c, 0, 0, 0);
    EXPECT_EQ(r.app->settings.text, nullptr);
    c.text = "note";
    kiv_app_settings_init(r.app, &c, 0, 0, 0);
    EXPECT_STREQ(r.app->settings.text, "note");
}

// Of the 300 bytes, 255 are kept ahead of the terminator.
TEST(AppSettings, LongTitlesAreCutTo255Bytes) {
    AppRecord r;
    std::string title(300, 'a');
    kiv_app_config c{};
    c.title = title.c_str();
    kiv_app_settings_init(r.app, &c, 0, 0, 0);
    EXPECT_EQ(strlen(r.app->title), 255u);
    EXPECT_EQ(std::string(r.app->title), title.substr(0, 255));
}

TEST(AppSettings, LongTitlesAreCutAtACharacterBoundary) {
    AppRecord r;
    // 254 ASCII bytes, then a 3-byte character that would straddle byte 255.
    std::string title = std::string(254, 'b') + "\xE2\x82\xAC" + "tail";
    kiv_app_config c{};
    c.title = title.c_str();
    kiv_app_settings_init(r.app, &c, 0, 0, 0);
    // The character would fill bytes 254 to 256, counted from 0. A plain cut at 255 would keep two
    // of its three bytes and leave broken UTF-8, so the whole character goes and 254 bytes remain.
    EXPECT_EQ(std::string(r.app->title), std::string(254, 'b'));
}

// Backdrops 0 to 6 are kept. Any other value tried becomes 0 and also clears the composition flag,
// even when the caller allowed it. A disallowed composition leaves a valid request alone: 3 stays
// 3 with the flag at 0. The alpha passes through in each case.
TEST(AppSettings, BackdropOutsideTheRangeTurnsCompositionOff) {
    struct Case {
        int32_t backdrop;
        int allowed;
        int32_t want_backdrop;
        uint8_t want_allowed;
    };
    const Case cases[] = {
        {0, 1, 0, 1}, {6, 1, 6, 1}, {7, 1, 0, 0}, {9, 1, 0, 0}, {-1, 1, 0, 0}, {3, 0, 3, 0}, {9, 0, 0, 0},
    };
    for (const Case& k : cases) {
        AppRecord r;
        kiv_app_settings_init(r.app, nullptr, k.backdrop, 128, k.allowed);
        EXPECT_EQ(r.app->requested_backdrop, k.want_backdrop) << k.backdrop;
        EXPECT_EQ(r.app->composition_allowed, k.want_allowed) << k.backdrop;
        EXPECT_EQ(r.app->backdrop_alpha, 128);
    }
}

// With no minimum configured the default 360 x 280 applies, so a stored 200 x 100 is raised on
// both axes. The result goes to the settings and to the app's copy of the placement, which
// therefore agree, while the position is kept.
TEST(AppSettings, PlacementSizeIsRaisedToTheMinimumAndWrittenBack) {
    AppRecord r;
    kiv_window_placement p{10, 20, 200, 100, 0, 1};
    kiv_app_config c{};
    c.placement = &p;
    kiv_app_settings_init(r.app, &c, 0, 0, 0);
    // The settings point at the app's copy, not at the caller's p.
    EXPECT_EQ(r.app->settings.placement, &r.app->placement);
    EXPECT_EQ(r.app->settings.width, 360);
    EXPECT_EQ(r.app->settings.height, 280);
    EXPECT_EQ(r.app->placement.width, 360);
    EXPECT_EQ(r.app->placement.height, 280);
    EXPECT_EQ(r.app->placement.x, 10);
    EXPECT_EQ(r.app->placement.valid, 1);
    EXPECT_EQ(p.width, 200); // the caller's record is not touched
}

// A zero size in the placement means none was stored; the configured 800 x 600 is filled into the
// copy.
TEST(AppSettings, PlacementWithoutSizeKeepsTheConfiguredSize) {
    AppRecord r;
    kiv_window_placement p{0, 0, 0, 0, 0, 0};
    kiv_app_config c{};
    c.width = 800;
    c.height = 600;
    c.placement = &p;
    kiv_app_settings_init(r.app, &c, 0, 0, 0);
    EXPECT_EQ(r.app->placement.width, 800);
    EXPECT_EQ(r.app->placement.height, 600);
}

// Values such as 2 or -1 count as not maximised, and a fixed-size app drops even a valid 1.
TEST(AppSettings, MaximisedPlacementNeedsExactlyOneAndAResizableApp) {
    struct Case {
        int32_t maximised;
        uint8_t fixed;
        int32_t want;
    };
    const Case cases[] = {{1, 0, 1}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}, {-1, 0, 0}};
    for (const Case& k : cases) {
        AppRecord r;
        kiv_window_placement p{0, 0, 500, 400, k.maximised, 1};
        kiv_app_config c{};
        c.placement = &p;
        c.fixed_size = k.fixed;
        kiv_app_settings_init(r.app, &c, 0, 0, 0);
        EXPECT_EQ(r.app->placement.maximised, k.want) << k.maximised << " fixed " << (int)k.fixed;
    }
}

// The match is exact in case and length, so "Dark" and "dark " are ignored. Whatever isn't
// recognised, null and empty included, returns the first argument unchanged.
TEST(AppEnvironment, ThemeNeedsAnExactName) {
    struct Case {
        int32_t dark;
        const char* value;
        int32_t want;
    };
    const Case cases[] = {{0, "dark", 1}, {1, "light", 0}, {0, "Dark", 0}, {1, "LIGHT", 1},
                          {1, "", 1},     {0, nullptr, 0}, {0, "dark ", 0}};
    for (const Case& k : cases)
        EXPECT_EQ(kiv_app_theme_override(k.dark, k.value), k.want) << (k.value ? k.value : "(null)");
}

TEST(AppEnvironment, SystemValueZeroMeansDark) {
    EXPECT_EQ(kiv_app_dark_from_system(0), 1);
    EXPECT_EQ(kiv_app_dark_from_system(1), 0);
    EXPECT_EQ(kiv_app_dark_from_system(7), 0);
}

// The position in this list is the accent's index, so the order matters. An unknown name, one in
// another case or null gives back the first argument.
TEST(AppEnvironment, AccentNamesGiveTheirIndex) {
    const char* names[] = {"neutral", "violet", "blue", "green", "amber", "orange", "coral", "rose"};
    for (int32_t i = 0; i < 8; i++) EXPECT_EQ(kiv_app_accent_override(3, names[i]), i) << names[i];
    EXPECT_EQ(kiv_app_accent_override(3, "Rose"), 3);
    EXPECT_EQ(kiv_app_accent_override(5, "teal"), 5);
    EXPECT_EQ(kiv_app_accent_override(2, nullptr), 2);
}

// Unset gives 90 frames. A set value is read as a leading number and raised to at least 1, so
// "abc", "0" and "-5" all give 1 and the count can always run out. A number too large for 32 bits
// stops at INT32_MAX instead of wrapping.
TEST(AppEnvironment, ScreenshotFramesAlwaysEndTheRun) {
    struct Case {
        const char* value;
        int32_t want;
    };
    const Case cases[] = {{nullptr, 90},         {"3", 3},    {"1", 1},    {"0", 1},
                          {"-5", 1},             {"", 1},     {"abc", 1},  {" 12", 12},
                          {"12x", 12},           {"99999999999", INT32_MAX}};
    for (const Case& k : cases)
        EXPECT_EQ(kiv_app_screenshot_frames(k.value), k.want) << (k.value ? k.value : "(null)");
}

// A result of 0 means that no scale was taken. Both ends are excluded, and 0.25 and 8 are exact in
// binary, so rounding doesn't blur those cases. Text that isn't a number, NaN and infinity give 0
// too.
TEST(AppEnvironment, ScaleIsTakenStrictlyBetweenAQuarterAndEight) {
    struct Case {
        const char* value;
        float want;
    };
    const Case cases[] = {{"2", 2.0f},   {"1.5", 1.5f}, {"0.25", 0.0f}, {"0.26", 0.26f}, {"8", 0.0f},
                          {"7.9", 7.9f}, {"0.2", 0.0f}, {"x", 0.0f},    {"", 0.0f},      {nullptr, 0.0f},
                          {"nan", 0.0f}, {"inf", 0.0f}};
    for (const Case& k : cases) EXPECT_FLOAT_EQ(kiv_env_scale(k.value), k.want) << (k.value ? k.value : "(null)");
}

// Without an environment value, choices 0 and 2 want composition and 1 and 3 don't. "gpu", "d3d12"
// and "opengl" turn it off, even for choice 2. "software" turns it on for choice 1 but not for 3.
// An unknown name leaves the decision to the choice.
TEST(AppRenderer, CompositionDecision) {
    struct Case {
        int allowed;
        int32_t choice;
        const char* env;
        int want;
    };
    const Case cases[] = {
        {0, 0, nullptr, 0},     {1, 0, nullptr, 1},     {1, 2, nullptr, 1},     {1, 1, nullptr, 0},
        {1, 3, nullptr, 0},     {1, 3, "software", 0},  {1, 1, "software", 1},  {1, 0, "gpu", 0},
        {1, 0, "d3d12", 0},     {1, 0, "opengl", 0},    {1, 1, "other", 0},     {1, 0, "other", 1},
        {1, 2, "opengl", 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(kiv_win_composition_wanted(k.allowed, k.choice, k.env), k.want)
            << k.allowed << " " << k.choice << " " << (k.env ? k.env : "(null)");
}

// A nonzero first argument rules OpenGL out, as do choice 2 and the exact name "software", which
// wins over choice 1. "Software" with a capital is not recognised, so choice 3 still tries it.
TEST(AppRenderer, OpenGLIsTriedUnlessSoftwareIsAsked) {
    EXPECT_TRUE(kiv_app_tries_opengl(0, 0, nullptr));
    EXPECT_TRUE(kiv_app_tries_opengl(0, 1, "opengl"));
    EXPECT_TRUE(kiv_app_tries_opengl(0, 3, "Software"));
    EXPECT_FALSE(kiv_app_tries_opengl(1, 1, nullptr));
    EXPECT_FALSE(kiv_app_tries_opengl(0, 2, nullptr));
    EXPECT_FALSE(kiv_app_tries_opengl(0, 1, "software"));
}

// Only choice 0 can drop the driver, and naming "opengl" in the environment keeps it even then.
TEST(AppRenderer, OnlyTheAutomaticChoiceDropsASoftwareDriver) {
    EXPECT_TRUE(kiv_app_drops_software_gl(0, nullptr));
    EXPECT_TRUE(kiv_app_drops_software_gl(0, "software"));
    EXPECT_FALSE(kiv_app_drops_software_gl(0, "opengl"));
    EXPECT_FALSE(kiv_app_drops_software_gl(1, nullptr));
    EXPECT_FALSE(kiv_app_drops_software_gl(3, nullptr));
}

// The radius is 8 pixels times the scale, rounded to nearest: 1.06 gives 8.48 and so 8, 1.07 gives
// 8.56 and so 9. It is capped at 64, and a short side limits it as well: a height of 10 gives 4.
// Maximised and empty windows get 0.
TEST(WindowRegion, RadiusFollowsScaleSizeAndState) {
    struct Case {
        float scale;
        int maximised;
        int32_t w, h;
        int32_t want;
    };
    const Case cases[] = {
        {1.0f, 0, 800, 600, 8},  {10.0f, 0, 800, 600, 64}, {1.5f, 0, 800, 600, 12}, {1.0f, 0, 800, 10, 4},
        {1.0f, 1, 800, 600, 0},  {1.0f, 0, 1, 1, 0},       {1.0f, 0, 0, 0, 0},      {1.0f, 0, -5, 100, 0},
        {1.06f, 0, 800, 600, 8}, {1.07f, 0, 800, 600, 9},
    };
    for (const Case& k : cases)
        EXPECT_EQ(kiv_win_region_radius(k.scale, k.maximised, k.w, k.h), k.want)
            << k.scale << " " << k.maximised << " " << k.w << "x" << k.h;
}

// Each entry is the number of pixels cut from one row, starting at the outermost. Row 0 has 8 -
// sqrt(64 - 56.25) - 0.5 = 4.72, which rounds up to 5.
TEST(WindowRegion, CornerRowInsets) {
    // m_i = ceil(r - sqrt(r^2 - (r - i - 0.5)^2) - 0.5) for r = 8.
    const int32_t want[8] = {5, 3, 2, 1, 1, 0, 0, 0};
    int32_t insets[8];
    kiv_win_region_insets(8, insets);
    for (int i = 0; i < 8; i++) EXPECT_EQ(insets[i], want[i]) << i;
    // Starting at -1 shows that the 0 is really written for the smallest radius.
    int32_t one[1] = {-1};
    kiv_win_region_insets(1, one);
    EXPECT_EQ(one[0], 0);
}

// Every carriage return goes, not just one before a line feed, and the return value is the new
// length: the 6 bytes of "a\r\nb\r\n" become 4.
TEST(ClipboardText, CarriageReturnsAreRemoved) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {{"a\r\nb\r\n", "a\nb\n"}, {"\r\r\r", ""}, {"plain", "plain"}, {"", ""}, {"x\ry", "xy"}};
    for (const Case& k : cases) {
        // The text is edited in place, so it needs a writable copy. The string's own size stays at
        // the old length, hence the comparison through c_str().
        std::string buf = k.in;
        int64_t n = kiv_text_strip_cr(buf.data());
        EXPECT_STREQ(buf.c_str(), k.want);
        EXPECT_EQ(n, (int64_t)strlen(k.want));
    }
}

// The input is x, y, width and height; the output is left, top, right and bottom. At scale 1.5 the
// right edge is (10 + 2) * 1.5 = 18. A zero or negative extent still gives one pixel, as the input
// method needs an area. NaN counts as 0, and positions and sizes are limited to 2^29, so that
// their sum, at most 2^30, fits in 32 bits.
TEST(ImeRect, ConvertsToClientPixelsWithAtLeastOnePixel) {
    struct Case {
        float scale;
        float xywh[4];
        int32_t want[4];
    };
    const Case cases[] = {
        {1.0f, {10.0f, 20.0f, 0.0f, 16.0f}, {10, 20, 11, 36}},
        {1.5f, {10.0f, 20.0f, 2.0f, 16.0f}, {15, 30, 18, 54}},
        {2.0f, {10.3f, 20.7f, 0.2f, -3.0f}, {20, 41, 21, 42}},
        // A rectangle from a broken layout still gives a sane one.
        {1.0f, {NAN, INFINITY, NAN, 1e30f}, {0, 1 << 29, 1, (1 << 29) + (1 << 29)}},
        {1.0f, {-INFINITY, -1e30f, 4.0f, -INFINITY}, {-(1 << 29), -(1 << 29), -(1 << 29) + 4, -(1 << 29) + 1}},
    };
    for (const Case& k : cases) {
        int32_t got[4];
        kiv_win_ime_pixels(k.scale, k.xywh, got);
        for (int i = 0; i < 4; i++) EXPECT_EQ(got[i], k.want[i]) << i;
    }
}

} // namespace
