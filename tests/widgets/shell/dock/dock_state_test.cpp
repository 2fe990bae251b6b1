// The dock state: its id and set-up, slot creation, detaching (an emptied leaf goes and
// its sibling takes the split's place, as root too), attaching (before a panel, else
// last, orders renumbered, equal orders in slot order), the shown tabs of a leaf, and
// the visibility, tab collection and minimum sizes of a frame.
#include "support/ui.h"
#include "widgets/shell/dock/internal.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

struct Tree {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_dock_state* s = nullptr;

    // A state named after the text, loaded from it.
    kiv_dock_state* load(const char* text) {
        s = kiv_dock_state_get(ctx, text);
        EXPECT_TRUE(kiv_dock_load_layout(ctx, s, text)) << text;
        return s;
    }
    int32_t panel(const char* name) { return kiv_dock_panel_find(s, name, (int32_t)strlen(name)); }
    std::string save(const char* name) {
        char buf[256];
        kiv_dock_save_layout(ctx, name, buf, sizeof buf);
        return buf;
    }
    // Every panel begun in the dockspace's last frame, open.
    void begin_all(uint64_t frame) {
        s->last_frame = frame;
        for (kiv_dock_panel& p : s->panels)
            if (p.used) p.registered = p.open = 1, p.last_frame = frame;
    }
};

TEST(DockState, IdsAndSetUp) {
    EXPECT_EQ(kiv_dock_state_id(""), 0xfac165f6u);
    EXPECT_EQ(kiv_dock_state_id(nullptr), kiv_dock_state_id("dock"));
    EXPECT_NE(kiv_dock_state_id(""), kiv_dock_state_id(nullptr));

    Tree t;
    kiv_id_push(t.ctx, "somewhere"); // the id does not depend on the scope
    kiv_dock_state* s = kiv_dock_state_get(t.ctx, "x");
    kiv_id_pop(t.ctx);
    EXPECT_EQ(s, kiv_dock_state_get(t.ctx, "x"));
    EXPECT_EQ(s->initialised, 1);
    EXPECT_EQ(s->root, -1);
    EXPECT_EQ(s->next_serial, 1u);
    EXPECT_EQ(s->generation, 0);
    EXPECT_EQ(s->focused_node, -1);
    EXPECT_EQ(s->refocus_panel, -1);
    EXPECT_EQ(s->narrow_selection, -1);
    for (const kiv_dock_panel& p : s->panels) {
        EXPECT_EQ(p.used, 0);
        EXPECT_EQ(p.pending_open, 0xFF);
        EXPECT_EQ(p.node, -1);
    }
    EXPECT_EQ(kiv_dock_state_get(nullptr, "x"), nullptr);
}

TEST(DockState, CreationTakesTheFirstFreeSlotUntilTheTableIsFull) {
    Tree t;
    t.s = kiv_dock_state_get(t.ctx, "c");
    for (int32_t i = 0; i < KIV_DOCK_MAX_NODES; i++) {
        ASSERT_EQ(kiv_dock_node_create(t.s, KIV_DOCK_NODE_LEAF), i);
        const kiv_dock_node& n = t.s->nodes[i];
        EXPECT_EQ(n.serial, (uint32_t)i + 1);
        EXPECT_EQ(n.ratio, 0.5f);
        EXPECT_EQ(n.first | n.second | n.parent | n.active, -1);
    }
    EXPECT_EQ(kiv_dock_node_create(t.s, KIV_DOCK_NODE_LEAF), -1);
    t.s->nodes[40].kind = KIV_DOCK_NODE_FREE;
    EXPECT_EQ(kiv_dock_node_create(t.s, KIV_DOCK_NODE_SPLIT), 40);
    EXPECT_EQ(t.s->nodes[40].kind, KIV_DOCK_NODE_SPLIT);
    EXPECT_EQ(t.s->nodes[40].serial, 97u);

    const std::string long_key(80, 'k');
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS; i++) {
        const std::string key = i == 3 ? long_key : "p" + std::to_string(i);
        ASSERT_EQ(kiv_dock_panel_create(t.s, key.c_str(), (int32_t)key.size()), i);
    }
    EXPECT_EQ(strlen(t.s->panels[3].name), 63u);
    EXPECT_EQ(kiv_dock_panel_create(t.s, "more", 4), -1);
    EXPECT_EQ(t.panel("p47"), 47);
    EXPECT_EQ(t.panel("p4"), 4);
    EXPECT_EQ(t.panel("p"), -1);
}

