// The media and voice kinds through kiv_doc_emit: the now-playing card keeps its track
// in the node's scratch block, the waveform seeks the node's bound float, the orb takes
// its level from the node, the session waits under its caption; the meter and the
// suggestions a document builds are empty.
#include "emitted.h"
#include "support/ui.h"
#include "widgets/chat/kiv_chat.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

using doctest::emitted;

namespace {

// Only a whole text counts, so "End" inside a longer caption isn't a match. A result of 0 is how
// the tests below check that something isn't shown.
int media_texts(kiv_ctx* ctx, const std::string& text) {
    int n = 0;
    for (const kiv_item* it : kivtest::items(ctx)) n += kivtest::text_of(it) == text ? 1 : 0;
    return n;
}

TEST(DocMediaKinds, NowPlayingKeepsItsTrackInTheScratchBlock) {
    emitted doc(R"({"type":"now_playing","id":"np","compact":true})");
    doc.frames(3);
    // The track starts out zeroed, and no length and no position leave "-0:00" as the time
    // remaining.
    EXPECT_EQ(media_texts(doc.ctx(), "-0:00"), 1);
    // The button's id is derived from the node's. The click runs its own frames, so the callback
    // emits the tree itself and stores the total.
    doc.ui.click_through(kiv_id_hash(doc.ctx(), "np") ^ 0x91a7u,
                         [&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
    // Scratch blocks are told apart by size as well as by id, so the size asked for here has to be
    // that of the track.
    const auto* track = (const kiv_media_track*)kiv_bind_scratch(doc.store, "np", (int32_t)sizeof(kiv_media_track));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->playing, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "np");
}

TEST(DocMediaKinds, WaveformSeeksTheBoundFloat) {
    emitted doc(R"({"type":"waveform","id":"wave","height":30})");
    doc.frames(3);
    const kiv_rect r = kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "wave"));
    EXPECT_FLOAT_EQ(r.h, 30.0f);
    // Three quarters along the width should give a position of 0.75, whatever width the layout
    // chose.
    doc.ui.move(r.x + r.w * 0.75f, r.y + r.h * 0.5f);
    doc.frame();
    doc.ui.press();
    doc.frame();
    // The seek is reported on the press, before the button is released.
    EXPECT_EQ(doc.events, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "wave");
    doc.ui.release();
    doc.frame();
    // The bound float is the 32 bits of the node's colour slot.
    const kiv_color* slot = kiv_bind_color_ptr(doc.store, "wave");
    ASSERT_NE(slot, nullptr);
    float position;
    // Copying the bytes reads the float as it was stored; converting the colour would give another
    // number.
    memcpy(&position, slot, sizeof position);
    EXPECT_NEAR(position, 0.75f, 0.002f);
}

TEST(DocMediaKinds, VoiceOrbLevelAndSessionCaption) {
    struct Case {
        const char* json;
        float level;
    };
    // A level of 2 is held to 1, and a missing level reads as 0.
    const Case cases[] = {{R"({"type":"voice_orb","id":"orb","level":2})", 1.0f},
                          {R"({"type":"voice_orb","id":"orb"})", 0.0f}};
    for (const Case& c : cases) {
        emitted doc(c.json);
        // With animation off, the drawn level can be compared exactly instead of somewhere on its
        // way to the target.
        kiv_anim_set_off(doc.ctx(), 1);
        doc.frames(2);
        const kiv_item* orb = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "orb"));
        ASSERT_NE(orb, nullptr);
        EXPECT_EQ(((const kiv_voice_orb_draw_data*)orb->draw_data)->level, c.level) << c.json;
    }
    emitted waiting(R"({"type":"voice_session","id":"talk","no_end":true})");
    waiting.frames(2);
    EXPECT_EQ(media_texts(waiting.ctx(), "Waiting"), 1);
    EXPECT_EQ(media_texts(waiting.ctx(), "End"), 0);
    // A label replaces the waiting caption, the transcript gets a "You" prefix, and without no_end
    // the End button is back.
    emitted captioned(R"({"type":"voice_session","id":"talk","label":"Connecting","transcript":"hi"})");
    captioned.frames(2);
    EXPECT_EQ(media_texts(captioned.ctx(), "Connecting"), 1);
    EXPECT_EQ(media_texts(captioned.ctx(), "You \xc2\xb7 hi"), 1);
    EXPECT_EQ(media_texts(captioned.ctx(), "End"), 1);
}

TEST(DocMediaKinds, MeterAndSuggestionsFromADocumentStayEmpty) {
    emitted doc(R"({"type":"column","children":[
        {"type":"context_meter","id":"ctx","unit":"words","part_count":3},
        {"type":"prompt_suggestions","id":"starters","columns":3}]})");
    doc.frames(3);
    EXPECT_EQ(media_texts(doc.ctx(), "0%"), 1);
    const kiv_item* grid = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "starters"));
    ASSERT_NE(grid, nullptr);
    // The node sets three columns but brings no suggestions, so the grid keeps its column count
    // and has no children.
    EXPECT_EQ(grid->child_count, 0);
    EXPECT_EQ(grid->columns, 3);
    doc.ui.click_point(grid->x + 5.0f, grid->y + 1.0f, [&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
    EXPECT_EQ(doc.events, 0);
}

} // namespace
