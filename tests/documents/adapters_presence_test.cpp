// The people and conversation kinds through kiv_doc_emit: a comment shows its label as
// author and body and reports its buttons, the typing indicator takes the label as the
// name, the presence pill is its frame alone, and live cursors keep a block but draw
// nothing.
#include "emitted.h"
#include "support/ui.h"
#include "widgets/chat/kiv_chat.h"

#include <gtest/gtest.h>

#include <string>

using doctest::emitted;

namespace {

// Counts the items whose whole text equals the given one. A longer text that merely contains it
// does not count, so a result of 2 means two separate items.
int people_texts(kiv_ctx* ctx, const std::string& text) {
    int n = 0;
    for (const kiv_item* it : kivtest::items(ctx)) n += kivtest::text_of(it) == text ? 1 : 0;
    return n;
}

TEST(DocPeopleKinds, CommentShowsItsLabelTwiceAndReportsItsButtons) {
    emitted doc(R"({"type":"column","children":[
        {"type":"comment","id":"c1","label":"Ada Lovelace","time":"2 h","edited":true,"badge":"Author"},
        {"type":"typing_indicator","label":"Grace"},
        {"type":"typing_indicator"}]})");
    doc.frames(2);
    EXPECT_EQ(people_texts(doc.ctx(), "Ada Lovelace"), 2) << "author and body";
    // The bytes C2 B7 are the UTF-8 middle dot: the time and the edited mark are joined into one
    // text item, not shown as two.
    EXPECT_EQ(people_texts(doc.ctx(), "2 h \xc2\xb7 edited"), 1);
    EXPECT_EQ(people_texts(doc.ctx(), "Author"), 1);
    EXPECT_EQ(people_texts(doc.ctx(), "Grace is typing"), 1);
    // The match is on the whole text, so this would catch the suffix put after an empty name.
    EXPECT_EQ(people_texts(doc.ctx(), " is typing"), 0) << "a node without a label has no caption";
    EXPECT_EQ(people_texts(doc.ctx(), "?"), 1);
    kiv_ctx* ctx = doc.ctx();
    // The buttons' ids are hashed inside the comment's own id scope, so "c1" must be on the id
    // stack while they are computed and off it again before the click frames emit the document.
    kiv_id_push(ctx, "c1");
    const uint32_t like = kiv_id_hash(ctx, "###like"), reply = kiv_id_hash(ctx, "Reply");
    kiv_id_pop(ctx);
    const struct {
        uint32_t id;
        int32_t events;
    } cases[] = {{like, 1}, {reply, 2}};
    for (const auto& c : cases) {
        doc.ui.click_through(c.id, [&] {
            // Only a nonzero result is stored, so a later emission of the same click that returns
            // 0 cannot wipe out the one that reported the button.
            const int32_t e = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store);
            if (e) doc.events = e;
        });
        EXPECT_EQ(doc.events, c.events);
        // Without the reset, a click that reports nothing would leave the previous case's value to
        // be compared.
        doc.events = 0;
    }
}

TEST(DocPeopleKinds, PresencePillIsItsFrameAndCursorsDrawNothing) {
    emitted doc(R"({"type":"column","children":[
        {"type":"presence_pill","id":"room","size":40,"max_visible":2},
        {"type":"live_cursors","id":"cursors","no_glide":true}]})");
    doc.frames(2);
    kiv_ctx* ctx = doc.ctx();
    const kiv_item* pill = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "room"));
    ASSERT_NE(pill, nullptr);
    // The corner radius is half of the size plus 12: (12 + 40) / 2 = 26.
    EXPECT_FLOAT_EQ(pill->radii[0], (12.0f + 40.0f) * 0.5f) << "the size property reaches the pill";
    ASSERT_EQ(kivtest::children(ctx, pill).size(), 1u);
    EXPECT_EQ(kivtest::children(ctx, kivtest::children(ctx, pill)[0]).size(), 0u) << "no avatars, no chip";
    EXPECT_NE(kiv_bind_scratch(doc.store, "cursors", 384), nullptr) << "the cursors' block is kept";
    // The cursors node follows the pill in the same column, so an item of its own would be linked
    // here; -1 means the pill is the last child.
    EXPECT_EQ(pill->next_sibling, -1) << "the cursors node adds no item";
}

} // namespace
