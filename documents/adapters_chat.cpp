// Adapters of the chat and assistant kinds: each passes the node's property block
// unchanged as its widget's options record. The reasoning block and the tool call take
// the node id as their label, so their open state survives a change of the shown text.
#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/chat/kiv_chat.h"
#include "widgets/kit.h"

int32_t kiv_adapt_chat_message(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_chat_message(ctx, kiv_doc_node_text(node), (const kiv_chat_message_options*)props);
    return 0;
}

int32_t kiv_adapt_chat_divider(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_chat_divider(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_reasoning_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_reasoning_begin(ctx, kiv_doc_node_id(node), (const kiv_reasoning_options*)props) ? 1 : 0;
}

void kiv_adapt_reasoning_end(kiv_ctx* ctx) { kiv_reasoning_end(ctx); }

int32_t kiv_adapt_tool_call(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_tool_call(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node), (const kiv_tool_call_options*)props);
    return 0;
}

int32_t kiv_adapt_shimmer_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_shimmer_text(ctx, kiv_doc_node_text(node), (const kiv_text_effect_options*)props);
    return 0;
}

int32_t kiv_adapt_gradient_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_gradient_text(ctx, kiv_doc_node_text(node), (const kiv_gradient_text_options*)props);
    return 0;
}

int32_t kiv_adapt_loader(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    kiv_loader(ctx, (const kiv_loader_options*)props);
    return 0;
}

// No images: the labels and the divider over the empty panel; the divider's place is the
// node's bound float, so a host reads and sets it through the binding.
int32_t kiv_adapt_image_compare(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    float* split = kiv_doc_bound_float(ctx, store, node);
    return kiv_image_compare(ctx, kiv_doc_node_id(node), 0, 0, split, (const kiv_image_compare_options*)props) ? 1
                                                                                                              : 0;
}

// The plan over the node's empty step block: the card, its title and "0 of 0". A
// clicked step (none without steps) is the node's event.
int32_t kiv_adapt_agent_plan(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* steps = (const kiv_plan_step*)kiv_doc_scratch(ctx, store, node, 24);
    return kiv_agent_plan(ctx, kiv_doc_node_id(node), steps, 0, (const kiv_agent_plan_options*)props) >= 0 ? 1 : 0;
}

int32_t kiv_adapt_agent_status(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_agent_status(ctx, kiv_doc_node_text(node), (const kiv_agent_status_options*)props);
    return 0;
}

int32_t kiv_adapt_response_actions(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return (int32_t)(kiv_response_actions(ctx, kiv_doc_node_id(node), (const kiv_response_actions_options*)props) &
                     0xFFu);
}

// A document gives the picker no models (the node's empty block): it shows "Model" and
// an empty list. The selected index is the node's bound int, which the picker holds
// within its models (0 without any).
int32_t kiv_adapt_model_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* models = (const kiv_model_info*)kiv_doc_scratch(ctx, store, node, 32);
    return kiv_model_picker(ctx, kiv_doc_node_id(node), models, 0, kiv_doc_bound_int(ctx, store, node),
                            (const kiv_model_picker_options*)props) &
           0xFF;
}

// A document gives no usage: the meter reads zero whatever its unit.
int32_t kiv_adapt_context_meter(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_context_meter(ctx, kiv_doc_node_id(node), 0.0f, 0.0f, (const kiv_context_meter_options*)props);
    return 0;
}

// No cards from a document: an empty grid, never an event.
int32_t kiv_adapt_prompt_suggestions(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* cards = (const kiv_prompt_suggestion*)kiv_doc_scratch(ctx, store, node, 24);
    return kiv_prompt_suggestions(ctx, kiv_doc_node_id(node), cards, 0, (const kiv_prompt_suggestions_options*)props) >= 0
               ? 1
               : 0;
}

// The composer edits the node's bound text.
int32_t kiv_adapt_chat_composer(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    return (int32_t)(kiv_chat_composer(ctx, kiv_doc_node_id(node), text.buffer, (size_t)text.capacity,
                                       (const kiv_chat_composer_options*)props) &
                     0xFFu);
}

// No levels from a document: the idle wave. A moved position is the event.
int32_t kiv_adapt_voice_wave(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_voice_wave(ctx, kiv_doc_node_id(node), nullptr, 0, (const kiv_voice_wave_options*)props) & 0xFF;
}

