// The container kinds through kiv_doc_emit: every one, closed and open, leaves the
// parent, id, disabled and popup-scope stacks as it found them, and shows its children
// only while it is open; a menu item inside an opened menu reports 1; a context menu
// opens at the pointer after a secondary press on the node before it; a split keeps
// every child in its first pane; a path bar's separator menu writes its segment; a
// veil's content is closed with its container.

#include "emitted.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using doctest::emitted;

namespace {

// A snapshot of the context's nesting levels. The defaulted comparison covers every field, so a
// new stack needs a field here and a value in depths_of, at the same position.
struct depths {
    int32_t parent, id, disabled, disabled_levels, popups;
    bool operator==(const depths&) const = default;
};

depths depths_of(kiv_ctx* ctx) {
    return {kiv_item_parent_top(ctx), ctx->id_depth, ctx->disabled_depth, ctx->disabled_levels,
            ctx->input.popup_scope_depth};
}

// Emits the document for n frames; whether the last one left every stack as it found it.
bool emit_balanced(emitted& e, int n) {
    // Declared outside the frame callback so that the last frame's values survive it. Earlier
    // frames are overwritten, so an imbalance that shows up only while a popup is opening is not
    // reported.
    depths before{}, after{};
    for (int i = 0; i < n; i++)
        e.ui.frame([&] {
            // Both snapshots are taken inside the frame, right around the emit, so what the frame
            // itself has pushed counts equally in both.
            before = depths_of(e.ctx());
            kiv_doc_emit(e.ctx(), e.tree.get(), e.store);
            after = depths_of(e.ctx());
        });
    return before == after;
}

// Returns the first item with exactly this text, or null. The tests take null to mean that the
// children were not emitted in the last frame.
const kiv_item* with_text(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return it;
    return nullptr;
}

// A column holding a button "b", the container "k" (shown text "K") with two texts,
// and a text after it.
std::string document(const std::string& type) {
    // The button stands directly before the container because the hover card and the context menu
    // belong to the node before them. The text after it shows whether the parent goes on normally
    // once the container has closed.
    return R"({"type":"column","children":[{"type":"button","id":"b","text":"Go"},)"
           R"({"type":")" +
           type +
           R"(","id":"k","text":"K","children":[{"type":"text","text":"inside"},{"type":"text","text":"inside 2"}]},)"
           R"({"type":"text","text":"after"}]})";
}

// One container kind, with how to open it. The open function runs between the closed and the open
// pass, on the same context and store.
struct container_case {
    const char* type;
    bool always_open; // shows its children while closed too
    bool never_open;  // has no way to open yet
    std::function<void(emitted&)> open;
};

// A left click on the item's centre, over three frames.
void click(emitted& e, const kiv_item* it) {
    // The callback stores each frame's count, so events holds that of the click's last frame
    // afterwards. The item's position is read before the first of these frames runs.
    e.ui.click_point(it->x + it->w * 0.5f, it->y + it->h * 0.5f,
                     [&] { e.events = kiv_doc_emit(e.ctx(), e.tree.get(), e.store); });
}

void open_popup(kiv_ctx* ctx, uint32_t id) { kiv_popup_set_open(ctx, id, 1); }

