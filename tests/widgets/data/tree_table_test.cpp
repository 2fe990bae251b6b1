// The tree table: flattening the caller's links into rows, lazy expansion, the keys
// and typeahead, the current node, selections out of view, name cell indents and the
// chevron, the context menu, the owned arrays, and broken or cyclic links.
#include "support/ui.h"
#include "tree_nodes.h"
#include "widgets/data/internal.h"

#include <math.h>
#include <string.h>
#include <sys/mman.h>

#include <random>
#include <string>
#include <vector>

using kivtest::Ui;

static bool operator==(const kiv_tree_row& a, const kiv_tree_row& b) { return a.node == b.node && a.depth == b.depth; }

namespace {

// The ids, written out here so a wrong salt in the widget shows.
uint32_t tree_grid_row_id(uint32_t grid, int32_t r) { return kiv_id_hash_int(grid ^ 0x20Bu, r); }
uint32_t tree_chevron_id(uint32_t table, int32_t node) {
    uint32_t h = table ^ 0x811c5922u;
    for (int i = 0; i < 4; i++) {
        h ^= ((uint32_t)node >> (8 * i)) & 0xffu;
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h ? h : 1u;
}

constexpr uint32_t E = KIV_TREE_EXPANDED, L = KIV_TREE_LAZY, S = KIV_TREE_SELECTED, W = KIV_TREE_LOADING;

// Nodes from their parents (in sibling order) and flags; the links are derived.
std::vector<kiv_tree_node> tree(const std::vector<int32_t>& parents, const std::vector<uint32_t>& flags) {
    return kivtest::tree_from_parents(parents, flags);
}

std::vector<kiv_tree_row> flatten(kiv_ctx* ctx, kiv_tree_node* nodes, int32_t count, int32_t root) {
    kiv_tree_table_state st{};
    kiv_tree_table_frame f{};
    f.state = &st;
    f.nodes = nodes;
    f.count = nodes && count > 0 ? count : 0;
    f.options.root = root;
    kiv_tree_table_flatten(ctx, &f);
    std::vector<kiv_tree_row> rows(f.rows, f.rows + f.row_count);
    kiv_tree_table_state_free(ctx, &st);
    return rows;
}

// A host of one tree table: the nodes, their labels, and what the last frame gave.
struct TreeHost {
    std::vector<kiv_tree_node> nodes;
    std::vector<std::string> labels;
    std::vector<kiv_grid_column> columns;
    kiv_tree_table_options o{};
    int32_t current = -1;
    bool menu = false;
    bool menu_open = false;
    int32_t menu_node = -2;
    std::vector<int32_t> handed; // nodes of the rows handed out
    std::vector<int32_t> depths;
    kiv_tree_table_result result{};
    std::vector<int32_t> loads;
    const char* icon = nullptr;
    kiv_tree_node* held = nullptr; // nodes kept elsewhere than `nodes`, when set
    int32_t held_count = 0;

    TreeHost() {
        columns = {kiv_grid_column{"Name", 300, 0, 0, 0, 0, 0}, kiv_grid_column{"Size", 120, 0, 0, 0, 0, 0}};
        o.width = {KIV_SIZE_FIXED, 600};
        o.height = {KIV_SIZE_FIXED, 600};
        o.current = &current;
        o.user = this;
        o.label_fn = [](void* user, int32_t n) -> const char* {
            auto* h = (TreeHost*)user;
            return (size_t)n < h->labels.size() ? h->labels[(size_t)n].c_str() : nullptr;
        };
    }
    void operator()(kiv_ctx* ctx) {
        handed.clear();
        depths.clear();
        kiv_tree_table_begin(ctx, "files", columns.data(), (int32_t)columns.size(), held ? held : nodes.data(),
                             held ? held_count : (int32_t)nodes.size(), &o);
        for (int32_t n; (n = kiv_tree_table_row(ctx)) >= 0;) {
            handed.push_back(n);
            depths.push_back(kiv_tree_table_row_depth(ctx));
            kiv_tree_table_name(ctx, (size_t)n < labels.size() ? labels[(size_t)n].c_str() : "", icon);
            kiv_data_grid_cell_text(ctx, "1 kB");
        }
        menu_open = false;
        if (menu && kiv_tree_table_menu_begin(ctx, "files", &menu_node)) {
            menu_open = true;
            kiv_popup_end(ctx);
        }
        result = kiv_tree_table_end(ctx);
        loads.assign(result.loads, result.loads + result.load_count);
    }
    std::vector<int32_t> selected() const {
        std::vector<int32_t> out;
        for (size_t i = 0; i < nodes.size(); i++)
            if (nodes[i].flags & S) out.push_back((int32_t)i);
        return out;
    }
};

struct TreeUi {
    Ui ui;
    TreeHost host;
    uint32_t id = 0;

    TreeUi() { id = kiv_id_hash(ui.ctx(), "files"); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frames(int n = 1, float dt = 1.0f / 60.0f) {
        ui.frames(n, [&] { host(ctx()); }, dt);
    }
    void focus() {
        frames(2);
        kiv_focus_set(ctx(), id);
        frames();
    }
    void key(int32_t k, int32_t mods = 0) {
        if (mods) kiv_input_key(ctx(), 0, 1, mods);
        ui.key(k, mods);
        frames();
        if (mods) {
            kiv_input_key(ctx(), 0, 1, 0);
            frames();
        }
    }
    void type(const char* text, float dt = 1.0f / 60.0f) {
        kiv_input_text(ctx(), text);
        frames(1, dt);
    }
    // Clicks grid row r (button 0 or 1), with modifiers held.
    void click_row(int32_t r, int32_t mods = 0, int32_t button = 0) {
        const kiv_vec2 p = kivtest::centre_of(ctx(), tree_grid_row_id(id, r));
        ui.move(p.x + 150.0f, p.y);
        if (mods) kiv_input_key(ctx(), 0, 1, mods);
        frames();
        kiv_input_mouse_button(ctx(), button, 1);
        frames();
        kiv_input_mouse_button(ctx(), button, 0);
        frames();
        if (mods) {
            kiv_input_key(ctx(), 0, 1, 0);
            frames();
        }
    }
};

} // namespace

TEST(TreeTable, FlattensTheLinks) {
    Ui ui;
    struct Case {
        const char* name;
        std::vector<int32_t> parents;
        std::vector<uint32_t> flags;
        int32_t root;
        std::vector<kiv_tree_row> rows;
    };
    //   0          3
    //   +- 1       +- 4
    //   |  +- 2
    //   +- 5
    const std::vector<int32_t> p = {-1, 0, 1, -1, 3, 0};
    const Case cases[] = {
        {"nested, all expanded", p, {E, E, 0, E, 0, 0}, 0, {{0, 0}, {1, 1}, {2, 2}, {5, 1}, {3, 0}, {4, 1}}},
        {"collapsed parents hide their subtrees", p, {E, 0, 0, 0, 0, 0}, 0, {{0, 0}, {1, 1}, {5, 1}, {3, 0}}},
        {"a child as root: its siblings at depth 0, never its parent's", p, {E, E, 0, E, 0, 0}, 1,
         {{1, 0}, {2, 1}, {5, 0}}},
        {"the root's sibling chain only", p, {0, 0, 0, 0, 0, 0}, 3, {{3, 0}}},
        {"a loading node shows its placeholder even with children", p, {E | W, E, 0, 0, 0, 0}, 0,
         {{0, 0}, {-2, 1}, {3, 0}}},
        {"a lazy node is a leaf until expanded", {-1, -1}, {L, E | L | W}, 0, {{0, 0}, {1, 0}, {-3, 1}}},
        {"a root outside the nodes", p, {}, 6, {}},
        {"a negative root", p, {}, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<kiv_tree_node> n = tree(c.parents, c.flags);
        EXPECT_EQ(flatten(ui.ctx(), n.data(), (int32_t)n.size(), c.root), c.rows) << c.name;
    }
    EXPECT_TRUE(flatten(ui.ctx(), nullptr, 5, 0).empty());
    kiv_tree_node one{-1, -1, -1, 0};
    EXPECT_TRUE(flatten(ui.ctx(), &one, 0, 0).empty());
    EXPECT_TRUE(flatten(ui.ctx(), &one, -4, 0).empty());
}

// Cycles end within 2 x count + 2 rows, links out of range count as none.
TEST(TreeTable, CyclesAndBrokenLinksEndTheWalk) {
    Ui ui;
    struct Case {
        const char* name;
        std::vector<kiv_tree_node> nodes;
        size_t rows;
    };
    const Case cases[] = {
        {"a node its own sibling", {{-1, -1, 0, 0}}, 4},
        {"a node its own child", {{-1, 0, -1, E}}, 4},
        {"two nodes each other's child", {{1, 1, -1, E}, {0, 0, -1, E}}, 6},
        {"a child whose sibling is the parent's parent", {{-1, 1, -1, E}, {0, -1, 0, 0}}, 6},
        {"links far out of range", {{-7, 99, 1000000, E}, {5, -5, INT32_MIN, 0}}, 1},
        {"a parent link out of range while climbing", {{-1, 1, 2, E}, {77, -1, -1, 0}, {-1, -1, -1, 0}}, 2},
    };
    for (const Case& c : cases) {
        std::vector<kiv_tree_node> n = c.nodes;
        EXPECT_EQ(flatten(ui.ctx(), n.data(), (int32_t)n.size(), 0).size(), c.rows) << c.name;
    }
}

TEST(TreeTable, RandomLinksStayBounded) {
    std::mt19937 rng(84);
    for (int round = 0; round < 40; round++) {
        TreeUi t;
        const int32_t count = 1 + (int32_t)(rng() % 40);
        std::uniform_int_distribution<int32_t> link(-3, count + 3);
        t.host.nodes.resize((size_t)count);
        for (kiv_tree_node& n : t.host.nodes) n = {link(rng), link(rng), link(rng), (uint32_t)(rng() % 16)};
        t.host.labels.assign((size_t)count, "node");
        t.focus();
        for (int32_t k : {KIV_KEY_RIGHT, KIV_KEY_DOWN, KIV_KEY_LEFT, KIV_KEY_END, KIV_KEY_UP, KIV_KEY_RIGHT}) t.key(k);
        t.type("*n");
        std::vector<kiv_tree_node> copy = t.host.nodes;
        EXPECT_LE(flatten(t.ctx(), copy.data(), count, 0).size(), (size_t)(2 * count + 2));
        EXPECT_LE(t.host.handed.size(), (size_t)(2 * count + 2));
        for (const kiv_tree_node& n : t.host.nodes) {
            // The table never changes links.
            EXPECT_TRUE(n.parent >= -3 && n.parent <= count + 3);
        }
    }
}

TEST(TreeTable, LazyNodeThroughRight) {
    TreeUi t;
    t.host.nodes = tree({-1, -1}, {L, 0});
    t.host.labels = {"lazy", "plain"};
    t.host.current = 0;
    t.focus();
    t.key(KIV_KEY_RIGHT);
    EXPECT_EQ(t.host.nodes[0].flags, L | E | W);
    EXPECT_EQ(t.host.loads, std::vector<int32_t>{0});
    EXPECT_EQ(t.host.result.expanded, 0);
    // The next frame lays out "Loading" under it and hands out only real rows.
    t.frames();
    EXPECT_EQ(t.host.handed, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(t.host.loads.empty());
    bool loading = false;
    for (const kiv_item* it : kivtest::items(t.ctx())) loading |= kivtest::text_of(it) == "Loading";
    EXPECT_TRUE(loading);
    // Delivered: the caller links a child and clears the loading flag.
    t.host.nodes.push_back({0, -1, -1, 0});
    t.host.labels.push_back("child");
    t.host.nodes[0].first_child = 2;
    t.host.nodes[0].flags &= ~W;
    t.frames();
    EXPECT_EQ(t.host.handed, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(t.host.depths, (std::vector<int32_t>{0, 1, 0}));
}

TEST(TreeTable, StarExpandsSiblingsUpTo64Loads) {
    TreeUi t;
    t.host.nodes = tree(std::vector<int32_t>(70, -1), std::vector<uint32_t>(70, L));
    t.host.labels.assign(70, "folder");
    t.host.current = 0;
    t.focus();
    t.type("*");
    ASSERT_EQ(t.host.loads.size(), 64u);
    for (int32_t i = 0; i < 70; i++) {
        EXPECT_EQ(t.host.loads.size() > (size_t)i && t.host.loads[(size_t)i] == i, i < 64) << i;
        EXPECT_EQ((t.host.nodes[(size_t)i].flags & E) != 0, i < 64) << i;
    }
    EXPECT_EQ(t.host.result.expanded, 0);
}

// Right into a child, Left back and closed, the grid's arrows over a placeholder,
// Enter activating.
TEST(TreeTable, KeyWalk) {
    TreeUi t;
    //   0 (expanded)      3 (lazy, loading)   5
    //   +- 1 (collapsed)
    //   |  +- 2
    //   4 is a child of 3 not yet shown
    t.host.nodes = tree({-1, 0, 1, -1, 3, -1}, {E, 0, 0, E | W, 0, 0});
    t.host.labels = {"a", "b", "c", "d", "e", "f"};
    t.host.current = 0;
    t.focus();
    struct Step {
        int32_t key;
        int32_t current;
        std::vector<int32_t> handed;
    };
    const std::vector<int32_t> closed = {0, 1, 3, 5}, open = {0, 1, 2, 3, 5};
    const Step steps[] = {
        {KIV_KEY_RIGHT, 1, closed},  // expanded with a child: into it
        {KIV_KEY_RIGHT, 1, open},    // collapsed: opens
        {KIV_KEY_RIGHT, 2, open},    // into its child
        {KIV_KEY_LEFT, 1, open},     // a leaf: to its parent
        {KIV_KEY_LEFT, 1, closed},   // expanded: closes
        {KIV_KEY_DOWN, 3, closed},   // the grid's move
        {KIV_KEY_DOWN, 5, closed},   // over the placeholder
        {KIV_KEY_UP, 3, closed},     // and back over it
        {KIV_KEY_HOME, 0, closed},
        {KIV_KEY_LEFT, 0, {0, 3, 5}}, // the top level's open node closes
    };
    for (const Step& s : steps) {
        t.key(s.key);
        EXPECT_EQ(t.host.current, s.current) << kiv_key_name(s.key);
        EXPECT_EQ(t.host.handed, s.handed) << kiv_key_name(s.key);
        EXPECT_EQ(t.host.selected(), std::vector<int32_t>{s.current}) << kiv_key_name(s.key);
    }
    t.key(KIV_KEY_DOWN);
    t.key(KIV_KEY_ENTER);
    EXPECT_EQ(t.host.result.activated, 3);
}

// Typing a, then b within a second, finds the first "ab..." label from the current row
// on, in either case; after a pause, a again moves on to the next "a..." row.
TEST(TreeTable, TypeaheadWithARestart) {
    TreeUi t;
    t.host.nodes = tree({-1, -1, -1, -1, -1}, {});
    t.host.labels = {"alpha", "Beta", "ABC", "zeta", "Abacus"};
    t.host.current = 0;
    t.focus();
    struct Step {
        const char* text;
        float dt;
        int32_t current;
    };
    const Step steps[] = {
        {"a", 0.1f, 2},  // a single byte starts one row further
        {"b", 0.1f, 2},  // "ab": ABC itself
        {"a", 1.5f, 4},  // a pause: "a" again, from the row after ABC
        {"a", 1.5f, 0},  // wraps
        {" ", 0.1f, 0},  // spaces are ignored
        {"zz", 0.1f, 0}, // "azz" matches nothing
        {"z", 1.5f, 3},
    };
    for (const Step& s : steps) {
        t.type(s.text, s.dt);
        EXPECT_EQ(t.host.current, s.current) << s.text;
        EXPECT_EQ(t.host.selected(), std::vector<int32_t>{s.current}) << s.text;
    }
    // With Ctrl held, typed text does nothing.
    kiv_input_key(t.ctx(), 0, 1, KIV_MOD_CTRL);
    t.type("a", 1.5f);
    EXPECT_EQ(t.host.current, 3);
}

TEST(TreeTable, TypeaheadKeeps63Bytes) {
    TreeUi t;
    const std::string long_label(70, 'q');
    t.host.nodes = tree({-1, -1}, {});
    t.host.labels = {"x", long_label.substr(0, 63) + "r"};
    t.focus();
    t.type(long_label.c_str());
    // The 7 bytes past 63 are dropped, so the label still matches.
    EXPECT_EQ(t.host.current, 1);
}

TEST(TreeTable, CurrentFromTheCaller) {
    TreeUi t;
    t.host.nodes = tree({-1, 0, -1}, {E, 0, 0});
    t.frames(2);
    EXPECT_EQ(t.host.current, -1);
    t.host.current = 1;
    t.frames();
    EXPECT_EQ(t.host.current, 1);
    t.host.current = -1; // leaves it as it was
    t.frames();
    EXPECT_EQ(t.host.current, 1);
    t.host.current = 3; // out of range: kept as well
    t.frames();
    EXPECT_EQ(t.host.current, 1);
    // Collapsing the parent moves the current node up to it.
    t.host.nodes[0].flags = 0;
    t.frames();
    EXPECT_EQ(t.host.current, 0);
}

// Nodes inside a collapsed parent stay selected through Ctrl and Shift, and lose the
// flag on a plain click, a plain arrow move and Escape.
TEST(TreeTable, SelectionOutOfView) {
    struct Case {
        const char* name;
        int32_t key; // 0: a click on row 1
        int32_t mods;
        std::vector<int32_t> selected;
        bool changed;
    };
    const Case cases[] = {
        {"Ctrl+click adds", 0, KIV_MOD_CTRL, {1, 3}, true},
        {"Shift+click extends", 0, KIV_MOD_SHIFT, {1, 3}, true},
        {"a plain click replaces", 0, 0, {3}, true},
        {"a plain arrow replaces", KIV_KEY_DOWN, 0, {2}, true},
        {"Shift+arrow keeps", KIV_KEY_DOWN, KIV_MOD_SHIFT, {0, 1, 2}, true},
        {"Escape clears", KIV_KEY_ESCAPE, 0, {}, true},
    };
    for (const Case& c : cases) {
        TreeUi t;
        // 0 collapsed over its selected child 1; 2 and 3 on the top level.
        t.host.nodes = tree({-1, 0, -1, -1}, {0, S, 0, 0});
        t.host.current = 0;
        t.focus();
        if (c.key) {
            if (c.mods) kiv_input_key(t.ctx(), 0, 1, c.mods);
            t.ui.key(c.key, c.mods);
            t.frames();
        } else {
            const kiv_vec2 p = kivtest::centre_of(t.ctx(), tree_grid_row_id(t.id, 2));
            t.ui.move(p.x, p.y);
            if (c.mods) kiv_input_key(t.ctx(), 0, 1, c.mods);
            t.frames();
            t.ui.press();
            t.frames();
            t.ui.release();
            t.frames();
        }
        EXPECT_EQ(t.host.result.selection_changed != 0, c.changed) << c.name;
        t.frames();
        EXPECT_EQ(t.host.selected(), c.selected) << c.name;
        EXPECT_FALSE(t.host.result.selection_changed) << c.name;
    }
}

// A 150-px name cell: the indent keeps whole levels that leave 82 px (106 with an icon)
// plus 24, measured at the chevron.
TEST(TreeTable, IndentsOfANarrowNameCell) {
    struct Case {
        const char* icon;
        std::vector<float> indents; // of depths 0..4
    };
    const Case cases[] = {
        {nullptr, {0, 16, 32, 32, 32}},
        {"\xEE\x80\x80", {0, 16, 16, 16, 16}},
    };
    for (const Case& c : cases) {
        TreeUi t;
        t.host.columns[0].width = 150;
        t.host.icon = c.icon;
        t.host.nodes = tree({-1, 0, 1, 2, 3, 4}, {E, E, E, E, E, 0});
        t.frames(4);
        const kiv_rect cell = kiv_state_rect(t.ctx(), t.id ^ 0x4a3e5u);
        ASSERT_EQ(cell.w, 150.0f);
        for (int32_t d = 0; d < 5; d++) {
            const kiv_rect chevron = kiv_state_rect(t.ctx(), tree_chevron_id(t.id, d));
            EXPECT_EQ(chevron.x - cell.x - 12.0f, c.indents[(size_t)d]) << d << (c.icon ? " icon" : "");
        }
    }
}

TEST(TreeTable, ChevronTogglesAndTurns) {
    TreeUi t;
    t.host.nodes = tree({-1, 0, -1}, {0, 0, 0});
    t.ui.click_through(tree_chevron_id(t.id, 0), [&] { t.host(t.ctx()); });
    EXPECT_EQ(t.host.nodes[0].flags & E, E);
    EXPECT_EQ(kiv_focus_id(t.ctx()), t.id);
    t.frames(60);
    EXPECT_EQ(t.host.handed, (std::vector<int32_t>{0, 1, 2}));
    // The chevron turned a quarter: its arrow points down.
    auto* st = (kiv_spring*)kivtest::state_block(t.ctx(), tree_chevron_id(t.id, 0), sizeof(kiv_spring));
    ASSERT_NE(st, nullptr);
    EXPECT_NEAR(st->position, 1.0f, 0.01f);
    t.ui.click_through(tree_chevron_id(t.id, 0), [&] { t.host(t.ctx()); });
    EXPECT_EQ(t.host.nodes[0].flags & E, 0u);
    // Leaves get no chevron.
    EXPECT_FALSE(kiv_state_rect_valid(t.ctx(), tree_chevron_id(t.id, 2)));
}

TEST(TreeTable, ContextMenuOpensWhileAskedFor) {
    TreeUi t;
    t.host.nodes = tree({-1, -1, -1}, {S, 0, 0});
    t.host.menu = true;
    t.frames(3);
    t.click_row(1, 0, 1);
    EXPECT_TRUE(t.host.menu_open);
    EXPECT_EQ(t.host.menu_node, 1);
    EXPECT_EQ(t.host.selected(), std::vector<int32_t>{1}); // an unselected row is selected alone
    EXPECT_EQ(t.host.current, 1);
    // A frame without the menu call closes it.
    t.host.menu = false;
    t.frames(2);
    t.host.menu = true;
    t.frames(30);
    EXPECT_FALSE(t.host.menu_open);
    // Shift+F10 opens it on the current node.
    kiv_focus_set(t.ctx(), t.id);
    t.key(KIV_KEY_F10, KIV_MOD_SHIFT);
    t.frames();
    EXPECT_TRUE(t.host.menu_open);
    EXPECT_EQ(t.host.menu_node, 1);
    // Never without the menu call.
    TreeUi u;
    u.host.nodes = tree({-1, -1}, {});
    u.frames(3);
    u.click_row(0, 0, 1);
    u.host.menu = true;
    u.frames();
    EXPECT_FALSE(u.host.menu_open);
}

TEST(TreeTable, OwnedArraysAreFreed) {
    TreeUi t;
    const kivtest::CountingAllocator& counts = t.ui.h.alloc;
    int64_t before = 0;
    {
        t.frames(2);
        before = counts.live;
        std::vector<int32_t> parents(3000, -1);
        t.host.nodes = tree(parents, {});
        t.frames(3);
        EXPECT_GT(counts.live, before);
        // Unused, the table's state is let go of and its arrays freed.
        t.ui.frames(400, [] {});
        EXPECT_LE(counts.live, before);
    }
}

TEST(TreeTable, CallsOutsideAFrame) {
    Ui ui;
    ui.frame([&] {
        EXPECT_EQ(kiv_tree_table_row(ui.ctx()), -1);
        EXPECT_EQ(kiv_tree_table_row_depth(ui.ctx()), 0);
        const kiv_tree_table_result r = kiv_tree_table_end(ui.ctx());
        EXPECT_EQ(r.activated, -1);
        EXPECT_EQ(r.drop_place, -1);
        EXPECT_EQ(r.loads, nullptr);
        kiv_tree_node n{-1, -1, -1, 0};
        kiv_tree_table_begin(ui.ctx(), "t", nullptr, 0, &n, 1, nullptr);
        EXPECT_EQ(kiv_tree_table_row(ui.ctx()), 0);
        kiv_tree_table_end(ui.ctx());
        EXPECT_EQ(kiv_tree_table_row(ui.ctx()), -1);
        EXPECT_EQ(kiv_tree_table_menu_begin(ui.ctx(), "never", nullptr), 0);
    });
}

namespace {

//   0 (open)        rows: 0 n0
//   +- 1                  1 n1 (depth 1)
//   2                     2 n2
//   3 (closed)            3 n3
//   |  +- 4               4 n5
//   5 (lazy)
struct DragUi : TreeUi {
    DragUi() {
        host.nodes = tree({-1, 0, -1, -1, 3, -1}, {E, 0, 0, 0, 0, L});
        host.labels = {"src", "main.c", "README", "docs", "guide.md", "remote"};
        host.o.draggable = 1;
        frames(3);
    }
    kiv_rect row(int32_t r) { return kiv_state_rect(ctx(), tree_grid_row_id(id, r)); }
    // Presses on row `from`, moves to (x, y) of the table's rows in a few frames
    // (fraction of row `to`, `to` past the rows below them), and holds there.
    void drag_to(int32_t from, int32_t to, float frac, float dt = 1.0f / 60.0f) {
        const kiv_rect a = row(from);
        ui.move(a.x + 200.0f, a.y + a.h * 0.5f);
        frames();
        ui.press();
        frames();
        ui.move(a.x + 200.0f, a.y + a.h * 0.5f + 3.0f);
        frames();
        hover(to, frac, dt);
    }
    void hover(int32_t to, float frac, float dt = 1.0f / 60.0f) {
        const kiv_rect a = row(0);
        ui.move(a.x + 200.0f, a.y + ((float)to + frac) * a.h);
        frames(2, dt);
    }
    void drop() {
        ui.release();
        frames();
    }
};

} // namespace

TEST(TreeTable, DropZones) {
    struct Case {
        const char* name;
        int32_t row;
        float frac;
        int32_t target, place;
    };
    const Case cases[] = {
        {"top quarter of a parent", 3, 0.1f, 3, KIV_TREE_DROP_BEFORE},
        {"middle of a parent", 3, 0.5f, 3, KIV_TREE_DROP_INSIDE},
        {"bottom quarter of a closed parent", 3, 0.9f, 3, KIV_TREE_DROP_AFTER},
        {"bottom quarter of an open parent: before its first child", 0, 0.9f, 1, KIV_TREE_DROP_BEFORE},
        {"top half of a leaf", 1, 0.3f, 1, KIV_TREE_DROP_BEFORE},
        {"bottom half of a leaf", 1, 0.7f, 1, KIV_TREE_DROP_AFTER},
        {"a lazy node takes drops inside", 4, 0.5f, 5, KIV_TREE_DROP_INSIDE},
        {"below the last row: after the last top-level node", 7, 0.5f, 5, KIV_TREE_DROP_AFTER},
        {"onto the dragged node itself", 2, 0.5f, -1, -1},
    };
    for (const Case& c : cases) {
        DragUi t;
        t.drag_to(2, c.row, c.frac);
        t.drop();
        EXPECT_EQ(t.host.result.drop_target, c.target) << c.name;
        EXPECT_EQ(t.host.result.drop_place, c.place) << c.name;
        const std::vector<int32_t> dropped(t.host.result.dropped, t.host.result.dropped + t.host.result.dropped_count);
        EXPECT_EQ(dropped, c.target >= 0 ? std::vector<int32_t>{2} : std::vector<int32_t>{}) << c.name;
        EXPECT_EQ(t.host.selected(), std::vector<int32_t>{2}) << c.name;
    }
}

// The indicator: a box around a parent for inside, a line under an open parent at its
// child's indent for before its first child.
TEST(TreeTable, DropIndicator) {
    DragUi t;
    t.drag_to(2, 3, 0.5f);
    const kiv_tree_table_state* st =
        (const kiv_tree_table_state*)kivtest::state_block(t.ctx(), t.id ^ 0x7ee5u, sizeof(kiv_tree_table_state));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->indicator_kind, 3);
    EXPECT_EQ(st->indicator_row, 3);
    EXPECT_EQ(t.ctx()->cursor, KIV_CURSOR_SIZE_ALL);
    t.hover(0, 0.9f);
    EXPECT_EQ(st->indicator_kind, 2);
    EXPECT_EQ(st->indicator_row, 0);
    EXPECT_EQ(st->indicator_depth, 1);
    t.hover(7, 0.5f);
    EXPECT_EQ(st->indicator_kind, 2);
    EXPECT_EQ(st->indicator_row, 4);
    EXPECT_EQ(st->indicator_depth, 0);
    t.hover(2, 0.5f);
    EXPECT_EQ(st->indicator_kind, 0);
    EXPECT_EQ(t.ctx()->cursor, KIV_CURSOR_NOT_ALLOWED);
    // Escape ends the drag without a drop.
    t.ui.key(KIV_KEY_ESCAPE);
    t.frames();
    EXPECT_FALSE(st->dragging);
    t.drop();
    EXPECT_EQ(t.host.result.drop_target, -1);
}

TEST(TreeTable, UnderFourPixelsIsAClick) {
    DragUi t;
    t.host.nodes[0].flags |= S;
    const kiv_rect a = t.row(2);
    t.ui.move(a.x + 200.0f, a.y + 10.0f);
    t.frames();
    t.ui.press();
    t.frames();
    t.ui.move(a.x + 202.0f, a.y + 13.0f); // 3.6 px
    t.frames();
    t.drop();
    EXPECT_EQ(t.host.result.drop_target, -1);
    EXPECT_EQ(t.host.result.dropped_count, 0);
    EXPECT_EQ(t.host.selected(), std::vector<int32_t>{2});
    EXPECT_EQ(t.host.current, 2);
}

TEST(TreeTable, VetoAndOwnSubtree) {
    DragUi t;
    t.host.o.can_drop = [](void*, int32_t target, int32_t) { return target == 3 ? 0 : 1; };
    // Dragging 0 (with its child 1): 0 and 1 are refused, 3 is vetoed, 2 is fine.
    t.drag_to(0, 1, 0.3f);
    const kiv_tree_table_state* st =
        (const kiv_tree_table_state*)kivtest::state_block(t.ctx(), t.id ^ 0x7ee5u, sizeof(kiv_tree_table_state));
    EXPECT_EQ(st->drop_target, -1);
    t.hover(3, 0.5f);
    EXPECT_EQ(st->drop_target, -1);
    EXPECT_EQ(t.ctx()->cursor, KIV_CURSOR_NOT_ALLOWED);
    t.hover(2, 0.3f);
    EXPECT_EQ(st->drop_target, 2);
    t.hover(3, 0.5f);
    t.drop();
    EXPECT_EQ(t.host.result.drop_target, -1);
    EXPECT_EQ(t.host.result.dropped_count, 0);
}

TEST(TreeTable, ParentWithChildDragsTheParent) {
    DragUi t;
    t.host.nodes[0].flags |= S;
    t.host.nodes[1].flags |= S;
    t.host.nodes[4].flags |= S; // under a closed parent: still dragged
    t.drag_to(0, 4, 0.5f);
    t.drop();
    const std::vector<int32_t> dropped(t.host.result.dropped, t.host.result.dropped + t.host.result.dropped_count);
    EXPECT_EQ(dropped, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(t.host.result.drop_target, 5);
}

TEST(TreeTable, HoverExpandsAfterAPause) {
    DragUi t;
    t.drag_to(2, 3, 0.5f, 0.1f);
    t.frames(2, 0.1f);
    EXPECT_EQ(t.host.nodes[3].flags & E, 0u);
    t.hover(4, 0.5f, 0.1f); // another node restarts the wait
    t.hover(3, 0.5f, 0.1f);
    t.frames(3, 0.1f);
    EXPECT_EQ(t.host.nodes[3].flags & E, 0u);
    t.frames(2, 0.1f);
    EXPECT_EQ(t.host.nodes[3].flags & E, E);
    EXPECT_EQ(t.host.handed, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(TreeTable, GhostAndCountPill) {
    struct Case {
        const char* name;
        bool labels;
        std::vector<int32_t> selected;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"one node with a label", true, {}, {"README"}},
        {"one node without label_fn: the pill alone", false, {}, {"1"}},
        {"two nodes: the label and the count", true, {3}, {"README", "2"}},
    };
    for (const Case& c : cases) {
        DragUi t;
        if (!c.labels) t.host.o.label_fn = nullptr;
        t.host.nodes[2].flags |= S;
        for (int32_t n : c.selected) t.host.nodes[(size_t)n].flags |= S;
        t.drag_to(2, 1, 0.3f);
        const kiv_item* ghost = kivtest::item_with_id(t.ctx(), t.id ^ 0x6057u);
        ASSERT_NE(ghost, nullptr) << c.name;
        EXPECT_EQ(ghost->layer_z, 1900) << c.name;
        std::vector<std::string> texts;
        for (const kiv_item* it : kivtest::children(t.ctx(), ghost)) {
            if (!kivtest::text_of(it).empty()) texts.push_back(kivtest::text_of(it));
            for (const kiv_item* in : kivtest::children(t.ctx(), it))
                if (!kivtest::text_of(in).empty()) texts.push_back(kivtest::text_of(in));
        }
        EXPECT_EQ(texts, c.texts) << c.name;
        t.drop();
        t.frames();
        EXPECT_EQ(kivtest::item_with_id(t.ctx(), t.id ^ 0x6057u), nullptr) << c.name;
    }
}

// A frame without an edit reads the caller's nodes once and writes none of them: the
// node array lies in read-only memory while the user hovers and wheels through 100,000
// expanded nodes (a write would end the process), and the rows follow the links; a
// click, the memory writable again, selects its node alone.
TEST(TreeTable, FramesWithoutAnEditWriteNoNode) {
    constexpr int32_t kTops = 1000, kChildren = 99, kCount = kTops * (kChildren + 1);
    std::vector<int32_t> parents;
    for (int32_t t = 0; t < kTops; t++) {
        const int32_t top = (int32_t)parents.size();
        parents.push_back(-1);
        for (int32_t c = 0; c < kChildren; c++) parents.push_back(top);
    }
    std::vector<uint32_t> flags((size_t)kCount, 0);
    for (int32_t t = 0; t < kTops; t++) flags[(size_t)t * (kChildren + 1)] = E;
    flags[7] = S;
    const std::vector<kiv_tree_node> built = tree(parents, flags);
    const size_t bytes = sizeof(kiv_tree_node) * (size_t)kCount;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    memcpy(block, built.data(), bytes);
    kiv_tree_node* nodes = (kiv_tree_node*)block;

    TreeUi t;
    t.host.held = nodes;
    t.host.held_count = kCount;
    t.frames(3);
    ASSERT_EQ(mprotect(block, bytes, PROT_READ), 0);
    const kiv_vec2 p = kivtest::centre_of(t.ctx(), tree_grid_row_id(t.id, 2));
    t.ui.move(p.x, p.y);
    for (int i = 0; i < 300; i++) {
        kiv_input_wheel(t.ctx(), 0.0f, -40.0f);
        t.frames();
    }
    t.frames(60);
    ASSERT_FALSE(t.host.handed.empty());
    const kiv_scroll_state* s = kiv_kit_state_find<kiv_scroll_state>(t.ctx(), t.id ^ kiv_salt_data_grid_scroll);
    ASSERT_NE(s, nullptr);
    const int32_t first = (int32_t)(s->offset_y / 32.0f); // rows are nodes in index order here
    EXPECT_GT(first, 5000);
    EXPECT_LE(t.host.handed.front(), first);
    EXPECT_GE(t.host.handed.back(), first + 10);
    for (size_t i = 1; i < t.host.handed.size(); i++) EXPECT_EQ(t.host.handed[i], t.host.handed[i - 1] + 1);

    ASSERT_EQ(mprotect(block, bytes, PROT_READ | PROT_WRITE), 0);
    const int32_t clicked = t.host.handed[4];
    t.click_row(clicked);
    EXPECT_TRUE(nodes[clicked].flags & S);
    EXPECT_FALSE(nodes[7].flags & S);
    EXPECT_EQ(t.host.current, clicked);
    munmap(block, bytes);
}
