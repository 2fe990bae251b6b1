// The application record under Wine: real windows, the registry's light/dark value,
// the environment, screenshots and the Win32 clipboard. Every app is created and
// destroyed inside its test; environment and registry values are restored.
#include "kiv.h"
#include "smoke_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kivsmoke::EnvVar;
using kivsmoke::LightThemeValue;
using kivsmoke::load_png;
using kivsmoke::Png;
using kivsmoke::temp_file;

// Runs whole applications against real Win32 windows and compares what the frame callback saw with
// the saved PNG, the error stream and the window's own state. Most tests go through
// run_screenshot, where environment variables make the app save a picture and end its loop; others
// create an app directly or end it by a message. The callbacks get a log through the user pointer,
// filled while the window exists and checked after the run. Windows are looked up by class and
// title, and environment and registry changes last as long as their guard objects, so these must
// be alive when the app starts.
struct FrameLog {
    int calls = 0;
    kiv_color clear = 0;
    kiv_vec2 size = {0, 0};
    float scale = 0;
    int32_t pixel_w = 0, pixel_h = 0;
};

// Each call overwrites the fields, so after the run the log describes the last frame and the count
// tells how many there were.
void log_frame(kiv_ctx* ctx, void* user) {
    FrameLog* log = (FrameLog*)user;
    log->calls++;
    const kiv_draw_data* dd = kiv_draw_data_get(ctx);
    log->clear = dd->clear_color;
    log->size = kiv_ctx_display_size(ctx);
    log->scale = kiv_ctx_scale(ctx);
    log->pixel_w = dd->width;
    log->pixel_h = dd->height;
}

// Runs an app that ends itself through KIV_SCREENSHOT after `frames` frames; returns
// what the error stream said. The windows stay hidden: without a window manager,
// Wine waits seconds for a shown window to be withdrawn again.
std::string run_screenshot(kiv_app_config config, const std::string& path, const char* frames, FrameLog* log) {
    // The config was passed by value, so hiding the window does not reach the caller's copy.
    config.start_hidden = 1;
    // A picture left by an earlier run must not pass for the new one.
    remove(path.c_str());
    EnvVar shot("KIV_SCREENSHOT", path.c_str());
    EnvVar count("KIV_SCREENSHOT_FRAMES", frames);
    testing::internal::CaptureStderr();
    int rc = kiv_app_run(&config, log_frame, log);
    std::string err = testing::internal::GetCapturedStderr();
    // Not a fatal check, so the captured text still reaches the caller.
    EXPECT_EQ(rc, 0);
    return err;
}

// Wide enough for the system's smallest captioned window.
kiv_app_config small_config() {
    kiv_app_config config{};
    config.width = 160;
    config.height = 120;
    return config;
}

// An unweighted sum of the three colour channels, from 0 to 765 for white, with alpha left out. It
// is good enough to tell which of two backgrounds is lighter.
uint32_t luminance(kiv_color c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); }

TEST(AppSmoke, ScreenshotRunWritesThePaletteBackgroundAndStops) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar theme("KIV_THEME", "light");
    EnvVar renderer("KIV_RENDERER", nullptr);
    kiv_app_config config{};
    config.title = "kiv screenshot";
    config.width = 320;
    config.height = 200;
    std::string path = temp_file("kiv_app_smoke.png");
    FrameLog log;
    std::string err = run_screenshot(config, path, "3", &log);

    EXPECT_EQ(err, "kiv: saved " + path + "\n");
    EXPECT_EQ(log.calls, 3); // the fourth step ends the third frame and takes the shot
    Png png = load_png(path);
    ASSERT_EQ(png.w, 320);
    ASSERT_EQ(png.h, 200);
    // The clear colour keeps red in its low byte, so shifting by 0, 8 and 16 gives the PNG's order
    // of red, green and blue. The saved alpha must be opaque.
    const uint8_t want[4] = {(uint8_t)log.clear, (uint8_t)(log.clear >> 8), (uint8_t)(log.clear >> 16), 255};
    // Samples the first pixel, the centre at row 100 and column 160, and the last pixel.
    for (size_t i : {(size_t)0, (size_t)(320 * 100 + 160), (size_t)(320 * 200 - 1)})
        for (int c = 0; c < 4; c++) EXPECT_EQ(png.rgba[i * 4 + c], want[c]) << "pixel " << i << " channel " << c;
    EXPECT_EQ(FindWindowW(L"KIVWindow", L"kiv screenshot"), nullptr); // destroyed with the app
    remove(path.c_str());
}

