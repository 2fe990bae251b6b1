// The title bar (caption hit test, caption buttons and their commands), the menu bar's
// keyboard and pointer model, the status bar's compact mode and progress cells, the
// bars' ends without a begin, and the icon glyphs the bars draw.
#include "support/ui.h"
#include "text/internal.h"
#include "widgets/shell/internal.h"

#include <math.h>

#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Shared by the title bar, menu bar, glyph and progress tests. The compact-mode tests pass widths
// of their own, since there the width decides the result.
constexpr float kBarsWidth = 800.0f;

// The host's side of the custom frame: the window state it reports and the commands
// it received.
struct Host {
    // What the state hook returns. With 0 the title bar declares no caption buttons, just as when
    // the hook is absent.
    int custom = 1;
    uint8_t maximised = 0, resizable = 1;
    // Commands in the order they arrive. Nothing empties the list between clicks except a test
    // that clears it, so an unchanged list shows that a later click sent nothing.
    std::vector<int32_t> commands;

    // Static because the hooks are plain function pointers; the Host comes back through `user`. It
    // reads the fields at each call, so a test may change them after install() without installing
    // again.
    static int state(void* user, uint8_t* out) {
        Host* h = (Host*)user;
        out[0] = h->maximised;
        out[1] = h->resizable;
        return h->custom;
    }
    static void command(void* user, kiv_window_command c) { ((Host*)user)->commands.push_back((int32_t)c); }
    // Starts from zeroed hooks, so a second call replaces the first set and an argument of false
    // leaves that hook null. `this` goes in as the user pointer, so the Host must stay at its
    // address while frames run.
    void install(kiv_ctx* ctx, bool with_state = true, bool with_command = true) {
        kiv_platform_hooks hooks{};
        hooks.user = this;
        if (with_state) hooks.window_state = state;
        if (with_command) hooks.window_command = command;
        kiv_ctx_set_platform_hooks(ctx, &hooks);
    }
};

// An id in the title bar's scope.
uint32_t in_scope(kiv_ctx* ctx, const char* scope, const char* label) {
    // The push and pop have to balance, or later ids of the caller would be hashed in the wrong
    // scope. Despite the wording above, the tests also use it for the "mb" and "sb" scopes.
    kiv_id_push(ctx, scope);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_id_pop(ctx);
    return id;
}

// A window with title bars "tb0", "tb1" and so on above one ordinary button. `ui` must be declared
// before `ctx`, whose initialiser reads it, and `host` is ready by the time the constructor body
// installs its hooks.
struct Window {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Host host;
    // Title bars declared by each build: 0 tests a frame without any, 5 goes one past the number
    // that can be registered.
    int title_bars = 1;
    kiv_title_bar_options options{};

