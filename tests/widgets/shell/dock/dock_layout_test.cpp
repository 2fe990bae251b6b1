// The dock layout text: what the strict reader accepts and what it saves as, what it
// rejects with the state left byte for byte as it was, ratio writing, escapes through
// a round trip, the snprintf-style save, and what a load does to the state's slots,
// serials, open states, generation and drag.
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <string.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// A UI context plus the name of the dockspace in use. The helpers look the state up by name on
// each call, so changing `name` moves them to another dockspace in the same context, while a state
// pointer taken earlier still refers to the old one.
struct Dock {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::string name = "main"; // tables give each case a dockspace of its own

    kiv_dock_state* state() { return kiv_dock_state_get(ctx, name.c_str()); }
    bool load(const std::string& text) { return kiv_dock_load_layout_by_name(ctx, name.c_str(), text.c_str()) != 0; }
    std::string save() {
        // Two passes: a null buffer of size 0 asks for the length, then a buffer one byte longer
        // takes the text and its NUL. For "dock1 [a]" that is 9, then 10 bytes. The '?' filling
        // makes a missing terminator visible.
        const uint64_t n = kiv_dock_save_layout(ctx, name.c_str(), nullptr, 0);
        std::string out(n + 1, '?');
        EXPECT_EQ(kiv_dock_save_layout(ctx, name.c_str(), out.data(), out.size()), n);
        EXPECT_EQ(out[n], '\0');
        // The NUL was counted in the string's size, so it has to go before the result can equal a
        // literal.
        out.resize(n);
        return out;
    }
};

// A chain `depth` levels deep: each split holds a leaf first and the rest second.
std::string chain(int depth) {
    std::string text = "dock1 ";
    // Depth 2 gives "dock1 h0.5([p0],h0.5([p1],[p2]))". A chain has `depth` splits and depth + 1
    // leaves, so it takes 2 * depth + 1 nodes and depth + 1 panels.
    for (int i = 0; i < depth; i++) text += "h0.5([p" + std::to_string(i) + "],";
    text += "[p" + std::to_string(depth) + "]";
    text += std::string((size_t)depth, ')');
    return text;
}

// One leaf of `n` panels.
std::string leaf_of(int n) {
    std::string text = "dock1 [";
    for (int i = 0; i < n; i++) text += (i ? ",p" : "p") + std::to_string(i);
    return text + "]";
}

TEST(DockLayout, AcceptedTextsSaveAsWritten) {
    struct Case {
        const char* text;
        const char* saved;
    };
    // A ratio is held within 0.01 to 0.99 on load and written with at most four decimals, so 1.0
    // comes back as 0.99 and 0.123456 as 0.1235. One star and one dash are taken as markers in
    // either order and saved star first; a second one of the same kind belongs to the name and is
    // escaped on saving.
    const Case cases[] = {
        {"dock1 [a]", "dock1 [a]"},
        {"dock1 [a] \r\n", "dock1 [a]"},
        {"dock1  [a]\t", "dock1 [a]"},
        {"dock1 h0.5([a],[b])", "dock1 h0.5([a],[b])"},
        {"dock1 [a, b]", "dock1 [a, b]"}, // the second panel is " b"
        {"dock1 v0.3([*Files],[*Editor,-Log])", "dock1 v0.3([*Files],[*Editor,-Log])"},
        {"dock1 h1.0([a],[b])", "dock1 h0.99([a],[b])"},
        {"dock1 h1([a],[b])", "dock1 h0.99([a],[b])"},
        {"dock1 h0([a],[b])", "dock1 h0.01([a],[b])"},
        {"dock1 h0.000000([a],[b])", "dock1 h0.01([a],[b])"},
        {"dock1 v0.123456([a],[b])", "dock1 v0.1235([a],[b])"},
        {"dock1 h0.25(v0.75([a],[b]),[c,d])", "dock1 h0.25(v0.75([a],[b]),[c,d])"},
        {"dock1 [*-a]", "dock1 [*-a]"},
        {"dock1 [-*a]", "dock1 [*-a]"},
        {"dock1 [**a]", "dock1 [*\\*a]"},  // the selected panel "*a"
        {"dock1 [--a]", "dock1 [-\\-a]"},  // the closed panel "-a"
        {"dock1 [**]", "dock1 [*\\*]"},    // the selected panel "*"
        {"dock1 [a*-b]", "dock1 [a*-b]"},  // markers only count in front
        {"dock1 [x\\,y\\]z]", "dock1 [x\\,y\\]z]"},
        {"dock1 [\\(p\\)\\[q]", "dock1 [\\(p\\)\\[q]"},
        {"dock1 [back\\\\slash]", "dock1 [back\\\\slash]"},
        {"dock1 [\\a\\b]", "dock1 [ab]"}, // an escaped ordinary byte is the byte
        {"dock1 [c\\\x01\\\x1f]", "dock1 [c\\\x01\\\x1f]"},
        {"dock1 [\xc3\xbc\xff\x80 }{]", "dock1 [\xc3\xbc\xff\x80 }{]"},
    };
    Dock d;
    for (const Case& c : cases) {
        // The text doubles as the dockspace name, so no case inherits panels or nodes from the one
        // before.
        d.name = c.text;
        EXPECT_TRUE(d.load(c.text)) << c.text;
        EXPECT_EQ(d.save(), c.saved) << c.text;
        // What was saved reads back as itself.
        EXPECT_TRUE(d.load(d.save())) << c.text;
        // The saved form must be a fixed point: clamping and rounding change a ratio on the first
        // trip at most, and repeated saving and loading does not drift.
        EXPECT_EQ(d.save(), c.saved) << c.text;
    }
}

