// The dockspace and its panels driven through the public calls: the first frames of a
// new dockspace, narrow mode, split limits that keep the stored ratio, panel keys and
// slots, closing and reopening, layouts loaded before and during a frame, nesting, and
// the tab drag with its drop targets (edge and leaf buttons, strips, the nearest edge),
// cancelling and the cases that change nothing.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/dock/internal.h"

#include <math.h>
#include <stdio.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

struct DockHost {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::string name = "main";
    kiv_dockspace_options options{};
    std::vector<std::string> panels = {"Files", "Editor", "Log"};
    std::map<std::string, bool> flags;  // panels with an open flag
    std::map<std::string, kiv_dock_panel_options> panel_options; // panels with options
    std::map<std::string, int> begins;  // begins of the last frame that returned true
    std::function<void(int)> between;   // called after the i-th panel's begin
    std::string layout_text;            // kept alive for options.layout

    explicit DockHost(float width = 1000.0f, float height = 600.0f) { kiv_ctx_set_display(ctx, width, height, 1.0f); }

    void body() {
        kiv_dockspace_begin(ctx, name.c_str(), &options);
        for (size_t i = 0; i < panels.size(); i++) {
            bool* flag = flags.count(panels[i]) ? &flags[panels[i]] : nullptr;
            const kiv_dock_panel_options* o = panel_options.count(panels[i]) ? &panel_options[panels[i]] : nullptr;
            if (kiv_dock_panel_begin(ctx, panels[i].c_str(), flag, o)) {
                begins[panels[i]]++;
                kiv_dock_panel_end(ctx);
            }
            if (between) between((int)i);
        }
        kiv_dockspace_end(ctx);
    }
    const kiv_draw_data* drawn = nullptr; // the last frame's draw data
    void frame() {
        begins.clear();
        drawn = ui.frame([&] { body(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    void load(const char* text) {
        layout_text = text;
        options.layout = layout_text.c_str();
    }
    kiv_dock_state* state() { return kiv_dock_state_get(ctx, name.c_str()); }
    std::string save() {
        char buf[4096];
        kiv_dock_save_layout(ctx, name.c_str(), buf, sizeof buf);
        return buf;
    }
    int32_t panel(const std::string& key) { return kiv_dock_panel_find(state(), key.c_str(), (int32_t)key.size()); }
    uint32_t dock_id() { return kiv_id_hash(ctx, name.c_str()); }
    // The tab of a panel as its leaf's strip names it (the one strip in narrow mode).
    uint32_t tab_id(const std::string& title) {
        kiv_dock_state* s = state();
        if (kivtest::item_with_id(ctx, dock_id() ^ 0xc0a7u))
            return kivtest::id_oracle(kivtest::id_oracle(dock_id(), "t49319"), title);
        const int32_t leaf = s->panels[panel(title)].node;
        const uint32_t strip = kivtest::id_oracle(dock_id(), "t" + std::to_string(s->nodes[leaf].serial));
        return kivtest::id_oracle(strip, title);
    }
    kiv_rect rect(uint32_t id) { return kiv_state_rect(ctx, id); }
    kiv_rect leaf_rect(const std::string& title) {
        kiv_dock_state* s = state();
        const int32_t leaf = s->panels[panel(title)].node;
        return rect(kiv_id_mix_u32(dock_id() ^ 0x811c836au, s->nodes[leaf].serial));
    }
    const kiv_dock_overlay* overlay() {
        const kiv_item* it = kivtest::item_with_id(ctx, dock_id());
        return it ? (const kiv_dock_overlay*)it->draw_data : nullptr;
    }
    void move(float x, float y) {
        ui.move(x, y);
        frame();
    }
    // Presses a panel's tab and carries it out of its strip to (x, y).
    void pick(const std::string& title, float x, float y) {
        const kiv_rect t = rect(tab_id(title));
        move(t.x + t.w * 0.5f, t.y + t.h * 0.5f);
        ui.press();
        frame();
        move(t.x + t.w * 0.5f, t.y + t.h + 60.0f);
        move(x, y);
    }
    void release() {
        ui.release();
        frame();
        frames(2);
    }
};

kiv_vec2 dock_middle(kiv_rect r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// The zone of a side, leaf or edge, in the last frame's overlay.
kiv_vec2 dock_zone_centre(const kiv_dock_overlay* ov, int32_t side, bool edge) {
    for (int32_t i = 0; ov && i < ov->zone_count; i++)
        if (ov->zone_side[i] == side && (ov->zone_on_edge[i] != 0) == edge)
            return {ov->zones[i][0] + ov->zones[i][2] * 0.5f, ov->zones[i][1] + ov->zones[i][3] * 0.5f};
    ADD_FAILURE() << "no zone of side " << side << (edge ? " on the edge" : " on the leaf");
    return {-1.0f, -1.0f};
}

TEST(Dockspace, ThreeFrameStart) {
    DockHost d;
    d.frame();
    kiv_dock_state* s = d.state();
    EXPECT_TRUE(d.begins.empty());
    ASSERT_GE(s->root, 0);
    EXPECT_EQ(s->nodes[s->root].kind, KIV_DOCK_NODE_LEAF);
    EXPECT_EQ(s->nodes[s->root].active, d.panel("Files"));
    EXPECT_EQ(s->panels[d.panel("Files")].node, s->root);
    EXPECT_EQ(s->panels[d.panel("Editor")].node, -1);
    EXPECT_EQ(s->panels[d.panel("Log")].node, -1);

    d.frame();
    EXPECT_EQ(d.begins, (std::map<std::string, int>{{"Files", 1}}));
    EXPECT_EQ(d.save(), "dock1 [*Files,Editor,Log]");
    EXPECT_FALSE(kiv_state_rect_valid(d.ctx, d.tab_id("Editor")));

    d.frame();
    EXPECT_EQ(d.begins, (std::map<std::string, int>{{"Files", 1}}));
    for (const char* title : {"Files", "Editor", "Log"}) EXPECT_TRUE(kivtest::item_with_id(d.ctx, d.tab_id(title))) << title;
}

TEST(Dockspace, NarrowBelowTwoPanelsAndTheGap) {
    struct Case {
        float width, min_width;
        bool narrow;
    };
    const Case cases[] = {{419, 0, true}, {420, 0, false}, {619, 220, true}, {620, 220, false}};
    for (const Case& c : cases) {
        DockHost d;
        d.options.width = {KIV_SIZE_FIXED, c.width};
        d.options.min_panel_width = c.min_width;
        d.load("dock1 h0.5([*a],[*b])");
        d.panels = {"a", "b"};
        d.frames(4);
        const uint32_t strip = kivtest::id_oracle(d.dock_id(), "t49319");
        EXPECT_EQ(kivtest::item_with_id(d.ctx, d.dock_id() ^ 0xc0a7u) != nullptr, c.narrow) << c.width;
        EXPECT_EQ(kivtest::item_with_id(d.ctx, kivtest::id_oracle(strip, "a")) != nullptr, c.narrow) << c.width;
        // Narrow: one panel shows, the narrow selection; otherwise both leaves show theirs.
        EXPECT_EQ(d.begins.size(), c.narrow ? 1u : 2u) << c.width;
        EXPECT_EQ(d.state()->narrow_selection, c.narrow ? d.panel("a") : -1) << c.width;
    }
}

TEST(Dockspace, NarrowStripSelectsAnotherPanel) {
    DockHost d(400.0f);
    d.load("dock1 h0.5([*a],[*b])");
    d.panels = {"a", "b"};
    d.frames(4);
    const uint32_t strip = kivtest::id_oracle(d.dock_id(), "t49319");
    const kiv_vec2 b = dock_middle(d.rect(kivtest::id_oracle(strip, "b")));
    d.ui.click_point(b.x, b.y, [&] { d.body(); });
    d.frames(2);
    EXPECT_EQ(d.begins, (std::map<std::string, int>{{"b", 1}}));
    EXPECT_EQ(d.state()->narrow_selection, d.panel("b"));
    EXPECT_EQ(d.state()->focused_node, d.state()->panels[d.panel("b")].node);
}

TEST(Dockspace, SplitLimitsKeepTheStoredRatio) {
    DockHost d;
    d.options.height = {KIV_SIZE_FIXED, 200.0f};
    d.options.min_panel_height = 120.0f;
    d.load("dock1 v0.8([*a],[*b])");
    d.panels = {"a", "b"};
    d.frames(4);
    const kiv_rect top = d.leaf_rect("a"), bottom = d.leaf_rect("b");
    // 240 px of minimums in 199: both scaled to 99.5, the ratio held to 0.4975..0.5025.
    EXPECT_NEAR(top.h, bottom.h, 1.5f);
    EXPECT_NEAR(top.h + bottom.h, 199.0f, 0.5f);
    EXPECT_FLOAT_EQ(d.state()->nodes[d.state()->root].ratio, 0.8f);

    // Taller again, the stored ratio comes back.
    d.options.height = {KIV_SIZE_FIXED, 600.0f};
    d.frames(3);
    EXPECT_NEAR(d.leaf_rect("a").h / 599.0f, 0.8f, 0.01f);
}

TEST(Dockspace, DividerDragStoresTheRatioWithinLimits) {
    DockHost d;
    d.load("dock1 h0.5([*a],[*b])");
    d.panels = {"a", "b"};
    d.frames(4);
    const kiv_rect left = d.leaf_rect("a");
    const float line = left.x + left.w + 0.5f;
    d.move(line, 300.0f);
    d.ui.press();
    d.frame();
    d.move(line - 300.0f, 300.0f);
    d.move(10.0f, 300.0f);
    d.ui.release();
    d.frames(3);
    // Dragged past the left panel's 120-px minimum, the ratio stops there.
    EXPECT_NEAR(d.state()->nodes[d.state()->root].ratio, 120.0f / 1000.0f, 0.003f);
    EXPECT_NEAR(d.leaf_rect("a").w, 120.0f, 1.5f);
}

TEST(Dockspace, ClosedPanelsGiveTheirSiblingTheSplit) {
    DockHost d;
    d.load("dock1 h0.3([*a],[*b])");
    d.panels = {"a", "b"};
    d.flags["a"] = true;
    d.frames(3);
    d.flags["a"] = false;
    d.frames(3);
    EXPECT_NEAR(d.leaf_rect("b").w, 1000.0f, 0.5f);
    EXPECT_FLOAT_EQ(d.state()->nodes[d.state()->root].ratio, 0.3f);
    EXPECT_EQ(d.save(), "dock1 h0.3([*-a],[*b])");
}

TEST(DockPanel, KeysSlotsAndRepeats) {
    DockHost d;
    d.panels = {"Alpha###k", "Beta###k", "k"};
    d.frames(3);
    // The three labels name one panel; the first begin of a frame wins, the title is
    // the last label that reached the slot, and a second begin shows nothing.
    EXPECT_EQ(d.begins, (std::map<std::string, int>{{"Alpha###k", 1}}));
    const int32_t k = d.panel("k");
    ASSERT_GE(k, 0);
    EXPECT_STREQ(d.state()->panels[k].title, "Alpha###k");
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS; i++)
        if (i != k) {
            EXPECT_FALSE(d.state()->panels[i].used);
        }

    d.panels = {"Beta###k"};
    d.frames(2);
    EXPECT_STREQ(d.state()->panels[k].title, "Beta###k");
    EXPECT_EQ(d.begins, (std::map<std::string, int>{{"Beta###k", 1}}));
}

TEST(DockPanel, CutsOnCharacterBoundaries) {
    DockHost d;
    std::string key, title, icon;
    for (int i = 0; i < 35; i++) key += "\xC3\xA9";  // 70 bytes of two-byte characters
    for (int i = 0; i < 50; i++) title += "\xE2\x82\xAC"; // 150 bytes of three-byte characters
    icon = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";     // 9 bytes
    kiv_dock_panel_options o{};
    o.icon = icon.c_str();
    const std::string label = title + "###" + key;
    d.ui.frame([&] {
        kiv_dockspace_begin(d.ctx, "main", nullptr);
        EXPECT_FALSE(kiv_dock_panel_begin(d.ctx, label.c_str(), nullptr, &o));
        EXPECT_FALSE(kiv_dock_panel_begin(d.ctx, "###", nullptr, nullptr)); // an empty key
        EXPECT_FALSE(kiv_dock_panel_begin(d.ctx, nullptr, nullptr, nullptr));
        kiv_dockspace_end(d.ctx);
    });
    const kiv_dock_panel& p = d.state()->panels[0];
    EXPECT_EQ(std::string(p.name), key.substr(0, 62));
    EXPECT_EQ(std::string(p.title), label.substr(0, 126));
    EXPECT_EQ(std::string(p.icon), icon.substr(0, 6));
    EXPECT_FALSE(d.state()->panels[1].used);
}

TEST(DockPanel, TheFortyNinthPanelGetsNoSlot) {
    DockHost d;
    d.panels.clear();
    for (int i = 0; i < 49; i++) d.panels.push_back("p" + std::to_string(i));
    d.frames(4);
    for (int i = 0; i < 48; i++) EXPECT_GE(d.panel("p" + std::to_string(i)), 0);
    EXPECT_EQ(d.panel("p48"), -1);
    EXPECT_EQ(d.begins.count("p48"), 0u);
    EXPECT_EQ(d.begins.size(), 1u);
}

TEST(DockPanel, OutsideADockspaceNothingHappens) {
    DockHost d;
    d.frames(3);
    d.ui.frame([&] {
        EXPECT_FALSE(kiv_dock_panel_begin(d.ctx, "Files", nullptr, nullptr));
        kiv_dock_panel_end(d.ctx);
        kiv_dockspace_end(d.ctx);
    });
    // A dockspace left open in one frame is gone in the next.
    d.ui.frame([&] { kiv_dockspace_begin(d.ctx, "main", nullptr); });
    d.ui.frame([&] { EXPECT_FALSE(kiv_dock_panel_begin(d.ctx, "Files", nullptr, nullptr)); });
}

TEST(DockPanel, CloseButtonThenReopenInPlaceSelected) {
    DockHost d;
    d.load("dock1 [*Files,Editor,Log]");
    for (const char* p : {"Files", "Editor", "Log"}) d.flags[p] = true;
    d.frames(3);
    // Select Editor, then close it by its tab's button.
    const kiv_vec2 editor = dock_middle(d.rect(d.tab_id("Editor")));
    d.ui.click_point(editor.x, editor.y, [&] { d.body(); });
    d.frames(2);
    ASSERT_EQ(d.begins, (std::map<std::string, int>{{"Editor", 1}}));
    const kiv_vec2 close = dock_middle(d.rect(d.tab_id("Editor") ^ kiv_salt_doc_tabs_close));
    d.ui.click_point(close.x, close.y, [&] { d.body(); });
    d.frames(2);
    EXPECT_FALSE(d.flags["Editor"]);
    EXPECT_EQ(d.save(), "dock1 [*Files,-Editor,Log]");

    // Another tab is selected meanwhile; reopening brings Editor back in its place, selected.
    d.flags["Editor"] = true;
    d.frames(3);
    EXPECT_EQ(d.save(), "dock1 [Files,*Editor,Log]");
    EXPECT_EQ(d.begins, (std::map<std::string, int>{{"Editor", 1}}));
}

TEST(DockPanel, LayoutMarksPanelsClosed) {
    DockHost d;
    d.load("dock1 [*a,-b,-c]");
    d.panels = {"a", "b", "c"};
    d.flags["b"] = true; // c has no flag: it cannot be closed and opens anyway
    d.frames(3);
    EXPECT_FALSE(d.flags["b"]);
    EXPECT_EQ(d.save(), "dock1 [*a,-b,c]");
    EXPECT_TRUE(kivtest::item_with_id(d.ctx, d.tab_id("c")));
    EXPECT_FALSE(kivtest::item_with_id(d.ctx, d.tab_id("b")));
}

TEST(DockPanel, LayoutLoadedMidFrameHidesThatFrame) {
    DockHost d;
    d.load("dock1 h0.5([*a],[*b])");
    d.panels = {"a", "b"};
    d.frames(3);
    ASSERT_EQ(d.begins.size(), 2u);
    d.between = [&](int i) {
        if (i == 0) {
            EXPECT_TRUE(kiv_dock_load_layout_by_name(d.ctx, "main", "dock1 v0.5([*b],[*a])"));
        }
    };
    d.frame();
    d.between = nullptr;
    // a showed before the load; b, after it, waits for the next frame.
    EXPECT_EQ(d.begins, (std::map<std::string, int>{{"a", 1}}));
    d.frames(2);
    EXPECT_EQ(d.begins.size(), 2u);
    EXPECT_EQ(d.save(), "dock1 v0.5([*b],[*a])");
}

TEST(Dockspace, NestedDockspacesKeepTheirOwnTrees) {
    DockHost d;
    d.load("dock1 h0.5([*outer],[*side])");
    d.panels = {"outer", "side"};
    bool inner_shown = false;
    d.between = [&](int i) {
        if (i != 0) return;
        // Inside no panel (it was ended), so the inner dockspace is a sibling item; its
        // end restores the outer record for the next panel.
        kiv_dockspace_options o{};
        o.layout = "dock1 [*x]";
        o.height = {KIV_SIZE_FIXED, 200.0f};
        kiv_dockspace_begin(d.ctx, "inner", &o);
        if (kiv_dock_panel_begin(d.ctx, "x", nullptr, nullptr)) {
            inner_shown = true;
            kiv_dock_panel_end(d.ctx);
        }
        kiv_dockspace_end(d.ctx);
    };
    d.frames(4);
    EXPECT_TRUE(inner_shown);
    EXPECT_EQ(d.begins.size(), 2u);
    EXPECT_EQ(d.save(), "dock1 h0.5([*outer],[*side])");
    char buf[64];
    kiv_dock_save_layout(d.ctx, "inner", buf, sizeof buf);
    EXPECT_STREQ(buf, "dock1 [*x]");
    EXPECT_EQ(d.panel("x"), -1);
}

// ---- Dragging tabs ----------------------------------------------------------------------

struct DockDropCase {
    const char* label;
    const char* layout;
    float min_width, min_height;
    const char* dragged;
    const char* over; // the panel whose leaf the pointer crosses first, null: none
    // Where the pointer goes then, from the dockspace and the last frame's overlay.
    std::function<kiv_vec2(DockHost&)> to;
    const char* expected;
};

kiv_vec2 dock_edge(DockHost& d, int32_t side) { return dock_zone_centre(d.overlay(), side, true); }
kiv_vec2 dock_leaf_zone(DockHost& d, int32_t side) { return dock_zone_centre(d.overlay(), side, false); }

// The panels a layout names.
std::vector<std::string> dock_layout_panels(const char* layout) {
    std::vector<std::string> out;
    for (const char* c = layout; *c; c++)
        if ((*c == '[' || *c == ',') && c[1] != '[') {
            const char* n = c + 1;
            while (*n == '*' || *n == '-') n++;
            std::string name;
            while (*n && *n != ',' && *n != ']') name += *n++;
            if (!name.empty() && name.find('(') == std::string::npos) out.push_back(name);
        }
    return out;
}

TEST(DockDrag, DropsAsTable) {
    // The pressed tab becomes its leaf's selected one, and a leaf that lost its selected
    // tab shows its first: a drop that changes nothing still leaves b selected.
    const DockDropCase cases[] = {
        {"left edge, min 120", "dock1 [*a,b]", 120, 96, "b", nullptr,
         [](DockHost& d) { return dock_edge(d, KIV_DOCK_SIDE_LEFT); }, "dock1 h0.25([*b],[*a])"},
        {"left edge, min 400", "dock1 [*a,b]", 400, 96, "b", nullptr,
         [](DockHost& d) { return dock_edge(d, KIV_DOCK_SIDE_LEFT); }, "dock1 h0.4([*b],[*a])"},
        {"right edge", "dock1 [*a,b]", 120, 96, "b", nullptr,
         [](DockHost& d) { return dock_edge(d, KIV_DOCK_SIDE_RIGHT); }, "dock1 h0.75([*a],[*b])"},
        {"top edge clamps at a half", "dock1 [*a,b]", 120, 400, "b", nullptr,
         [](DockHost& d) { return dock_edge(d, KIV_DOCK_SIDE_TOP); }, "dock1 v0.5([*b],[*a])"},
        {"bottom edge", "dock1 [*a,b]", 120, 96, "b", nullptr,
         [](DockHost& d) { return dock_edge(d, KIV_DOCK_SIDE_BOTTOM); }, "dock1 v0.75([*a],[*b])"},
        {"edge of a split tree", "dock1 h0.5([*a],[*c])", 120, 96, "c", nullptr,
         [](DockHost& d) { return dock_edge(d, KIV_DOCK_SIDE_TOP); }, "dock1 v0.25([*c],[*a])"},
        {"leaf left", "dock1 h0.5([*a,b],[*c])", 120, 96, "b", "c",
         [](DockHost& d) { return dock_leaf_zone(d, KIV_DOCK_SIDE_LEFT); }, "dock1 h0.5([*a],h0.5([*b],[*c]))"},
        {"leaf bottom", "dock1 h0.5([*a,b],[*c])", 120, 96, "b", "c",
         [](DockHost& d) { return dock_leaf_zone(d, KIV_DOCK_SIDE_BOTTOM); }, "dock1 h0.5([*a],v0.5([*c],[*b]))"},
        {"centre into another leaf", "dock1 h0.5([*a,b],[*c])", 120, 96, "b", "c",
         [](DockHost& d) { return dock_leaf_zone(d, KIV_DOCK_SIDE_CENTER); }, "dock1 h0.5([*a],[c,*b])"},
        {"own leaf, right", "dock1 [*a,b]", 120, 96, "b", nullptr,
         [](DockHost& d) { return dock_leaf_zone(d, KIV_DOCK_SIDE_RIGHT); }, "dock1 h0.5([*a],[*b])"},
        {"strip, in front of a tab", "dock1 h0.3([*a,b],[*c])", 120, 96, "b", "c",
         [](DockHost& d) {
             const kiv_rect c = d.rect(d.tab_id("c"));
             return kiv_vec2{c.x + 3.0f, c.y + c.h * 0.5f};
         },
         "dock1 h0.3([*a],[*b,c])"},
        {"strip, past the last tab", "dock1 h0.3([*a,b],[*c])", 120, 96, "b", "c",
         [](DockHost& d) {
             const kiv_rect c = d.rect(d.tab_id("c"));
             return kiv_vec2{c.x + c.w + 40.0f, c.y + c.h * 0.5f};
         },
         "dock1 h0.3([*a],[c,*b])"},
        {"nearest edge of a small leaf", "dock1 v0.84([*a,b],[*c])", 120, 60, "b", nullptr,
         [](DockHost& d) {
             const kiv_rect c = d.leaf_rect("c");
             return kiv_vec2{c.x + c.w - 20.0f, c.y + c.h - 4.0f};
         },
         "dock1 v0.84([*a],h0.5([*c],[*b]))"},
        {"centre over its own leaf", "dock1 [*a,b]", 120, 96, "b", nullptr,
         [](DockHost& d) { return dock_middle(d.leaf_rect("a")); }, "dock1 [a,*b]"},
        {"only tab of the only leaf", "dock1 [*a]", 120, 96, "a", nullptr,
         [](DockHost&) { return kiv_vec2{30.0f, 300.0f}; }, "dock1 [*a]"},
        {"outside the dockspace", "dock1 h0.5([*a,b],[*c])", 120, 96, "b", nullptr,
         [](DockHost&) { return kiv_vec2{500.0f, 620.0f}; }, "dock1 h0.5([a,*b],[*c])"},
    };
    for (const DockDropCase& c : cases) {
        SCOPED_TRACE(c.label);
        DockHost d;
        d.load(c.layout);
        d.options.min_panel_width = c.min_width;
        d.options.min_panel_height = c.min_height;
        d.panels = dock_layout_panels(c.layout);
        d.frames(4);
        const kiv_rect t = d.rect(d.tab_id(c.dragged));
        d.pick(c.dragged, t.x + t.w * 0.5f, 300.0f);
        if (c.over) {
            const kiv_vec2 over = dock_middle(d.leaf_rect(c.over));
            d.move(over.x, over.y);
        }
        const kiv_vec2 to = c.to(d);
        d.move(to.x, to.y);
        d.move(to.x, to.y);
        EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_MOVING);
        d.release();
        EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_IDLE);
        EXPECT_EQ(d.save(), c.expected);
    }
}

TEST(DockDrag, OnlyTabOfOnlyLeafOffersNothing) {
    DockHost d;
    d.load("dock1 [*a]");
    d.panels = {"a"};
    d.frames(4);
    d.pick("a", 500.0f, 300.0f);
    EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_MOVING);
    ASSERT_TRUE(d.overlay());
    EXPECT_EQ(d.overlay()->zone_count, 0);
    EXPECT_EQ(d.state()->drag.target_kind, KIV_DOCK_TARGET_NONE);
}

TEST(DockDrag, ButtonsOfOwnLeafLeaveOutTheCentre) {
    DockHost d;
    d.load("dock1 [*a,b]");
    d.panels = {"a", "b"};
    d.frames(4);
    d.pick("b", 500.0f, 300.0f);
    const kiv_dock_overlay* ov = d.overlay();
    ASSERT_TRUE(ov);
    std::set<int> leaf_sides, edge_sides;
    for (int32_t i = 0; i < ov->zone_count; i++) (ov->zone_on_edge[i] ? edge_sides : leaf_sides).insert(ov->zone_side[i]);
    EXPECT_EQ(leaf_sides, (std::set<int>{KIV_DOCK_SIDE_LEFT, KIV_DOCK_SIDE_RIGHT, KIV_DOCK_SIDE_TOP, KIV_DOCK_SIDE_BOTTOM}));
    EXPECT_EQ(edge_sides, leaf_sides);
    // 1000 x 600 with a strip above: the buttons keep their largest size, 32.
    for (int32_t i = 0; i < ov->zone_count; i++) EXPECT_EQ(ov->zones[i][2], ov->zone_on_edge[i] ? 28.0f : 32.0f);
}

TEST(DockDrag, TheSourceStripEndsItsOwnGesture) {
    DockHost d;
    d.load("dock1 [*a,b,c]");
    d.panels = {"a", "b", "c"};
    d.frames(4);
    const uint32_t strip = kivtest::id_oracle(d.dock_id(), "t" + std::to_string(d.state()->nodes[d.state()->root].serial));
    const kiv_rect b = d.rect(d.tab_id("b"));
    d.pick("b", b.x + 200.0f, 300.0f);
    d.move(b.x - 60.0f, 320.0f);
    // The dock carries the tab; the strip neither lifts nor reorders it.
    const kiv_doc_tabs_state* st = (const kiv_doc_tabs_state*)kiv_state_get(d.ctx, strip, sizeof(kiv_doc_tabs_state));
    EXPECT_EQ(st->drag, -1);
    EXPECT_EQ(st->press_pending, 0);
    EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_MOVING);
    EXPECT_EQ(kiv_kit_active(d.ctx), d.dock_id() ^ 0xd4a6u);
    d.ui.key(KIV_KEY_ESCAPE);
    d.release();
    EXPECT_EQ(d.save(), "dock1 [a,*b,c]");
}