TEST(AppSmoke, ScreenshotFramesBelowOneMeansOneFrame) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = small_config();
    std::string path = temp_file("kiv_app_one.png");
    // Zero, a negative number and text that is no number all lead to a single frame.
    for (const char* frames : {"0", "-4", "many"}) {
        FrameLog log;
        std::string err = run_screenshot(config, path, frames, &log);
        EXPECT_EQ(err, "kiv: saved " + path + "\n") << frames;
        EXPECT_EQ(log.calls, 1) << frames;
    }
    remove(path.c_str());
}

TEST(AppSmoke, ScreenshotIntoAMissingFolderStillStops) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = small_config();
    // The folder in this path does not exist, so the save fails. The run must still return 0,
    // which run_screenshot checks, and end after its two frames.
    std::string path = temp_file("kiv-no-such-folder\\shot.png");
    FrameLog log;
    std::string err = run_screenshot(config, path, "2", &log);
    EXPECT_EQ(err, "kiv: could not save " + path + "\n");
    EXPECT_EQ(log.calls, 2);
}

TEST(AppSmoke, ScaleFromTheEnvironmentSizesTheClientArea) {
    EnvVar scale("KIV_SCALE", "2");
    kiv_app_config config{};
    config.title = "kiv scale";
    config.width = 300;
    config.height = 200;
    std::string path = temp_file("kiv_app_scale.png");
    FrameLog log;
    run_screenshot(config, path, "2", &log);
    // Layout keeps the configured 300 by 200 units while the draw data and the picture double to
    // 600 by 400 pixels.
    EXPECT_FLOAT_EQ(log.scale, 2.0f);
    EXPECT_FLOAT_EQ(log.size.x, 300.0f);
    EXPECT_FLOAT_EQ(log.size.y, 200.0f);
    EXPECT_EQ(log.pixel_w, 600);
    EXPECT_EQ(log.pixel_h, 400);
    Png png = load_png(path);
    EXPECT_EQ(png.w, 600);
    EXPECT_EQ(png.h, 400);
    remove(path.c_str());
}