TEST(DockLayout, RejectedTextsLeaveTheStateAsItWas) {
    // Names hold at most 63 bytes. Both long names in the list come to 64, and the loader refuses
    // them, where creating a panel directly would cut the name short.
    const std::string name63(63, 'n'), name64(64, 'n');
    // Blanks are allowed only as spaces after the "dock1" tag and as trailing space, tab, CR or
    // LF. A ratio needs a digit before any point, one to six digits after it, and a value no
    // higher than 1. A panel name may occur once in the whole tree, markers aside, and a leaf may
    // have one selected panel.
    const std::string rejected[] = {
        "",
        "dock1",
        "dock1 ",
        "dock1    ",
        "dock2 [a]",
        "Dock1 [a]",
        "dock1\t[a]",
        "dock1\n[a]",
        "dock1 [a]x",
        "dock1 [a] [b]",
        "dock1 [a]\v",
        "dock1 x[a]",
        "dock1 h0.5( [a],[b])",
        "dock1 h0.5([a], [b])",
        "dock1 h0.5 ([a],[b])",
        "dock1 h0.5([a],[b] )",
        "dock1 h1.5([a],[b])",
        "dock1 h1.000001([a],[b])",
        "dock1 h0.1234567([a],[b])",
        "dock1 h0.([a],[b])",
        "dock1 h.5([a],[b])",
        "dock1 h2([a],[b])",
        "dock1 h([a],[b])",
        "dock1 h0.5([a])",
        "dock1 h0.5([a],[b]",
        "dock1 h0.5([a],[b],[c])",
        "dock1 H0.5([a],[b])",
        "dock1 []",
        "dock1 [a,]",
        "dock1 [,a]",
        "dock1 [*]",
        "dock1 [-]",
        "dock1 [*-]",
        "dock1 [a",
        "dock1 [a\\",
        "dock1 [a\\]",
        "dock1 [a(b]",
        "dock1 [a)b]",
        "dock1 [a[b]",
        "dock1 [a\tb]",
        "dock1 [a\x1f]",
        "dock1 [*a,*b]",
        "dock1 [a,a]",
        "dock1 h0.5([a],[a])",
        "dock1 h0.5([x,a],v0.5([b],[-*a]))",
        "dock1 [" + name64 + "]",
        "dock1 [" + name63 + "a]",
        leaf_of(49),
        chain(48),
        "dock1 " + std::string(10000, 'h'),
        "dock1 " + std::string(5000, '[') ,
    };
    Dock d;
    for (const std::string& text : rejected) {
        d.name = text.substr(0, 80);
        ASSERT_TRUE(d.load("dock1 h0.3([*keep],[-other])"));
        // An accepted load turns a running drag into a cancelled one. With a drag under way, a
        // rejected text that got as far as cancelling it shows up in the comparison.
        d.state()->drag.mode = KIV_DOCK_DRAG_MOVING;
        std::vector<uint8_t> before(sizeof(kiv_dock_state));
        // The snapshot is taken after the good load and the drag change, and covers the whole
        // struct, so a spent serial, a raised generation or a claimed panel slot is caught too.
        // This matters for faults found late, such as "h0.5([a],[a])", where a valid leaf has been
        // read before the repeated name.
        memcpy(before.data(), d.state(), before.size());
        EXPECT_FALSE(d.load(text)) << text.substr(0, 80);
        EXPECT_EQ(memcmp(before.data(), d.state(), before.size()), 0) << text.substr(0, 80);
    }
    // A null text, state or context is refused with a false result.
    EXPECT_FALSE(kiv_dock_load_layout_by_name(d.ctx, "main", nullptr));
    EXPECT_FALSE(kiv_dock_load_layout(d.ctx, nullptr, "dock1 [a]"));
    EXPECT_FALSE(kiv_dock_load_layout(nullptr, d.state(), "dock1 [a]"));
}

