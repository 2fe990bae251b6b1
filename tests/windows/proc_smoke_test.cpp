// The window procedure under Wine: real messages posted to the app's window become
// the context's input, the custom frame answers the hit test, an idle app sleeps in
// the message wait, and a GDI-presented frame is what the software renderer drew.
#include "kiv.h"
#include "smoke_support.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

using kivsmoke::EnvVar;

HWND app_window(const wchar_t* title) { return FindWindowW(L"KIVWindow", title); }

LPARAM point(int x, int y) { return MAKELPARAM(x, y); }

// A hidden window of that client size; the runs end themselves by closing it.
kiv_app_config window_config(const char* title, int32_t width, int32_t height, uint8_t continuous) {
    kiv_app_config config{};
    config.title = title;
    config.width = width;
    config.height = height;
    config.continuous = continuous;
    config.start_hidden = 1;
    return config;
}

// What the input-event hook saw, in order.
struct Seen {
    std::vector<std::string> text;
    std::vector<kiv_input_event> keys;
    std::vector<kiv_vec2> wheel;
    std::vector<kiv_input_event> buttons;
};

int record(kiv_ctx*, kiv_input_event* ev, void* user) {
    Seen* seen = (Seen*)user;
    if (ev->type == KIV_INPUT_TEXT) seen->text.push_back(ev->text);
    if (ev->type == KIV_INPUT_KEY) seen->keys.push_back(*ev);
    if (ev->type == KIV_INPUT_WHEEL) seen->wheel.push_back({ev->wheel_dx, ev->wheel_dy});
    if (ev->type == KIV_INPUT_MOUSE_BUTTON) seen->buttons.push_back(*ev);
    return 0;
}

