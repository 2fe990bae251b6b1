// The backdrop hook's decisions against a fake window that records every call and
// fails the ones a test names: the system-backdrop fallback through the older Mica
// attribute, the order of the accent, style and DWM calls, the opaque fallback, the
// dark-mode attribute with the blur's tint, and the composition presenter's path.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The window callbacks below cast their user pointer to this record, append one text entry to log,
// and only then read a flag to choose their answer. A refused call is therefore still in the log,
// and a test can compare the whole log as an exact order of calls. The two queries, fake_layered
// and fake_attached, report a flag and log nothing.
struct LayerWindow {
    std::vector<std::string> log;
    std::set<uint32_t> failing_attributes;
    bool extend_fails = false;
    bool accent_fails = false;
    bool style_fails = false;
    bool style_reset_fails = false; // only the switch back to a plain window fails
    bool layered = false;
    // The presenter's host backdrop.
    bool host_fails = false;
    bool attached = false;
    bool update_fails = false;

    // Gives the first match, or log.size() when the entry is absent. An EXPECT_LT on two positions
    // therefore fails when its left entry was never logged.
    size_t index_of(const std::string& entry) const {
        return (size_t)(std::find(log.begin(), log.end(), entry) - log.begin());
    }
    bool has(const std::string& entry) const { return index_of(entry) < log.size(); }
};

LayerWindow* layer_window(void* user) { return (LayerWindow*)user; }

// Attribute and value are written in decimal, so setting attribute 38 to 2 reads "dwm 38=2".
// Refusal goes by attribute alone: a refused attribute also refuses the value that would clear it.
bool fake_dwm_set(void* user, uint32_t attribute, uint32_t value) {
    layer_window(user)->log.push_back("dwm " + std::to_string(attribute) + "=" + std::to_string(value));
    return !layer_window(user)->failing_attributes.count(attribute);
}

bool fake_extend(void* user, bool extended) {
    layer_window(user)->log.push_back(extended ? "extend" : "unextend");
    return !layer_window(user)->extend_fails;
}

// The tint is logged for the off call too, so turning the blur off under a dark theme reads
// "accent off dark".
bool fake_accent(void* user, bool on, bool dark) {
    layer_window(user)->log.push_back(std::string(on ? "accent on" : "accent off") + (dark ? " dark" : " light"));
    return !layer_window(user)->accent_fails;
}

bool fake_style(void* user, bool layered, bool drop_border) {
    LayerWindow* w = layer_window(user);
    w->log.push_back(std::string("style") + (layered ? " layered" : "") + (drop_border ? " borderless" : ""));
    // style_reset_fails refuses only the call with both flags false. The earlier switch to a
    // layered window still succeeds, which is how a test gets a window stuck in that style.
    if (w->style_fails || (w->style_reset_fails && !layered && !drop_border)) return false;
    // Stored only on success, so fake_layered keeps reporting the style the window really has
    // after a refusal.
    w->layered = layered;
    return true;
}

bool fake_layered(void* user) { return layer_window(user)->layered; }

// Turning the host backdrop off succeeds even with host_fails set; the flag refuses only the on
// call.
bool fake_host_backdrop(void* user, bool on) {
    layer_window(user)->log.push_back(on ? "host on" : "host off");
    return !on || !layer_window(user)->host_fails;
}

bool fake_attached(void* user) { return layer_window(user)->attached; }

bool fake_update(void* user) {
    layer_window(user)->log.push_back("update");
    return !layer_window(user)->update_fails;
}

// Runs frames until the context asks for no more.
void settle(kiv_ctx* ctx) {
    // The bound of four ends the loop for a context that keeps asking for frames, and the
    // assertion below then reports it.
    for (int i = 0; i < 4 && kiv_ctx_wants_frame(ctx); i++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_ctx_end_frame(ctx);
    }
    ASSERT_FALSE(kiv_ctx_wants_frame(ctx));
}

// 99 stands for "hook not called". Tests put it back before a step whose hook call they want to
// see.
uint32_t g_hook_type = 99;
// Accepts whatever type it is given and touches neither the window nor the backdrop state, so a
// test sees just the request.
uint32_t fake_hook(kiv_app*, uint32_t type) {
    g_hook_type = type;
    return type;
}