    Window() {
        kiv_ctx_set_display(ctx, kBarsWidth, 600.0f, 1.0f);
        host.install(ctx);
        options.title = "Notes";
    }
    void build() {
        for (int i = 0; i < title_bars; i++) {
            kiv_title_bar_begin(ctx, ("tb" + std::to_string(i)).c_str(), &options);
            kiv_title_bar_end(ctx);
        }
        // Something outside the title bar that can hold the pointer or the focus, for the tests on
        // how the caption treats both.
        kiv_button(ctx, "Below", nullptr);
    }
    void frame() { ui.frame([&] { build(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Looks in "tb0" only, and depends on layout from an earlier frame, so call frame() before it.
    kiv_rect rect_of(const char* label) {
        return kiv_state_rect(ctx, in_scope(ctx, "tb0", label));
    }
    // Presses and releases over a point, a frame each.
    void click(kiv_vec2 p) {
        // The pointer gets a frame at its new place before the press, so one click takes three
        // frames and its effect can be read once this returns.
        ui.move(p.x, p.y);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
    }
};

kiv_vec2 centre(kiv_rect r) { return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

} // namespace

TEST(TitleBar, CaptionHitAnswers) {
    Window w;
    w.frames(3);
    const kiv_rect bar = kiv_state_rect(w.ctx, kiv_id_hash(w.ctx, "tb0"));
    const kiv_vec2 max = centre(w.rect_of("#maximize")), close = centre(w.rect_of("#close"));
    struct Case {
        const char* name;
        kiv_vec2 at;
        int32_t want;
    };
    // The answer is 1 over bare caption, 2 over the maximise button and 0 elsewhere. The close
    // button counts as elsewhere although it lies inside the bar.
    const Case cases[] = {
        {"empty caption", {bar.x + bar.w * 0.5f, bar.y + 20}, 1},
        {"maximise button", max, 2},
        {"close button", close, 0},
        {"below the bar", {bar.x + 10, bar.y + bar.h + 10}, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(kiv_input_caption_hit(w.ctx, k.at.x, k.at.y), k.want) << k.name;

    // While an item holds the pointer the caption answers nothing.
    const kiv_vec2 below = centre(kiv_state_rect(w.ctx, kiv_id_hash(w.ctx, "Below")));
    // The press needs a frame of its own to make the button active. The same caption point that
    // answered 1 above must then answer 0, until the release has been handled.
    w.ui.move(below.x, below.y);
    w.frame();
    w.ui.press();
    w.frame();
    EXPECT_EQ(kiv_input_caption_hit(w.ctx, bar.x + bar.w * 0.5f, bar.y + 20), 0) << "an item is active";
    w.ui.release();
    w.frames(2);
    EXPECT_EQ(kiv_input_caption_hit(w.ctx, bar.x + bar.w * 0.5f, bar.y + 20), 1);

    w.title_bars = 0;
    // A single frame is enough here: a bar registered in the previous frame must not go on
    // answering once it is no longer declared.
    w.frame();
    EXPECT_EQ(kiv_input_caption_hit(w.ctx, bar.x + bar.w * 0.5f, bar.y + 20), 0) << "a frame without a title bar";

    // Four title bars are registered a frame; a fifth is drawn but not.
    w.title_bars = 5;
    w.frames(3);
    for (int i = 0; i < 5; i++) {
        const kiv_rect r = kiv_state_rect(w.ctx, kiv_id_hash(w.ctx, ("tb" + std::to_string(i)).c_str()));
        EXPECT_GT(r.h, 0.0f);
        // 20 is half the bar's height of 40. Bars 0 to 3 answer 1; bar 4 has a height, so it was
        // laid out, yet answers 0.
        EXPECT_EQ(kiv_input_caption_hit(w.ctx, r.x + r.w * 0.5f, r.y + 20), i < 4 ? 1 : 0) << "title bar " << i;
    }
}

TEST(TitleBar, CaptionButtonsSendTheirCommands) {
    struct Case {
        const char* name;
        uint8_t maximised, resizable;
        int32_t maximise_glyph; // -1: no maximise button
        int32_t maximise_command;
    };
    const Case cases[] = {
        {"normal", 0, 1, KIV_WINDOW_GLYPH_MAXIMIZE, KIV_WINDOW_MAXIMIZE},
        {"maximised", 1, 1, KIV_WINDOW_GLYPH_RESTORE, KIV_WINDOW_RESTORE},
        {"fixed size", 0, 0, -1, -1},
    };
    // Each case gets a new Window, and the host's state is set before the first frame, so no glyph
    // or command of an earlier case can carry over.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Window w;
        w.host.maximised = k.maximised;
        w.host.resizable = k.resizable;
        w.frames(3);
        const kiv_item* max = kivtest::item_with_id(w.ctx, in_scope(w.ctx, "tb0", "#maximize"));
        // A window of fixed size has no maximise button at all, rather than a disabled one.
        if (k.maximise_glyph < 0) {
            EXPECT_EQ(max, nullptr);
        } else {
            ASSERT_NE(max, nullptr);
            EXPECT_EQ(((const kiv_window_glyph*)max->draw_data)->glyph, k.maximise_glyph);
            // These are the sizes the item asks for, not the rect layout gave it.
            EXPECT_EQ(max->width.value, 46.0f);
            EXPECT_EQ(max->height.value, 40.0f);
            // Spelled out instead of calling click(), because the command list has to be looked at
            // between the press and the release.
            const kiv_vec2 p = centre(w.rect_of("#maximize"));
            w.ui.move(p.x, p.y);
            w.frame();
            w.ui.press();
            w.frame();
            EXPECT_TRUE(w.host.commands.empty()) << "caption buttons click on release";
            w.ui.release();
            w.frame();
            EXPECT_EQ(w.host.commands, std::vector<int32_t>{k.maximise_command});
            // Emptied so that the check below sees the same two commands in all cases, whether or
            // not a maximise button was clicked first.
            w.host.commands.clear();
        }
        w.click(centre(w.rect_of("#minimize")));
        w.click(centre(w.rect_of("#close")));
        EXPECT_EQ(w.host.commands, (std::vector<int32_t>{KIV_WINDOW_MINIMIZE, KIV_WINDOW_CLOSE}));
    }
}

TEST(TitleBar, ButtonsKeepTheFocusAndNeedTheHooks) {
    Window w;
    const uint32_t below = kiv_id_hash(w.ctx, "Below");
    // The focus is set before the first frame and asserted after three, so a later loss could only
    // come from the click.
    kiv_focus_set(w.ctx, below);
    w.frames(3);
    ASSERT_EQ(kiv_focus_id(w.ctx), below);
    w.click(centre(w.rect_of("#minimize")));
    EXPECT_EQ(kiv_focus_id(w.ctx), below) << "a caption button never takes the focus";

    // The state hook stays, so the close button is still there to click. The list keeps the
    // earlier minimise command, and finding it alone proves that the close click added nothing.
    w.host.install(w.ctx, true, false);
    w.click(centre(w.rect_of("#close")));
    EXPECT_EQ(w.host.commands, std::vector<int32_t>{KIV_WINDOW_MINIMIZE}) << "no command hook: clicks are ignored";

    // Two ways to have no custom frame: with false there is no state hook to ask, with true the
    // hook is asked and returns 0. The second install replaces the one the constructor made,
    // before any frame is built.
    for (bool hook : {false, true}) {
        Window plain;
        plain.host.custom = 0; // the system draws the frame
        plain.host.install(plain.ctx, hook);
        plain.frames(2);
        EXPECT_EQ(kivtest::item_with_id(plain.ctx, in_scope(plain.ctx, "tb0", "#close")), nullptr);
    }
}

TEST(TitleBar, InactiveWindowsMuteTheTitle) {
    Window w;
    kiv_input_window_focus(w.ctx, 0);
    w.frames(2);
    // Without this flag the test would pass when no item carries the title, as the colour check
    // would not run.
    bool found = false;
    for (const kiv_item* it : kivtest::items(w.ctx))
        if (kivtest::text_of(it) == "Notes") {
            found = true;
            EXPECT_EQ(it->text_color, kivtest::slot(w.ctx, KIV_PAL_TEXT_MUTED));
        }
    EXPECT_TRUE(found);
}

// The caption glyphs snap to device pixels: at scale 1.5 the strokes are one device
// pixel and the glyph box fifteen, every edge on a whole device pixel.
TEST(TitleBar, GlyphsSnapToDevicePixels) {
    // Expected stroke and box in device pixels: 1 and 10 at scale 1, 1 and 15 at scale 1.5, 2 and
    // 20 at scale 2. The stroke rounds down and the box to the nearest.
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kBarsWidth, 600.0f, scale);
        std::vector<kiv_vertex> quads;
        ui.frame([&] {
            kiv_item item{};
            // A fractional position on purpose: 3.3 and 1.7 become 4.95 and 2.55 device pixels at
            // scale 1.5, so the edges are whole only if the glyph snaps them.
            item.x = 3.3f;
            item.y = 1.7f;
            item.w = 46.0f;
            item.h = 40.0f;
            kiv_window_glyph glyph{KIV_WINDOW_GLYPH_MAXIMIZE, 0xFFFFFFFFu};
            // Remembers where the glyph's vertices start, so those already in the buffer are left
            // out. The loop then copies one vertex out of each group of four, one per quad.
            const int32_t first = ctx->draw.vertex_count;
            kiv_window_glyph_draw(ctx, &item, &glyph);
            for (int32_t v = first; v < ctx->draw.vertex_count; v += 4) quads.push_back(ctx->draw.vertices[v]);
        });
        ASSERT_EQ(quads.size(), 4u) << "four bars";
        for (const kiv_vertex& q : quads) {
            // A vertex holds its position and its offset from the quad's centre, so subtracting
            // gives the centre whichever corner was kept. The smaller half extent is the stroke,
            // the larger the bar's length. Checking the left and top edges is enough, because the
            // sizes are whole pixels too.
            const float cx = q.pos[0] - q.local[0], cy = q.pos[1] - q.local[1];
            EXPECT_NEAR(2.0f * fminf(q.half[0], q.half[1]), fmaxf(1.0f, floorf(scale)), 1e-3f) << "stroke";
            EXPECT_NEAR(2.0f * fmaxf(q.half[0], q.half[1]), roundf(10.0f * scale), 1e-3f) << "box";
            for (float edge : {cx - q.half[0], cy - q.half[1]}) EXPECT_NEAR(edge, roundf(edge), 1e-3f);
        }
    }
}

// ---- Menu bar -----------------------------------------------------------------------------

namespace {

struct Menus {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<std::string> titles{"File", "Edit", "View", "3D"};
    // Runs parallel to `titles`, so "Edit" at index 1 is the disabled one. A shorter list is fine:
    // build() takes missing entries as enabled.
    std::vector<uint8_t> disabled{0, 1, 0, 0};
    // Only declares the popup. It blocks nothing until a test also opens it with
    // kiv_popup_set_open.
    bool blocker = false;
    int32_t declared = 0;

    Menus() { kiv_ctx_set_display(ctx, kBarsWidth, 600.0f, 1.0f); }
    void build() {
        kiv_button(ctx, "Field", nullptr);
        if (blocker) {
            kiv_popup_lookup(ctx, 0xb10cu, 1);
            if (kiv_popup_begin(ctx, 0xb10cu, 0, KIV_PLACE_BOTTOM_START, 100, 6, 0, 0)) kiv_popup_end(ctx);
        }
        kiv_menu_bar_begin(ctx, "mb", nullptr);
        declared = 0;
        for (size_t i = 0; i < titles.size(); i++) {
            kiv_menu_bar_menu_options o{};
            o.disabled = i < disabled.size() ? disabled[i] : 0;
            // The contents and the matching end belong inside the branch: a begin that returns 0
            // opened nothing to end.
            if (kiv_menu_bar_menu_begin(ctx, titles[i].c_str(), &o)) {
                declared++;
                kiv_menu_item(ctx, "Item", nullptr);
                kiv_menu_bar_menu_end(ctx);
            }
        }
        kiv_menu_bar_end(ctx);
    }
    void frame() { ui.frame([&] { build(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Dereferences the lookup at once, so a frame with the menu bar must have run before. The
    // tests call it anew for each check instead of holding the reference across frames.
    const kiv_menu_bar_state& st() {
        return *(const kiv_menu_bar_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "mb"), sizeof(kiv_menu_bar_state), 0);
    }
    void key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        frame();
    }
    void alt_down() {
        // Alt alone is sent as key 0 with just the modifier bits changing. A tap is alt_down()
        // then alt_up(); a key() between them makes it a mnemonic instead.
        kiv_input_key(ctx, 0, 1, KIV_MOD_ALT);
        frame();
    }
    void alt_up() {
        kiv_input_key(ctx, 0, 0, 0);
        frame();
    }
};

// open, highlight, keyboard mode
struct Mode {
    // `open` and `highlight` are indices into the titles, and `open` is -1 when no menu is open.
    // `highlight` reads 0, not -1, in the cases that end outside keyboard mode, so `keyboard` must
    // be compared too.
    int32_t open, highlight, keyboard;
    bool operator==(const Mode&) const = default;
};

// Lets a failed comparison print the three values by name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Mode& m) {
    return os << "{open " << m.open << ", highlight " << m.highlight << ", keyboard " << m.keyboard << "}";
}

Mode mode_of(Menus& m) { return {m.st().open, m.st().highlight, m.st().keyboard}; }

} // namespace

TEST(MenuBar, KeyboardModel) {
    struct Case {
        const char* name;
        std::function<void(Menus&)> steps;
        Mode want;
    };
    // The titles are File 0, Edit 1 (disabled), View 2 and 3D 3. F10 highlights 0, and Right then
    // passes over 1 to give {-1, 2, 1}. From End at 3, Right wraps to 0. With File 0 open, Right
    // opens View 2, so the skipping holds for open menus as well.
    const std::vector<Case> cases = {
        {"Alt tap highlights the first title", [](Menus& m) { m.alt_down(); m.alt_up(); }, {-1, 0, 1}},
        {"Alt tap with File disabled highlights the next",
         [](Menus& m) { m.disabled = {1, 1, 0, 0}; m.frame(); m.alt_down(); m.alt_up(); }, {-1, 2, 1}},
        {"Alt+F opens File and the release toggles nothing",
         [](Menus& m) { m.alt_down(); m.key(KIV_KEY_F, KIV_MOD_ALT); m.alt_up(); }, {0, 0, 1}},
        {"F10 enters", [](Menus& m) { m.key(KIV_KEY_F10); }, {-1, 0, 1}},
        {"F10 twice leaves", [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_F10); }, {-1, 0, 0}},
        {"Shift+F10 is not F10", [](Menus& m) { m.key(KIV_KEY_F10, KIV_MOD_SHIFT); }, {-1, 0, 0}},
        {"Right skips the disabled title",
         [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_RIGHT); }, {-1, 2, 1}},
        {"Right wraps past the last",
         [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_END); m.key(KIV_KEY_RIGHT); }, {-1, 0, 1}},
        {"Left wraps to the last", [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_LEFT); }, {-1, 3, 1}},
        {"End and Home", [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_END); m.key(KIV_KEY_HOME); }, {-1, 0, 1}},
        {"Down opens the highlighted", [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_END); m.key(KIV_KEY_DOWN); },
         {3, 3, 1}},
        {"Esc leaves keyboard mode", [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_ESCAPE); }, {-1, 0, 0}},
        {"Esc in a menu goes back to its title",
         [](Menus& m) { m.alt_down(); m.key(KIV_KEY_V, KIV_MOD_ALT); m.alt_up(); m.key(KIV_KEY_ESCAPE); }, {-1, 2, 1}},
        {"Right in an open menu opens the next",
         [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_DOWN); m.key(KIV_KEY_RIGHT); }, {2, 2, 1}},
        {"Tab leaves keyboard mode", [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_TAB); }, {-1, 0, 0}},
        {"another widget taking the focus ends it",
         [](Menus& m) { m.key(KIV_KEY_F10); kiv_focus_set(m.ctx, kiv_id_hash(m.ctx, "Field")); m.frames(2); },
         {-1, 0, 0}},
        {"a digit mnemonic in keyboard mode", [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_3); }, {3, 3, 1}},
        {"a disabled title's mnemonic does nothing",
         [](Menus& m) { m.key(KIV_KEY_F10); m.key(KIV_KEY_E); }, {-1, 0, 1}},
        {"a blocking popup stops Alt and F10",
         [](Menus& m) { m.blocker = true; kiv_popup_set_open(m.ctx, 0xb10cu, 1); m.frame(); m.alt_down(); m.alt_up();
                        m.key(KIV_KEY_F10); }, {-1, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Menus m;
        // The steps act on a bar that already exists: its state is created by these frames, and
        // mode_of() needs it.
        m.frames(2);
        k.steps(m);
        EXPECT_EQ(mode_of(m), k.want);
    }
}

