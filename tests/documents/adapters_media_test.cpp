// The media and voice kinds through kiv_doc_emit: the now-playing card keeps its track
// in the node's scratch block, the waveform seeks the node's bound float.
#include "emitted.h"
#include "support/ui.h"
#include "widgets/chat/kiv_chat.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

using doctest::emitted;

namespace {

int media_texts(kiv_ctx* ctx, const std::string& text) {
    int n = 0;
    for (const kiv_item* it : kivtest::items(ctx)) n += kivtest::text_of(it) == text ? 1 : 0;
    return n;
}

TEST(DocMediaKinds, NowPlayingKeepsItsTrackInTheScratchBlock) {
    emitted doc(R"({"type":"now_playing","id":"np","compact":true})");
    doc.frames(3);
    EXPECT_EQ(media_texts(doc.ctx(), "-0:00"), 1);
    doc.ui.click_through(kiv_id_hash(doc.ctx(), "np") ^ 0x91a7u,
                         [&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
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
    doc.ui.move(r.x + r.w * 0.75f, r.y + r.h * 0.5f);
    doc.frame();
    doc.ui.press();
    doc.frame();
    EXPECT_EQ(doc.events, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "wave");
    doc.ui.release();
    doc.frame();
    // The bound float is the 32 bits of the node's colour slot.
    const kiv_color* slot = kiv_bind_color_ptr(doc.store, "wave");
    ASSERT_NE(slot, nullptr);
    float position;
    memcpy(&position, slot, sizeof position);
    EXPECT_NEAR(position, 0.75f, 0.002f);
}

} // namespace