TEST(DockDrag, EscThenReleaseChangesNothing) {
    DockHost d;
    d.load("dock1 h0.5([*a,b],[*c])");
    d.panels = {"a", "b", "c"};
    d.frames(4);
    d.pick("b", 0.0f, 0.0f);
    const kiv_vec2 over = dock_middle(d.leaf_rect("c"));
    d.move(over.x, over.y);
    const kiv_vec2 to = dock_leaf_zone(d, KIV_DOCK_SIDE_CENTER);
    d.move(to.x, to.y);
    d.ui.key(KIV_KEY_ESCAPE);
    d.frame();
    EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_CANCELLED);
    d.release();
    EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_IDLE);
    EXPECT_EQ(d.save(), "dock1 h0.5([a,*b],[*c])");
}

TEST(DockDrag, ReleaseWhileArmedChangesNothing) {
    DockHost d;
    d.load("dock1 h0.5([*a,b],[*c])");
    d.panels = {"a", "b", "c"};
    d.frames(4);
    const kiv_rect t = d.rect(d.tab_id("b"));
    d.move(t.x + 5.0f, t.y + 5.0f);
    d.ui.press();
    d.frame();
    EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_ARMED);
    d.move(t.x + 2.0f, t.y + t.h + 6.0f); // below the strip, within 8 px of it
    EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_ARMED);
    d.release();
    EXPECT_EQ(d.state()->drag.mode, KIV_DOCK_DRAG_IDLE);
    EXPECT_EQ(d.save(), "dock1 h0.5([a,*b],[*c])");
}