TEST(DockLayout, LimitsAreTheTablesOwn) {
    struct Case {
        std::string text;
        bool loads;
    };
    // The panel table holds 48 entries and the node table 96. chain(47) needs 48 panels and 95
    // nodes and fits; chain(48) needs 49 and 97 and exceeds both.
    const Case cases[] = {
        {"dock1 [" + std::string(63, 'n') + "]", true},
        {"dock1 [" + std::string(64, 'n') + "]", false},
        // Escapes count once: 63 name bytes written as 126.
        {"dock1 [" + [] {
             std::string s;
             for (int i = 0; i < 63; i++) s += "\\,";
             return s;
         }() + "]",
         true},
        {leaf_of(48), true},
        {leaf_of(49), false},
        // The deepest tree the tables hold (a drag can build it) must come back.
        {chain(47), true},
        {chain(48), false},
    };
    Dock d;
    for (const Case& c : cases) {
        d.name = c.text;
        EXPECT_EQ(d.load(c.text), c.loads) << c.text.substr(0, 60);
        if (c.loads) {
            // The accepted texts are already in the form the writer uses, so they must come back
            // unchanged, escapes included.
            EXPECT_EQ(d.save(), c.text);
        }
    }
    Dock deep;
    ASSERT_TRUE(deep.load(chain(47)));
    const kiv_dock_state* s = deep.state();
    int levels = 0;
    // The rest of a chain is the second child, so following `second` from the root passes through
    // the splits and stops at the last leaf, "p47".
    for (int32_t n = s->root; s->nodes[n].kind == KIV_DOCK_NODE_SPLIT; n = s->nodes[n].second) levels++;
    EXPECT_EQ(levels, 47);
}

TEST(DockLayout, TheTreeIsNumberedInReadingOrder) {
    Dock d;
    ASSERT_TRUE(d.load("dock1 v0.3(h0.6([*a,b],[c]),[d,*-e])"));
    const kiv_dock_state* s = d.state();
    struct Node {
        uint8_t kind, vertical;
        float ratio;
        int32_t first, second, parent;
        // Name of the selected panel, or null when no panel in the leaf was starred.
        const char* active;
    };
    // A node takes its slot before its children, and the first subtree is finished before the
    // second begins. The inner split and its two leaves fill slots 1 to 3, so the root's second
    // child is 4. Leaves carry the default ratio 0.5 and no children.
    const Node nodes[] = {
        {KIV_DOCK_NODE_SPLIT, 1, 0.3f, 1, 4, -1, nullptr}, {KIV_DOCK_NODE_SPLIT, 0, 0.6f, 2, 3, 0, nullptr},
        {KIV_DOCK_NODE_LEAF, 0, 0.5f, -1, -1, 1, "a"},     {KIV_DOCK_NODE_LEAF, 0, 0.5f, -1, -1, 1, nullptr},
        {KIV_DOCK_NODE_LEAF, 0, 0.5f, -1, -1, 0, "e"},
    };
    EXPECT_EQ(s->root, 0);
    for (int32_t i = 0; i < 5; i++) {
        const kiv_dock_node& n = s->nodes[i];
        EXPECT_EQ(n.kind, nodes[i].kind) << i;
        EXPECT_EQ(n.vertical, nodes[i].vertical) << i;
        EXPECT_FLOAT_EQ(n.ratio, nodes[i].ratio) << i;
        EXPECT_EQ(n.first, nodes[i].first) << i;
        EXPECT_EQ(n.second, nodes[i].second) << i;
        EXPECT_EQ(n.parent, nodes[i].parent) << i;
        // `active` is a panel index, negative for no selection; comparing by name keeps the check
        // apart from the panel numbering.
        EXPECT_EQ(n.active < 0 ? std::string() : std::string(s->panels[n.active].name),
                  nodes[i].active ? nodes[i].active : "")
            << i;
        // Serials start at 1 in a new state and are handed out in creation order, so here they run
        // one ahead of the slot index.
        EXPECT_EQ(n.serial, (uint32_t)(1 + i)) << i;
    }
    EXPECT_EQ(s->nodes[5].kind, KIV_DOCK_NODE_FREE);
    struct Panel {
        const char* name;
        int32_t node, order;
        uint8_t pending_open;
    };
    // Slots follow reading order across the leaves, while `order` restarts at 0 in each leaf. Only
    // "e" has a dash, so it alone is pending closed, though it is also its leaf's selected panel.
    const Panel panels[] = {{"a", 2, 0, 1}, {"b", 2, 1, 1}, {"c", 3, 0, 1}, {"d", 4, 0, 1}, {"e", 4, 1, 0}};
    for (int32_t i = 0; i < 5; i++) {
        const kiv_dock_panel& p = s->panels[i];
        EXPECT_EQ(p.used, 1);
        EXPECT_STREQ(p.name, panels[i].name);
        EXPECT_STREQ(p.title, panels[i].name);
        EXPECT_EQ(p.node, panels[i].node) << p.name;
        EXPECT_EQ(p.order, panels[i].order) << p.name;
        EXPECT_EQ(p.pending_open, panels[i].pending_open) << p.name;
    }
}