// An app record with a light context, a fake window and its backdrop state.
struct LayerRig {
    // Owned by the rig. It is zeroed on allocation, so current_backdrop starts at 0, the opaque
    // type, and no reapply or forced present is pending.
    kiv_app* app;
    LayerWindow window;
    // dark_state starts at -1, neither light (0) nor dark (1), so the first sync has to send the
    // dark-mode attribute even for a light theme.
    kiv_backdrop_state state = {-1, 0};
    kiv_backdrop_ops ops;

    explicit LayerRig(bool presenter = false) : app((kiv_app*)calloc(1, sizeof(kiv_app))) {
        kiv_ctx_options options;
        memset(&options, 0, sizeof options);
        options.no_builtin_fonts = 1;
        app->ctx = kiv_ctx_create(&options);
        app->backdrop_hook = fake_hook;
        // This is the address of the rig's own member, and the destructor frees app, so a rig must
        // not be copied.
        ops.user = &window;
        ops.presenter = presenter;
        ops.opaque_only = 0;
        ops.dwm_set = fake_dwm_set;
        ops.extend_frame = fake_extend;
        ops.accent_blur = fake_accent;
        ops.set_style = fake_style;
        ops.layered = fake_layered;
        ops.host_backdrop = fake_host_backdrop;
        ops.host_backdrop_attached = fake_attached;
        ops.update_backdrop = fake_update;
    }
    ~LayerRig() {
        // The context goes first because its pointer is read from the record freed next.
        kiv_ctx_destroy(app->ctx);
        free(app);
    }
    // The hook as the app calls it: the type that took becomes current.
    uint32_t apply(uint32_t type) {
        // During the call current_backdrop still holds the old type. The hook compares against it
        // and returns it when the style switch fails, so it may be overwritten only afterwards.
        app->current_backdrop = kiv_backdrop_apply(app, &state, &ops, type);
        return app->current_backdrop;
    }
};

TEST(Backdrop, AskingForTheCurrentTypeChangesNothing) {
    for (bool presenter : {false, true}) {
        LayerRig r(presenter);
        // Set directly instead of through apply(), which leaves the log empty before the call
        // under test.
        r.app->current_backdrop = KIV_BACKDROP_MICA;
        if (!presenter) {
            EXPECT_EQ(r.apply(KIV_BACKDROP_MICA), (uint32_t)KIV_BACKDROP_MICA);
            EXPECT_TRUE(r.window.log.empty());
        }
        // The presenter's path has no such shortcut: its callers decide.
        r.app->current_backdrop = KIV_BACKDROP_OPAQUE;
        r.window.log.clear();
        r.apply(KIV_BACKDROP_OPAQUE);
        // One expectation serves both paths: the log must be empty without the presenter and must
        // hold something with it.
        EXPECT_EQ(r.window.log.empty(), !presenter) << presenter;
    }
}

TEST(Backdrop, WithoutTheSystemBackdropAttributeOnlyMicaAndTransparentTake) {
    struct Case {
        uint32_t type, want;
        bool older_mica;
    };
    const Case cases[] = {
        {KIV_BACKDROP_MICA, KIV_BACKDROP_MICA, true},        {KIV_BACKDROP_ACRYLIC, KIV_BACKDROP_OPAQUE, false},
        {KIV_BACKDROP_MICA_ALT, KIV_BACKDROP_OPAQUE, false}, {KIV_BACKDROP_ACRYLIC_ALT, KIV_BACKDROP_OPAQUE, false},
        {KIV_BACKDROP_TRANSPARENT, KIV_BACKDROP_TRANSPARENT, false},
    };
    for (const Case& k : cases) {
        LayerRig r;
        // This refuses every value of attribute 38, including the 1 that the transparent type
        // sends. Transparent still takes, so its result does not hang on that call.
        r.window.failing_attributes = {KIV_DWM_SYSTEM_BACKDROP_TYPE};
        EXPECT_EQ(r.apply(k.type), k.want) << k.type;
        EXPECT_EQ(r.state.older_mica, k.older_mica ? 1 : 0) << k.type;
        // The older attribute 1029 is tried for plain Mica alone; Mica Alt goes straight to
        // opaque.
        EXPECT_EQ(r.window.has("dwm 1029=1"), k.older_mica) << k.type;
        // A fallback leaves the window plain: no backdrop, no extension, no layering.
        if (k.want == KIV_BACKDROP_OPAQUE) {
            // A bare "style" is the call with both flags false. It must be the last entry, so the
            // style is reset after the extension and the backdrop have been undone.
            EXPECT_EQ(r.window.log.back(), "style") << k.type;
            EXPECT_TRUE(r.window.has("unextend")) << k.type;
            EXPECT_FALSE(r.window.layered);
        }
    }
}