TEST(MenuBar, KeyboardModeParksTheFocus) {
    Menus m;
    const uint32_t field = kiv_id_hash(m.ctx, "Field");
    kiv_focus_set(m.ctx, field);
    m.frames(2);
    ASSERT_EQ(kiv_focus_id(m.ctx), field);
    m.key(KIV_KEY_F10);
    // In keyboard mode no widget holds the focus, so the id is 0. Leaving with the second F10 must
    // give it back to the field that had it.
    EXPECT_EQ(kiv_focus_id(m.ctx), 0u);
    m.key(KIV_KEY_F10);
    EXPECT_EQ(kiv_focus_id(m.ctx), field);
}

TEST(MenuBar, ThePointerOpensAndSwitchesMenus) {
    Menus m;
    m.frames(2);
    // The ids come from the bar's own state, where 0 is File and 2 is View.
    const kiv_rect file = kiv_state_rect(m.ctx, (uint32_t)m.st().title_ids[0]);
    const kiv_rect view = kiv_state_rect(m.ctx, (uint32_t)m.st().title_ids[2]);
    m.ui.move(file.x + 4, file.y + 4);
    m.frame();
    m.ui.press();
    m.frame();
    m.ui.release();
    m.frame();
    EXPECT_EQ(m.st().open, 0);
    // No button is pressed here; moving is enough because a menu is already open.
    m.ui.move(view.x + 4, view.y + 4);
    m.frames(2);
    EXPECT_EQ(m.st().open, 2) << "sliding onto another title switches";
    // Left goes from View past the disabled Edit to File while the pointer still lies on View. The
    // three frames after it would switch back to 2 if hovering alone counted, without movement.
    m.key(KIV_KEY_LEFT);
    EXPECT_EQ(m.st().open, 0);
    m.frames(3);
    EXPECT_EQ(m.st().open, 0) << "a resting pointer keeps the keyboard's choice";
    // File is already open when the pointer gets back to it, so this click toggles it shut instead
    // of opening it.
    m.ui.move(file.x + 5, file.y + 5);
    m.frame();
    m.ui.press();
    m.frame();
    m.ui.release();
    m.frame();
    EXPECT_EQ(m.st().open, -1) << "a click on the open menu's title closes it";
}

