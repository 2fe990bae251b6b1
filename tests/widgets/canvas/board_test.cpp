// The board driven through the public input calls: item sizes and snapping, resizing,
// culling, the zoom and pan, the marquee against Shift panning, connector hits,
// Ctrl+A, Delete and its reports, read-only boards, Alt+arrow walks, the context
// menu, connecting and its duplicates and drops, activations, a board left open by a
// document; and the routing and polyline helpers as tables.
#include "support/ui.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <utility>
#include <vector>

namespace {

using kivtest::Ui;

// The board gets `rect` by address and writes moves and resizes back into it. A width or height of
// 0 means automatic: 160 units wide, and as high as the padding and content need.
struct BoardItem {
    uint32_t id;
    kiv_board_rect rect;
    kiv_board_item_options options{};
    float content = 0; // height of a fixed block inside; 0 none
};

struct BoardLink {
    uint32_t id, from, to;
    kiv_board_link_options options{};
};

// The reports of one frame, since frame() empties this before reading them. In `activated` an id
// of -1 stands for the empty canvas.
struct BoardEvents {
    std::vector<uint32_t> deleted_items, deleted_links;
    std::vector<std::pair<uint32_t, uint32_t>> created;
    std::vector<std::pair<uint32_t, kiv_vec2>> dropped;
    std::vector<std::pair<int32_t, kiv_vec2>> activated;
};

// The tests keep the document in `items` and `links`, and frame() declares all of it and reads the
// board's answers back. A reported deletion is not carried out here: the item stays in `items` and
// is declared again, which several tests rely on.
class Board : public testing::Test {
protected:
    // Table tests call this again for each case. It restores the items and links but not `view`,
    // `options` or what the board itself remembers, such as the selection. At their automatic size
    // items 1 and 2 cover x 100 to 260 and 400 to 560, both y 100 to 144; item 3 covers y 300 to
    // 344.
    void SetUp() override {
        kiv_ctx_set_display(ui.ctx(), 1000, 700, 1.0f);
        items = {{1, {100, 100, 0, 0}}, {2, {400, 100, 0, 0}}, {3, {100, 300, 0, 0}}};
        links = {{100, 1, 2}};
    }

