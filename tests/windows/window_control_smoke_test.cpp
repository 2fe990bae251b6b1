// The public window-control functions under Wine, on real windows: client sizes at a
// scale, placements of maximised and minimised windows and their reopening, the
// fixed-size rule, states, titles, backdrop requests, the system's light/dark value
// and the shell open of nothing.
#include "kiv.h"
#include "smoke_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

using kivsmoke::EnvVar;
using kivsmoke::hidden_config;
using kivsmoke::LightThemeValue;

// Drives real windows through the kiv_app_ and kiv_win_ calls and compares the outcome with what
// Win32 itself reports for the same handle, so a wrong answer from the library cannot confirm
// itself. Tests that depend on pixel counts pin KIV_SCALE before creating the app, because sizes
// are given in logical units and checked in pixels. Many calls pass a null app on purpose: it
// stands for the current one. Each test that creates an app therefore destroys it at the end, and
// the last test asserts that none is left current.
HWND window_of(kiv_app* app) { return (HWND)kiv_app_window_handle(app); }

SIZE client_size(HWND hwnd) {
    RECT r = {0, 0, 0, 0};
    GetClientRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Maps the client point (0, 0) to the screen, so title bar and borders are left out of the result,
// unlike with the window rectangle.
POINT client_origin(HWND hwnd) {
    POINT p = {0, 0};
    ClientToScreen(hwnd, &p);
    return p;
}

// The client area's top-left corner on the screen and its size, in pixels.
void expect_client_area(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height) {
    POINT origin = client_origin(hwnd);
    EXPECT_EQ(origin.x, x);
    EXPECT_EQ(origin.y, y);
    SIZE s = client_size(hwnd);
    EXPECT_EQ(s.cx, width);
    EXPECT_EQ(s.cy, height);
}

// Also requires valid to be 1, so a placement that was never filled in fails even where its
// numbers happen to match.
void expect_placement(const kiv_window_placement& p, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t maximised) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.width, width);
    EXPECT_EQ(p.height, height);
    EXPECT_EQ(p.maximised, maximised);
    EXPECT_EQ(p.valid, 1);
}

// An app opened at a saved placement, hidden unless asked.
kiv_app* open_placed(const char* title, kiv_window_placement* placement, bool shown = false) {
    kiv_app_config config = hidden_config(title);
    config.placement = placement;
    config.start_hidden = shown ? 0 : 1;
    return kiv_app_create(&config);
}

// GetWindowTextW returns the units copied without the terminator, and 0 both for an empty title
// and on failure; either gives an empty string. The buffer is larger than the longest title
// expected here, 511 units, so a cut seen by a test was made by the library and not by this read.
std::wstring window_text(HWND hwnd) {
    wchar_t buf[1024];
    int n = GetWindowTextW(hwnd, buf, 1024);
    return std::wstring(buf, (size_t)(n > 0 ? n : 0));
}

// At scale 1.5 a request for 800 x 600 logical units must give 1200 x 900 client pixels whatever
// frame surrounds them. The four cases cross the system and the custom frame with both creation
// functions.
TEST(WindowControlSmoke, ClientSizeAtTheScaleWithEveryFrame) {
    EnvVar scale("KIV_SCALE", "1.5");
    struct Case {
        uint8_t custom_frame;
        int32_t backdrop; // -1: kiv_app_create
    };
    for (const Case& c : {Case{0, -1}, Case{1, -1}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "custom frame " << (int)c.custom_frame << ", backdrop " << c.backdrop);
        kiv_app_config config = hidden_config("kiv size");
        config.custom_frame = c.custom_frame;
        kiv_app* app = c.backdrop < 0 ? kiv_app_create(&config) : kiv_app_create_ex(&config, c.backdrop, 255);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(kiv_app_custom_frame(app), c.custom_frame);
        // Only a requested backdrop of 1 makes the window layered; plain creation, marked -1, must
        // not.
        EXPECT_EQ((GetWindowLongPtrW(window_of(app), GWL_EXSTYLE) & WS_EX_LAYERED) != 0, c.backdrop == 1);
        kiv_app_set_size(nullptr, 800, 600); // the current app
        SIZE s = client_size(window_of(app));
        EXPECT_EQ(s.cx, 1200);
        EXPECT_EQ(s.cy, 900);
        kiv_vec2 logical = kiv_app_size(app);
        EXPECT_FLOAT_EQ(logical.x, 800.0f);
        EXPECT_FLOAT_EQ(logical.y, 600.0f);
        float w = 0, h = 0, sc = 0;
        int32_t pw = 0, ph = 0;
        // The return value is the logical height, 600, while the pixel height arrives through the
        // last pointer as 900.
        EXPECT_FLOAT_EQ(kiv_app_metrics(app, &w, &h, &sc, &pw, &ph), 600.0f);
        EXPECT_FLOAT_EQ(w, 800.0f);
        EXPECT_FLOAT_EQ(sc, 1.5f);
        EXPECT_EQ(pw, 1200);
        EXPECT_EQ(ph, 900);
        // A size that is no window size changes nothing.
        EXPECT_EQ(kiv_win_set_client_size(app, -5, 100), 0);
        EXPECT_EQ(kiv_win_set_client_size(app, 1e9f, 100), 0);
        // Both refused calls must leave the earlier 1200 pixels in place, not a clamped size.
        EXPECT_EQ(client_size(window_of(app)).cx, 1200);
        // Destroyed inside the loop, so the null app of the next round can only mean that round's
        // window.
        kiv_app_destroy(app);
    }
}