TEST(MenuBar, SixteenMenusAtMost) {
    Menus m;
    m.titles.clear();
    // Emptied so that all 17 titles are enabled and only the limit can drop one. Indices 0 to 15
    // fit, which makes M15 the last one declared and M16 the first left out.
    m.disabled.clear();
    for (int i = 0; i < 17; i++) m.titles.push_back("M" + std::to_string(i));
    m.frames(2);
    EXPECT_EQ(m.st().count, 16);
    EXPECT_EQ(kivtest::item_with_id(m.ctx, in_scope(m.ctx, "mb", "M16")), nullptr);
    EXPECT_NE(kivtest::item_with_id(m.ctx, in_scope(m.ctx, "mb", "M15")), nullptr);
}

// ---- Status bar ---------------------------------------------------------------------------------

namespace {

struct Status {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_status_bar_frame seen{};
    std::vector<float> placed; // after each cell

    // The display width is the only thing that sets how much room the bar has.
    explicit Status(float width) { kiv_ctx_set_display(ctx, width, 400.0f, 1.0f); }
    // Runs `cells` between the bar's begin and end, so the callback may declare cells and read the
    // open bar. `placed` is emptied first and holds the latest frame only.
    void frame(const std::function<void()>& cells) {
        ui.frame([&] {
            kiv_status_bar_begin(ctx, "sb", nullptr);
            placed.clear();
            cells();
            // Taken after the cells and before the end, while the bar is still open. The copy is
            // shallow: `needed` is a pointer, so reading through it later gives the value as it
            // then stands.
            seen = *kiv_shell_bars_get(ctx)->status_bar;
            kiv_status_bar_end(ctx);
        });
    }
    // Only for use inside the `cells` callback, since it reads the bar that is open at that
    // moment.
    void cell_done() { placed.push_back(kiv_shell_bars_get(ctx)->status_bar->placed); }
};

// Measured with the context's own font and small text size, so the expected widths follow the font
// instead of being fixed numbers.
float cell_text(kiv_ctx* ctx, const char* text) {
    return kiv_text_measure(ctx, KIV_FONT_REGULAR, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm), text, -1, 1);
}

} // namespace