// A balanced tree of 48 leaves, one panel each: 95 nodes in use.
std::string dock_full_tree(int first, int count, int depth) {
    if (count == 1) return "[p" + std::to_string(first) + "]";
    const int half = count / 2;
    return std::string(depth % 2 ? "v" : "h") + "0.5(" + dock_full_tree(first, half, depth + 1) + "," +
           dock_full_tree(first + half, count - half, depth + 1) + ")";
}

TEST(DockDrag, NinetyFiveNodesInUseBlockSplits) {
    DockHost d(1600.0f, 1000.0f);
    const std::string text = "dock1 " + dock_full_tree(0, 48, 0);
    d.load(text.c_str());
    d.options.min_panel_width = 20.0f;
    d.options.min_panel_height = 20.0f;
    d.panels.clear();
    for (int i = 0; i < 48; i++) d.panels.push_back("p" + std::to_string(i));
    d.frames(4);
    const std::string before = d.save();
    d.pick("p0", 800.0f, 500.0f);
    const kiv_vec2 to = dock_edge(d, KIV_DOCK_SIDE_RIGHT);
    d.move(to.x, to.y);
    EXPECT_EQ(d.state()->drag.target_kind, KIV_DOCK_TARGET_EDGE);
    d.release();
    EXPECT_EQ(d.save(), before);
    // A drop into another leaf's middle needs no node and still moves it.
    const kiv_vec2 over = dock_middle(d.leaf_rect("p30"));
    d.pick("p0", over.x, over.y);
    const kiv_vec2 centre = dock_leaf_zone(d, KIV_DOCK_SIDE_CENTER);
    d.move(centre.x, centre.y);
    d.release();
    EXPECT_NE(d.save(), before);
}