TEST(DocContainerKinds, StacksBalanceClosedAndOpen) {
    auto none = [](emitted&) {};
    // The hover card opens by pointing at the button before it, and 90 frames give its delay time
    // to pass.
    auto hover_button = [](emitted& e) {
        const kiv_vec2 c = kivtest::centre_of(e.ctx(), kiv_id_hash(e.ctx(), "Go"));
        e.ui.move(c.x, c.y);
        e.frames(90);
    };
    // Popups are opened by id, without their trigger. Menu and user menu hash the shown text "K",
    // the popover, context menu and path bar menu the node id "k"; all but the popover mix in a
    // constant of their own. Each id has to match the one its widget computes, or the open pass
    // finds no children.
    const container_case cases[] = {
        {"box", true, false, none},
        {"row", true, false, none},
        {"column", true, false, none},
        {"card", true, false, none},
        {"scroll", true, false, none},
        {"split", true, false, none},
        {"reorder", true, false, none},
        {"reorder_item", true, false, none},
        {"swipe_item", true, false, none},
        {"button_group", true, false, none},
        {"expandable_card", false, false, [](emitted& e) { *kiv_bind_bool_ptr(e.store, "k") = 1; }},
        {"hover_card", false, false, hover_button},
        {"menu", false, false, [](emitted& e) { open_popup(e.ctx(), kiv_id_hash(e.ctx(), "K") ^ 0x3e40u); }},
        {"popover", false, false, [](emitted& e) { open_popup(e.ctx(), kiv_id_hash(e.ctx(), "k")); }},
        {"user_menu", false, false, [](emitted& e) { open_popup(e.ctx(), kiv_id_hash(e.ctx(), "K") ^ 0x3ba4u); }},
        {"context_menu", false, false, [](emitted& e) { open_popup(e.ctx(), kiv_id_hash(e.ctx(), "k") ^ 0xc7cu); }},
        {"path_bar_menu", false, false,
         [](emitted& e) {
             // This document has no path bar that could set up the menu, so the test fills in the
             // bar's state by hand: segment 1, with the "Go" button standing in as the anchor.
             const uint32_t bar = kiv_id_hash(e.ctx(), "k");
             auto* st = (kiv_path_bar_state*)kiv_state_get(e.ctx(), bar ^ 0x9a7b0u, sizeof(kiv_path_bar_state));
             st->initialised = 1;
             st->menu_segment = 1;
             st->menu_anchor = kiv_id_hash(e.ctx(), "Go");
             open_popup(e.ctx(), bar ^ 0x5e9a0u);
         }},
        {"virtual_list", true, false, none},
        {"dialog_footer", true, false, none},
        {"dialog", false, false, [](emitted& e) { *kiv_bind_bool_ptr(e.store, "k") = 1; }},
        {"sheet", false, false, [](emitted& e) { *kiv_bind_bool_ptr(e.store, "k") = 1; }},
        {"board_menu", false, true, none},
        {"tree_table_menu", false, true, none},
    };
    for (const container_case& c : cases) {
        emitted e(document(c.type));
        kiv_ctx* ctx = e.ctx();
        for (int open = 0; open < 2; open++) {
            if (open) c.open(e);
            EXPECT_TRUE(emit_balanced(e, 20)) << c.type << (open ? " open" : " closed");
            // A box gives true in both passes, a menu false and then true, and a board menu false
            // twice, since its second pass opens nothing.
            const bool shown = c.always_open || (open && !c.never_open);
            // Both children are checked, because a container that handles just its first child
            // would otherwise pass.
            EXPECT_EQ(with_text(ctx, "inside") != nullptr, shown) << c.type << (open ? " open" : " closed");
            EXPECT_EQ(with_text(ctx, "inside 2") != nullptr, shown) << c.type << (open ? " open" : " closed");
            EXPECT_NE(with_text(ctx, "after"), nullptr) << c.type;
        }
    }
}

TEST(DocContainerKinds, MenuItemInsideAnOpenedMenuReportsOne) {
    emitted e(R"({"type":"menu","id":"m","text":"File","children":[{"type":"menu_item","id":"open","text":"Open"}]})");
    kiv_ctx* ctx = e.ctx();
    e.frames(3);
    EXPECT_EQ(with_text(ctx, "Open"), nullptr);
    const kiv_item* trigger = with_text(ctx, "File");
    ASSERT_NE(trigger, nullptr);
    click(e, trigger);
    // Lets the menu open and settle. Its entry is looked up only afterwards, as the click needs
    // the position from the latest frame.
    e.frames(20);
    const kiv_item* item = with_text(ctx, "Open");
    ASSERT_NE(item, nullptr);
    click(e, item);
    EXPECT_EQ(e.events, 1);
    EXPECT_STREQ(kiv_bind_last_event(e.store), "open");
}

TEST(DocContainerKinds, ContextMenuOpensAtThePointerAfterASecondaryPress) {
    emitted e(R"({"type":"column","children":[{"type":"button","id":"b","text":"Go"},)"
              R"({"type":"context_menu","id":"ctx","children":[{"type":"menu_item","id":"copy","text":"Copy"}]}]})");
    kiv_ctx* ctx = e.ctx();
    e.frames(3);
    EXPECT_EQ(with_text(ctx, "Copy"), nullptr);
    const kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Go"));
    // The offset of 7 and 3 from the centre tells a menu placed at the pointer from one placed at
    // the button's middle or edge.
    const kiv_vec2 at = {c.x + 7.0f, c.y + 3.0f};
    e.ui.move(at.x, at.y);
    // The pointer gets a frame over the button before the press, so that the button is already
    // hovered when the press arrives.
    e.frame();
    kiv_input_mouse_button(ctx, 1, 1);
    e.frame();
    kiv_input_mouse_button(ctx, 1, 0);
    e.frames(20);
    const kiv_popup* p = kiv_popup_lookup(ctx, kiv_id_hash(ctx, "ctx") ^ 0xc7cu, 0);
    // The null check comes first in the same condition, so a popup that was never created fails
    // here and is not read through.
    ASSERT_TRUE(p && p->open);
    EXPECT_TRUE(p->at_point);
    EXPECT_FLOAT_EQ(p->point.x, at.x);
    EXPECT_FLOAT_EQ(p->point.y, at.y);
    const kiv_item* copy = with_text(ctx, "Copy");
    ASSERT_NE(copy, nullptr);
    // The entry lies right of and below the point, or level with it, so the menu grows away from
    // the pointer.
    EXPECT_GE(copy->x, at.x);
    EXPECT_GE(copy->y, at.y);
}