TEST(StatusBar, CompactModeComesFromTheLastFrame) {
    Ui probe;
    const float ln = cell_text(probe.ctx(), "Ln 12, Col 4"), branch = cell_text(probe.ctx(), "main");
    // The plain cell takes its text plus 12, then come 4 between cells, and the cell with an icon
    // takes its text plus 30.
    const float needed = (ln + 12) + (4 + branch + 30);
    kiv_status_item_options icon{};
    icon.icon = "\xEE\x83\x8C";
    // The bar needs 12 more than its cells. An exact fit and 0.5 to spare stay full; 0.6 short
    // goes compact.
    for (float slack : {0.0f, 0.5f, -0.6f}) {
        SCOPED_TRACE(slack);
        Status s(needed + 12.0f + slack);
        int clicked = 1;
        auto cells = [&] {
            kiv_status_bar_text(s.ctx, "Ln 12, Col 4", nullptr);
            clicked = kiv_status_bar_item(s.ctx, "main", &icon);
        };
        s.frame(cells);
        EXPECT_EQ(s.seen.compact, 0) << "the first frame has no width to go by";
        s.frame(cells);
        // The full widths are expected even at slack -0.6, where this frame is compact. If the
        // shrunken widths were counted, the next frame would seem to have room and the bar would
        // flip back.
        EXPECT_FLOAT_EQ(s.seen.used, needed);
        EXPECT_EQ(s.seen.compact, slack < -0.5f ? 1 : 0);
    }
}