TEST(AppSmoke, DefaultsAndTheTitleCutAtACharacter) {
    EnvVar scale("KIV_SCALE", "1");
    // A null config has to give the default title, a visible window and a client area of 1080 by
    // 720.
    kiv_app* app = kiv_app_create(nullptr);
    ASSERT_NE(app, nullptr);
    HWND hwnd = FindWindowW(L"KIVWindow", L"KIV");
    ASSERT_NE(hwnd, nullptr);
    RECT r;
    ASSERT_TRUE(GetClientRect(hwnd, &r));
    EXPECT_EQ(r.right - r.left, 1080);
    EXPECT_EQ(r.bottom - r.top, 720);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    kiv_app_destroy(app);
    // The handle is kept from before the destroy, so this asks about that very window.
    EXPECT_FALSE(IsWindow(hwnd));

    // 254 bytes, then a 3-byte character across the 255-byte limit.
    std::string title = std::string(254, 't') + "\xE2\x82\xAC" + "more";
    kiv_app_config config{};
    config.title = title.c_str();
    config.width = 200;
    config.height = 100;
    config.start_hidden = 1;
    app = kiv_app_create(&config);
    ASSERT_NE(app, nullptr);
    // Filling all 255 bytes would keep the first byte of the three-byte character, so the cut
    // falls back to 254 and the title is the t's alone.
    std::wstring want(254, L't');
    hwnd = FindWindowW(L"KIVWindow", want.c_str());
    EXPECT_NE(hwnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    kiv_app_destroy(app);
}

TEST(AppSmoke, SavedPlacementSetsTheClientOriginAndTheMinimumSize) {
    EnvVar scale("KIV_SCALE", "1");
    struct Case {
        int32_t x, y;
        bool on_screen;
    };
    // The second position lies far off any usual screen, so the app must not open the window
    // there.
    for (const Case& k : {Case{100, 120, true}, Case{-20000, -20000, false}}) {
        // The saved size of 200 by 100 is below the minimum, so the client area is expected at 360
        // by 280.
        kiv_window_placement placement{k.x, k.y, 200, 100, 0, 1};
        kiv_app_config config = small_config();
        config.title = "kiv placement";
        config.start_hidden = 1;
        config.placement = &placement;
        kiv_app* app = kiv_app_create(&config);
        ASSERT_NE(app, nullptr);
        HWND hwnd = FindWindowW(L"KIVWindow", L"kiv placement");
        ASSERT_NE(hwnd, nullptr);
        RECT r;
        ASSERT_TRUE(GetClientRect(hwnd, &r));
        EXPECT_EQ(r.right - r.left, 360); // raised to the minimum size
        EXPECT_EQ(r.bottom - r.top, 280);
        // The client area's corner is converted to screen coordinates, because the saved position
        // refers to it and not to the window's outer frame.
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        // Compares two truths: the origin matches the saved position exactly when that position is
        // on the screen.
        EXPECT_EQ(origin.x == k.x && origin.y == k.y, k.on_screen) << origin.x << "," << origin.y;
        kiv_app_destroy(app);
    }
}

void close_window(kiv_ctx* ctx, void* user) {
    FrameLog* log = (FrameLog*)user;
    log_frame(ctx, user);
    // Posted, not sent, so the message waits in the queue until this callback has returned. The
    // count was raised just above, so the close goes out during the second frame, and the test's
    // count of 2 shows that no third one followed.
    if (log->calls == 2) PostMessageW(FindWindowW(L"KIVWindow", L"kiv close"), WM_CLOSE, 0, 0);
}

TEST(AppSmoke, CloseMessageEndsTheRunWhateverTheBackdrop) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar shot("KIV_SCREENSHOT", nullptr);
    kiv_app_config config = small_config();
    config.title = "kiv close";
    config.start_hidden = 1;
    // The value 9 lies outside the types 0 to 6 tried further down, and must still start and close
    // normally.
    for (int32_t backdrop : {0, 1, 9}) {
        FrameLog log;
        EXPECT_EQ(kiv_app_run_ex(&config, backdrop, 128, close_window, &log), 0);
        EXPECT_EQ(log.calls, 2) << backdrop;
        EXPECT_EQ(FindWindowW(L"KIVWindow", L"kiv close"), nullptr);
    }
}

// Filled from inside the frames, because the window is gone once the run returns and neither its
// style nor its pixels can be read then.
struct BackdropRun {
    int frames = 0;
    LONG_PTR ex_style = 0;
    COLORREF shown = CLR_INVALID; // the window's centre pixel on the screen
};

void backdrop_frame(kiv_ctx*, void* user) {
    BackdropRun* run = (BackdropRun*)user;
    run->frames++;
    HWND hwnd = FindWindowW(L"KIVWindow", L"kiv backdrop");
    run->ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    RECT r;
    GetClientRect(hwnd, &r);
    // In a client area of 160 by 120 this is the point 80, 60, which GetPixel needs in screen
    // coordinates.
    POINT centre = {r.right / 2, r.bottom / 2};
    ClientToScreen(hwnd, &centre);
    HDC screen = GetDC(nullptr);
    run->shown = GetPixel(screen, centre.x, centre.y);
    ReleaseDC(nullptr, screen);
}