TEST(DockState, DetachFreesEmptiedLeavesAndLiftsTheSibling) {
    struct Case {
        const char* text;
        const char* panel;
        const char* saved; // the tree afterwards; "" when empty
        int32_t root;
    };
    const Case cases[] = {
        // A leaf keeps its other panels; the detached one was its selected tab.
        {"dock1 h0.5([*a,b],[c])", "a", "dock1 h0.5([b],[c])", 0},
        // The sibling of the emptied leaf becomes the root.
        {"dock1 h0.5([a],[b,c])", "a", "dock1 [b,c]", 2},
        {"dock1 h0.5([a],[b,c])", "c", "dock1 h0.5([a],[b])", 0},
        {"dock1 h0.4([a],v0.3([b],[c]))", "a", "dock1 v0.3([b],[c])", 2},
        // A sibling takes the place of the split inside its grandparent.
        {"dock1 h0.4([a],v0.3([b],[c]))", "b", "dock1 h0.4([a],[c])", 0},
        {"dock1 h0.4(v0.3([b],[c]),[a])", "c", "dock1 h0.4([b],[a])", 0},
        // The last panel of the only leaf empties the tree.
        {"dock1 [a]", "a", "", -1},
    };
    for (const Case& c : cases) {
        Tree t;
        kiv_dock_state* s = t.load(c.text);
        const int32_t p = t.panel(c.panel);
        const int32_t leaf = s->panels[p].node;
        s->focused_node = leaf;
        kiv_dock_panel_detach(s, p);
        EXPECT_EQ(s->panels[p].node, -1) << c.text;
        EXPECT_EQ(s->panels[p].used, 1) << c.text;
        EXPECT_EQ(t.save(c.text), c.saved) << c.text << " - " << c.panel;
        EXPECT_EQ(s->root, c.root) << c.text;
        EXPECT_EQ(s->root >= 0 ? s->nodes[s->root].parent : -1, -1) << c.text;
        const bool freed = s->nodes[leaf].kind == KIV_DOCK_NODE_FREE;
        EXPECT_EQ(s->focused_node, freed ? -1 : leaf) << c.text;
        EXPECT_EQ(s->nodes[leaf].active, -1) << c.text;
    }
    // An undocked panel and indices out of range change nothing.
    Tree t;
    kiv_dock_state* s = t.load("dock1 [a]");
    kiv_dock_panel_detach(s, t.panel("a"));
    kiv_dock_panel_detach(s, t.panel("a"));
    kiv_dock_panel_detach(s, -1);
    kiv_dock_panel_detach(s, KIV_DOCK_MAX_PANELS);
    kiv_dock_panel_detach(nullptr, 0);
    EXPECT_EQ(s->root, -1);
}

TEST(DockState, AttachInsertsBeforeAPanelOfTheLeafElseLast) {
    struct Case {
        const char* panel;
        const char* leaf_of; // the leaf holding this panel
        const char* before;  // null: -1
        const char* saved;
    };
    const char* text = "dock1 h0.5([a,b,c],[x,y])";
    const Case cases[] = {
        {"x", "a", "b", "dock1 h0.5([a,x,b,c],[y])"},
        {"x", "a", "a", "dock1 h0.5([x,a,b,c],[y])"},
        {"x", "a", nullptr, "dock1 h0.5([a,b,c,x],[y])"},
        {"x", "a", "y", "dock1 h0.5([a,b,c,x],[y])"}, // before a panel of another leaf
        {"c", "a", "a", "dock1 h0.5([c,a,b],[x,y])"},  // within its own leaf
        {"a", "a", nullptr, "dock1 h0.5([b,c,a],[x,y])"},
        {"a", "x", "y", "dock1 h0.5([b,c],[x,a,y])"},  // stays listed in both until detached
    };
    for (const Case& c : cases) {
        Tree t;
        kiv_dock_state* s = t.load(text);
        const int32_t leaf = s->panels[t.panel(c.leaf_of)].node;
        kiv_dock_panel_attach(s, t.panel(c.panel), leaf, c.before ? t.panel(c.before) : -1);
        EXPECT_EQ(t.save(text), c.saved) << c.panel << " before " << (c.before ? c.before : "-1");
        std::vector<int32_t> orders;
        for (const kiv_dock_panel& p : s->panels)
            if (p.used && p.node == leaf) orders.push_back(p.order);
        std::sort(orders.begin(), orders.end());
        for (size_t i = 0; i < orders.size(); i++) EXPECT_EQ(orders[i], (int32_t)i) << c.panel;
    }
}