TEST(DockDrag, TheFocusedTabKeepsTheFocusAfterADrop) {
    DockHost d;
    d.load("dock1 h0.5([*a,b],[*c])");
    d.panels = {"a", "b", "c"};
    d.frames(4);
    kiv_focus_set(d.ctx, d.tab_id("b"));
    d.frames(2);
    d.pick("b", 0.0f, 0.0f);
    const kiv_vec2 over = dock_middle(d.leaf_rect("c"));
    d.move(over.x, over.y);
    const kiv_vec2 to = dock_leaf_zone(d, KIV_DOCK_SIDE_CENTER);
    d.move(to.x, to.y);
    d.release();
    EXPECT_EQ(d.ctx->focus_id, d.tab_id("b"));
}

// ---- What a tab shows of itself -----------------------------------------------------------

// The dirty marks the last frame drew inside a rectangle (strength above nothing).
int dirty_marks_in(kiv_ctx* ctx, kiv_rect r) {
    int n = 0;
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (it->draw != kiv_dirty_dot_draw || !it->draw_data) continue;
        const float cx = it->x + it->w * 0.5f, cy = it->y + it->h * 0.5f;
        const bool inside = cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h;
        if (inside && ((const kiv_dirty_dot*)it->draw_data)->strength > 0.01f) n++;
    }
    return n;
}