// Wine has no system backdrop type to read, so every backdrop app is made a plain
// window; its DWM calls answer success while the accent call fails, so the blur
// falls back to opaque and every other type takes. The screenshot's alpha is the
// clear alpha of the type that took, and the screen shows the frame each route
// presented (directly, layered, or through the bitmap section).
TEST(AppSmoke, EveryBackdropStartsPresentsAndTakesThePlainWindowPath) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar renderer("KIV_RENDERER", nullptr);
    // Indexed by backdrop type. Entry 1 is the 128 passed to kiv_app_run_ex below, and entry 3 is
    // the opaque fallback.
    const uint8_t want_alpha[7] = {255, 128, 0, 255, 0, 0, 0};
    std::string path = temp_file("kiv_app_backdrop.png");
    // Set here because run_screenshot would force the window to start hidden.
    EnvVar shot("KIV_SCREENSHOT", path.c_str());
    EnvVar frames("KIV_SCREENSHOT_FRAMES", "3");
    kiv_app_config config = small_config();
    config.title = "kiv backdrop";
    config.start_hidden = 0; // only a shown window has pixels on the screen
    // Below the default minimum, the style switch's move would enlarge the window.
    config.min_width = 100;
    config.min_height = 80;
    for (int32_t type = 0; type <= 6; type++) {
        BackdropRun run;
        // Removed before each type, so a run that saves nothing cannot be judged by the picture of
        // the type before it.
        remove(path.c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(kiv_app_run_ex(&config, type, 128, backdrop_frame, &run), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "kiv: saved " + path + "\n") << type;
        EXPECT_EQ(run.frames, 3) << type;
        EXPECT_EQ(run.ex_style & WS_EX_NOREDIRECTIONBITMAP, 0) << type;
        // Type 1 is the one route that must end up as a layered window.
        EXPECT_EQ((run.ex_style & WS_EX_LAYERED) != 0, type == 1) << type;
        Png png = load_png(path);
        ASSERT_EQ(png.w, 160) << type;
        ASSERT_EQ(png.h, 120) << type;
        // Row 60, column 80 is pixel 60 * 160 + 80 = 9680, at four bytes each. It is the same
        // point that the callback reads from the screen.
        const uint8_t* centre = &png.rgba[(size_t)(60 * 160 + 80) * 4];
        EXPECT_EQ(centre[3], want_alpha[type]) << type;
        // Presented, the frame is on the screen: over the black of a display without
        // a compositor, as its premultiplied colour.
        EXPECT_EQ(GetRValue(run.shown), centre[0]) << type;
        EXPECT_EQ(GetGValue(run.shown), centre[1]) << type;
        EXPECT_EQ(GetBValue(run.shown), centre[2]) << type;
    }
    remove(path.c_str());
}

TEST(AppSmoke, RegistryLightDarkValueIsFollowedAndThemeOverridesIt) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar theme("KIV_THEME", nullptr);
    kiv_app_config config = small_config();
    config.follow_system = 1;
    std::string path = temp_file("kiv_app_theme.png");
    FrameLog dark, light, forced, ignored;
    {
        // A registry value of 0 stands for dark apps and 1 for light ones.
        LightThemeValue value(0);
        ASSERT_TRUE(value.ok());
        run_screenshot(config, path, "2", &dark);
        // Declared after the dark run so that it affects the second run alone, where \"light\" has
        // to win over the dark registry value.
        EnvVar env("KIV_THEME", "light");
        run_screenshot(config, path, "2", &forced);
    }
    {
        LightThemeValue value(1);
        ASSERT_TRUE(value.ok());
        run_screenshot(config, path, "2", &light);
        // The registry still says light here, so a dark result can come only from the config.
        config.follow_system = 0;
        config.dark = 1;
        EnvVar env("KIV_THEME", "Light"); // not exactly "light": the config stays
        run_screenshot(config, path, "2", &ignored);
    }
    // A log that was never filled has a clear colour of 0, so this keeps the comparisons below
    // from passing on empty logs.
    EXPECT_NE(light.clear, 0u);
    EXPECT_LT(luminance(dark.clear), luminance(light.clear));
    EXPECT_EQ(forced.clear, light.clear);
    EXPECT_EQ(ignored.clear, dark.clear);
    remove(path.c_str());
}