TEST(StatusBar, CompactCellsKeepTheirIconsOrGo) {
    kiv_status_item_options icon{};
    icon.icon = "\xEE\x83\x8C";
    Status s(120.0f);
    std::vector<int> results;
    auto cells = [&] {
        results.clear();
        kiv_status_bar_text(s.ctx, "Saved to disk", &icon);
        s.cell_done();
        results.push_back(kiv_status_bar_item(s.ctx, "Spaces: 4", &icon));
        s.cell_done();
        results.push_back(kiv_status_bar_item(s.ctx, "UTF-8 with a long name", nullptr));
        s.cell_done();
    };
    // The first frame only measures; the second is the one that can be compact.
    s.frame(cells);
    s.frame(cells);
    ASSERT_TRUE(s.seen.compact);
    // The first icon cell takes 24, the second 4 of gap and 24 more, giving 52. The cell without
    // an icon adds nothing, not even a gap, so the total stays at 52.
    EXPECT_EQ(s.placed, (std::vector<float>{24, 24 + 28, 24 + 28})) << "icon cells take 24, then 28";
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    bool text_left = false;
    for (const kiv_item* it : kivtest::items(s.ctx))
        text_left = text_left || kivtest::text_of(it) == "Spaces: 4" || kivtest::text_of(it) == "UTF-8 with a long name";
    EXPECT_FALSE(text_left) << "dropped texts and skipped cells draw nothing";
    EXPECT_EQ(kivtest::item_with_id(s.ctx, in_scope(s.ctx, "sb", "UTF-8 with a long name")), nullptr);

    // The dropped text of a clickable cell becomes its tooltip.
    const kiv_vec2 c = kivtest::centre_of(s.ctx, in_scope(s.ctx, "sb", "Spaces: 4"));
    s.ui.move(c.x, c.y);
    // The pointer rests for 60 frames so that the tooltip's delay can run out.
    for (int i = 0; i < 60; i++) s.frame(cells);
    EXPECT_EQ(kivtest::tooltip_text(s.ctx), "Spaces: 4");
}

