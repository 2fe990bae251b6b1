// The layered-style switch against a fake window whose frame insets follow its
// styles as a real one's do: the client area stays where it was, a maximised window
// moves its restored rectangle, and every failure puts the window back as it was.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kOverlapped = 0x00CF0000u; // WS_OVERLAPPEDWINDOW
constexpr kiv_win_rect kFrameInsets = {-8, -31, 8, 8};
constexpr kiv_win_rect kMaximisedArea = {0, 0, 1920, 1040}; // the work area a maximised window fills

bool same(const kiv_win_rect& a, const kiv_win_rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A window of the system's shape: a layered window has no frame, a normal one the
// insets above; a maximised window fills the work area.
struct FakeWindow {
    uint32_t style = kOverlapped, ex = 0;
    kiv_win_rect rect = {100, 100, 516, 439}; // a 400 x 300 client area
    kiv_win_rect normal = {100, 100, 516, 439};
    bool maximised = false;
    bool region = false;
    int presents = 0;
    std::vector<std::string> log;
    // Which call fails: "ex", "rect", "get placement", "set placement", "move", "region".
    std::string failing;

    kiv_win_rect insets() const { return (ex & KIV_WS_EX_LAYERED) ? kiv_win_rect{0, 0, 0, 0} : kFrameInsets; }
    kiv_win_rect outer() const {
        if (!maximised) return rect;
        // The side borders hang outside the work area, the caption stays inside.
        int32_t hang = (ex & KIV_WS_EX_LAYERED) ? 0 : kFrameInsets.right;
        return {kMaximisedArea.left - hang, kMaximisedArea.top - hang, kMaximisedArea.right + hang,
                kMaximisedArea.bottom + hang};
    }
    void client(int32_t* w, int32_t* h) const {
        kiv_win_rect r = outer(), in = insets();
        *w = r.right - r.left - (in.right - in.left);
        *h = r.bottom - r.top - (in.bottom - in.top);
    }
};

FakeWindow* fake(void* user) { return (FakeWindow*)user; }

uint32_t get_style(void* u, bool extended) { return extended ? fake(u)->ex : fake(u)->style; }
bool set_style(void* u, bool extended, uint32_t value) {
    if (extended && fake(u)->failing == "ex") return false;
    (extended ? fake(u)->ex : fake(u)->style) = value;
    return true;
}
kiv_win_rect insets(void* u) { return fake(u)->insets(); }
bool window_rect(void* u, kiv_win_rect* out) {
    if (fake(u)->failing == "rect") return false;
    *out = fake(u)->outer();
    return true;
}
bool placed(void* u) { return fake(u)->maximised; }
bool get_placement(void* u, kiv_win_rect* normal) {
    if (fake(u)->failing == "get placement") return false;
    *normal = fake(u)->normal;
    return true;
}
bool set_placement(void* u, const kiv_win_rect* normal) {
    fake(u)->log.push_back("placement");
    if (fake(u)->failing == "set placement") return false;
    fake(u)->normal = *normal;
    return true;
}
bool set_pos(void* u, const kiv_win_rect* r) {
    fake(u)->log.push_back(r ? "move" : "frame");
    if (r && fake(u)->failing == "move") return false;
    if (r) fake(u)->rect = *r;
    return true;
}
bool has_region(void* u) { return fake(u)->region; }
bool clear_region(void* u) {
    fake(u)->log.push_back("region");
    if (fake(u)->failing == "region") return false;
    fake(u)->region = false;
    return true;
}
void client_size(void* u, int32_t* w, int32_t* h) { fake(u)->client(w, h); }
void present_again(void* u) { fake(u)->presents++; }

struct Rig {
    kiv_app* app;
    FakeWindow window;
    kiv_style_ops ops;
    uint8_t frame[4] = {0, 0, 0, 0};

    Rig() : app((kiv_app*)calloc(1, sizeof(kiv_app))) {
        ops = kiv_style_ops{&window,  get_style, set_style, insets,       window_rect, placed,       get_placement,
                            set_placement, set_pos, has_region, clear_region, client_size, present_again};
        // The last frame has the client size, so it is shown again before the change.
        app->frame_pixels = frame;
        window.client(&app->frame_width, &app->frame_height);
    }
    ~Rig() { free(app); }
    bool run(bool layered, bool drop_border) { return kiv_backdrop_style_switch(app, &ops, layered, drop_border); }
};

TEST(BackdropStyle, NothingToChangeTouchesNothing) {
    Rig r;
    EXPECT_TRUE(r.run(false, true)); // without the custom frame the border stays
    EXPECT_EQ(r.window.presents, 0);
    EXPECT_TRUE(r.window.log.empty());
}

TEST(BackdropStyle, LayeringKeepsTheClientAreaInPlace) {
    Rig r;
    EXPECT_TRUE(r.run(true, false));
    EXPECT_EQ(r.window.ex, KIV_WS_EX_LAYERED);
    EXPECT_EQ(r.window.presents, 1);
    // The frameless window is exactly where the client area was.
    EXPECT_TRUE(same(r.window.rect, kiv_win_rect{108, 131, 508, 431}));
    EXPECT_EQ(r.app->skip_present, 0);

    // And back, with the layered window's rounded region removed first.
    r.window.region = true;
    r.window.log.clear();
    EXPECT_TRUE(r.run(false, false));
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"region", "move"}));
    EXPECT_TRUE(same(r.window.rect, kiv_win_rect{100, 100, 516, 439}));
    EXPECT_FALSE(r.window.region);
}

