// The public window-control functions that only use the app record: the backdrop
// request through the window's hook, its alpha, the custom frame's hook, quitting,
// the null-app fallback to the current app, and the title buffer.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

std::vector<uint32_t> g_backdrop_calls;
uint32_t g_backdrop_answer = 0; // the type the fake hook says took; ~0u: the one asked for

uint32_t fake_backdrop_hook(kiv_app*, uint32_t type) {
    g_backdrop_calls.push_back(type);
    return g_backdrop_answer == ~0u ? type : g_backdrop_answer;
}

std::vector<int> g_frame_calls;
int g_frame_answer = 1;

int fake_frame_hook(kiv_app* app, int on) {
    g_frame_calls.push_back(on);
    if (g_frame_answer) app->custom_frame_on = on ? 1 : 0;
    return g_frame_answer;
}

// An app record with a context and fake hooks, made current for its life.
struct ControlRig {
    kiv_app* app;
    kiv_app* previous_current;

    ControlRig() : app((kiv_app*)calloc(1, sizeof(kiv_app))), previous_current(kiv_current_app) {
        kiv_ctx_options options;
        memset(&options, 0, sizeof options);
        options.no_builtin_fonts = 1;
        app->ctx = kiv_ctx_create(&options);
        app->backdrop_hook = fake_backdrop_hook;
        app->custom_frame_hook = fake_frame_hook;
        app->running = 1;
        g_backdrop_calls.clear();
        g_backdrop_answer = ~0u;
        g_frame_calls.clear();
        g_frame_answer = 1;
        settle();
        kiv_current_app = app;
    }
    ~ControlRig() {
        kiv_current_app = previous_current;
        kiv_ctx_destroy(app->ctx);
        free(app);
    }
    // Frames until the context asks for no more, so that a request shows.
    void settle() {
        for (int i = 0; i < 4 && kiv_ctx_wants_frame(app->ctx); i++) {
            kiv_ctx_begin_frame(app->ctx, 1.0f / 60.0f);
            kiv_ctx_end_frame(app->ctx);
        }
        app->force_present = 0;
        ASSERT_FALSE(kiv_ctx_wants_frame(app->ctx));
    }
    bool redrawn() const { return app->force_present && kiv_ctx_wants_frame(app->ctx); }
};

TEST(WindowControl, BackdropRequests) {
    ControlRig r;
    EXPECT_EQ(kiv_app_set_backdrop(r.app, 7), 0);
    EXPECT_EQ(kiv_app_set_backdrop(r.app, -1), 0);
    EXPECT_TRUE(g_backdrop_calls.empty());

    EXPECT_EQ(kiv_app_set_backdrop(r.app, KIV_BACKDROP_MICA), 1);
    EXPECT_EQ(g_backdrop_calls, std::vector<uint32_t>{KIV_BACKDROP_MICA});
    EXPECT_EQ(kiv_app_backdrop(r.app), KIV_BACKDROP_MICA);
    EXPECT_TRUE(r.redrawn());
    r.settle();

    // The type in effect: at once, without the hook, unless a re-apply is pending.
    EXPECT_EQ(kiv_app_set_backdrop(r.app, KIV_BACKDROP_MICA), 1);
    EXPECT_EQ(g_backdrop_calls.size(), 1u);
    EXPECT_FALSE(r.redrawn());
    r.app->backdrop_reapply = KIV_BACKDROP_MICA;
    EXPECT_EQ(kiv_app_set_backdrop(r.app, KIV_BACKDROP_MICA), 1);
    EXPECT_EQ(g_backdrop_calls.size(), 2u);
    EXPECT_EQ(r.app->backdrop_reapply, 0u);
    r.settle();

    // The window fell back: the type that took is in effect and the answer is 0.
    g_backdrop_answer = KIV_BACKDROP_OPAQUE;
    EXPECT_EQ(kiv_app_set_backdrop(r.app, KIV_BACKDROP_ACRYLIC), 0);
    EXPECT_EQ(kiv_app_backdrop(r.app), KIV_BACKDROP_OPAQUE);
    EXPECT_TRUE(r.redrawn());

    r.app->backdrop_hook = nullptr;
    EXPECT_EQ(kiv_app_set_backdrop(r.app, KIV_BACKDROP_BLUR), 0);
    EXPECT_EQ(kiv_app_set_backdrop(r.app, KIV_BACKDROP_OPAQUE), 1); // in effect: no hook needed
}