    void frame(bool end = true) {
        ui.frame([&] {
            kiv_ctx* ctx = ui.ctx();
            opened = kiv_board_begin(ctx, "board", &view, &options);
            ASSERT_TRUE(opened);
            // Cleared inside the frame and before the queries, so a report that a test does not
            // look at before its next frame() is lost.
            ev = BoardEvents{};
            uint32_t a, b;
            float x, y;
            int32_t id;
            while (kiv_board_created_link(ctx, &a, &b)) ev.created.push_back({a, b});
            while (kiv_board_dropped_link(ctx, &a, &x, &y)) ev.dropped.push_back({a, {x, y}});
            while (kiv_board_activated(ctx, &id, &x, &y)) ev.activated.push_back({id, {x, y}});
            while (kiv_board_deleted_item(ctx, &a)) ev.deleted_items.push_back(a);
            while (kiv_board_deleted_link(ctx, &a)) ev.deleted_links.push_back(a);
            shown.clear();
            for (BoardItem& it : items) {
                // A false return means the item was not opened, for instance because it is culled,
                // so neither content nor kiv_board_item_end may follow.
                if (!kiv_board_item_begin(ctx, it.id, &it.rect, &it.options)) continue;
                shown.push_back(it.id);
                if (it.content > 0) kiv_item_push_sized(ctx, 0xC0FFEEu, kiv_fixed(50), kiv_fixed(it.content));
                kiv_board_item_end(ctx);
            }
            selected_links.clear();
            for (BoardLink& l : links)
                if (kiv_board_link(ctx, l.id, l.from, l.to, &l.options)) selected_links.push_back(l.id);
            selected.clear();
            // Every item is asked for, including the culled ones missing from `shown`, and this
            // has to happen before kiv_board_end because queries need an open board. The result is
            // in declaration order, not in the order of the clicks.
            for (const BoardItem& it : items)
                if (kiv_board_item_selected(ctx, it.id)) selected.push_back(it.id);
            if (end) kiv_board_end(ctx);
            // The && keeps kiv_board_menu_begin from being called at all while `declare_menu` is
            // false. That is how a test leaves the menu undeclared.
            menu_open = declare_menu && kiv_board_menu_begin(ctx, "board", &menu);
            if (menu_open) kiv_board_menu_end(ctx);
        });
    }
    void run(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t board_id() { return kiv_id_hash(ui.ctx(), "board"); }
    kiv_rect board_rect() { return kiv_state_rect(ui.ctx(), board_id()); }
    kiv_rect item_rect(uint32_t id) { return kiv_state_rect(ui.ctx(), kiv_board_item_id(board_id(), id)); }
    // The screen point of a canvas point.
    kiv_vec2 screen(float x, float y) {
        kiv_rect r = board_rect();
        // A fresh `view` has zoom 0, which would put every canvas point at the pan offset. Run a
        // frame first, so that the board can set a usable zoom. At zoom 2 without a pan, canvas
        // (100, 100) lies 200 px from the board's corner on both axes.
        return {r.x + view.pan_x + x * view.zoom, r.y + view.pan_y + y * view.zoom};
    }
    kiv_vec2 centre(uint32_t id) {
        kiv_rect r = item_rect(id);
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    // Sends no real key, just the new set of held modifiers. They stay held through later frames
    // until mods(0).
    void mods(int32_t m) { kiv_input_key(ui.ctx(), 0, 0, m); }
    // Press at a point, move through the points, release at the last; a frame each step.
    void drag(std::vector<kiv_vec2> path, int button = 0) {
        // The path needs at least one point; with exactly one, the loop is skipped and it becomes
        // a click. The last frame is the one that sees the release, so anything reported a frame
        // later needs another frame() from the caller.
        ui.move(path[0].x, path[0].y);
        frame();
        kiv_input_mouse_button(ui.ctx(), button, 1);
        frame();
        for (size_t i = 1; i < path.size(); i++) {
            ui.move(path[i].x, path[i].y);
            frame();
        }
        kiv_input_mouse_button(ui.ctx(), button, 0);
        frame();
    }
    void click(kiv_vec2 p, int button = 0) { drag({p}, button); }
    // A key or chord in one frame; the modifiers are let go afterwards.
    void key(int32_t k, int32_t m = 0) {
        ui.key(k, m);
        // The single frame here is the one that handles the key. Deletions are reported in the
        // frame after, so those tests call frame() once more.
        frame();
        mods(0);
    }
    BoardItem& item(uint32_t id) {
        for (BoardItem& it : items)
            if (it.id == id) return it;
        // An unknown id gives the first item instead of failing, so a mistyped id in a test shows
        // up as odd values. The reference is good until `items` is changed.
        return items[0];
    }

    Ui ui;
    kiv_canvas_view view{};
    kiv_board_options options{};
    std::vector<BoardItem> items;
    std::vector<BoardLink> links;
    std::vector<uint32_t> shown, selected, selected_links;
    BoardEvents ev;
    bool declare_menu = false, menu_open = false;
    kiv_board_menu_target menu{};
    int opened = 0;
};

// ---- Items --------------------------------------------------------------------------------

TEST_F(Board, ItemSizes) {
    // Item 1 holds a block of 50 and item 2 nothing, while item 3 has a fixed width of 90.
    items = {{1, {100, 100, 0, 0}, {}, 50}, {2, {400, 100, 0, 0}}, {3, {100, 300, 90, 0}}};
    items[2].options.min_height = 40;
    frame();
    // Before the content is measured it counts as 20 units: 12 + 20 + 12.
    EXPECT_FLOAT_EQ(item_rect(1).h, 44);
    run(2);
    EXPECT_FLOAT_EQ(item_rect(1).w, 160);
    // 12 + 50 + 12, now that the block has been measured. Item 2 has no content and keeps the
    // assumed 20, hence its 44.
    EXPECT_FLOAT_EQ(item_rect(1).h, 74);
    EXPECT_FLOAT_EQ(item_rect(2).h, 44);
    EXPECT_FLOAT_EQ(item_rect(3).w, 90);
    items[1].options.pad = 4; // 4 + 20 + 4 falls below the 32 floor
    run(2);
    EXPECT_FLOAT_EQ(item_rect(2).h, 32);
    // The minimum of 40 has no effect here, because padding and assumed content already make 44.
    EXPECT_FLOAT_EQ(item_rect(3).h, 44);
    view.zoom = 2;
    run(2);
    EXPECT_FLOAT_EQ(item_rect(1).w, 320);
    // Sizes scale with the zoom as a whole, padding included: 74 * 2.
    EXPECT_FLOAT_EQ(item_rect(1).h, 148);
}

TEST_F(Board, DragSnapsOnRelease) {
    options.snap = 10;
    run(2);
    kiv_vec2 p = screen(150, 120);
    ui.move(p.x, p.y);
    frame();
    ui.press();
    frame();
    ui.move(p.x + 12.0f, p.y);
    frame();
    ui.move(p.x + 23.4f, p.y + 0.4f);
    frame();
    // While the button is down the item follows the pointer without snapping. The full 23.4 px
    // from the press counts, so nothing is lost to the distance that starts a drag.
    EXPECT_NEAR(item(1).rect.x, 123.4f, 1e-3f);
    EXPECT_NEAR(item(1).rect.y, 100.4f, 1e-3f);
    ui.release();
    frame();
    // The release rounds to the nearest multiple of 10: 123.4 goes to 120 and 100.4 to 100.
    EXPECT_FLOAT_EQ(item(1).rect.x, 120);
    EXPECT_FLOAT_EQ(item(1).rect.y, 100);
    EXPECT_FLOAT_EQ(item(2).rect.x, 400) << "unselected items stay";
}

TEST_F(Board, Resizing) {
    struct Case {
        const char* name;
        float grab_x, grab_y; // canvas point pressed, on item 1 (100, 100, 160 x 44)
        float dx, dy;         // px dragged
        float snap;
        kiv_board_rect expect;
    };
    // The opposite edge stays put, here x 260 for the left-edge cases. With a minimum width of 64
    // the left edge stops at 260 - 64 = 196. With a snap of 50 it would land on 200 and leave 60,
    // too narrow, so it takes the grid line before, 150. The right edge at 260 + 33 = 293 snaps to
    // 290. An expected height of 0 says that a sideways resize must not fix the height.
    const Case cases[] = {
        {"right edge keeps the height automatic", 259, 120, 40, 0, 0, {100, 100, 200, 0}},
        {"bottom edge sets the height", 180, 143, 0, 30, 0, {100, 100, 160, 74}},
        {"left edge stops at the min width", 101, 120, 200, 0, 0, {196, 100, 64, 0}},
        {"right edge snaps", 259, 120, 33, 0, 10, {100, 100, 190, 0}},
        {"snapped left edge keeps the min width", 101, 120, 100, 0, 50, {150, 100, 110, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        view = {};
        options = {};
        options.snap = c.snap;
        // `view` was just cleared, so these frames must run before screen() can be used; they also
        // let the sizes settle for the edge presses.
        run(3);
        kiv_vec2 p = screen(c.grab_x, c.grab_y);
        drag({p, {p.x + c.dx * 0.5f, p.y + c.dy * 0.5f}, {p.x + c.dx, p.y + c.dy}});
        frame();
        const kiv_board_rect& r = item(1).rect;
        EXPECT_NEAR(r.x, c.expect.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expect.y, 1e-3f);
        EXPECT_NEAR(r.w, c.expect.w, 1e-3f);
        EXPECT_NEAR(r.h, c.expect.h, 1e-3f);
        EXPECT_EQ(selected, std::vector<uint32_t>{1});
    }
}

TEST_F(Board, CulledItemsStaySelectableAndConnected) {
    items.push_back({4, {5000, 5000, 0, 0}});
    items.push_back({5, {700, 100, 0, 0}});
    items[4].options.locked = 1;
    links.push_back({101, 1, 4});
    run(3);
    // Item 4 lies at 5000, far outside the 1000 x 700 display, so its begin returned false. Item 5
    // is locked but visible.
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 2, 3, 5}));
    // The point is empty canvas between items 1 and 3. The click gives the board the keyboard
    // without selecting anything, so the selection below comes from Ctrl+A alone.
    click(screen(200, 200)); // focus the board
    key(KIV_KEY_A, KIV_MOD_CTRL);
    EXPECT_EQ(selected, (std::vector<uint32_t>{1, 2, 3, 4, 5})) << "Ctrl+A takes culled and locked items";
    key(KIV_KEY_DELETE);
    frame();
    // Deleting leaves out the locked item 5 but includes the culled item 4. Connector 101 goes
    // too, although one of its ends was never drawn.
    EXPECT_EQ(ev.deleted_items, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(ev.deleted_links, (std::vector<uint32_t>{100, 101}));
}

// ---- Canvas -------------------------------------------------------------------------------

TEST_F(Board, ZoomClampAndPan) {
    // Limits of 0 stand for the defaults, 0.1 and 4. A negative zoom is not clamped to the lower
    // limit but reset to 1. The board writes the corrected value back into the caller's view.
    struct Case {
        float min, max, zoom, expect;
    };
    for (const Case& c : {Case{0, 0, 10, 4}, Case{0, 0, 0.01f, 0.1f}, Case{0, 0, -3, 1}, Case{0.5f, 2, 3, 2},
                          Case{0.5f, 2, 0.2f, 0.5f}}) {
        options.min_zoom = c.min;
        options.max_zoom = c.max;
        view.zoom = c.zoom;
        frame();
        EXPECT_FLOAT_EQ(view.zoom, c.expect) << c.min << " " << c.max << " " << c.zoom;
    }
    options = {};
    view = {};
    run(2);
    click(screen(200, 40)); // selects nothing
    kiv_vec2 p = screen(250, 250);
    // The pan is the distance from the press to the last point, not a sum that keeps the detour:
    // the step down by 10 leaves no trace in the final -30.
    drag({p, {p.x + 20, p.y + 10}, {p.x + 60, p.y - 30}});
    EXPECT_FLOAT_EQ(view.pan_x, 60);
    EXPECT_FLOAT_EQ(view.pan_y, -30);
    EXPECT_TRUE(selected.empty());
}

TEST_F(Board, MarqueeAndShiftPan) {
    struct Case {
        const char* name;
        uint8_t drag_selects;
        int32_t mods;
        bool pans;
        std::vector<uint32_t> expect; // item 2 was selected before the drag (in item order)
    };
    // The rectangle from (60, 60) to (200, 200) covers just part of item 1, which reaches x 260,
    // so touching an item is enough to select it. Item 2 is out of reach and stays selected only
    // where a modifier keeps the old selection. Without drag_selects a plain drag pans and Shift
    // draws the marquee; with it the two swap. A pan from empty canvas clears the selection.
    const Case cases[] = {
        {"plain drag pans", 0, 0, true, {}},
        {"Shift marquee keeps", 0, KIV_MOD_SHIFT, false, {1, 2}},
        {"drag_selects: plain drag draws a marquee", 1, 0, false, {1}},
        {"drag_selects: Shift pans", 1, KIV_MOD_SHIFT, true, {}},
        {"drag_selects: Ctrl marquee keeps", 1, KIV_MOD_CTRL, false, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        view = {};
        options = {};
        options.drag_selects = c.drag_selects;
        run(3);
        click(centre(2));
        ASSERT_EQ(selected, std::vector<uint32_t>{2});
        mods(c.mods);
        kiv_vec2 from = screen(60, 60), to = screen(200, 200);
        drag({from, {from.x + 40, from.y + 40}, to});
        mods(0);
        frame();
        EXPECT_EQ(view.pan_x != 0, c.pans);
        EXPECT_EQ(selected, c.expect);
    }
}

TEST_F(Board, ConnectorHitTolerance) {
    run(3);
    // The curve leaves item 1's right edge at its middle, level with item 2's.
    kiv_rect a = item_rect(1);
    float y = a.y + a.h * 0.5f, x = a.x + a.w + 60;
    for (auto [off, hit] : {std::pair{3.0f, true}, std::pair{9.0f, false}}) {
        // The 3 px case runs first and selects the connector, so the 9 px case has to clear it
        // again as well as miss it.
        click({x, y + off});
        EXPECT_EQ(!selected_links.empty(), hit) << off;
    }
    // Wide at a zoom: width 4 at zoom 2 strokes 8 px, hits within 6.
    links[0].options.width = 4;
    view.zoom = 2;
    run(2);
    // The rectangle is in screen pixels and has to be read again after the zoom: the right edge of
    // item 1 is now 260 * 2 = 520 px from the board's left side.
    a = item_rect(1);
    y = a.y + a.h * 0.5f;
    click({a.x + a.w + 60, y + 5.5f});
    EXPECT_EQ(selected_links, std::vector<uint32_t>{100});
}

TEST_F(Board, DeleteReportsUnlockedItemsOnceNextFrame) {
    items[1].options.locked = 1;
    // Item 1 appears at either end of 100, 101 and 102, while 103 joins the two items that remain.
    // This shows that a connector goes with its item whichever way it points.
    links = {{100, 1, 2}, {101, 1, 3}, {102, 3, 1}, {103, 2, 3}};
    run(3);
    click(centre(1));
    mods(KIV_MOD_SHIFT);
    click(centre(2));
    mods(0);
    ASSERT_EQ(selected, (std::vector<uint32_t>{1, 2}));
    ui.key(KIV_KEY_DELETE);
    frame();
    EXPECT_TRUE(ev.deleted_items.empty()) << "reports wait for the next frame";
    frame();
    // Item 2 was selected too, but it is locked and is left out without holding back the rest.
    EXPECT_EQ(ev.deleted_items, std::vector<uint32_t>{1});
    EXPECT_EQ(ev.deleted_links, (std::vector<uint32_t>{100, 101, 102}));
    // The selection is dropped even though the test still declares item 1. That is also why
    // connector 100 can be clicked again further down.
    EXPECT_TRUE(selected.empty());
    frame();
    EXPECT_TRUE(ev.deleted_items.empty());
    EXPECT_TRUE(ev.deleted_links.empty());
    // A selected connector alone.
    kiv_rect a = item_rect(1);
    click({a.x + a.w + 60, a.y + a.h * 0.5f});
    ASSERT_EQ(selected_links, std::vector<uint32_t>{100});
    key(KIV_KEY_BACKSPACE);
    frame();
    EXPECT_TRUE(ev.deleted_items.empty());
    EXPECT_EQ(ev.deleted_links, std::vector<uint32_t>{100});
}

TEST_F(Board, ReadOnly) {
    options.read_only = 1;
    run(3);
    kiv_vec2 c = centre(1);
    // A drag that would move the item by 50 on an editable board. Here the press still selects, so
    // the two checks tell moving and selecting apart.
    drag({c, {c.x + 20, c.y}, {c.x + 50, c.y}});
    EXPECT_FLOAT_EQ(item(1).rect.x, 100) << "no moving";
    EXPECT_EQ(selected, std::vector<uint32_t>{1}) << "selection works";
    key(KIV_KEY_DELETE);
    frame();
    EXPECT_TRUE(ev.deleted_items.empty());
    key(KIV_KEY_RIGHT);
    EXPECT_FLOAT_EQ(item(1).rect.x, 100);
    kiv_vec2 p = screen(250, 250);
    drag({p, {p.x + 30, p.y}, {p.x + 40, p.y}});
    EXPECT_FLOAT_EQ(view.pan_x, 40) << "panning works";
    // Resizing: the right edge pressed is a plain press.
    kiv_rect r = item_rect(1);
    // The press is 2 px inside the right edge, where an editable board would start a resize and
    // write a width. The width staying 0 shows that the item kept its automatic size.
    drag({{r.x + r.w - 2, r.y + 10}, {r.x + r.w + 40, r.y + 10}});
    EXPECT_FLOAT_EQ(item(1).rect.w, 0);
    // No handles: hovering shows none.
    ui.move(centre(1).x, centre(1).y);
    run(3);
    EXPECT_EQ(kivtest::item_with_id(ui.ctx(), kiv_canvas_id_mix(0, kiv_board_item_id(board_id(), 1) ^
                                                                       kiv_salt_board_item_handle_basis)),
              nullptr);
}

TEST_F(Board, AltArrowWalksAlongConnectors) {
    // From item 1 (centre 180, 122): item 2 lies 45 degrees below-right, item 3
    // straight below.
    items = {{1, {100, 100, 0, 0}}, {2, {300, 300, 0, 0}}, {3, {100, 400, 0, 0}}, {4, {600, 100, 0, 0}}};
    // Connector 101 runs from 3 to 1, so the walk has to follow connectors against their direction
    // as well. Item 4 lies straight to the right of item 1 but has no connector, and Right must
    // pass it over for item 2.
    links = {{100, 1, 2}, {101, 3, 1}};
    run(3);
    click(centre(1));
    key(KIV_KEY_RIGHT, KIV_MOD_ALT);
    EXPECT_EQ(selected, std::vector<uint32_t>{2}) << "cos 0.707 is enough";
    key(KIV_KEY_LEFT, KIV_MOD_ALT);
    EXPECT_EQ(selected, std::vector<uint32_t>{1});
    // Seen from item 1, item 2 is (200, 200) away, a cosine of 0.707 for both Right and Down. Item
    // 3 is exactly below with a cosine of 1, and the better aligned neighbour wins.
    key(KIV_KEY_DOWN, KIV_MOD_ALT);
    EXPECT_EQ(selected, std::vector<uint32_t>{3}) << "straight below beats 45 degrees";
    links = {{101, 3, 1}};
    run(2);
    key(KIV_KEY_UP, KIV_MOD_ALT);
    ASSERT_EQ(selected, std::vector<uint32_t>{1});
    key(KIV_KEY_RIGHT, KIV_MOD_ALT);
    EXPECT_EQ(selected, std::vector<uint32_t>{1}) << "a neighbour straight below is never Right's";
    EXPECT_FLOAT_EQ(item(1).rect.x, 100) << "Alt+arrows do not move";
    // A neighbour out of sight is brought to the canvas centre.
    items[3].rect = {3000, 100, 0, 0};
    links = {{102, 1, 4}};
    run(2);
    key(KIV_KEY_RIGHT, KIV_MOD_ALT);
    EXPECT_EQ(selected, std::vector<uint32_t>{4});
    // The walk pans the view; this frame lays the items out with the new pan before their
    // rectangles are read.
    frame();
    kiv_rect b = board_rect();
    EXPECT_NEAR(centre(4).x, b.x + b.w * 0.5f, 0.01f);
    EXPECT_NEAR(centre(4).y, b.y + b.h * 0.5f, 0.01f);
}

TEST_F(Board, ArrowKeysMoveTheSelection) {
    run(3);
    click(centre(1));
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_DOWN, KIV_MOD_SHIFT);
    // A plain arrow moves the item by 10 units and one with Shift by 1, hence 110 and 101.
    EXPECT_FLOAT_EQ(item(1).rect.x, 110);
    EXPECT_FLOAT_EQ(item(1).rect.y, 101);
    key(KIV_KEY_ESCAPE);
    EXPECT_TRUE(selected.empty());
}

TEST_F(Board, MenuOpensOnlyWhenDeclared) {
    run(3);
    click(centre(2), 1);
    frame();
    // The lookup gives null as long as the menu has never been declared. The later checks read
    // `open` through the pointer, which works because the menu has been opened by then and its
    // entry outlives the closing.
    EXPECT_FALSE(kiv_popup_lookup(ui.ctx(), board_id() ^ kiv_salt_board_menu, 0)) << "no menu declared";
    declare_menu = true;
    run(2);
    click(centre(2), 1);
    frame();
    ASSERT_TRUE(menu_open);
    EXPECT_EQ(menu.item, 2);
    EXPECT_EQ(menu.link, -1);
    // The right click selects the item it lands on, so the menu and the selection agree. A link of
    // -1 means that no connector was hit.
    EXPECT_EQ(selected, std::vector<uint32_t>{2});
    kiv_vec2 c = centre(2);
    kiv_rect b = board_rect();
    // The menu reports its place relative to the board's corner, not to the window.
    EXPECT_NEAR(menu.x, c.x - b.x, 0.01f);
    EXPECT_NEAR(menu.y, c.y - b.y, 0.01f);
    // The item going closes it.
    items.erase(items.begin() + 1);
    // Item 2, the menu's target, is no longer declared. The board must notice this by itself, as
    // the test still declares the menu.
    run(2);
    EXPECT_FALSE(kiv_popup_lookup(ui.ctx(), board_id() ^ kiv_salt_board_menu, 0)->open);
    // Shift+F10 with nothing selected: the canvas centre.
    click(screen(250, 250));
    key(KIV_KEY_F10, KIV_MOD_SHIFT);
    frame();
    ASSERT_TRUE(menu_open);
    EXPECT_EQ(menu.item, -1);
    EXPECT_NEAR(menu.x, b.w * 0.5f, 0.01f);
    // Not declared any more: it closes at the board's end.
    declare_menu = false;
    run(2);
    EXPECT_FALSE(kiv_popup_lookup(ui.ctx(), board_id() ^ kiv_salt_board_menu, 0)->open);
}

TEST_F(Board, Connecting) {
    struct Case {
        const char* name;
        std::vector<BoardLink> links;
        uint32_t onto;   // item dropped on; 0 empty canvas
        bool created;
    };
    const Case cases[] = {
        {"onto another item", {}, 3, true},
        {"already joined this way", {{100, 1, 3}}, 3, false},
        {"already joined the other way", {{100, 3, 1}}, 3, false},
        {"on empty canvas", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        links = c.links;
        run(3);
        kiv_rect a = item_rect(1);
        kiv_vec2 handle = {a.x + a.w * 0.5f, a.y + a.h + 12}; // the bottom handle
        // The pointer rests on the item first because its handles come up on hover; after that it
        // can move on to the handle, 12 px below the bottom edge.
        ui.move(centre(1).x, centre(1).y);
        run(3);
        ui.move(handle.x, handle.y);
        run(2);
        ui.press();
        frame();
        kiv_vec2 to = c.onto ? centre(c.onto) : screen(600, 400);
        // The first step stops 30 px short, for item 3 at y 292, just above its top edge at 300.
        // The second step brings the pointer onto the target, so it is entered during the drag
        // rather than jumped to.
        ui.move(to.x, to.y - 30);
        frame();
        ui.move(to.x, to.y);
        frame();
        ui.release();
        frame();
        if (c.created) {
            // Unlike deletions, this is reported in the same frame that sees the release. The pair
            // names the item whose handle was dragged first.
            ASSERT_EQ(ev.created.size(), 1u);
            EXPECT_EQ(ev.created[0], (std::pair<uint32_t, uint32_t>{1, 3}));
        } else {
            EXPECT_TRUE(ev.created.empty());
        }
        if (c.onto == 0) {
            ASSERT_EQ(ev.dropped.size(), 1u);
            EXPECT_EQ(ev.dropped[0].first, 1u);
            // The drop point comes back in canvas units, so it can be compared with the arguments
            // given to screen(). A drop on an item that is already joined reports neither a link
            // nor a drop.
            EXPECT_NEAR(ev.dropped[0].second.x, 600, 0.01f);
            EXPECT_NEAR(ev.dropped[0].second.y, 400, 0.01f);
        } else {
            EXPECT_TRUE(ev.dropped.empty());
        }
        frame();
        EXPECT_TRUE(ev.created.empty() && ev.dropped.empty()) << "reported in that frame only";
    }
}

TEST_F(Board, Activations) {
    run(3);
    kiv_vec2 c = centre(2);
    ui.move(c.x, c.y);
    frame();
    for (int i = 0; i < 2; i++) {
        ui.press();
        frame();
        ui.release();
        frame();
    }
    ASSERT_EQ(ev.activated.size(), 1u) << "an item's double click is read the next frame";
    EXPECT_EQ(ev.activated[0].first, 2);
    // The position is in canvas units: item 2 starts at 400 and is 160 wide, so its centre is at
    // 480.
    EXPECT_NEAR(ev.activated[0].second.x, 480, 0.01f);
    kiv_vec2 p = screen(700, 400);
    ui.move(p.x, p.y);
    frame();
    ui.press();
    frame();
    ui.release();
    frame();
    ui.press();
    frame();
    // This is read after the second press and before its release, one frame earlier than for an
    // item. The -1 below says that no item was hit.
    ASSERT_EQ(ev.activated.size(), 1u) << "the canvas's double click in its own frame";
    EXPECT_EQ(ev.activated[0].first, -1);
    EXPECT_NEAR(ev.activated[0].second.y, 400, 0.01f);
    ui.release();
    frame();
    // Enter on a focused item: its centre.
    click(centre(3));
    ui.key(KIV_KEY_ENTER);
    frame();
    // The frame before handled the key, and this one delivers the report.
    frame();
    ASSERT_EQ(ev.activated.size(), 1u);
    EXPECT_EQ(ev.activated[0].first, 3);
    EXPECT_NEAR(ev.activated[0].second.x, 180, 0.01f);
    EXPECT_NEAR(ev.activated[0].second.y, 322, 0.01f);
}

TEST_F(Board, OpensWithoutAnEnd) {
    frame(false);
    // The next frame opens it again and answers queries; a second board waits.
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        ASSERT_TRUE(kiv_board_begin(ctx, "board", &view, nullptr));
        // One board can be open at a time, and the refused one must not disturb the board that is
        // already open.
        EXPECT_FALSE(kiv_board_begin(ctx, "other", &view, nullptr));
        uint32_t id;
        EXPECT_FALSE(kiv_board_deleted_item(ctx, &id));
        // This item is left open on purpose, which makes the next begin a nested one. Neither it
        // nor the board is ended in this frame.
        EXPECT_TRUE(kiv_board_item_begin(ctx, 1, &items[0].rect, nullptr));
        EXPECT_FALSE(kiv_board_item_begin(ctx, 2, &items[1].rect, nullptr)) << "items do not nest";
        EXPECT_FALSE(kiv_board_item_begin(ctx, 2, nullptr, nullptr));
    });
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        // An open board does not carry over into the next frame: before a new begin, the calls for
        // items, links and selection all answer false.
        EXPECT_FALSE(kiv_board_item_begin(ctx, 1, &items[0].rect, nullptr)) << "no board is open";
        EXPECT_FALSE(kiv_board_link(ctx, 1, 1, 2, nullptr));
        EXPECT_FALSE(kiv_board_item_selected(ctx, 1));
        EXPECT_FALSE(kiv_board_begin(ctx, "board", nullptr, nullptr));
        ASSERT_TRUE(kiv_board_begin(ctx, "board", &view, nullptr));
        kiv_board_end(ctx);
        // The second end finds no board open and has to do nothing.
        kiv_board_end(ctx);
        uint32_t id;
        EXPECT_FALSE(kiv_board_deleted_link(ctx, &id)) << "queries need an open board";
    });
}