// A tab of a panel begun without an open flag has no close button, whatever its
// neighbours are, and Ctrl W on it does nothing; in the wide strip and in narrow mode.
TEST(DockTabs, OnlyAClosablePanelsTabHasACloseButton) {
    for (const float width : {1000.0f, 360.0f}) {
        SCOPED_TRACE(width);
        DockHost d(width);
        d.options.shortcuts = 1;
        d.load("dock1 h0.5([*Files,Preview],[*Log])");
        d.panels = {"Files", "Preview", "Log"};
        d.flags["Preview"] = true;
        d.frames(4);
        ASSERT_TRUE(kivtest::item_with_id(d.ctx, d.tab_id("Files")));
        EXPECT_FALSE(kivtest::item_with_id(d.ctx, d.tab_id("Files") ^ kiv_salt_doc_tabs_close));
        EXPECT_TRUE(kivtest::item_with_id(d.ctx, d.tab_id("Preview") ^ kiv_salt_doc_tabs_close));
        // Hovered and focused, Files still offers no close.
        const kiv_vec2 files = dock_middle(d.rect(d.tab_id("Files")));
        d.ui.click_point(files.x, files.y, [&] { d.body(); });
        d.frames(40);
        EXPECT_FALSE(kivtest::item_with_id(d.ctx, d.tab_id("Files") ^ kiv_salt_doc_tabs_close));
        EXPECT_EQ(kivtest::tooltip_text(d.ctx), "");
        d.ui.key(KIV_KEY_W, KIV_MOD_CTRL);
        d.frames(3);
        EXPECT_EQ(d.begins.count("Files"), 1u);
        // Preview closes by Ctrl W.
        const kiv_vec2 preview = dock_middle(d.rect(d.tab_id("Preview")));
        d.ui.click_point(preview.x, preview.y, [&] { d.body(); });
        d.frames(2);
        d.ui.key(KIV_KEY_W, KIV_MOD_CTRL);
        d.frames(3);
        EXPECT_FALSE(d.flags["Preview"]);
    }
}