TEST(WindowControl, NotedBackdropAndAlpha) {
    ControlRig r;
    kiv_app_note_backdrop(r.app, KIV_BACKDROP_BLUR);
    EXPECT_EQ(kiv_app_backdrop(nullptr), KIV_BACKDROP_BLUR);
    EXPECT_TRUE(g_backdrop_calls.empty());
    EXPECT_TRUE(r.redrawn());
    r.settle();
    kiv_app_note_backdrop(nullptr, KIV_BACKDROP_MICA); // no fallback: nothing
    kiv_app_note_backdrop(r.app, 7);                    // no such type: nothing
    kiv_app_note_backdrop(r.app, -1);
    EXPECT_EQ(kiv_app_backdrop(r.app), KIV_BACKDROP_BLUR);
    EXPECT_FALSE(r.redrawn());

    // A new alpha is drawn only by the transparent backdrop.
    kiv_app_set_backdrop_alpha(r.app, 90);
    EXPECT_EQ(kiv_app_backdrop_alpha(nullptr), 90);
    EXPECT_FALSE(kiv_ctx_wants_frame(r.app->ctx));
    kiv_app_note_backdrop(r.app, KIV_BACKDROP_TRANSPARENT);
    r.settle();
    kiv_app_set_backdrop_alpha(nullptr, 90);
    EXPECT_FALSE(kiv_ctx_wants_frame(r.app->ctx));
    kiv_app_set_backdrop_alpha(nullptr, 200);
    EXPECT_EQ(kiv_app_backdrop_alpha(r.app), 200);
    EXPECT_TRUE(kiv_ctx_wants_frame(r.app->ctx));
}

TEST(WindowControl, CustomFrameThroughItsHook) {
    ControlRig r;
    EXPECT_EQ(kiv_app_set_custom_frame(nullptr, 1), 1);
    EXPECT_EQ(kiv_app_custom_frame(r.app), 1);
    EXPECT_TRUE(r.redrawn());
    r.settle();
    g_frame_answer = 0;
    EXPECT_EQ(kiv_app_set_custom_frame(r.app, 0), 0);
    EXPECT_EQ(kiv_app_custom_frame(nullptr), 1);
    EXPECT_FALSE(r.redrawn());
    EXPECT_EQ(g_frame_calls, (std::vector<int>{1, 0}));
    r.app->custom_frame_hook = nullptr;
    EXPECT_EQ(kiv_app_set_custom_frame(r.app, 0), 0);
}

TEST(WindowControl, NullAppMeansTheCurrentOne) {
    {
        ControlRig r;
        r.app->software = 1;
        EXPECT_EQ(kiv_app_ctx(nullptr), r.app->ctx);
        EXPECT_EQ(kiv_app_is_software(nullptr), 1);
        kiv_app_quit(nullptr);
        EXPECT_EQ(r.app->running, 0);
    }
    // No current app: nothing happens and every answer is zero.
    kiv_app* saved = kiv_current_app;
    kiv_current_app = nullptr;
    EXPECT_EQ(kiv_app_set_backdrop(nullptr, KIV_BACKDROP_MICA), 0);
    EXPECT_EQ(kiv_app_backdrop(nullptr), 0);
    kiv_app_set_backdrop_alpha(nullptr, 10);
    EXPECT_EQ(kiv_app_backdrop_alpha(nullptr), 0);
    EXPECT_EQ(kiv_app_custom_frame(nullptr), 0);
    EXPECT_EQ(kiv_app_set_custom_frame(nullptr, 1), 0);
    EXPECT_EQ(kiv_app_ctx(nullptr), nullptr);
    EXPECT_EQ(kiv_app_is_software(nullptr), 0);
    kiv_app_quit(nullptr);
    kiv_current_app = saved;
    EXPECT_STREQ(kiv_app_backend_name(), "win32");
    EXPECT_STREQ(kiv_app_platform_name(), "win32");
}

TEST(WindowControl, TitleBufferCutsAtACharacter) {
    struct Case {
        std::string title;
        std::string want;
    };
    const std::string euro = "\xE2\x82\xAC";
    const Case cases[] = {
        {std::string(300, 't'), std::string(255, 't')},
        {std::string(254, 't') + euro + "more", std::string(254, 't')},
        {std::string(252, 't') + euro + "more", std::string(252, 't') + euro},
        {"", ""},
    };
    kiv_app app = {};
    for (const Case& c : cases) {
        kiv_app_copy_title(&app, c.title.c_str());
        EXPECT_EQ(std::string(app.title), c.want);
    }
    kiv_app_copy_title(&app, nullptr);
    EXPECT_STREQ(app.title, "");
}

} // namespace