TEST(Backdrop, EachTypeMakesItsCallsInOrder) {
    struct Case {
        uint32_t type;
        std::vector<std::string> calls;
    };
    // The style comes first, then dark mode, the frame extension and the backdrop type, with blur
    // adding its accent at the end. Transparent and blur need a layered window and set the system
    // backdrop to 1, none; the others drop the border. Both acrylic types send 3.
    const Case cases[] = {
        {KIV_BACKDROP_TRANSPARENT, {"style layered", "dwm 20=0", "extend", "dwm 38=1"}},
        {KIV_BACKDROP_ACRYLIC, {"style borderless", "dwm 20=0", "extend", "dwm 38=3"}},
        {KIV_BACKDROP_BLUR, {"style layered", "dwm 20=0", "extend", "dwm 38=1", "accent on light"}},
        {KIV_BACKDROP_MICA, {"style borderless", "dwm 20=0", "extend", "dwm 38=2"}},
        {KIV_BACKDROP_MICA_ALT, {"style borderless", "dwm 20=0", "extend", "dwm 38=4"}},
        {KIV_BACKDROP_ACRYLIC_ALT, {"style borderless", "dwm 20=0", "extend", "dwm 38=3"}},
    };
    for (const Case& k : cases) {
        // A new rig for each case brings dark_state back to -1; otherwise "dwm 20=0" would appear
        // in the first log only.
        LayerRig r;
        EXPECT_EQ(r.apply(k.type), k.type);
        EXPECT_EQ(r.window.log, k.calls) << k.type;
        EXPECT_EQ(r.state.dark_state, 0);
    }
    // Back to opaque from a system backdrop: the frame is no longer extended.
    LayerRig r;
    // Only the record says acrylic, no calls were made for it, so the log below holds the way back
    // and nothing else.
    r.app->current_backdrop = KIV_BACKDROP_ACRYLIC;
    EXPECT_EQ(r.apply(KIV_BACKDROP_OPAQUE), (uint32_t)KIV_BACKDROP_OPAQUE);
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"style", "dwm 20=0", "unextend", "dwm 38=1"}));
}

TEST(Backdrop, BlurToMicaTurnsTheAccentOffBeforeMicaIsSet) {
    LayerRig r;
    kiv_theme_set_dark(r.app->ctx, 1);
    r.app->current_backdrop = KIV_BACKDROP_BLUR;
    EXPECT_EQ(r.apply(KIV_BACKDROP_MICA), (uint32_t)KIV_BACKDROP_MICA);
    ASSERT_TRUE(r.window.has("accent off dark"));
    EXPECT_LT(r.window.index_of("accent off dark"), r.window.index_of("dwm 38=2"));
    // The same switch also brought the dark-mode attribute up to date, from -1 to 1.
    EXPECT_EQ(r.state.dark_state, 1);
}