TEST(DockState, EqualOrdersKeepSlotOrder) {
    Tree t;
    kiv_dock_state* s = t.load("dock1 [a,b,c]");
    for (kiv_dock_panel& p : s->panels) p.order = 5;
    s->panels[0].order = 9;
    EXPECT_EQ(t.save("dock1 [a,b,c]"), "dock1 [b,c,a]");
    kiv_dock_panel_attach(s, t.panel("a"), 0, t.panel("c"));
    EXPECT_EQ(t.save("dock1 [a,b,c]"), "dock1 [b,a,c]");
}

TEST(DockState, ALeafShowsPanelsBegunInTheLastFrame) {
    Tree t;
    kiv_dock_state* s = t.load("dock1 [a,b,c,d,e]");
    int32_t out[KIV_DOCK_MAX_PANELS];
    EXPECT_EQ(kiv_dock_node_tabs(s, 0, out), 0); // the dockspace never ran
    t.begin_all(12);
    s->panels[t.panel("b")].open = 0;
    s->panels[t.panel("c")].last_frame = 11;
    s->panels[t.panel("d")].registered = 0;
    s->panels[t.panel("e")].order = -1;
    ASSERT_EQ(kiv_dock_node_tabs(s, 0, out), 2);
    EXPECT_EQ(out[0], t.panel("e"));
    EXPECT_EQ(out[1], t.panel("a"));
    EXPECT_EQ(kiv_dock_node_tabs(s, -1, out), 0);
    EXPECT_EQ(kiv_dock_node_tabs(s, KIV_DOCK_MAX_NODES, out), 0);
}

TEST(DockState, VisibilityTabsAndMinimumSizesFollowTheShownLeaves) {
    Tree t;
    // v( h([a],[b]), [c] ): nodes 0 v, 1 h, 2 [a], 3 [b], 4 [c].
    kiv_dock_state* s = t.load("dock1 v0.5(h0.5([a],[b]),[c,d])");
    t.begin_all(3);
    kiv_dock_frame frame;
    memset(&frame, 0, sizeof frame);
    frame.state = s;
    frame.min_width = 120.0f;
    frame.min_height = 96.0f;
    struct Case {
        const char* hidden; // panels closed, one letter each
        std::vector<uint8_t> visible;
        std::vector<const char*> tabs;
        float min_w, min_h;
    };
    const Case cases[] = {
        {"", {1, 1, 1, 1, 1}, {"a", "b", "c", "d"}, 241.0f, 193.0f},
        {"b", {1, 1, 1, 0, 1}, {"a", "c", "d"}, 120.0f, 193.0f},
        {"ab", {1, 0, 0, 0, 1}, {"c", "d"}, 120.0f, 96.0f},
        {"cd", {1, 1, 1, 1, 0}, {"a", "b"}, 241.0f, 96.0f},
        {"c", {1, 1, 1, 1, 1}, {"a", "b", "d"}, 241.0f, 193.0f},
        {"abcd", {0, 0, 0, 0, 0}, {}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        for (kiv_dock_panel& p : s->panels) p.open = p.used && !strchr(c.hidden, p.name[0]);
        memset(frame.visible, 0xAA, sizeof frame.visible);
        EXPECT_EQ(kiv_dock_mark_visible(&frame, s->root), c.visible[0]) << c.hidden;
        for (int32_t i = 0; i < 5; i++) EXPECT_EQ(frame.visible[i], c.visible[i]) << c.hidden << " node " << i;
        int32_t out[KIV_DOCK_MAX_PANELS], count = 0;
        kiv_dock_collect_tabs(&frame, s->root, out, &count);
        std::vector<std::string> names, expected(c.tabs.begin(), c.tabs.end());
        for (int32_t i = 0; i < count; i++) names.push_back(s->panels[out[i]].name);
        EXPECT_EQ(names, expected) << c.hidden;
        EXPECT_EQ(kiv_dock_min_size(&frame, s->root, 0), c.min_w) << c.hidden;
        EXPECT_EQ(kiv_dock_min_size(&frame, s->root, 1), c.min_h) << c.hidden;
    }
    EXPECT_EQ(kiv_dock_mark_visible(&frame, 7), 0); // a free slot
    EXPECT_EQ(frame.visible[7], 0);
    EXPECT_EQ(kiv_dock_mark_visible(&frame, -1), 0);
    EXPECT_EQ(kiv_dock_min_size(&frame, -1, 0), 0.0f);
}

} // namespace
