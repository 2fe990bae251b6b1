// Keys and characters that reach the window faster than frames are drawn: the window
// procedure hands them over in the order they came, so what is typed lands in order.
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

TEST(InputOrderSmoke, KeysAndCharactersOfOneFrameLandInOrder) {
    kiv_app_config config{};
    config.title = "kiv order";
    config.width = 320;
    config.height = 240;
    config.continuous = 1;
    config.start_hidden = 1;
    OrderRun run;
    ASSERT_EQ(kiv_app_run(&config, order_frame, &run), 0);
    EXPECT_EQ(std::string(run.notes), "\none\ntwo");
}

} // namespace