TEST(Backdrop, FailuresFallBackToAnOpaqueWindow) {
    struct Case {
        const char* what;
        uint32_t type;
        void (*arrange)(LayerWindow*);
        // Plain type numbers: 0 is opaque, 1 transparent, 3 blur.
        uint32_t want;
    };
    const Case cases[] = {
        {"extension refused", KIV_BACKDROP_ACRYLIC, [](LayerWindow* w) { w->extend_fails = true; }, 0},
        // The transparent and blur types do not depend on the extension.
        {"extension refused", KIV_BACKDROP_TRANSPARENT, [](LayerWindow* w) { w->extend_fails = true; }, 1},
        {"no accent call", KIV_BACKDROP_BLUR, [](LayerWindow* w) { w->accent_fails = true; }, 0},
        {"backdrop type refused", KIV_BACKDROP_BLUR,
         [](LayerWindow* w) { w->failing_attributes = {KIV_DWM_SYSTEM_BACKDROP_TYPE}; }, 3},
        // A style that cannot be reset leaves the window layered, and says so.
        {"stuck layered", KIV_BACKDROP_BLUR,
         [](LayerWindow* w) {
             // The blur first makes the window layered, then the accent fails and starts the
             // fallback. The fallback's style reset is refused too, so the window stays layered
             // and the answer is 1, transparent, instead of 0.
             w->accent_fails = true;
             w->style_reset_fails = true;
         },
         1},
    };
    for (const Case& k : cases) {
        LayerRig r;
        k.arrange(&r.window);
        EXPECT_EQ(r.apply(k.type), k.want) << k.what << " " << k.type;
    }
    // A blur whose accent cannot be set turns it off again before the fallback.
    LayerRig r;
    r.window.accent_fails = true;
    r.apply(KIV_BACKDROP_BLUR);
    // Fails as well if the accent was never turned off, because an absent entry sits at the end of
    // the log.
    EXPECT_LT(r.window.index_of("accent off light"), r.window.index_of("unextend"));
}

TEST(Backdrop, AStyleSwitchThatFailsKeepsTheCurrentBackdrop) {
    LayerRig r;
    r.app->current_backdrop = KIV_BACKDROP_ACRYLIC;
    r.window.style_fails = true;
    EXPECT_EQ(r.apply(KIV_BACKDROP_TRANSPARENT), (uint32_t)KIV_BACKDROP_ACRYLIC);
    // The style is the first call, so its failure ends the switch before anything else has changed
    // and nothing needs undoing. Moving another call ahead of it would break that.
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"style layered"}));
}

TEST(Backdrop, OpenGLWithoutAnAlphaFormatGetsNoBackdrop) {
    LayerRig r;
    // This is decided before the window is touched, hence the empty log.
    r.ops.opaque_only = 1;
    EXPECT_EQ(r.apply(KIV_BACKDROP_MICA), (uint32_t)KIV_BACKDROP_OPAQUE);
    EXPECT_TRUE(r.window.log.empty());
}

TEST(Backdrop, UnknownTypesMeanNoBackdrop) {
    for (bool presenter : {false, true}) {
        LayerRig r(presenter);
        // Starting from Mica makes the opaque answer a real change, so the old backdrop has to be
        // cleared with "dwm 38=1" on both paths.
        r.app->current_backdrop = KIV_BACKDROP_MICA;
        EXPECT_EQ(r.apply(7), (uint32_t)KIV_BACKDROP_OPAQUE) << presenter;
        EXPECT_TRUE(r.window.has("dwm 38=1")) << presenter;
    }
}

TEST(Backdrop, OlderMicaIsTurnedOffWhenAnotherBackdropIsSet) {
    LayerRig r;
    r.state.older_mica = 1;
    // The main-window type is Mica itself, so the older attribute may stay on and its flag is
    // kept.
    EXPECT_TRUE(kiv_win_set_system_backdrop(&r.state, &r.ops, KIV_DWMSBT_MAINWINDOW));
    EXPECT_FALSE(r.window.has("dwm 1029=0"));
    EXPECT_EQ(r.state.older_mica, 1);
    r.window.log.clear();
    EXPECT_TRUE(kiv_win_set_system_backdrop(&r.state, &r.ops, KIV_DWMSBT_NONE));
    // The older attribute goes off before the new type is set, so it has to be the first entry.
    EXPECT_EQ(r.window.log.front(), "dwm 1029=0");
    EXPECT_EQ(r.state.older_mica, 0);
    // Refused, the flag stays: the attribute is still on.
    LayerRig refused;
    refused.state.older_mica = 1;
    refused.window.failing_attributes = {KIV_DWM_MICA_OLD};
    // The result is ignored because only the flag matters here. A cleared flag would stop later
    // calls from trying to turn the attribute off again.
    kiv_win_set_system_backdrop(&refused.state, &refused.ops, KIV_DWMSBT_TRANSIENTWINDOW);
    EXPECT_EQ(refused.state.older_mica, 1);
}

