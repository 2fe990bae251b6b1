// The launcher dock, spotlight, tab bar and control tile kinds through kiv_doc_emit: a
// dock's items and separators fill its row and report clicks, a separator outside a
// dock is 30 high, a spotlight holds its children and closes before its siblings, a
// tab bar node shows no tabs, and control tiles toggle their bound bool (shared by
// tiles without an id).
#include "emitted.h"
#include "support/id_oracle.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace launcher_kinds_test {

using doctest::emitted;

// Moves to the centre of the item with this id and presses, with a frame after each step, but
// leaves the release pending. The caller must run the next frame itself, and that frame's
// doc.events is the result of the click. The item must already have been laid out by an earlier
// frame, or there is no centre to aim at.
void click(emitted& doc, uint32_t id) {
    const kiv_vec2 c = kivtest::centre_of(doc.ctx(), id);
    doc.ui.move(c.x, c.y);
    doc.frame();
    doc.ui.press();
    doc.frame();
    doc.ui.release();
}

TEST(DocLauncherKinds, ADockFillsItsRowAndReportsClicks) {
    emitted doc(R"j({"type":"column","pad":80,"children":[
        {"type":"dock","id":"apps","size":40,"children":[
            {"type":"dock_item","id":"mail","text":"M"},
            {"type":"dock_separator"},
            {"type":"dock_item","id":"files","text":"F","badge":3,"running":true}]}]})j");
    doc.frames(3);
    kiv_ctx* ctx = doc.ctx();
    const uint32_t dock = kiv_id_hash(ctx, "apps");
    // The separator takes no index: "files" is the third child of the row but the second item, so
    // its id is built from index 1.
    const uint32_t second = kivtest::index_id_oracle(dock ^ 0x811c90c9u ^ 0x811C9DC5u, 1);
    const kiv_item* row = kivtest::item_with_id(ctx, dock);
    ASSERT_NE(row, nullptr);
    const auto kids = kivtest::children(ctx, row);
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_FLOAT_EQ(kids[0]->w, 40.0f);
    // Inside this dock of size 40 the separator is 28 high, not the 30 it has outside a dock.
    EXPECT_FLOAT_EQ(kids[1]->h, 28.0f);
    EXPECT_EQ((uint32_t)kids[2]->id, second);

    click(doc, second);
    // This frame takes in the release that click() left pending.
    doc.frame();
    EXPECT_EQ(doc.events, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "files");
    // The event lasts for one frame; the next emission without input reports 0 again.
    doc.frame();
    EXPECT_EQ(doc.events, 0);
}

TEST(DocLauncherKinds, ASeparatorOutsideADockIsThirtyHigh) {
    emitted doc(R"j({"type":"row","children":[{"type":"dock_separator"},{"type":"dock_item","text":"M"}]})j");
    doc.frames(2);
    // The row has no id to look up, so it is taken by its position in the item list.
    const kiv_item* row = kivtest::items(doc.ctx())[1];
    const auto kids = kivtest::children(doc.ctx(), row);
    ASSERT_EQ(kids.size(), 1u); // an item outside a dock builds nothing
    EXPECT_FLOAT_EQ(kids[0]->h, 30.0f);
    EXPECT_FLOAT_EQ(kids[0]->w, 1.0f);
}

TEST(DocLauncherKinds, ASpotlightHoldsItsChildrenOnly) {
    emitted doc(R"j({"type":"column","children":[
        {"type":"spotlight","id":"card","pad":12,"children":[{"type":"text","text":"inside"}]},
        {"type":"text","text":"after"}]})j");
    doc.frames(2);
    kiv_ctx* ctx = doc.ctx();
    const kiv_item* card = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "card"));
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->pad_left, 12.0f);
    std::vector<std::string> inside;
    // The texts of all children are collected, so a spotlight left open would show up here as a
    // list that also holds "after".
    for (const kiv_item* kid : kivtest::children(ctx, card)) inside.push_back(kivtest::text_of(kid));
    EXPECT_EQ(inside, std::vector<std::string>{"inside"});
    const kiv_item* column = kiv_item_at(ctx, card->parent);
    EXPECT_EQ(kivtest::text_of(kivtest::children(ctx, column).back()), "after");
}

TEST(DocLauncherKinds, ATabBarNodeShowsNoTabs) {
    emitted doc(R"j({"type":"tab_bar","id":"nav"})j");
    // With no tabs an index of 2 is out of range, yet the host's value must come through unchanged
    // and without an event.
    int32_t selected = 2;
    kiv_bind_int(doc.store, "nav", &selected);
    doc.frames(3);
    const kiv_item* bar = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "nav"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->child_count, 0);
    EXPECT_EQ(doc.events, 0);
    EXPECT_EQ(selected, 2);
}

TEST(DocLauncherKinds, ControlTilesToggleTheirBoundBool) {
    emitted doc(R"j({"type":"column","children":[
        {"type":"control_tile","id":"wifi","label":"Wi-Fi","detail":"Home"},
        {"type":"control_tile","label":"Bluetooth"},
        {"type":"control_tile","label":"Airplane"}]})j");
    uint8_t wifi = 0;
    kiv_bind_bool(doc.store, "wifi", &wifi);
    doc.frames(3);
    kiv_ctx* ctx = doc.ctx();
    // The tile's clickable id comes from its label "Wi-Fi", while its binding and its event use
    // the node id "wifi".
    click(doc, kiv_id_hash(ctx, "Wi-Fi"));
    doc.frame();
    EXPECT_EQ(doc.events, 1);
    EXPECT_EQ(wifi, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "wifi");

    // Tiles without an id share one value.
    click(doc, kiv_id_hash(ctx, "Bluetooth"));
    doc.frame();
    std::vector<std::string> details;
    for (const kiv_item* it : kivtest::items(ctx)) {
        const std::string t = kivtest::text_of(it);
        // Keeps the detail texts and drops the labels. "Home" is the first tile's own detail and
        // stays although that tile is on. The other two have no detail and read "On" or "Off", so
        // the one click on Bluetooth turns both to "On".
        if (t == "On" || t == "Off" || t == "Home") details.push_back(t);
    }
    EXPECT_EQ(details, (std::vector<std::string>{"Home", "On", "On"}));
}

} // namespace launcher_kinds_test