TEST(AppSmoke, OpenGLRequestFallsBackWithAMessage) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar renderer("KIV_RENDERER", "software");
    kiv_app_config config = small_config();
    config.start_hidden = 1;
    config.renderer = KIV_RENDERER_OPENGL;
    testing::internal::CaptureStderr();
    kiv_app* app = kiv_app_create(&config);
    std::string err = testing::internal::GetCapturedStderr();
    // The app must exist despite the refused renderer: the fallback is a message, not a failed
    // create.
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(err, "kiv: OpenGL unavailable, using the software renderer\n");
    kiv_app_destroy(app);

    // Asking for the software renderer directly must print nothing, so the message belongs to the
    // fallback alone.
    config.renderer = KIV_RENDERER_SOFTWARE;
    testing::internal::CaptureStderr();
    app = kiv_app_create(&config);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    kiv_app_destroy(app);
}

// Reads the clipboard through Win32 and not through kiv, as an independent witness. The result is
// empty when the clipboard cannot be opened or holds no Unicode text. The handle belongs to the
// clipboard, so it is unlocked but not freed.
std::wstring clipboard_wide() {
    std::wstring out;
    if (!OpenClipboard(nullptr)) return out;
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    if (const wchar_t* p = h ? (const wchar_t*)GlobalLock(h) : nullptr) {
        out = p;
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

bool set_clipboard_wide(const std::wstring& text) {
    // The clipboard requires a movable block, and the extra element holds the terminating zero:
    // two characters take 3 * 2 = 6 bytes on Windows.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!block) return false;
    memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) {
        // The clipboard has not taken the block yet, so it is still ours to free.
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    // Once this succeeds the system owns the block, and it must not be freed or written to here.
    bool ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return ok;
}

struct ClipboardRun {
    std::wstring after_set;
    std::string first, second;
    bool same_text = false;
    bool done = false;
};

void clipboard_frame(kiv_ctx* ctx, void* user) {
    ClipboardRun* run = (ClipboardRun*)user;
    // Another frame may still run before the quit message is seen, and it must not repeat the work
    // and overwrite the results.
    if (run->done) return;
    run->done = true;
    // The text mixes a two-byte and a four-byte UTF-8 character; the latter becomes a surrogate
    // pair in the clipboard's UTF-16.
    kiv_clipboard_set(ctx, "h\xC3\xA9llo\nworld \xF0\x9F\x98\x80");
    run->after_set = clipboard_wide();
    if (set_clipboard_wide(L"line one\r\nline two\r\n")) {
        const char* a = kiv_clipboard_get(ctx);
        // Copied into a string before the next get, so the checks do not depend on how long the
        // returned pointer stays valid.
        run->first = a;
        // A second read must give the same text, since reading does not use the clipboard up.
        const char* b = kiv_clipboard_get(ctx);
        run->second = b;
    }
    PostQuitMessage(0); // WM_QUIT ends the app's loop
}

TEST(AppSmoke, ClipboardRoundTripsThroughWin32) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar shot("KIV_SCREENSHOT", nullptr);
    kiv_app_config config = small_config();
    config.start_hidden = 1;
    ClipboardRun run;
    EXPECT_EQ(kiv_app_run(&config, clipboard_frame, &run), 0);
    EXPECT_TRUE(run.done);
    // Setting keeps the single line feed as it was, while getting turns each CR LF pair from
    // Windows into one line feed, as the next check shows.
    EXPECT_EQ(run.after_set, L"h\u00e9llo\nworld \U0001F600");
    EXPECT_EQ(run.first, "line one\nline two\n");
    EXPECT_EQ(run.second, run.first);
}

} // namespace