// The note's clip (no levels, no duration) lives in the node's scratch block, so its
// play state and speed last from frame to frame.
int32_t kiv_adapt_voice_note(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* clip = (kiv_voice_clip*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_voice_clip));
    return (int32_t)(kiv_voice_note(ctx, kiv_doc_node_id(node), clip, (const kiv_voice_note_options*)props) & 0xFFu);
}

// The card's track lives in the node's scratch block: no title, no cover, duration 0,
// its play state kept from frame to frame.
int32_t kiv_adapt_now_playing(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* track = (kiv_media_track*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_media_track));
    return (int32_t)kiv_now_playing(ctx, kiv_doc_node_id(node), track, (const kiv_now_playing_options*)props);
}

// A document gives no levels; the bound float is the play position.
int32_t kiv_adapt_waveform(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_waveform(ctx, kiv_doc_node_id(node), nullptr, 0, kiv_doc_bound_float(ctx, store, node),
                        (const kiv_waveform_options*)props) &
           0xFF;
}

// The orb waits; its level is the node's "level" member, clamped by the orb.
int32_t kiv_adapt_voice_orb(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_voice_orb(ctx, kiv_doc_node_id(node), 0, kiv_doc_node_number(node, "level"),
                         (const kiv_voice_orb_options*)props) &
           0xFF;
}

// The panel waits, over an empty block of levels.
int32_t kiv_adapt_voice_session(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* levels = (const float*)kiv_doc_scratch(ctx, store, node, 4);
    return (int32_t)kiv_voice_session(ctx, kiv_doc_node_id(node), 0, levels, 0,
                                      (const kiv_voice_session_options*)props);
}

// The counter keeps its digits in reading order inside right-to-left text.
int32_t kiv_adapt_counter(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const int32_t first = kiv_kit_item_count(ctx);
    kiv_counter(ctx, kiv_doc_node_id(node), (double)kiv_doc_node_number(node, "value"),
                (const kiv_counter_options*)props);
    kiv_doc_keep_ltr(ctx, first);
    return 0;
}

int32_t kiv_adapt_number_roll(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_number_roll(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node), (const kiv_text_effect_options*)props);
    return 0;
}

// Fires in every frame once the whole text is typed out.
int32_t kiv_adapt_typewriter(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_typewriter(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node), (const kiv_text_effect_options*)props) &
           0xFF;
}

int32_t kiv_adapt_text_reveal(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_text_reveal(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node), (const kiv_text_effect_options*)props);
    return 0;
}

// The label's '|' pieces, one after another at the default interval.
int32_t kiv_adapt_word_rotate(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    int32_t count = 0;
    const char* const* words = kiv_doc_node_options(node, &count);
    kiv_word_rotate(ctx, kiv_doc_node_id(node), words, count, 0.0f, (const kiv_text_effect_options*)props);
    return 0;
}

// A document gives no entries: an empty scrolling band.
int32_t kiv_adapt_ticker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_ticker(ctx, kiv_doc_node_id(node), nullptr, 0, (const kiv_ticker_options*)props);
    return 0;
}

// A document comment has no like count or flag: the toggle reports its click alone.
// The shown text is the author and the body.
int32_t kiv_adapt_comment(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* text = kiv_doc_node_text(node);
    return (int32_t)kiv_comment(ctx, kiv_doc_node_id(node), text, text, (const kiv_comment_options*)props);
}

int32_t kiv_adapt_typing_indicator(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_typing_indicator(ctx, kiv_doc_node_text(node));
    return 0;
}

// No people from a document: the pill's frame over the node's empty user block.
int32_t kiv_adapt_presence_pill(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* users = (const kiv_presence_user*)kiv_doc_scratch(ctx, store, node, 48);
    kiv_presence_pill(ctx, kiv_doc_node_id(node), users, 0, (const kiv_presence_pill_options*)props);
    return 0;
}

// Cursors need positions a document cannot give: the node keeps its block of 48 people
// for a host and draws nothing.
int32_t kiv_adapt_live_cursors(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    kiv_doc_scratch(ctx, store, node, 48);
    return 0;
}