TEST(BackdropStyle, TheCustomFrameDropsOrRestoresItsBorder) {
    Rig r;
    r.app->custom_frame_on = 1;
    EXPECT_TRUE(r.run(false, true));
    EXPECT_EQ(r.window.style, kOverlapped & ~KIV_WS_BORDER);
    EXPECT_TRUE(r.run(false, false));
    EXPECT_EQ(r.window.style, kOverlapped);
}

TEST(BackdropStyle, AMaximisedWindowMovesItsRestoredRectangle) {
    Rig r;
    r.window.maximised = true;
    EXPECT_TRUE(r.run(true, false));
    EXPECT_TRUE(same(r.window.normal, kiv_win_rect{108, 131, 508, 431}));
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"placement", "frame"}));
    // Filling the work area without a frame, the client area grew: the frame being
    // built for the old size is not shown.
    EXPECT_EQ(r.app->skip_present, 1);
}

TEST(BackdropStyle, EveryFailurePutsTheWindowBack) {
    struct Case {
        const char* failing;
        bool maximised;
        bool region;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"rect", false, false, {}},
        {"get placement", true, false, {}},
        {"ex", false, false, {}},
        {"move", false, false, {"move", "move"}},
        {"set placement", true, false, {"placement", "frame"}},
        {"region", false, true, {"region", "move"}},
    };
    for (const Case& k : cases) {
        Rig r;
        r.window.maximised = k.maximised;
        // Starting layered, so that turning layering off meets the region.
        r.window.ex = KIV_WS_EX_LAYERED;
        r.window.rect = {108, 131, 508, 431};
        r.window.region = k.region;
        r.window.failing = k.failing;
        const FakeWindow before = r.window;
        EXPECT_FALSE(r.run(false, false)) << k.failing;
        EXPECT_EQ(r.window.style, before.style) << k.failing;
        EXPECT_EQ(r.window.ex, before.ex) << k.failing;
        EXPECT_TRUE(same(r.window.rect, before.rect)) << k.failing;
        EXPECT_TRUE(same(r.window.normal, before.normal)) << k.failing;
        EXPECT_EQ(r.window.log, k.calls) << k.failing;
    }
    // A placement already changed when the move fails is written back too.
    Rig r;
    r.window.maximised = true;
    r.window.failing = "region";
    r.window.ex = KIV_WS_EX_LAYERED;
    r.window.region = true;
    const kiv_win_rect normal = r.window.normal;
    EXPECT_FALSE(r.run(false, false));
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"placement", "region", "placement", "frame"}));
    EXPECT_TRUE(same(r.window.normal, normal));
}

TEST(BackdropStyle, TheLastFrameIsShownAgainOnlyWhenItFits) {
    struct Case {
        const char* what;
        void (*arrange)(kiv_app*);
        int presents;
    };
    const Case cases[] = {
        {"fits", [](kiv_app*) {}, 1},
        {"skip present", [](kiv_app* a) { a->skip_present = 1; }, 0},
        {"no frame", [](kiv_app* a) { a->frame_pixels = nullptr; }, 0},
        {"other size", [](kiv_app* a) { a->frame_width += 1; }, 0},
    };
    for (const Case& k : cases) {
        Rig r;
        k.arrange(r.app);
        r.run(true, false);
        EXPECT_EQ(r.window.presents, k.presents) << k.what;
    }
}

} // namespace