TEST(DockLayout, RatiosAreWrittenWithUpToFourDecimals) {
    struct Case {
        float ratio;
        const char* text;
    };
    // The writer clamps to 0 to 1, rounds to four decimals and drops trailing zeros: 0.00004
    // becomes "0", 0.99996 becomes "1", while 0.0501 keeps its inner zero.
    const Case cases[] = {
        {-0.5f, "0"},        {0.0f, "0"},       {0.00004f, "0"},    {0.0001f, "0.0001"}, {0.1f, "0.1"},
        {0.25f, "0.25"},     {0.3f, "0.3"},     {0.5f, "0.5"},      {0.1234f, "0.1234"}, {0.12345678f, "0.1235"},
        {0.9999f, "0.9999"}, {0.99996f, "1"},   {1.0f, "1"},        {7.5f, "1"},         {0.0501f, "0.0501"},
    };
    Dock d;
    for (const Case& c : cases) {
        d.name = std::to_string(c.ratio);
        ASSERT_TRUE(d.load("dock1 v0.5([a],[b])"));
        // Set straight on the node, because the reader would hold the value within 0.01 to 0.99
        // and the writer's own clamping would never be reached.
        d.state()->nodes[0].ratio = c.ratio;
        EXPECT_EQ(d.save(), std::string("dock1 v") + c.text + "([a],[b])") << c.ratio;
    }
}

TEST(DockLayout, NamesWithEveryEscapedByteRoundTrip) {
    // The "\x01" literal is kept apart from "ctl" because a hex escape takes as many hex digits as
    // follow, and "c" is one.
    const char* names[] = {"a,b", "x]", "(p)", "[q", "back\\slash", "*star", "-dash", "mid*dle-",
                           "\x01" "ctl", "tab\tin", " spaced ", "\xe2\x82\xac uro", "**", "--"};
    Dock d;
    kiv_dock_state* s = d.state();
    // A leaf built by the tree operations, not by a text.
    s->root = 0;
    s->nodes[0] = kiv_dock_node{KIV_DOCK_NODE_LEAF, 0, 0.5f, -1, -1, -1, -1, 1};
    for (int32_t i = 0; i < (int32_t)(sizeof names / sizeof names[0]); i++) {
        kiv_dock_panel& p = s->panels[i];
        p.used = 1;
        strcpy(p.name, names[i]);
        // Attaching with -1 puts the panel last, so its order equals its slot index, which the
        // checks after the reload rely on.
        kiv_dock_panel_attach(s, i, 0, -1);
    }
    // Selects "[q", so a star marker stands directly before an escaped bracket, while "*star" and
    // "**" must be saved without looking selected.
    s->nodes[0].active = 3;
    const std::string saved = d.save();
    Dock other;
    ASSERT_TRUE(other.load(saved)) << saved;
    EXPECT_EQ(other.save(), saved);
    for (int32_t i = 0; i < (int32_t)(sizeof names / sizeof names[0]); i++) {
        // Compared with the raw names, since two equal saved texts would not show an escape that
        // reader and writer both got wrong in the same way.
        EXPECT_STREQ(other.state()->panels[i].name, names[i]);
        EXPECT_EQ(other.state()->panels[i].order, i);
    }
    EXPECT_EQ(other.state()->nodes[0].active, 3);
}

