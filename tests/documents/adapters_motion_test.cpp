// The animated text kinds of a document: the typewriter fires once its text is out,
// a word rotation without a label turns through one empty word, the counter reads its
// "value" member in reading order, the ticker is an empty band, and the reveal and the
// number roll take the shown text.
#include "emitted.h"
#include "widgets/chat/kiv_chat.h"

#include <gtest/gtest.h>

#include <string>



namespace adapters_motion_test {
namespace {

TEST(DocMotionKinds, TypewriterFiresInEveryFrameOnceTyped) {
    doctest::emitted doc(R"({"type":"typewriter","id":"reply","text":"Hi there","speed":30})");
    doc.frame();
    EXPECT_EQ(doc.events, 0) << "still typing";
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "");
    // The loop stops at the first report and gives up after 40 steps of 0.1, so a typewriter that
    // stays silent fails the next check instead of hanging the test.
    for (int i = 0; i < 40 && doc.events == 0; i++) doc.frame(0.1f);
    EXPECT_EQ(doc.events, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "reply");
    doc.frame();
    // The report is a state, not a single event: a host that should react once has to remember
    // that it did.
    EXPECT_EQ(doc.events, 1) << "and in the frames after";
}

TEST(DocMotionKinds, WordRotateWithoutALabelTurnsThroughOneEmptyWord) {
    doctest::emitted doc(R"({"type":"column","children":[{"type":"word_rotate","id":"w","size":20},
        {"type":"word_rotate","id":"v","text":"fast|simple|yours"}]})");
    doc.frames(2);
    const kiv_item* w = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "w"));
    ASSERT_NE(w, nullptr);
    // The height follows from the size alone, 20 times 1.3 being 26, so even an empty word keeps
    // its line.
    EXPECT_FLOAT_EQ(w->height.value, 26.0f);
    EXPECT_EQ(w->width.value, 1.0f) << "one empty word: the slot's least width";
    const auto* v = (const kiv_word_rotate_data*)kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "v"))->draw_data;
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->current, "fast");
    // One long step passes the default interval once: the rotation moves from "fast" to "simple"
    // and doesn't skip ahead to "yours".
    doc.frame(2.5f);
    // The data is fetched again because the pointer above belongs to the earlier frame.
    v = (const kiv_word_rotate_data*)kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "v"))->draw_data;
    EXPECT_STREQ(v->current, "simple") << "the label's pieces at the default interval";
}

TEST(DocMotionKinds, CounterReadsItsValueInReadingOrder) {
    doctest::emitted doc(R"({"type":"row","children":[
        {"type":"counter","id":"c","value":1234,"group_thousands":true},{"type":"counter","id":"z"}]})");
    doc.frame();
    const kiv_item* c = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text_direction, KIV_DIRECTION_LTR);
    std::string shown;
    // Separators are text items, while digits are drawn from a position, so a digit at position 2
    // is turned into the character 2. Joined in child order, the pieces 1, comma, 2, 3 and 4 give
    // "1,234".
    for (const kiv_item* it : kivtest::children(doc.ctx(), c))
        shown += it->flags & KIV_ITEM_TEXT ? kivtest::text_of(it)
                                           : std::string(1, (char)('0' + (int)((const kiv_counter_digit*)it->draw_data)->position));
    EXPECT_EQ(shown, "1,234");
    // A missing value counts as 0, which is a single digit and so a single child.
    EXPECT_EQ(kivtest::children(doc.ctx(), kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "z"))).size(), 1u)
        << "no value: 0";
    EXPECT_EQ(doc.events, 0);
}

TEST(DocMotionKinds, TickerRevealAndRollTakeTheirNodes) {
    doctest::emitted doc(R"({"type":"column","children":[{"type":"ticker","id":"t","height":30},
        {"type":"text_reveal","id":"r","text":"A headline"},{"type":"number_roll","id":"n","text":"$1,299"}]})");
    doc.frames(2);
    kiv_ctx* ctx = doc.ctx();
    const kiv_item* t = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "t"));
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->height.value, 30.0f);
    // The moving strip is an overlay of the band, not a child, so it is reached through the
    // overlay index.
    const kiv_item* strip = kiv_item_at(ctx, t->first_overlay);
    ASSERT_NE(strip, nullptr);
    // A document gives the ticker no content, so each copy laid out on the strip has to be empty.
    for (const kiv_item* copy : kivtest::children(ctx, strip)) EXPECT_EQ(copy->child_count, 0);
    bool headline = false;
    for (const kiv_item* it : kivtest::items(ctx)) headline |= kivtest::text_of(it) == "A headline";
    EXPECT_TRUE(headline);
    const kiv_item* n = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "n"));
    ASSERT_NE(n, nullptr);
    // What stands before the first digit of "$1,299" is split off as the prefix, here the dollar
    // sign.
    EXPECT_STREQ(((const kiv_number_roll_data*)n->draw_data)->state.prefix, "$");
    EXPECT_EQ(doc.events, 0);
}

} // namespace
} // namespace adapters_motion_test