// A WM_DROPFILES block listing `count` names "C:\dropN.txt".
HGLOBAL drop_block(int count, POINT at) {
    std::wstring names;
    for (int i = 0; i < count; i++) names += L"C:\\drop" + std::to_wstring(i) + L".txt" + std::wstring(1, L'\0');
    names += L'\0';
    size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    DROPFILES* df = (DROPFILES*)GlobalLock(block);
    df->pFiles = sizeof(DROPFILES);
    df->pt = at;
    df->fWide = TRUE;
    memcpy(df + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    return block;
}

constexpr UINT kMarker = WM_APP + 7;

struct InputRun {
    HWND hwnd = nullptr;
    int frame = 0;
    Seen seen;
    int clicks = 0;
    int32_t drops = -1;
    std::string first_drop, last_drop;
    kiv_vec2 drop_at = {0, 0};
    float scale_after_dpi = 0;
    int live_frames = 0;
    kiv_vec2 live_size = {0, 0};
};

// A button at the top-left corner of the window.
void target(kiv_ctx* ctx, InputRun* run) {
    if (kiv_button(ctx, "Press me", nullptr)) run->clicks++;
}

void post_keys_and_text(HWND hwnd) {
    // Ctrl+A as the keyboard would send it: the key with Control held, then the
    // control character that TranslateMessage makes of it.
    BYTE keys[256] = {};
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(hwnd, WM_KEYDOWN, 'A', 0x001E0001);
    PostMessageW(hwnd, WM_CHAR, 0x01, 0x001E0001);
    PostMessageW(hwnd, WM_KEYUP, 'A', 0xC01E0001);
    // An emoji as a surrogate pair; then a high surrogate that another unit follows,
    // and a late low surrogate that must not pair with it.
    for (WPARAM unit : {0xD83D, 0xDE00, 0xD83D, 0x78, 0xDE00}) PostMessageW(hwnd, WM_CHAR, unit, 1);
}

void input_frame(kiv_ctx* ctx, void* user) {
    InputRun* run = (InputRun*)user;
    // Posted after the live-resize WM_SIZE: still queued while that frame runs.
    MSG marker;
    if (PeekMessageW(&marker, run->hwnd, kMarker, kMarker, PM_NOREMOVE)) {
        run->live_frames++;
        run->live_size = kiv_ctx_display_size(ctx);
    }
    target(ctx, run);
    int32_t n = kiv_input_drop_count(ctx);
    if (n > 0) {
        run->drops = n;
        run->first_drop = kiv_input_drop_path(ctx, 0);
        run->last_drop = kiv_input_drop_path(ctx, n - 1);
    }
    switch (++run->frame) {
    case 1:
        run->hwnd = app_window(L"kiv input");
        kiv_ctx_set_event_hook(ctx, record, &run->seen);
        post_keys_and_text(run->hwnd);
        PostMessageW(run->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), point(5, 5));
        PostMessageW(run->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(int16_t)-240), point(5, 5));
        PostMessageW(run->hwnd, WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), point(5, 5));
        break;
    case 2: {
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        PostMessageW(run->hwnd, WM_MOUSEMOVE, 0, point(20, 12));
        break;
    }
    case 4:
        PostMessageW(run->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point(20, 12));
        PostMessageW(run->hwnd, WM_LBUTTONUP, 0, point(20, 12));
        break;
    case 8:
        PostMessageW(run->hwnd, WM_DROPFILES, (WPARAM)drop_block(100, POINT{30, 60}), 0);
        break;
    case 10: {
        RECT suggested;
        GetWindowRect(run->hwnd, &suggested);
        SendMessageW(run->hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), (LPARAM)&suggested);
        break;
    }
    case 11:
        run->scale_after_dpi = kiv_ctx_scale(ctx);
        PostMessageW(run->hwnd, WM_ENTERSIZEMOVE, 0, 0);
        PostMessageW(run->hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
        PostMessageW(run->hwnd, kMarker, 0, 0);
        PostMessageW(run->hwnd, WM_EXITSIZEMOVE, 0, 0);
        break;
    case 14:
        PostMessageW(run->hwnd, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

TEST(ProcSmoke, PostedMessagesBecomeContextInput) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = window_config("kiv input", 320, 240, 1);
    InputRun run;
    ASSERT_EQ(kiv_app_run(&config, input_frame, &run), 0);
    EXPECT_EQ(run.frame, 14);

    // One 4-byte character for the pair, "x" after the dropped high surrogate, and no
    // character for Ctrl+A.
    EXPECT_EQ(run.seen.text, (std::vector<std::string>{"\xF0\x9F\x98\x80", "x"}));
    ASSERT_GE(run.seen.keys.size(), 2u);
    EXPECT_EQ(run.seen.keys[0].key, KIV_KEY_A);
    EXPECT_EQ(run.seen.keys[0].down, 1);
    EXPECT_EQ(run.seen.keys[0].mods, KIV_MOD_CTRL);
    EXPECT_EQ(run.seen.keys[1].key, KIV_KEY_A);
    EXPECT_EQ(run.seen.keys[1].down, 0);

    // Forward gives +y, backward -y, a tilt to the right -x.
    ASSERT_EQ(run.seen.wheel.size(), 3u);
    EXPECT_FLOAT_EQ(run.seen.wheel[0].y, 1.0f);
    EXPECT_FLOAT_EQ(run.seen.wheel[1].y, -2.0f);
    EXPECT_FLOAT_EQ(run.seen.wheel[2].x, -1.0f);
    EXPECT_FLOAT_EQ(run.seen.wheel[2].y, 0.0f);

    EXPECT_EQ(run.clicks, 1);
    ASSERT_EQ(run.seen.buttons.size(), 2u);
    EXPECT_EQ(run.seen.buttons[0].down, 1);
    EXPECT_EQ(run.seen.buttons[1].down, 0);

    EXPECT_EQ(run.drops, 64); // of 100
    EXPECT_EQ(run.first_drop, "C:\\drop0.txt");
    EXPECT_EQ(run.last_drop, "C:\\drop63.txt");

    EXPECT_FLOAT_EQ(run.scale_after_dpi, 2.0f);
    EXPECT_EQ(run.live_frames, 1);
    EXPECT_FLOAT_EQ(run.live_size.x, 150.0f); // 300 pixels at scale 2
    EXPECT_FLOAT_EQ(run.live_size.y, 100.0f);
}

struct HitRun {
    std::vector<LRESULT> hits;
    int frame = 0;
};

void hit_frame(kiv_ctx*, void* user) {
    HitRun* run = (HitRun*)user;
    if (++run->frame < 2) return;
    HWND hwnd = app_window(L"kiv frame");
    RECT wr, cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    int mid_x = (wr.left + wr.right) / 2, mid_y = (wr.top + wr.bottom) / 2;
    const POINT probes[] = {
        {mid_x, mid_y},                 // the client area, no title bar drawn
        {mid_x, origin.y + 1},          // the top strip of a restored window
        {wr.left + 1, mid_y},           // the left frame edge
        {wr.right - 2, mid_y},          // the right frame edge
        {mid_x, wr.bottom - 2},         // the bottom frame edge
    };
    for (POINT p : probes) run->hits.push_back(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
    run->hits.push_back(origin.y - wr.top); // the caption is gone from the top
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

TEST(ProcSmoke, CustomFrameAnswersTheHitTest) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = window_config("kiv frame", 320, 240, 1);
    config.custom_frame = 1;
    HitRun run;
    ASSERT_EQ(kiv_app_run(&config, hit_frame, &run), 0);
    const std::vector<LRESULT> want = {HTCLIENT, HTTOP, HTLEFT, HTRIGHT, HTBOTTOM, 0};
    EXPECT_EQ(run.hits, want);
}

struct IdleRun {
    HWND hwnd = nullptr;
    int frames = 0;
};

DWORD WINAPI close_later(void* hwnd) {
    Sleep(1200);
    PostMessageW((HWND)hwnd, WM_CLOSE, 0, 0);
    return 0;
}

void idle_frame(kiv_ctx*, void* user) {
    IdleRun* run = (IdleRun*)user;
    if (run->frames++ == 0) {
        run->hwnd = app_window(L"kiv idle");
        HANDLE t = CreateThread(nullptr, 0, close_later, run->hwnd, 0, nullptr);
        if (t) CloseHandle(t);
    }
}

TEST(ProcSmoke, IdleWindowWaitsForMessagesInsteadOfSpinning) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = window_config("kiv idle", 200, 150, 0);
    IdleRun run;
    ASSERT_EQ(kiv_app_run(&config, idle_frame, &run), 0);
    // A second of paced frames would be about 60; an idle app draws the few frames
    // its start asks for and then sleeps until the close message.
    EXPECT_GE(run.frames, 1);
    EXPECT_LT(run.frames, 15);
}

struct PaintRun {
    int frame = 0;
    std::vector<uint32_t> window;
    std::vector<uint32_t> rendered;
    int w = 0, h = 0;
};

void paint_frame(kiv_ctx* ctx, void* user) {
    PaintRun* run = (PaintRun*)user;
    run->frame++;
    kiv_box_options box{};
    box.width = kiv_size_spec{KIV_SIZE_FIXED, 80};
    box.height = kiv_size_spec{KIV_SIZE_FIXED, 50};
    box.bg = 0xFF2080E0u;
    box.radius = 12;
    int32_t index = kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, index, &box);
    if (run->frame != 6) return;
    HWND hwnd = app_window(L"kiv paint");
    HDC dc = GetDC(hwnd);
    RECT cr;
    GetClientRect(hwnd, &cr);
    run->w = cr.right;
    run->h = cr.bottom;
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = run->w;
    bi.bmiHeader.biHeight = -run->h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, run->w, run->h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    run->window.assign((uint32_t*)bits, (uint32_t*)bits + (size_t)run->w * run->h);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

TEST(ProcSmoke, GdiPresentedFrameMatchesTheSoftwareFrame) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar renderer("KIV_RENDERER", "software");
    kiv_app_config config = window_config("kiv paint", 160, 100, 1);
    config.start_hidden = 0; // only a shown window has pixels to read back
    PaintRun run;
    ASSERT_EQ(kiv_app_run(&config, paint_frame, &run), 0);
    ASSERT_EQ(run.w, 160);
    ASSERT_EQ(run.h, 100);
    ASSERT_EQ(run.window.size(), (size_t)160 * 100);
    // The palette background everywhere but the box, the box's blue inside it.
    uint32_t background = run.window[(size_t)99 * 160 + 159] & 0xFFFFFFu;
    uint32_t inside = run.window[(size_t)25 * 160 + 40] & 0xFFFFFFu;
    EXPECT_EQ(inside, 0xE08020u); // the colour's R E0, G 80, B 20 as a BGRA word
    EXPECT_NE(background, inside);
    EXPECT_EQ(run.window[(size_t)60 * 160 + 120] & 0xFFFFFFu, background);
}