TEST(WindowControlSmoke, MaximisedPlacementReopensWhereItWas) {
    EnvVar scale("KIV_SCALE", "1");
    // Position, size, the maximised flag and the valid flag, in that order.
    kiv_window_placement saved = {150, 130, 400, 300, 0, 1};
    kiv_app* app = open_placed("kiv placement", &saved);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(kiv_app_window_state(app), KIV_WINDOW_STATE_NORMAL);
    kiv_app_maximize(app);
    ASSERT_TRUE(IsZoomed(window_of(app)));
    EXPECT_EQ(kiv_app_window_state(nullptr), KIV_WINDOW_STATE_MAXIMIZED);
    kiv_window_placement p;
    // Filled with a pattern first: a field the call forgot to write then shows up as garbage
    // instead of a believable zero.
    memset(&p, 0x5A, sizeof p);
    ASSERT_EQ(kiv_app_placement(app, &p), 1);
    // While maximised, the placement still holds the rectangle the window returns to, with the
    // state carried in the flag alone. That is what makes it fit to be saved.
    expect_placement(p, 150, 130, 400, 300, 1);
    EXPECT_EQ(kiv_app_placement(app, nullptr), 0);
    kiv_app_destroy(app);

    // Given back at creation: maximised, and restored to the same client area.
    app = open_placed("kiv placement", &p, true);
    ASSERT_NE(app, nullptr);
    HWND hwnd = window_of(app);
    // Checked before any other call, so the maximised state can only come from the placement given
    // at creation.
    EXPECT_TRUE(IsZoomed(hwnd));
    kiv_app_restore(app);
    EXPECT_FALSE(IsZoomed(hwnd));
    expect_client_area(hwnd, 150, 130, 400, 300);
    kiv_app_destroy(app);
}

TEST(WindowControlSmoke, MovingAMaximisedOrMinimisedWindowMovesItsRestoredPosition) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_window_placement saved = {100, 100, 400, 300, 0, 1};
    kiv_app* app = open_placed("kiv move", &saved);
    ASSERT_NE(app, nullptr);
    HWND hwnd = window_of(app);
    // One way of leaving the normal state, the state it must lead to, and the position set while
    // in it.
    struct Step {
        void (*enter)(kiv_app*);
        kiv_window_state state;
        int32_t x, y;
    };
    const Step steps[] = {{kiv_app_maximize, KIV_WINDOW_STATE_MAXIMIZED, 220, 190},
                          {kiv_app_minimize, KIV_WINDOW_STATE_MINIMIZED, 260, 210}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        s.enter(app);
        ASSERT_EQ(kiv_app_window_state(app), s.state);
        kiv_app_set_position(app, s.x, s.y);
        EXPECT_EQ(kiv_win_state(app), s.state); // still in that state
        kiv_window_placement p = {};
        const int32_t maximised = s.state == KIV_WINDOW_STATE_MAXIMIZED ? 1 : 0;
        // This form returns whether the window is maximised, so 0 is the right answer for the
        // minimised step and no failure; expect_placement checks the valid flag separately.
        EXPECT_EQ(kiv_win_get_placement(app, &p), maximised);
        expect_placement(p, s.x, s.y, 400, 300, maximised);
        // Back to normal before the next step. Windows restores a window that was minimised from
        // the maximised state to maximised, so without this the second step would not end in a
        // normal window.
        kiv_win_restore(app);
        EXPECT_EQ(kiv_app_window_state(app), KIV_WINDOW_STATE_NORMAL);
        expect_client_area(hwnd, s.x, s.y, 400, 300);
    }
    // A normal window moves itself.
    EXPECT_EQ(kiv_win_set_position(app, 40, 60), 1);
    expect_client_area(hwnd, 40, 60, 400, 300);
    kiv_app_destroy(app);
}