TEST(StatusBar, ProgressCells) {
    Status s(kBarsWidth);
    kiv_status_progress_options labelled{};
    labelled.label = "Indexing";
    // Captured by reference, so a new value of `a` reaches the next frame. `b` lies above the
    // range to show the clamp to 1.
    float a = 0.2f, b = 1.5f;
    auto cells = [&] {
        kiv_status_bar_progress(s.ctx, a, &labelled);
        kiv_status_bar_progress(s.ctx, b, &labelled);
    };
    auto fractions = [&] {
        std::vector<float> out;
        for (const kiv_item* it : kivtest::items(s.ctx))
            if (it->draw == kiv_status_progress_draw) out.push_back(((const kiv_status_progress*)it->draw_data)->fraction);
        return out;
    };
    s.frame(cells);
    // The first frame already shows 0.2, so a new spring starts at its value and does not rise
    // from 0. Both cells have the same label, so the label alone cannot tell their springs apart.
    EXPECT_EQ(fractions(), (std::vector<float>{0.2f, 1.0f})) << "1.5 is drawn full; each cell keeps its own spring";
    a = 0.6f;
    // Enough frames for the spring to come to rest at exactly 0.6, as the comparison allows no
    // tolerance.
    for (int i = 0; i < 60; i++) s.frame(cells);
    EXPECT_EQ(fractions(), (std::vector<float>{0.6f, 1.0f}));
    // Each cell is its label plus 84 (8 + 12 + 64), and 4 separates the two: twice the label's
    // width plus 172.
    EXPECT_FLOAT_EQ(*s.seen.needed, 2 * (cell_text(s.ctx, "Indexing") + 8 + 12 + 64) + 4);
}