constexpr const char* kPersonalize = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The current user's AppsUseLightTheme, or -1 when it is not set.
int64_t read_light_value() {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kPersonalize, "AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return -1;
    return value;
}

void write_light_value(int64_t value) {
    if (value < 0) {
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kPersonalize, "AppsUseLightTheme");
        return;
    }
    DWORD v = (DWORD)value;
    RegSetKeyValueA(HKEY_CURRENT_USER, kPersonalize, "AppsUseLightTheme", REG_DWORD, &v, sizeof v);
}

struct ThemeRun {
    int frame = 0;
    std::vector<int32_t> dark;
};

// Flips the system's app theme and announces it, once under another name first.
void theme_frame(kiv_ctx* ctx, void* user) {
    ThemeRun* run = (ThemeRun*)user;
    HWND hwnd = app_window(L"kiv theme");
    run->dark.push_back(kiv_theme_dark(ctx));
    write_light_value(0);
    if (++run->frame == 1) {
        SendMessageW(hwnd, WM_SETTINGCHANGE, 0, (LPARAM)L"Policy");
        SendMessageW(hwnd, WM_SETTINGCHANGE, 0, 0);
        run->dark.push_back(kiv_theme_dark(ctx));
        SendMessageW(hwnd, WM_SETTINGCHANGE, 0, (LPARAM)L"ImmersiveColorSet");
        run->dark.push_back(kiv_theme_dark(ctx));
        return;
    }
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

TEST(ProcSmoke, ThemeChangeIsFollowedWhenAsked) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar theme("KIV_THEME", ""); // the environment would decide otherwise
    int64_t saved = read_light_value();
    for (uint8_t follow : {1, 0}) {
        write_light_value(1);
        kiv_app_config config = window_config("kiv theme", 200, 150, 1);
        config.follow_system = follow;
        ThemeRun run;
        ASSERT_EQ(kiv_app_run(&config, theme_frame, &run), 0);
        // Light at the start; dark only after "ImmersiveColorSet" and only when
        // following the system.
        std::vector<int32_t> want = {0, 0, follow ? 1 : 0, follow ? 1 : 0};
        EXPECT_EQ(run.dark, want) << (int)follow;
    }
    write_light_value(saved);
}

} // namespace