TEST(Backdrop, DarkModeFollowsTheThemeAndRetintsTheBlur) {
    LayerRig r;
    r.app->current_backdrop = KIV_BACKDROP_BLUR;
    kiv_backdrop_sync_dark(r.app, &r.state, &r.ops);
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"dwm 20=0", "accent on light"}));
    r.window.log.clear();
    kiv_backdrop_sync_dark(r.app, &r.state, &r.ops); // unchanged: nothing
    EXPECT_TRUE(r.window.log.empty());

    kiv_theme_set_dark(r.app->ctx, 1);
    r.window.failing_attributes = {KIV_DWM_DARK_MODE};
    kiv_backdrop_sync_dark(r.app, &r.state, &r.ops);
    // With attribute 20 refused, the older number 19 is tried with the same value. That one takes,
    // so dark_state becomes 1, and the accent is sent again with the dark tint.
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"dwm 20=1", "dwm 19=1", "accent on dark"}));
    EXPECT_EQ(r.state.dark_state, 1);
    EXPECT_EQ(kiv_backdrop_accent_policy(true, true).gradient, 0x66000000u);

    // The presenter's blur is a host backdrop, with no accent to tint.
    LayerRig composed(true);
    composed.app->current_backdrop = KIV_BACKDROP_BLUR;
    kiv_backdrop_sync_dark(composed.app, &composed.state, &composed.ops);
    EXPECT_FALSE(composed.window.has("accent on light"));
}

TEST(Backdrop, AccentPolicyRecords) {
    struct Case {
        bool on, dark;
        kiv_accent_policy want;
    };
    const Case cases[] = {
        {true, true, {4, 0, 0x66000000u, 0}},
        {true, false, {4, 0, 0x66FFFFFFu, 0}},
        {false, true, {0, 0, 0, 0}},
        {false, false, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        kiv_accent_policy p = kiv_backdrop_accent_policy(k.on, k.dark);
        // Comparing the raw bytes covers every field of the record, including those that stay
        // zero.
        EXPECT_EQ(memcmp(&p, &k.want, sizeof p), 0) << k.on << k.dark;
    }
}

TEST(Backdrop, WithThePresenterOnlyTheSystemBackdropAndTheHostBackdropChange) {
    struct Case {
        uint32_t type;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {KIV_BACKDROP_TRANSPARENT, {"host off", "dwm 38=1"}},
        {KIV_BACKDROP_ACRYLIC, {"host off", "dwm 38=3"}},
        {KIV_BACKDROP_MICA, {"host off", "dwm 38=2"}},
        {KIV_BACKDROP_MICA_ALT, {"host off", "dwm 38=4"}},
    };
    for (const Case& k : cases) {
        LayerRig r(true);
        EXPECT_EQ(r.apply(k.type), k.type);
        EXPECT_EQ(r.window.log, k.calls) << k.type;
        // Still at its starting value: this path sends no dark-mode attribute, just as it makes no
        // style, extension or accent call.
        EXPECT_EQ(r.state.dark_state, -1);
    }
    LayerRig refused(true);
    refused.window.failing_attributes = {KIV_DWM_SYSTEM_BACKDROP_TYPE};
    EXPECT_EQ(refused.apply(KIV_BACKDROP_MICA), (uint32_t)KIV_BACKDROP_OPAQUE);
    // The refused type is followed by a reset to 1, and the older Mica attribute is not tried on
    // this path.
    EXPECT_EQ(refused.window.log, (std::vector<std::string>{"host off", "dwm 38=2", "dwm 38=1"}));
}

TEST(Backdrop, ThePresentersBlurTakesOnceTheHostBackdropIsAttached) {
    LayerRig r(true);
    EXPECT_EQ(r.apply(KIV_BACKDROP_BLUR), (uint32_t)KIV_BACKDROP_OPAQUE);
    // The blur is not current yet, so the wanted type is parked here until a later present finds
    // the host backdrop attached.
    EXPECT_EQ(r.app->backdrop_reapply, (uint32_t)KIV_BACKDROP_BLUR);
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"dwm 38=1", "host on"}));

    // A present before the attachment changes nothing yet.
    uint8_t failed = 0;
    kiv_backdrop_after_present(r.app, &r.ops, true, &failed);
    EXPECT_EQ(r.app->current_backdrop, (uint32_t)KIV_BACKDROP_OPAQUE);
    r.window.attached = true;
    kiv_backdrop_after_present(r.app, &r.ops, true, &failed);
    EXPECT_EQ(r.app->current_backdrop, (uint32_t)KIV_BACKDROP_BLUR);
    EXPECT_EQ(r.app->backdrop_reapply, 0u);
    // The type changed after a present had already gone out, so the next one is forced.
    EXPECT_EQ(r.app->force_present, 1);

    // Attached at once, the blur answers 3 straight away.
    LayerRig now(true);
    now.window.attached = true;
    EXPECT_EQ(now.apply(KIV_BACKDROP_BLUR), (uint32_t)KIV_BACKDROP_BLUR);
    EXPECT_EQ(now.app->backdrop_reapply, 0u);

    // A host backdrop that cannot be had leaves the window without one.
    LayerRig refused(true);
    refused.window.host_fails = true;
    EXPECT_EQ(refused.apply(KIV_BACKDROP_BLUR), (uint32_t)KIV_BACKDROP_OPAQUE);
    // The system backdrop is cleared before the host backdrop is requested. The refusal then turns
    // the host backdrop off and clears the system one again, leaving nothing pending.
    EXPECT_EQ(refused.window.log, (std::vector<std::string>{"dwm 38=1", "host on", "host off", "dwm 38=1"}));
    EXPECT_EQ(refused.app->backdrop_reapply, 0u);
}

