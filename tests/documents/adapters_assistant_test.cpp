// The assistant kinds through kiv_doc_emit: the composer edits the node's bound text
// and fires on Enter, the voice note keeps its clip in the node's scratch block, the
// model picker without models says "Model", and the response actions follow their
// properties.
#include "emitted.h"
#include "support/ui.h"
#include "widgets/chat/kiv_chat.h"

#include <gtest/gtest.h>

#include <string>

using doctest::emitted;

namespace {

int assistant_texts(kiv_ctx* ctx, const std::string& text) {
    int n = 0;
    for (const kiv_item* it : kivtest::items(ctx)) n += kivtest::text_of(it) == text ? 1 : 0;
    return n;
}

TEST(DocAssistantKinds, ComposerEditsTheBoundTextAndFiresOnEnter) {
    emitted doc(R"({"type":"column","children":[
        {"type":"chat_composer","id":"prompt","placeholder":"Ask","mic":true,"attachment_count":3,"model_count":2},
        {"type":"voice_wave","id":"levels","clip":true,"pitch":30}]})");
    char prompt[64] = "hello";
    kiv_bind_text(doc.store, "prompt", prompt, sizeof prompt);
    doc.frames(3);
    const uint32_t field = kiv_id_hash(doc.ctx(), "prompt") ^ 0xf1e1du;
    doc.ui.click_through(field, [&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
    ASSERT_EQ(kiv_focus_id(doc.ctx()), field);
    kiv_input_text(doc.ctx(), "!");
    doc.frame();
    doc.ui.key(KIV_KEY_ENTER);
    doc.frame();
    EXPECT_STREQ(prompt, "hello!");
    EXPECT_EQ(doc.events, 1);
    ASSERT_NE(kiv_bind_last_event(doc.store), nullptr);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "prompt");
    // Counts without names or models build neither chips nor a picker.
    EXPECT_EQ(assistant_texts(doc.ctx(), "Model"), 0);
    // The wave takes its pitch from the document, clamped.
    EXPECT_FLOAT_EQ(kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "levels")).h, 14.0f * 24.0f);
}

TEST(DocAssistantKinds, VoiceNoteKeepsItsClipAcrossFrames) {
    emitted doc(R"({"type":"voice_note","id":"memo","mine":true})");
    doc.frames(3);
    EXPECT_EQ(assistant_texts(doc.ctx(), "0:00 / 0:00"), 1);
    doc.ui.click_through(kiv_id_hash(doc.ctx(), "memo") ^ 0x9a1bu,
                         [&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
    const auto* clip = (const kiv_voice_clip*)kiv_bind_scratch(doc.store, "memo", (int32_t)sizeof(kiv_voice_clip));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->playing, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "memo");
}

TEST(DocAssistantKinds, PickerAndActionsFollowTheirProperties) {
    emitted doc(R"({"type":"column","children":[
        {"type":"model_picker","id":"model","ghost":true},
        {"type":"response_actions","id":"acts","copy_text":"the answer","no_share":true}]})");
    doc.frames(2);
    EXPECT_EQ(assistant_texts(doc.ctx(), "Model"), 1);
    const kiv_item* trigger = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "model"));
    ASSERT_NE(trigger, nullptr);
    const kiv_item* row = kiv_item_at(doc.ctx(), trigger->next_sibling);
    EXPECT_EQ(kivtest::children(doc.ctx(), row).size(), 4u) << "copy, regenerate and the thumbs";
}

// The picker's selected index is the node's bound int: without models the picker holds
// it at 0, so a host int bound to the node reads 0 after a frame.
TEST(DocAssistantKinds, ModelPickerHoldsTheBoundIndex) {
    emitted doc(R"({"type":"model_picker","id":"model"})");
    int32_t chosen = 3;
    kiv_bind_int(doc.store, "model", &chosen);
    doc.frames(2);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(doc.events, 0);
}

} // namespace