TEST(DocContainerKinds, SplitKeepsEveryChildInTheFirstPane) {
    emitted e(R"({"type":"split","id":"s","width":400,"height":200,"children":[)"
              R"({"type":"text","text":"one"},{"type":"text","text":"two"}]})");
    kiv_ctx* ctx = e.ctx();
    e.frames(3);
    const kiv_item* split = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "s"));
    ASSERT_NE(split, nullptr);
    const std::vector<const kiv_item*> panes = kivtest::children(ctx, split);
    // Two children but one pane: giving each child its own pane would make this 2.
    ASSERT_EQ(panes.size(), 1u);
    const kiv_item* one = with_text(ctx, "one");
    const kiv_item* two = with_text(ctx, "two");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(kiv_item_at(ctx, one->parent), panes[0]);
    EXPECT_EQ(kiv_item_at(ctx, two->parent), panes[0]);
    // Alone, the pane takes the whole split whatever the bound fraction.
    EXPECT_FLOAT_EQ(panes[0]->w, split->w);
}

TEST(DocContainerKinds, PathBarMenuWritesTheSegmentOfTheSeparator) {
    emitted e(R"({"type":"path_bar_menu","id":"bar","children":[{"type":"menu_item","id":"sub","text":"Sub"}]})");
    kiv_ctx* ctx = e.ctx();
    // No segment has the index -5, so the value shows whether the node has written anything before
    // a separator is clicked.
    int32_t bound = -5;
    kiv_bind_int(e.store, "bar", &bound);
    const char* segs[] = {"C:", "Users", "me"};
    kiv_path_bar_options o{};
    o.menus = 1;
    // The host's bar comes first and the node with the same id supplies its menu, so both share
    // the bar's state within one frame.
    auto frame = [&] {
        e.ui.frame([&] {
            kiv_path_bar(ctx, "bar", segs, 3, &o);
            kiv_doc_emit(ctx, e.tree.get(), e.store);
        });
    };
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(bound, -5);
    uint32_t sep = 0;
    // Rebuilds the id of the separator at index 1: the scope "bar", then the integer 1, then
    // "sep". This frame draws neither the bar nor the node, which is why two normal frames follow
    // before the position is read.
    e.ui.frame([&] {
        kiv_id_push(ctx, "bar");
        kiv_id_push_int(ctx, 1);
        sep = kiv_id_hash(ctx, "sep");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
    });
    for (int i = 0; i < 2; i++) frame();
    const kiv_vec2 c = kivtest::centre_of(ctx, sep);
    e.ui.move(c.x, c.y);
    frame();
    e.ui.press();
    frame();
    e.ui.release();
    for (int i = 0; i < 10; i++) frame();
    // The separator's own index arrives in the bound value: 1 for the separator clicked, in place
    // of -5.
    EXPECT_EQ(bound, 1);
    EXPECT_NE(with_text(ctx, "Sub"), nullptr);
}

TEST(DocContainerKinds, VeilContentEndsWithItsContainer) {
    emitted e(R"({"type":"column","children":[{"type":"row","children":[)"
              R"({"type":"veil_begin","id":"v","label":"Hidden"},{"type":"text","text":"secret"}]},)"
              R"({"type":"text","text":"after"}]})");
    kiv_ctx* ctx = e.ctx();
    // The document has no node that ends the veil, so the stacks balance only if the row closes it
    // along with itself.
    EXPECT_TRUE(emit_balanced(e, 3));
    const kiv_item* veil = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "v"));
    const kiv_item* secret = with_text(ctx, "secret");
    const kiv_item* later = with_text(ctx, "after");
    ASSERT_TRUE(veil && secret && later);
    // The text after veil_begin is its sibling in the document but its child on screen. The text
    // after the row must not be, or the veil would cover the rest of the column.
    EXPECT_EQ(kiv_item_at(ctx, secret->parent), veil);
    EXPECT_NE(kiv_item_at(ctx, later->parent), veil);
}

} // namespace