TEST(WindowControlSmoke, OnlyTheWinFormMaximisesAFixedSizeApp) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = hidden_config("kiv fixed");
    config.fixed_size = 1;
    kiv_app* app = kiv_app_create(&config);
    ASSERT_NE(app, nullptr);
    // The app form must ignore a fixed-size window altogether. Visibility is checked too, because
    // maximising through ShowWindow would also reveal the hidden window.
    kiv_app_maximize(app);
    EXPECT_FALSE(IsZoomed(window_of(app)));
    EXPECT_FALSE(IsWindowVisible(window_of(app)));
    kiv_win_maximize(app);
    EXPECT_TRUE(IsZoomed(window_of(app)));
    kiv_app_destroy(app);
}

TEST(WindowControlSmoke, TitlesAreCutAtACharacter) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = hidden_config("kiv title");
    kiv_app* app = kiv_app_create(&config);
    ASSERT_NE(app, nullptr);
    HWND hwnd = window_of(app);
    struct Case {
        std::string title;
        std::wstring shown;
    };
    // The app title holds 255 bytes, cut between UTF-8 characters. In the second case 254 letters
    // are followed by a three-byte character: only its first byte would fit, so the whole
    // character goes and 254 letters remain. The third is six bytes long, stays whole and arrives
    // as four UTF-16 units.
    const Case cases[] = {
        {std::string(300, 'a'), std::wstring(255, L'a')},
        {std::string(254, 'a') + "\xE2\x82\xAC" + "b", std::wstring(254, L'a')},
        {"gr\xC3\xBC\xC3\x9F", L"gr\u00fc\u00df"},
    };
    for (const Case& c : cases) {
        kiv_app_set_title(nullptr, c.title.c_str());
        EXPECT_EQ(window_text(hwnd), c.shown);
    }
    // A null title clears the text instead of keeping the previous one.
    kiv_app_set_title(app, nullptr);
    EXPECT_EQ(window_text(hwnd), L"");
    // The window's own text takes 511 units, never half a pair.
    EXPECT_EQ(kiv_win_set_title_text(app, std::string(600, 'z').c_str()), 1);
    EXPECT_EQ(window_text(hwnd), std::wstring(511, L'z'));
    // The last character needs two UTF-16 units, making 512 in all. Its first half would fit as
    // unit 511, but both halves are dropped and 510 letters remain.
    EXPECT_EQ(kiv_win_set_title_text(app, (std::string(510, 'z') + "\xF0\x9F\x98\x80").c_str()), 1);
    EXPECT_EQ(window_text(hwnd), std::wstring(510, L'z'));
    kiv_app_destroy(app);
}

TEST(WindowControlSmoke, BackdropRequests) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = hidden_config("kiv backdrop request");
    kiv_app* app = kiv_app_create_ex(&config, KIV_BACKDROP_OPAQUE, 200);
    ASSERT_NE(app, nullptr);
    HWND hwnd = window_of(app);
    // An unknown backdrop is refused with 0, whereas asking for the one already in use succeeds.
    EXPECT_EQ(kiv_app_set_backdrop(app, 7), 0);
    EXPECT_EQ(kiv_app_set_backdrop(app, KIV_BACKDROP_OPAQUE), 1);
    EXPECT_EQ(kiv_app_backdrop_alpha(nullptr), 200);
    EXPECT_EQ(kiv_app_set_backdrop(nullptr, KIV_BACKDROP_TRANSPARENT), 1);
    EXPECT_EQ(kiv_app_backdrop(app), KIV_BACKDROP_TRANSPARENT);
    // The layered style has to follow each switch on the live window, appearing for the
    // transparent backdrop and going again for the opaque one.
    EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(kiv_app_set_backdrop(app, KIV_BACKDROP_OPAQUE), 1);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(kiv_app_native_window(nullptr), (void*)hwnd);
    kiv_app_destroy(app);
}