TEST(Backdrop, PresentFeedback) {
    // A failed present forces the next one and asks for one more frame, once per run
    // of failures.
    LayerRig r(true);
    uint8_t failed = 0;
    // Uses up the frames a new context asks for, so a wish for a frame seen below can come only
    // from the failed present.
    settle(r.app->ctx);
    kiv_backdrop_after_present(r.app, &r.ops, false, &failed);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(r.app->force_present, 1);
    EXPECT_TRUE(kiv_ctx_wants_frame(r.app->ctx));
    EXPECT_TRUE(r.window.log.empty());
    settle(r.app->ctx);
    // failed is already 1, so no further frame is requested. Without that mark, a present that
    // keeps failing would keep the app drawing frames.
    kiv_backdrop_after_present(r.app, &r.ops, false, &failed);
    EXPECT_FALSE(kiv_ctx_wants_frame(r.app->ctx));
    // A success clears the mark and brings the host backdrop up to date.
    r.app->force_present = 0;
    kiv_backdrop_after_present(r.app, &r.ops, true, &failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(r.window.log, (std::vector<std::string>{"update"}));
    EXPECT_EQ(r.app->force_present, 0);

    // A host backdrop that fell away sends the app back to no backdrop through its hook.
    LayerRig lost(true);
    lost.app->current_backdrop = KIV_BACKDROP_BLUR;
    lost.window.update_fails = true;
    g_hook_type = 99;
    // The update fails while blur is current, so type 0 goes through the hook and its answer
    // becomes the current type.
    kiv_backdrop_after_present(lost.app, &lost.ops, true, &failed);
    EXPECT_EQ(g_hook_type, 0u);
    EXPECT_EQ(lost.app->current_backdrop, 0u);
    EXPECT_EQ(lost.app->force_present, 1);
    // With nothing to undo, the hook is left alone.
    g_hook_type = 99;
    // The update fails again, but current_backdrop is now 0, so there is nothing to take back.
    kiv_backdrop_after_present(lost.app, &lost.ops, true, &failed);
    EXPECT_EQ(g_hook_type, 99u);
}

} // namespace