// The unsaved mark shows on a dirty tab whether or not it, or any tab beside it, has a
// close button: a plain strip without closing, a dock leaf with no closable panel, and
// narrow mode; the dot's pixels are there.
TEST(DockTabs, TheUnsavedMarkNeedsNoCloseButton) {
    struct Case {
        const char* what;
        float width;
        bool flag; // Editor has an open flag
    };
    const Case cases[] = {{"leaf, nothing closable", 1000.0f, false},
                          {"narrow, nothing closable", 360.0f, false},
                          {"leaf, closable", 1000.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DockHost d(c.width, 300.0f);
        d.load("dock1 h0.5([*Editor],[*Log])");
        d.panels = {"Editor", "Log"};
        if (c.flag) d.flags["Editor"] = true;
        d.panel_options["Editor"] = kiv_dock_panel_options{nullptr, 1};
        d.frames(4);
        d.move(5.0f, 290.0f); // nowhere near the tab
        d.frames(30);
        const kiv_rect tab = d.rect(d.tab_id("Editor"));
        ASSERT_GT(tab.w, 0.0f);
        EXPECT_EQ(dirty_marks_in(d.ctx, tab), 1);
        // The dot itself: a text_secondary disc right of the label.
        const kivtest::Image image = kivtest::picture(d.ui.h.textures, d.drawn);
        ASSERT_GT(image.width, 0);
        int dot_pixels = 0;
        const kiv_color want = kivtest::slot(d.ctx, KIV_PAL_TEXT_SECONDARY);
        for (int y = (int)tab.y; y < (int)(tab.y + tab.h); y++)
            for (int x = (int)(tab.x + tab.w * 0.5f); x < (int)(tab.x + tab.w); x++)
                if (kivtest::near(image.straight_pixel(x, y), want, 24)) dot_pixels++;
        EXPECT_GE(dot_pixels, 20);
        kivtest::keep_png_on_failure(image, "dirty_mark");
        // Without the dirty flag, no mark.
        d.panel_options["Editor"].dirty = 0;
        d.frames(30);
        EXPECT_EQ(dirty_marks_in(d.ctx, d.rect(d.tab_id("Editor"))), 0);
    }
}

// A tab moved by Shift+Right past the strip's right edge scrolls into view: the dock
// leaf's strip and a plain strip of document tabs alike.
TEST(DockTabs, ShiftRightKeepsTheMovedTabInView) {
    for (const bool dock : {true, false}) {
        SCOPED_TRACE(dock ? "dock leaf" : "plain strip");
        DockHost d(dock ? 520.0f : 300.0f);
        std::vector<std::string> names = {"alpha.txt", "beta.txt", "gamma.txt", "delta.txt", "epsilon.txt", "zeta.txt"};
        int32_t active = 0;
        kiv_doc_tabs_result result{};
        const uint32_t plain = kiv_id_hash(d.ctx, "plain");
        auto plain_tab = [&](const std::string& n) { return kivtest::id_oracle(plain, n); };
        std::function<void()> body = [&] {
            if (dock) return d.body();
            std::vector<kiv_doc_tab> tabs;
            for (const std::string& n : names) tabs.push_back(kiv_doc_tab{n.c_str(), nullptr, nullptr, 0, 0});
            result = kiv_doc_tabs(d.ctx, "plain", tabs.data(), (int32_t)tabs.size(), &active, nullptr);
            if (result.move_from >= 0) {
                const std::string moved = names[(size_t)result.move_from];
                names.erase(names.begin() + result.move_from);
                names.insert(names.begin() + result.move_to, moved);
            }
        };
        auto frame = [&] { d.drawn = d.ui.frame(body); };
        auto tab = [&](const std::string& n) { return dock ? d.tab_id(n) : plain_tab(n); };
        if (dock) {
            d.load("dock1 h0.5([*alpha.txt,beta.txt,gamma.txt,delta.txt,epsilon.txt,zeta.txt],[*Log])");
            d.panels = names;
            d.panels.push_back("Log");
        }
        for (int i = 0; i < 4; i++) frame();
        const uint32_t scroll = dock ? kivtest::id_oracle(d.dock_id(), "t" + std::to_string(d.state()->nodes[d.state()->panels[d.panel("alpha.txt")].node].serial)) ^ kiv_salt_doc_tabs_scroll
                                     : plain ^ kiv_salt_doc_tabs_scroll;
        const kiv_rect strip = d.rect(scroll);
        ASSERT_GT(strip.w, 0.0f);
        ASSERT_GT(d.rect(tab("zeta.txt")).x, strip.x + strip.w) << "the strip must overflow";
        const kiv_vec2 first = dock_middle(d.rect(tab("alpha.txt")));
        d.ui.move(first.x, first.y);
        frame();
        d.ui.press();
        frame();
        d.ui.release();
        frame();
        kiv_focus_set(d.ctx, tab("alpha.txt"));
        frame();
        for (int k = 0; k < 5; k++) {
            d.ui.key(KIV_KEY_RIGHT, KIV_MOD_SHIFT);
            for (int i = 0; i < 40; i++) frame();
            const kiv_rect r = d.rect(tab("alpha.txt"));
            EXPECT_GE(r.x, strip.x - 0.5f) << "after move " << k + 1;
            EXPECT_LE(r.x + r.w, strip.x + strip.w + 0.5f) << "after move " << k + 1;
        }
        if (dock) EXPECT_EQ(d.save(), "dock1 h0.5([beta.txt,gamma.txt,delta.txt,epsilon.txt,zeta.txt,*alpha.txt],[*Log])");
        else EXPECT_EQ(names.back(), "alpha.txt");
    }
}

// While a tab is dragged over a drop button, the ghost under the pointer leaves the lit
// button to be seen: the button's pixels are the accent's, not the ghost's.
TEST(DockDrag, TheGhostLeavesTheLitButtonVisible) {
    for (const int32_t side : {KIV_DOCK_SIDE_LEFT, KIV_DOCK_SIDE_RIGHT, KIV_DOCK_SIDE_TOP, KIV_DOCK_SIDE_BOTTOM}) {
        for (const bool edge : {true, false}) {
            SCOPED_TRACE(std::to_string(side) + (edge ? " edge" : " leaf"));
            DockHost d;
            d.load("dock1 h0.5([*a,b],[*c])");
            d.panels = {"a", "b", "c"};
            d.frames(4);
            d.pick("b", 0.0f, 0.0f);
            const kiv_vec2 over = dock_middle(d.leaf_rect("c"));
            d.move(over.x, over.y);
            const kiv_vec2 to = dock_zone_centre(d.overlay(), side, edge);
            for (int i = 0; i < 12; i++) d.move(to.x, to.y);
            const kiv_dock_overlay* ov = d.overlay();
            ASSERT_TRUE(ov);
            ASSERT_GE(ov->hovered_zone, 0);
            const float* z = ov->zones[ov->hovered_zone];
            const kiv_item* ghost = kivtest::item_with_id(d.ctx, d.dock_id() ^ 0x6057u);
            ASSERT_TRUE(ghost);
            const bool apart = ghost->x >= z[0] + z[2] || ghost->x + ghost->w <= z[0] || ghost->y >= z[1] + z[3] ||
                               ghost->y + ghost->h <= z[1];
            EXPECT_TRUE(apart) << "ghost " << ghost->x << "," << ghost->y << " " << ghost->w << "x" << ghost->h
                               << " zone " << z[0] << "," << z[1] << " " << z[2] << "x" << z[3];
            // Inside the window.
            EXPECT_GE(ghost->x, 0.0f);
            EXPECT_GE(ghost->y, 0.0f);
            EXPECT_LE(ghost->y + ghost->h, 600.0f);
            // The lit button's highlighted part is drawn in the accent at the zone's centre.
            const kivtest::Image image = kivtest::picture(d.ui.h.textures, d.drawn);
            ASSERT_GT(image.width, 0);
            int accent = 0;
            const kiv_color want = kivtest::slot(d.ctx, KIV_PAL_ACCENT);
            for (int y = (int)z[1]; y < (int)(z[1] + z[3]); y++)
                for (int x = (int)z[0]; x < (int)(z[0] + z[2]); x++)
                    if (kivtest::near(image.straight_pixel(x, y), want, 30)) accent++;
            EXPECT_GE(accent, 12);
            kivtest::keep_png_on_failure(image, "ghost_over_button");
            d.ui.key(KIV_KEY_ESCAPE);
            d.release();
        }
    }
}

} // namespace
