// Keys, characters and clicks that reach the window faster than frames are drawn: the
// window procedure hands them over in the order they came, so what is typed lands in
// order, and a drag that leaves the window ends where it was let go.
#include "kiv.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct OrderRun {
    HWND hwnd = nullptr;
    int frame = 0;
    char notes[128] = "";
};

// Enter's down and up messages; the message loop's TranslateMessage adds its
// carriage return, which is no typed text.
void post_enter(HWND hwnd) {
    PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(hwnd, WM_KEYUP, VK_RETURN, 0xC0000001);
}

// The characters alone, as an input method or a typing tool delivers them (a posted
// letter key would get a second character from TranslateMessage).
void post_word(HWND hwnd, const char* word) {
    for (const char* c = word; *c; c++) PostMessageW(hwnd, WM_CHAR, (WPARAM)*c, 1);
}

void order_frame(kiv_ctx* ctx, void* user) {
    OrderRun* run = (OrderRun*)user;
    kiv_input_options o{};
    o.autofocus = 1;
    kiv_textarea(ctx, "notes", run->notes, (int32_t)sizeof run->notes, &o);
    switch (++run->frame) {
    case 3:
        // All of it before the next frame: Enter, "one", Enter, "two".
        run->hwnd = FindWindowW(L"KIVWindow", L"kiv order");
        post_enter(run->hwnd);
        post_word(run->hwnd, "one");
        post_enter(run->hwnd);
        post_word(run->hwnd, "two");
        break;
    case 40: PostMessageW(run->hwnd, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

// A hidden window drawn continuously until its frame function closes it.
int run_hidden(const char* title, kiv_frame_fn frame, void* user) {
    kiv_app_config config{};
    config.title = title;
    config.width = 320;
    config.height = 240;
    config.continuous = 1;
    config.start_hidden = 1;
    return kiv_app_run(&config, frame, user);
}

TEST(InputOrderSmoke, KeysAndCharactersOfOneFrameLandInOrder) {
    OrderRun run;
    ASSERT_EQ(run_hidden("kiv order", order_frame, &run), 0);
    EXPECT_EQ(std::string(run.notes), "\none\ntwo");
}

// Typing into one field and clicking another faster than a frame is drawn: the
// characters before the press stay in the field that had the focus, those after it go
// to the field pressed.
struct SwitchRun {
    int frame = 0;
    HWND hwnd = nullptr;
    char first[64] = "";
    char second[64] = "";
};

// A press and release at the centre of a field's last rectangle.
void post_click(HWND hwnd, kiv_ctx* ctx, const char* label) {
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, label));
    const float s = kiv_ctx_scale(ctx);
    const LPARAM at = MAKELPARAM((int)((r.x + r.w * 0.5f) * s), (int)((r.y + r.h * 0.5f) * s));
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

void switch_frame(kiv_ctx* ctx, void* user) {
    SwitchRun* run = (SwitchRun*)user;
    kiv_input(ctx, "first", run->first, (int32_t)sizeof run->first, nullptr);
    kiv_input(ctx, "second", run->second, (int32_t)sizeof run->second, nullptr);
    switch (++run->frame) {
    case 3:
        run->hwnd = FindWindowW(L"KIVWindow", L"kiv switch");
        post_click(run->hwnd, ctx, "first");
        break;
    case 8:
        // All of it before the next frame.
        post_word(run->hwnd, "one");
        post_click(run->hwnd, ctx, "second");
        post_word(run->hwnd, "two");
        break;
    case 40: PostMessageW(run->hwnd, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

TEST(InputOrderSmoke, TypingThenClickingAnotherFieldKeepsEachPartWhereItWasTyped) {
    SwitchRun run;
    ASSERT_EQ(run_hidden("kiv switch", switch_frame, &run), 0);
    EXPECT_EQ(std::string(run.first), "one");
    EXPECT_EQ(std::string(run.second), "two");
}

// A drag on a slider's thumb that leaves the window, all before the next frame: the
// moves under the capture come from beyond the window's edge, a leave on the way is no
// position, and the release ends the drag out there, at the slider's maximum.
struct DragRun {
    int frame = 0;
    HWND hwnd = nullptr;
    float value = 10.0f;
};

void drag_frame(kiv_ctx* ctx, void* user) {
    DragRun* run = (DragRun*)user;
    kiv_slider(ctx, "Volume", &run->value, 0, 100, nullptr);
    switch (++run->frame) {
    case 3: {
        run->hwnd = FindWindowW(L"KIVWindow", L"kiv drag");
        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "Volume") ^ 0x51u); // the track
        const float s = kiv_ctx_scale(ctx);
        const int x = (int)((r.x + 9.0f + 0.1f * (r.w - 18.0f)) * s), y = (int)((r.y + r.h * 0.5f) * s);
        PostMessageW(run->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(run->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 40, y));
        PostMessageW(run->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 2000, y));
        PostMessageW(run->hwnd, WM_MOUSELEAVE, 0, 0);
        PostMessageW(run->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x + 2000, y));
        break;
    }
    case 40: PostMessageW(run->hwnd, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

TEST(InputOrderSmoke, ADragThatLeavesTheWindowEndsWhereItWasLetGo) {
    DragRun run;
    ASSERT_EQ(run_hidden("kiv drag", drag_frame, &run), 0);
    EXPECT_EQ(run.value, 100.0f);
}

} // namespace