// ---- Routing and polylines -------------------------------------------------------------------------

TEST(BoardRoute, Table) {
    // `count` is the number of points written, and `first` and `last` are the path's ends on the
    // boxes' edges. In the clipped straight case the centres are (50, 20) and (250, 120), a slope
    // of one half: the line leaves the first box at y 40, so at x 50 + 40 = 90, and enters the
    // second at y 100, at x 210.
    struct Case {
        const char* name;
        float zoom;
        kiv_vec2 origin;
        kiv_rect a, b;
        int32_t path;
        int32_t count;
        kiv_vec2 first, last;
    };
    const Case cases[] = {
        {"side by side", 1, {0, 0}, {0, 0, 100, 40}, {200, 0, 100, 40}, KIV_BOARD_CURVE, 34, {100, 20}, {200, 20}},
        {"right to left", 1, {0, 0}, {200, 0, 100, 40}, {0, 0, 100, 40}, KIV_BOARD_CURVE, 34, {200, 20}, {100, 20}},
        {"straight clipped", 1, {0, 0}, {0, 0, 100, 40}, {200, 100, 100, 40}, KIV_BOARD_STRAIGHT, 2, {90, 40},
         {210, 100}},
        {"straight level", 1, {0, 0}, {0, 0, 100, 40}, {200, 0, 100, 40}, KIV_BOARD_STRAIGHT, 2, {100, 20},
         {200, 20}},
        {"level elbow", 1, {0, 0}, {0, 0, 100, 40}, {200, 0.3f, 100, 40}, KIV_BOARD_ELBOW, 2, {100, 20},
         {200, 20.3f}},
        {"offset elbow", 1, {0, 0}, {0, 0, 100, 40}, {200, 10, 100, 40}, KIV_BOARD_ELBOW, 12, {100, 20}, {200, 30}},
        {"stacked", 1, {0, 0}, {0, 0, 100, 40}, {0, 100, 100, 40}, KIV_BOARD_CURVE, 21, {50, 40}, {50, 100}},
        {"zoom 2 capped", 2, {10, 5}, {0, 0, 100, 40}, {600, 0, 100, 40}, KIV_BOARD_CURVE, 64, {210, 45},
         {1210, 45}},
        {"close boxes", 1, {0, 0}, {0, 0, 100, 40}, {102, 0, 100, 40}, KIV_BOARD_CURVE, 9, {100, 20}, {102, 20}},
        {"coincident centres", 1, {0, 0}, {0, 0, 100, 40}, {30, 10, 40, 20}, KIV_BOARD_CURVE, 0, {}, {}},
        {"other path values curve", 1, {0, 0}, {0, 0, 100, 40}, {200, 0, 100, 40}, 7, 34, {100, 20}, {200, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiv_vec2 out[64];
        // The boxes are in canvas units and the points come out as origin + zoom * canvas: at zoom
        // 2 from origin (10, 5), the edge point (100, 20) becomes (210, 45). The longest case
        // fills all 64 points.
        int32_t n = kiv_board_route(c.zoom, c.origin, &c.a, &c.b, c.path, out);
        ASSERT_EQ(n, c.count);
        if (n == 0) continue;
        EXPECT_NEAR(out[0].x, c.first.x, 1e-3f);
        EXPECT_NEAR(out[0].y, c.first.y, 1e-3f);
        EXPECT_NEAR(out[n - 1].x, c.last.x, 1e-3f);
        EXPECT_NEAR(out[n - 1].y, c.last.y, 1e-3f);
    }
    // The side-by-side curve leaves and enters horizontally: c = 50, half the gap.
    kiv_vec2 out[64];
    kiv_rect a = {0, 0, 100, 40}, b = {200, 0, 100, 40};
    kiv_board_route(1, {0, 0}, &a, &b, KIV_BOARD_CURVE, out);
    for (int i = 0; i < 34; i++) EXPECT_NEAR(out[i].y, 20, 1e-4f);
    // 34 points make 33 steps. Both control points lie at x 150, which is 50 from the start, and
    // the end is 100 from it; this gives the factors 50, 50 and 100 in the cubic below.
    const float t = 1.0f / 33, u = 1 - t;
    EXPECT_NEAR(out[1].x, 100 + 3 * u * u * t * 50 + 3 * u * t * t * 50 + t * t * t * 100, 1e-3f);
    // The offset elbow's fillets have radius 5: first corner from (145, 20) to (150, 25).
    b = {200, 10, 100, 40};
    kiv_board_route(1, {0, 0}, &a, &b, KIV_BOARD_ELBOW, out);
    // The 12 points are the start, five for each of two fillets, and the end. The upright leg at x
    // 150 is 10 long, so each fillet gets half of it as its radius, and both meet at (150, 25):
    // points 5 and 6 coincide.
    EXPECT_NEAR(out[1].x, 145, 1e-4f);
    EXPECT_NEAR(out[5].y, 25, 1e-4f);
    EXPECT_NEAR(out[6].y, 25, 1e-4f);
    EXPECT_NEAR(out[10].x, 155, 1e-4f);
    EXPECT_EQ(kiv_board_route(1, {0, 0}, nullptr, &b, 0, out), 0);
}

TEST(BoardPolyline, Corner) {
    struct Case {
        const char* name;
        kiv_vec2 prev, corner, next;
        float radius;
        int32_t count_before;
        int32_t added;
        kiv_vec2 first; // first point added
    };
    // The radius cannot exceed the shorter leg: a leg of 3 turns 4 into 3, and the fillet starts
    // at (0, 0). When rounding is pointless or five more points would not fit into 64, the bare
    // corner is added. From 60 points a fillet would end at 65, so one point goes in; at 63
    // nothing is added, although one slot is left.
    const Case cases[] = {
        {"fillet", {0, 0}, {10, 0}, {10, 10}, 4, 0, 5, {6, 0}},
        {"radius capped by a leg", {0, 0}, {3, 0}, {3, 10}, 4, 0, 5, {0, 0}},
        {"radius below half a pixel", {0, 0}, {10, 0}, {10, 10}, 0.4f, 0, 1, {10, 0}},
        {"leg too short", {10, 0}, {10, 0.005f}, {10, 10}, 4, 0, 1, {10, 0.005f}},
        {"no room for a fillet", {0, 0}, {10, 0}, {10, 10}, 4, 60, 1, {10, 0}},
        {"no room at all", {0, 0}, {10, 0}, {10, 10}, 4, 63, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiv_vec2 points[64] = {};
        // The earlier points stay zero, even with a count of 60, because the legs are taken from
        // the corner's own arguments and not read back from the array.
        int32_t n = kiv_polyline_corner(points, c.count_before, c.prev, c.corner, c.next, c.radius);
        ASSERT_EQ(n, c.count_before + c.added);
        if (c.added == 0) continue;
        EXPECT_NEAR(points[c.count_before].x, c.first.x, 1e-4f);
        EXPECT_NEAR(points[c.count_before].y, c.first.y, 1e-4f);
        if (c.added == 5) {
            // The quadratic through the corner at t = 0.5, and the end on the next leg.
            kiv_vec2 p = points[c.count_before], q = points[c.count_before + 4];
            // The midpoint weighs start, corner and end 1 : 2 : 1. For the first case that is 0.25
            // * 6 + 0.5 * 10 + 0.25 * 10 = 9.
            EXPECT_NEAR(points[c.count_before + 2].x, 0.25f * p.x + 0.5f * c.corner.x + 0.25f * q.x, 1e-4f);
            EXPECT_NEAR(q.x, c.corner.x, 1e-4f);
        }
    }
}

TEST(BoardPolyline, PointAtAndFrom) {
    const kiv_vec2 path[3] = {{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        float distance;
        int from_end;
        kiv_vec2 expect;
    };
    // The path is 20 long with its bend at 10. A distance of 15 lies 5 beyond the bend, at (10,
    // 5); measured from the end it is (5, 0). Distances outside the path give the nearer end
    // instead of running on past it.
    const Case cases[] = {{5, 0, {5, 0}},    {15, 0, {10, 5}},  {100, 0, {10, 10}}, {-1, 0, {0, 0}},
                          {5, 1, {10, 5}},   {15, 1, {5, 0}},   {100, 1, {0, 0}},   {0, 1, {10, 10}}};
    for (const Case& c : cases) {
        kiv_vec2 p = kiv_polyline_point_from(path, 3, c.distance, c.from_end);
        EXPECT_NEAR(p.x, c.expect.x, 1e-4f) << c.distance << " " << c.from_end;
        EXPECT_NEAR(p.y, c.expect.y, 1e-4f) << c.distance << " " << c.from_end;
    }
    kiv_vec2 p = kiv_polyline_point_at(path, 3, 12);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    // An empty path has no point to return, and the answer is 0 without the null pointer being
    // read.
    p = kiv_polyline_point_at(nullptr, 0, 3);
    EXPECT_EQ(p.x, 0);
}

} // namespace