TEST(DockLayout, SaveCountsLikeSnprintf) {
    Dock d;
    ASSERT_TRUE(d.load("dock1 [a]"));
    const uint64_t length = strlen("dock1 [a]");
    struct Case {
        uint64_t size;
        const char* stored; // null: nothing written
    };
    // The size includes the NUL: 9 bytes hold only "dock1 [a", and the full nine characters need
    // 10. The result is the full length whatever was stored.
    const Case cases[] = {{0, nullptr}, {1, ""}, {3, "do"}, {9, "dock1 [a"}, {10, "dock1 [a]"}, {64, "dock1 [a]"}};
    for (const Case& c : cases) {
        char buf[64];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(kiv_dock_save_layout(d.ctx, "main", buf, c.size), length) << c.size;
        if (c.stored) {
            EXPECT_STREQ(buf, c.stored) << c.size;
            // The index is the first byte after the terminator, so for size 3 it is buf[3], just
            // outside the space given.
            EXPECT_EQ(buf[strlen(c.stored) + 1], '#') << c.size; // nothing past the NUL
        } else {
            EXPECT_EQ(buf[0], '#');
        }
    }
    EXPECT_EQ(kiv_dock_save_layout(d.ctx, "main", nullptr, 100), length);
    EXPECT_EQ(kiv_dock_save_layout(nullptr, "main", nullptr, 0), 0u);
}