// The Personalize key removed for one scope, its values put back afterwards.
class PersonalizeKeyRemoved {
public:
    // Copies every value it enumerates into memory before deleting the key, since the destructor
    // has nothing else to restore from. When there was no key, existed_ stays false and the
    // destructor creates none.
    PersonalizeKeyRemoved() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kivsmoke::kPersonalizeKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            removed_ = true; // there is none
            return;
        }
        for (DWORD i = 0;; i++) {
            Value v;
            char name[256];
            DWORD name_len = sizeof name, size = 0;
            // Two calls for each value: the first, without a data buffer, yields the type and the
            // byte count; the second fills a buffer of that size. The name length is reset in
            // between because the first call overwrites it with the length of the name found.
            if (RegEnumValueA(key, i, name, &name_len, nullptr, &v.type, nullptr, &size) != ERROR_SUCCESS) break;
            v.name.assign(name, name_len);
            v.data.resize(size);
            name_len = sizeof name;
            RegEnumValueA(key, i, name, &name_len, nullptr, &v.type, v.data.data(), &size);
            values_.push_back(v);
        }
        RegCloseKey(key);
        existed_ = true;
        removed_ = RegDeleteKeyA(HKEY_CURRENT_USER, kivsmoke::kPersonalizeKey) == ERROR_SUCCESS;
    }
    // Recreates the key if it has gone and writes the saved values back with their original types.
    ~PersonalizeKeyRemoved() {
        HKEY key;
        if (!existed_ || RegCreateKeyExA(HKEY_CURRENT_USER, kivsmoke::kPersonalizeKey, 0, nullptr, 0, KEY_WRITE,
                                         nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        for (const Value& v : values_)
            RegSetValueExA(key, v.name.c_str(), 0, v.type, v.data.data(), (DWORD)v.data.size());
        RegCloseKey(key);
    }
    bool removed() const { return removed_; }

private:
    struct Value {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    std::vector<Value> values_;
    bool existed_ = false;
    bool removed_ = false;
};

TEST(WindowControlSmoke, SystemDarkAndFollowingIt) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar theme("KIV_THEME", nullptr);
    {
        // Confined to this block so that the user's values are back before the app below is
        // created.
        PersonalizeKeyRemoved gone;
        ASSERT_TRUE(gone.removed());
        // With the value missing the answer is -1, distinct from 0 for light and 1 for dark.
        EXPECT_EQ(kiv_app_system_dark(), -1);
    }
    kiv_app_config config = hidden_config("kiv follow");
    kiv_app* app = kiv_app_create(&config);
    ASSERT_NE(app, nullptr);
    kiv_ctx* ctx = kiv_app_ctx(app);
    EXPECT_EQ(kiv_theme_dark(ctx), 0);
    {
        // The registry value says whether apps are light, so 0 here means dark and system_dark
        // answers 1.
        LightThemeValue dark(0);
        ASSERT_TRUE(dark.ok());
        EXPECT_EQ(kiv_app_system_dark(), 1);
        kiv_app_follow_system_theme(app, 0); // off: the flag stays
        EXPECT_EQ(kiv_theme_dark(ctx), 0);
        // Turning the following on applies the system's value at once, without waiting for a
        // change message.
        kiv_app_follow_system_theme(nullptr, 1);
        EXPECT_EQ(kiv_theme_dark(ctx), 1);
    }
    {
        LightThemeValue light(1);
        ASSERT_TRUE(light.ok());
        EXPECT_EQ(kiv_app_system_dark(), 0);
        kiv_app_follow_system_theme(app, 1);
        EXPECT_EQ(kiv_theme_dark(ctx), 0);
    }
    kiv_app_destroy(app);
}

TEST(WindowControlSmoke, OpeningNothing) {
    EXPECT_EQ(kiv_app_open_url(""), 0);
    EXPECT_EQ(kiv_app_open_url(nullptr), 0);
    EXPECT_EQ(kiv_win_shell_open(nullptr), 0);
    EXPECT_EQ(kiv_win_shell_open("C:\\kiv-no-such-folder\\nothing.txt"), 0);
    EXPECT_EQ(kiv_win_shell_open(std::string(5000, 'x').c_str()), 0); // past the 4,096 units
}

TEST(WindowControlSmoke, NoAppNoEffect) {
    // Everything below relies on this: with an app still current, the null calls would act on its
    // window.
    ASSERT_EQ(kiv_app_ctx(nullptr), nullptr); // no app is current between the tests
    kiv_app_show(nullptr);
    kiv_app_set_size(nullptr, 100, 100);
    kiv_app_set_position(nullptr, 1, 1);
    kiv_app_maximize(nullptr);
    kiv_app_minimize(nullptr);
    kiv_app_restore(nullptr);
    kiv_app_set_title(nullptr, "x");
    kiv_app_follow_system_theme(nullptr, 1);
    EXPECT_EQ(kiv_app_native_window(nullptr), nullptr);
    EXPECT_EQ(kiv_app_window_state(nullptr), KIV_WINDOW_STATE_NORMAL);
    kiv_vec2 s = kiv_app_size(nullptr);
    EXPECT_EQ(s.x, 0.0f);
    kiv_window_placement p;
    EXPECT_EQ(kiv_app_placement(nullptr, &p), 0);
    // Starts as a non-empty string, so an untouched buffer can be told from a cleared one.
    char out[8] = "x";
    EXPECT_EQ(kiv_app_file_dialog(nullptr, nullptr, out, sizeof out), 0);
    EXPECT_STREQ(out, ""); // no path is left from an earlier use of the buffer
    EXPECT_GT(kiv_app_time(), 0.0);
}

} // namespace