// An end without its begin leaves the caller's id scope and parent as they were.
TEST(Bars, EndsWithoutABeginChangeNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        // A parent and an id scope of the test's own, so that a stray pop by one of the ends would
        // show as a different parent or a different hash of "x".
        const int32_t parent = kiv_item_push_anon(ctx);
        kiv_item_parent_push(ctx, parent);
        kiv_id_push(ctx, "scope");
        const uint32_t id = kiv_id_hash(ctx, "x");
        kiv_status_bar_end(ctx);
        kiv_title_bar_end(ctx);
        kiv_menu_bar_end(ctx);
        kiv_menu_bar_menu_end(ctx);
        kiv_toolbar_end(ctx);
        EXPECT_EQ(kiv_item_parent_top(ctx), parent);
        EXPECT_EQ(kiv_id_hash(ctx, "x"), id);
        EXPECT_EQ(kiv_menu_bar_menu_begin(ctx, "File", nullptr), 0) << "no menu bar is open";
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
    });
}

TEST(Bars, TheIconFontHoldsEveryGlyphTheBarsUse) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_font& icons = ctx->text.fonts.data[kiv_font_resolve(ctx, KIV_FONT_ICON)];
    // Kept by hand: an icon newly used by a bar has to be added here to be covered. Glyph index 0
    // stands for a character the font lacks, and a failure prints the code point in hex.
    const uint32_t glyphs[] = {0xE041, 0xE042, 0xE048, 0xE049, 0xE04A, 0xE05D, 0xE06C, 0xE06D, 0xE06E, 0xE06F,
                               0xE070, 0xE073, 0xE076, 0xE077, 0xE082, 0xE084, 0xE093, 0xE09E, 0xE0AD, 0xE0B2,
                               0xE0B6, 0xE0C0, 0xE0CC, 0xE0D7, 0xE0DC, 0xE0EF, 0xE0F5, 0xE0F6, 0xE0F9, 0xE102,
                               0xE106, 0xE10B, 0xE10C, 0xE11D, 0xE122, 0xE13C, 0xE13D, 0xE145, 0xE151, 0xE18E,
                               0xE193, 0xE19A, 0xE1A5, 0xE1B2, 0xE1B4, 0xE1D0, 0xE211, 0xE226, 0xE412};
    for (uint32_t cp : glyphs) EXPECT_NE(kiv_font_glyph(&icons, cp), 0) << std::hex << cp;
}