TEST(DockLayout, UnknownNamesAndEmptyTreesSaveNothing) {
    Dock d;
    // Starting from junk shows that the empty string was really written and not merely left over.
    char buf[16] = "junk";
    EXPECT_EQ(kiv_dock_save_layout(d.ctx, "nobody", buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    // Saving only looks: it makes no state for the name.
    EXPECT_EQ(kiv_state_find(d.ctx, kiv_dock_state_id("nobody"), 1, 0), nullptr);

    d.state(); // made and set up, with no tree
    strcpy(buf, "junk");
    EXPECT_EQ(kiv_dock_save_layout(d.ctx, "main", buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");

    // A null name is "dock", an empty one is a name of its own.
    ASSERT_TRUE(kiv_dock_load_layout_by_name(d.ctx, nullptr, "dock1 [n]"));
    ASSERT_TRUE(kiv_dock_load_layout_by_name(d.ctx, "", "dock1 [e]"));
    EXPECT_EQ(kiv_dock_save_layout(d.ctx, "dock", buf, sizeof buf), 9u);
    EXPECT_STREQ(buf, "dock1 [n]");
    EXPECT_EQ(kiv_dock_save_layout(d.ctx, "", buf, sizeof buf), 9u);
    EXPECT_STREQ(buf, "dock1 [e]");
}

TEST(DockLayout, LoadReplacesTheTreeAndKeepsWhatTheHostOwns) {
    Dock d;
    ASSERT_TRUE(d.load("dock1 h0.5([a,b],[c])"));
    kiv_dock_state* s = d.state();
    EXPECT_EQ(s->generation, 1);
    // Three nodes took serials 1 to 3.
    EXPECT_EQ(s->next_serial, 4u);
    // The host has begun "a" and "c"; "b" was never begun.
    for (int32_t i : {0, 2}) {
        s->panels[i].registered = 1;
        s->panels[i].open = 1;
        s->panels[i].dirty = 1;
        s->panels[i].close_requested = 1;
        strcpy(s->panels[i].title, "Title###x");
        strcpy(s->panels[i].icon, "I");
        s->panels[i].last_frame = 7;
    }
    // These fields and the drag target hold indices into the tree that the next load replaces, so
    // they must not survive it.
    s->focused_node = 1;
    s->refocus_panel = 0;
    s->drag.mode = KIV_DOCK_DRAG_ARMED;
    s->drag.target_kind = KIV_DOCK_TARGET_NODE;
    s->drag.target_node = 2;
    s->drag.side = KIV_DOCK_SIDE_LEFT;
    s->drag.insert_before = 1;

    ASSERT_TRUE(d.load("dock1 v0.5([-c],[*d])"));
    EXPECT_EQ(s->generation, 2);
    // Node slots are used again but serials go on from 4, so a serial remembered from the old tree
    // cannot match a new node.
    EXPECT_EQ(s->nodes[0].serial, 4u);
    EXPECT_EQ(s->nodes[2].serial, 6u);
    EXPECT_EQ(s->next_serial, 7u);
    EXPECT_EQ(s->nodes[3].kind, KIV_DOCK_NODE_FREE);
    EXPECT_EQ(s->focused_node, -1);
    EXPECT_EQ(s->refocus_panel, -1);
    EXPECT_EQ(s->drag.mode, KIV_DOCK_DRAG_CANCELLED);
    EXPECT_EQ(s->drag.target_kind, KIV_DOCK_TARGET_NONE);
    EXPECT_EQ(s->drag.target_node, -1);
    EXPECT_EQ(s->drag.side, 0);
    EXPECT_EQ(s->drag.insert_before, -1);

    // "a" is kept (registered) but undocked; "b" (never begun) is released and its slot
    // goes to the new "d".
    EXPECT_STREQ(s->panels[0].name, "a");
    EXPECT_EQ(s->panels[0].node, -1);
    EXPECT_EQ(s->panels[0].dirty, 1);
    EXPECT_STREQ(s->panels[1].name, "d");
    EXPECT_EQ(s->panels[1].node, 2);
    EXPECT_EQ(s->panels[1].pending_open, 1);
    EXPECT_EQ(s->nodes[2].active, 1);
    const kiv_dock_panel& c = s->panels[2];
    EXPECT_EQ(c.node, 1);
    // The dash sets only the pending state; `open`, title, icon and dirty mark stay as the host
    // left them. The close request is dropped.
    EXPECT_EQ(c.pending_open, 0);
    EXPECT_EQ(c.close_requested, 0);
    EXPECT_EQ(c.registered, 1);
    EXPECT_EQ(c.open, 1);
    EXPECT_EQ(c.dirty, 1);
    EXPECT_STREQ(c.title, "Title###x");
    EXPECT_STREQ(c.icon, "I");
    EXPECT_EQ(c.last_frame, 7u);
    // A registered panel that is open saves as open, whatever its pending state.
    EXPECT_EQ(d.save(), "dock1 v0.5([c],[*d])");

    // An idle drag stays idle.
    s->drag.mode = KIV_DOCK_DRAG_IDLE;
    ASSERT_TRUE(d.load("dock1 [c]"));
    EXPECT_EQ(s->drag.mode, KIV_DOCK_DRAG_IDLE);
}

TEST(DockLayout, NewNamesTakeTheSlotsOfRegisteredPanelsInSlotOrder) {
    Dock d;
    ASSERT_TRUE(d.load(leaf_of(48)));
    kiv_dock_state* s = d.state();
    // Registered panels are normally kept when a layout leaves them out. With the table full of
    // them, new names can only get in by taking slots over.
    for (kiv_dock_panel& p : s->panels) p.registered = p.open = 1;
    // Two new names and p5 and p7 kept: the first two slots not named go.
    ASSERT_TRUE(d.load("dock1 h0.5([p5,new1],[p7,new2])"));
    EXPECT_STREQ(s->panels[0].name, "new1");
    EXPECT_STREQ(s->panels[1].name, "new2");
    EXPECT_STREQ(s->panels[2].name, "p2");
    // Left out of the new layout but not needed for a new name, so it keeps its slot and is merely
    // undocked.
    EXPECT_EQ(s->panels[2].node, -1);
    EXPECT_EQ(s->panels[5].node, 1);
    EXPECT_EQ(s->panels[7].node, 2);
    int32_t used = 0;
    for (const kiv_dock_panel& p : s->panels) used += p.used;
    // `used` is 0 or 1, so the sum counts panels: two were replaced and none of the others
    // released.
    EXPECT_EQ(used, 48);
    EXPECT_EQ(d.save(), "dock1 h0.5([p5,new1],[p7,new2])");
}

} // namespace
