// The chat page: a conversation both ways, grouped by author, with a day divider and
// an unread marker; an assistant's turn with a reasoning block that thinks for a few
// seconds and folds away, and tool calls in every state (click one with a payload to
// see its input and output); the shimmer and gradient texts; and the moving texts: a
// streaming reply, a headline reveal, rotating words, a price that rolls, counters and a
// ticker ("Next" streams more, "Restart" types it again); an agent's plan that works
// through its steps (click a step) and status pills in every state; the five loaders;
// and an image compare to drag or move with the arrow keys. Below them, the actions
// under an answer with a model picker, voice notes both ways, and a composer with
// attachments, a model picker and a microphone that records a pretend clip. Last, an
// answer with citations, the context meter, starter prompts, a media card over a
// waveform, the voice orb in each mode and a live voice session.
#include "gallery.h"

#include "widgets/canvas/kiv_canvas.h"
#include "widgets/chat/kiv_chat.h"
#include "widgets/data/kiv_data.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Seconds the demo's reasoning block thinks, from the first frame and again after each
// press of "Think again".
constexpr double kThinkSeconds = 4.0;

// What the demo cards must remember between frames. The cards themselves are declared anew on each
// call and read their progress from here.
struct Chat {
    double thinking_since = -1.0; // context time the thinking began, -1 before the first frame
    int32_t streamed = 1;         // chunks of the reply streamed so far
    int32_t restarts = 0;         // bumps the reply's first byte, which restarts its typing
    // In cents, so 1299 is shown as $12.99.
    int32_t price = 1299;
    double visits = 48063;
    float split = 0.4f;             // the image compare's divider
    uint64_t before = 0, after = 0; // its two pictures, made once
    double plan_since = -1.0;       // context time the plan started, -1 before the first frame
    int32_t picked_step = -1;       // the plan step clicked last
};

// A reply arriving in chunks, as a model streams it.
const char* const kChunks[] = {"Sure. ", "The build is green on both targets, ", "the 32-bit run took ",
                               "eleven minutes, ", "and the flaky timer test is gone."};

// motion_card passes the length as a literal 5, so an entry added here needs that count changed
// too.
const kiv_ticker_item kNews[] = {
    {"ACME", "12.40", 1.5f, 0},  {"Rates", "4.10%", 0.3f, 1}, {"Fuel", "1.72", -2.0f, 0},
    {"Index", "980", 0.0f, 0},   {"Yield", "3.2%", -0.4f, 1},
};

Chat state;

// The assistant widgets' demo: a rating, a model, two voice clips that play in real
// time, and a composer whose microphone records levels from a made-up signal.
constexpr int32_t kLevelCount = 96;
// Both the number of attachments at the start and the size of the array, so composer_card can add
// one only after another has been removed.
constexpr int32_t kAttachmentCount = 3;

// voice.model is an index into this table, and both pickers pass its length as a literal 3.
const kiv_model_info kModels[] = {
    {"Swift", "Quick answers for everyday questions", nullptr, KIV_ICON_ZAP},
    {"Deep", "Takes longer and reasons step by step", "New", KIV_ICON_SPARKLES},
    {"Local", "Runs on this machine, nothing leaves it", nullptr, KIV_ICON_CPU},
};

// State shared by the answer and composer cards. After voice_init the two clips hold pointers into
// the level arrays of this same object, so a copy of the struct would still point at the
// original's levels.
struct Voice {
    int32_t rating = 1;
    int32_t model = 0;
    char prompt[1024] = "";
    const char* attachments[kAttachmentCount] = {"design-notes.pdf", "screenshot.png", "budget.xlsx"};
    int32_t attachment_count = kAttachmentCount;
    bool recording = false;
    double recording_since = 0.0;
    float theirs[kLevelCount] = {};
    float mine[kLevelCount] = {};
    float live[kLevelCount] = {}; // the recording's levels, newest last
    kiv_voice_clip their_clip{};
    kiv_voice_clip my_clip{};
    // Context time when answer_card last ran. The negative start marks that there is no earlier
    // frame to measure from.
    double last_time = -1.0;
    char status[96] = "";
    bool ready = false;
};

Voice voice;

// Fills the made-up levels and points the clips at them. page_chat calls it on each frame before
// answer_card, and the ready flag makes later calls return at once, which also keeps them from
// resetting a clip's position.
void voice_init() {
    if (voice.ready) return;
    for (int32_t i = 0; i < kLevelCount; i++) {
        const float t = (float)i;
        // The absolute value makes a level out of a signed wave. The two amplitudes add up to 0.9
        // here and 0.75 below, so the levels stay under 1.
        voice.theirs[i] = fabsf(sinf(t * 0.37f) * 0.6f + sinf(t * 1.3f) * 0.3f);
        voice.mine[i] = fabsf(sinf(t * 0.21f + 1.0f) * 0.5f + sinf(t * 2.1f) * 0.25f);
    }
    voice.their_clip = kiv_voice_clip{voice.theirs, kLevelCount, 9.0f, 42.0f, 1.0f, 0};
    voice.my_clip = kiv_voice_clip{voice.mine, kLevelCount, 0.0f, 17.0f, 1.0f, 0};
    voice.ready = true;
}

// A playing clip advances by the frame time at its speed and stops at its end.
void advance(kiv_ctx* ctx, kiv_voice_clip* clip, float dt) {
    if (!clip->playing) return;
    // A speed of zero or less counts as normal speed, so a playing clip always moves forward: 0.02
    // s of frame time at speed 2 adds 0.04 s.
    clip->position += dt * (clip->speed > 0.0f ? clip->speed : 1.0f);
    // The clamp matters after a long frame, which could otherwise leave the position beyond the
    // duration.
    if (clip->position >= clip->duration) {
        clip->position = clip->duration;
        clip->playing = 0;
    }
    // Without a wake request a playing clip would depend on user input for its next frame. A
    // stopped clip returns above and asks for nothing.
    kiv_ctx_request_wake(ctx, 0.05f);
}

// Wraps the options for a plain message. The caller works out the grouping: the first message of a
// run has grouped 0, the later ones 1, and last is 1 on the message that ends the run, so a
// message on its own passes 0 and 1.
void message(kiv_ctx* ctx, const char* text, uint8_t mine, const char* author, const char* time, uint8_t grouped,
             uint8_t last, const char* status = nullptr) {
    kiv_chat_message_options o{};
    o.mine = mine;
    o.author = author;
    o.time = time;
    o.status = status;
    o.grouped = grouped;
    o.last_in_group = last;
    kiv_chat_message(ctx, text, &o);
}

void conversation_card(kiv_ctx* ctx) {
    open_card(ctx, "Conversation", grow());
    kiv_chat_divider(ctx, "Yesterday");
    message(ctx, "Did the nightly build pass?", 0, "Grace Hopper", "18:02", 0, 0);
    message(ctx, "The 32-bit run was still going when I left.", 0, "Grace Hopper", "18:02", 1, 1);
    message(ctx, "It passed. I'll look at the slow test in the morning.", 1, "Me", "18:10", 0, 1, "Read");
    kiv_chat_divider(ctx, "Today");
    message(ctx, "Morning! Any news on the slow test?", 0, "Grace Hopper", "09:14", 0, 1);
    message(ctx, "Yes: it waited on a timer.", 1, "Me", "09:20", 0, 0);
    message(ctx, "Fixed and pushed, the whole run takes four minutes now.", 1, "Me", "09:21", 1, 1, "Delivered");
    kiv_chat_divider(ctx, "Unread messages");
    // Filled in by hand because message() has no parameter for markdown.
    kiv_chat_message_options md{};
    md.author = "Alan Turing";
    md.time = "09:30";
    md.last_in_group = 1;
    md.markdown = 1;
    kiv_chat_message(ctx, "Lovely. **Merging it** now:\n\n- the timer is gone\n- `ctest -j 4` is green", &md);
    kiv_item_close(ctx);
}

// The thinking state is not stored but worked out from the clock on each frame: 2.5 s after the
// start the block is thinking and shows 2.5, and at 7 s it is finished and shows 4.
void assistant_card(kiv_ctx* ctx) {
    open_card(ctx, "Assistant", grow());
    const double now = kiv_ctx_time(ctx);
    if (state.thinking_since < 0.0) state.thinking_since = now;
    const double elapsed = now - state.thinking_since;
    kiv_reasoning_options r{};
    r.thinking = elapsed < kThinkSeconds ? 1 : 0;
    r.seconds = (float)(r.thinking ? elapsed : kThinkSeconds);
    // Asked for only while thinking, so that the seconds count up and the block finishes without
    // any input.
    if (r.thinking) kiv_ctx_request_wake(ctx, 0.25f);
    // The captions and the end call belong to a block that reports itself open; a folded one skips
    // all three.
    if (kiv_reasoning_begin(ctx, "plan", &r)) {
        caption(ctx, "The user asks for the weather in two cities. I will call the weather tool once per city "
                     "and compare the results.");
        caption(ctx, "Paris first, then Oslo; the second call may time out.");
        kiv_reasoning_end(ctx);
    }

    kiv_tool_call_options done{};
    done.status = KIV_TASK_DONE;
    done.detail = "Paris, FR";
    done.seconds = 1.84f;
    done.input = "{\"city\": \"Paris\", \"units\": \"metric\"}";
    done.output = "{\n  \"temperature\": 17.5,\n  \"sky\": \"clear\",\n  \"wind\": [3, \"NE\"]\n}";
    kiv_tool_call(ctx, "weather-paris", "get_weather", &done);

    kiv_tool_call_options failed{};
    failed.status = KIV_TASK_FAILED;
    failed.detail = "Oslo, NO";
    failed.seconds = 12.3f;
    failed.input = "{\"city\": \"Oslo\"}";
    failed.output = "upstream timed out after 12 s";
    kiv_tool_call(ctx, "weather-oslo", "get_weather", &failed);

    kiv_tool_call_options running{};
    running.status = KIV_TASK_RUNNING;
    // Counts from the same start as the reasoning block, so "Think again" sets it back to zero
    // too. It stops rising at 60.
    running.seconds = (float)(elapsed < 60.0 ? elapsed : 60.0);
    kiv_tool_call(ctx, "search", "web_search", &running);

    kiv_tool_call_options pending{};
    kiv_tool_call(ctx, "summary", "summarise", &pending);

    kiv_tool_call_options skipped{};
    skipped.status = KIV_TASK_SKIPPED;
    skipped.detail = "not needed";
    kiv_tool_call(ctx, "translate", "translate", &skipped);

    kiv_button_options again{};
    // The elapsed time was taken at the top of the card, so the restart shows from the next frame
    // on.
    if (kiv_button(ctx, "Think again", &again)) state.thinking_since = now;
    kiv_item_close(ctx);
}

void effects_card(kiv_ctx* ctx) {
    open_card(ctx, "Text effects", grow());
    kiv_text_effect_options shimmer{};
    shimmer.font = KIV_FONT_MEDIUM;
    kiv_shimmer_text(ctx, "Searching the knowledge base...", &shimmer);
    kiv_gradient_text_options heading{};
    heading.font = KIV_FONT_DISPLAY;
    heading.size = 26.0f;
    kiv_gradient_text(ctx, "Gradient heading", &heading);
    kiv_gradient_text_options drifting{};
    drifting.size = 18.0f;
    drifting.from = KIV_COLOR_TOKEN(kSeries);
    drifting.to = KIV_COLOR_TOKEN(kSeries + 2);
    drifting.animate = 1;
    kiv_gradient_text(ctx, "A drifting gradient across a longer line of text", &drifting);
    open_row(ctx, 12);
    // Steps through the states as numbers, which relies on the enum running without gaps from
    // pending to skipped.
    for (int32_t s = KIV_TASK_PENDING; s <= KIV_TASK_SKIPPED; s++) kiv_task_icon(ctx, s, 18.0f);
    // The first close ends the row, the second the card. Each open_row and open_card needs its own
    // close, innermost first.
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void answer_card(kiv_ctx* ctx) {
    open_card(ctx, "Answer actions and voice", grow());
    kiv_chat_message_options answer{};
    answer.author = "Assistant";
    answer.last_in_group = 1;
    kiv_chat_message(ctx, "Both cities are dry today; Paris is six degrees warmer than Oslo.", &answer);
    open_row(ctx, 12, grow());
    kiv_response_actions_options actions{};
    // A copy of the message text above; the two have to be changed together, or the copy action
    // would give something other than what is shown.
    actions.copy_text = "Both cities are dry today; Paris is six degrees warmer than Oslo.";
    actions.rating = &voice.rating;
    const uint32_t bits = kiv_response_actions(ctx, "answer", &actions);
    // The bits are nonzero only in a frame where an action happened, so the text is kept in
    // voice.status for the frames that follow.
    if (bits) snprintf(voice.status, sizeof voice.status, "actions: bits %u, rating %d", bits, voice.rating);
    kiv_item_spacer_flex(ctx);
    kiv_model_picker_options framed{};
    // The composer's picker uses the same index, so a model chosen in one place is also the choice
    // in the other.
    kiv_model_picker(ctx, "answer-model", kModels, 3, &voice.model, &framed);
    kiv_item_close(ctx);

    const double now = kiv_ctx_time(ctx);
    // The first frame gets a step of zero; subtracting the -1 marker would give a step that no
    // frame took.
    const float dt = voice.last_time < 0.0 ? 0.0f : (float)(now - voice.last_time);
    voice.last_time = now;
    // Both clips move before they are drawn, so the notes show this frame's position. A paused
    // clip ignores the step.
    advance(ctx, &voice.their_clip, dt);
    advance(ctx, &voice.my_clip, dt);
    kiv_voice_note_options theirs{};
    kiv_voice_note(ctx, "their-note", &voice.their_clip, &theirs);
    kiv_voice_note_options mine{};
    mine.mine = 1;
    kiv_voice_note(ctx, "my-note", &voice.my_clip, &mine);

    // Two speakers in one wave, and the idle wave a session shows before anyone speaks.
    uint8_t marks[kLevelCount];
    // Changes speaker every 24 levels: 0 to 23 get mark 0, 24 to 47 mark 1, 48 to 71 mark 0 again
    // and 72 to 95 mark 1.
    for (int32_t i = 0; i < kLevelCount; i++) marks[i] = (uint8_t)((i / 24) % 2);
    kiv_voice_wave_options both{};
    both.clip = 1;
    both.marks = marks;
    kiv_voice_wave(ctx, "both-speakers", voice.theirs, kLevelCount, &both);
    kiv_voice_wave(ctx, "idle-wave", nullptr, 0, nullptr);
    // The composer writes to the same status but is drawn after this card, so its messages appear
    // here one frame later.
    caption(ctx, voice.status[0] ? voice.status : "Rate, copy or share the answer; play a note and change its speed.");
    kiv_item_close(ctx);
}

// The widget reports what the user did as bits, and the card applies them to voice after the call.
// Several bits may be set at once, so each is tested on its own and the order of the tests counts.
void composer_card(kiv_ctx* ctx) {
    open_card(ctx, "Composer", grow());
    const double now = kiv_ctx_time(ctx);
    // Worked out before the widget runs and kept in a local, so the length is still known below
    // when the same frame ends the recording.
    float seconds = 0.0f;
    if (voice.recording) {
        seconds = (float)(now - voice.recording_since);
        // A made-up input level, one sample a frame, scrolling in from the right.
        memmove(voice.live, voice.live + 1, sizeof voice.live - sizeof voice.live[0]);
        // The move above shifted the samples one place towards the start, dropping the oldest and
        // freeing this last slot. The amplitudes add up to 0.8, so a level stays under 1.
        voice.live[kLevelCount - 1] = fabsf(sinf((float)now * 7.0f) * 0.5f + sinf((float)now * 17.0f) * 0.3f);
    }
    kiv_chat_composer_options o{};
    o.placeholder = "Ask about the forecast";
    o.attachments = voice.attachments;
    o.attachment_count = voice.attachment_count;
    // Stays -1 unless the widget writes the index of the attachment to remove.
    int32_t removed = -1;
    o.remove_index = &removed;
    o.models = kModels;
    o.model_count = 3;
    o.model_index = &voice.model;
    o.mic = 1;
    o.max_lines = 6;
    o.recording = voice.recording ? 1 : 0;
    o.levels = voice.live;
    o.level_count = kLevelCount;
    o.record_seconds = seconds;
    const uint32_t bits = kiv_chat_composer(ctx, "composer", voice.prompt, sizeof voice.prompt, &o);
    // The index is checked against the current count as well as the bit, since it decides how much
    // memory the next line moves.
    if (bits & 8u && removed >= 0 && removed < voice.attachment_count) {
        // Closes the gap by moving the later pointers down one: removing index 0 of three moves
        // two, and removing the last moves none.
        memmove(&voice.attachments[removed], &voice.attachments[removed + 1],
                (size_t)(voice.attachment_count - removed - 1) * sizeof voice.attachments[0]);
        voice.attachment_count--;
    }
    if (bits & 1u) {
        // The status has to be written before the prompt is emptied. At most 60 bytes of the
        // prompt are taken, which fits the 96-byte status with its prefix.
        snprintf(voice.status, sizeof voice.status, "sent: %.60s", voice.prompt);
        voice.prompt[0] = 0;
    }
    // Tested after the removal, so a slot freed in this frame can be filled at once. With all
    // three in use the bit has no effect.
    if (bits & 4u && voice.attachment_count < kAttachmentCount)
        voice.attachments[voice.attachment_count++] = "another-file.txt";
    if (bits & 32u) {
        voice.recording = true;
        voice.recording_since = now;
        // Clears the levels of the previous recording, so the new wave starts flat.
        memset(voice.live, 0, sizeof voice.live);
    }
    // Either bit ends the recording, and bit 128 picks the text for a sent clip. The cancelled
    // text has no place for the seconds, and printf ignores an argument left over.
    if (bits & (64u | 128u)) {
        voice.recording = false;
        snprintf(voice.status, sizeof voice.status, bits & 128u ? "sent a %.0f s voice message" : "recording cancelled",
                 (double)seconds);
    }
    // One sample is added per frame, so recording needs frames without a pause. Asking after the
    // bits are handled starts this in the frame recording begins and ends it in the frame it
    // stops.
    if (voice.recording) kiv_ctx_request_frame(ctx);
    kiv_item_close(ctx);
}

// The reply is put together again on each frame from two counters, and the buttons below only
// change those counters, so a press shows in the text one frame later.
void motion_card(kiv_ctx* ctx) {
    open_card(ctx, "Moving text", grow());
    char reply[256] = "";
    // Odd restarts put "Right. " in front of "Sure. ", so the first byte switches between R and S
    // with each press of "Restart".
    snprintf(reply, sizeof reply, "%s", state.restarts % 2 ? "Right. " : "");
    // Each chunk is written over the terminating zero of the text so far, with the room that is
    // left as its limit. The literal 5 is the length of kChunks, here and in the button's check.
    for (int32_t i = 0; i < state.streamed && i < 5; i++) snprintf(reply + strlen(reply), sizeof reply - strlen(reply), "%s", kChunks[i]);
    kiv_text_effect_options typing{};
    typing.caret = 1;
    kiv_typewriter(ctx, "reply", reply, &typing);
    open_row(ctx, 8);
    kiv_button_options plain{};
    if (kiv_button(ctx, "Next chunk", &plain) && state.streamed < 5) state.streamed++;
    if (kiv_button(ctx, "Restart", &plain)) {
        state.streamed = 1;
        state.restarts++;
    }
    kiv_item_close(ctx);

    kiv_text_effect_options headline{};
    headline.font = KIV_FONT_DISPLAY;
    headline.size = 22.0f;
    kiv_text_reveal(ctx, "headline", "Release notes, word by word", &headline);
    open_row(ctx, 6);
    // Also used for the price below; its size matches the 18 px of the fixed words beside the
    // rotating one.
    kiv_text_effect_options big{};
    big.size = 18.0f;
    kiv_item_text(ctx, "A toolkit that is", KIV_FONT_REGULAR, 18.0f, KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND), 0);
    const char* words[] = {"fast", "exact", "beautiful", "yours"};
    kiv_word_rotate(ctx, "words", words, 4, 0.0f, &big);
    kiv_item_close(ctx);

    open_row(ctx, 8);
    char price[32];
    // The two-digit cents keep a leading zero, so 1205 reads $12.05 and not $12.5.
    snprintf(price, sizeof price, "$%d.%02d a year", state.price / 100, state.price % 100);
    kiv_number_roll(ctx, "price", price, &big);
    if (kiv_button(ctx, "Up", &plain)) state.price += 137;
    // The check keeps the price above zero: from 1299 nine presses lead to 66, and further ones do
    // nothing.
    if (kiv_button(ctx, "Down", &plain) && state.price > 137) state.price -= 137;
    kiv_item_close(ctx);

    open_row(ctx, 16);
    kiv_counter_options visits{};
    visits.group_thousands = 1;
    kiv_counter(ctx, "visits", state.visits, &visits);
    kiv_counter_options rate{};
    rate.format = "%.1f%%";
    rate.size = 24.0f;
    rate.color = KIV_COLOR_TOKEN(KIV_PAL_SUCCESS);
    // A made-up rate that follows the visits: 48063 / 997 gives 48.2%. The remainder keeps it
    // below 100 however often "Count" is pressed.
    kiv_counter(ctx, "rate", fmod(state.visits / 997.0, 100.0), &rate);
    if (kiv_button(ctx, "Count", &plain)) state.visits += 37;
    kiv_item_close(ctx);
    kiv_ticker(ctx, "news", kNews, 5, nullptr);
    kiv_item_close(ctx);
}


// A cited answer: inline chips (hover one for its card) and the strip of sources; the
// context meter (hover it for the breakdown) and the starter prompts.
void citations_card(kiv_ctx* ctx) {
    static const kiv_citation_source sources[] = {
        {"Building immediate-mode interfaces without retained widgets", "https://www.example.com/imgui/intro",
         "Every frame the program says what the window shows; the toolkit keeps only what must outlive it."},
        {"Colour spaces for designers", "https://colour.example.org/oklab?ref=chat", "OKLab keeps hue steady while lightness changes."},
        {nullptr, "https://docs.example.net:8443/springs", nullptr},
    };
    // The parts add up to 111400, the used amount passed to the "ctx-parts" meter, so a change to
    // one has to be carried over to the other.
    static const kiv_chart_item parts[] = {{"System prompt", 2400.0f, 0}, {"Files", 61000.0f, 0}, {"Chat", 48000.0f, 0}};
    static const kiv_prompt_suggestion starters[] = {
        {KIV_ICON_FILE_TEXT, "Summarise this thread", "The decisions and who owns them"},
        {KIV_ICON_PENCIL, "Draft a reply", "Friendly, two short paragraphs"},
        {nullptr, "Explain the failing test", nullptr},
        {KIV_ICON_LIST_CHECKS, "Plan the release", "Checklist for Friday"},
    };
    // A click is reported only in the frame it happens, so the choice is kept here for the text
    // below the prompts.
    static int32_t picked = -1;
    open_card(ctx, "Citations and context", grow());
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 4.0f;
    row.align = KIV_ALIGN_CENTER;
    kiv_box_begin(ctx, &row);
    kiv_text(ctx, "Immediate mode keeps no widget tree", nullptr);
    kiv_citation(ctx, 1, &sources[0]);
    kiv_text(ctx, "and OKLab mixes evenly", nullptr);
    kiv_citation(ctx, 2, &sources[1]);
    // A chip without a source, although the list below does have a third entry; it shows the
    // citation with nothing to describe.
    kiv_citation(ctx, 3, nullptr);
    kiv_item_close(ctx);
    kiv_citation_list(ctx, "sources", sources, 3);
    kiv_context_meter_options meter{};
    meter.parts = parts;
    meter.part_count = 3;
    kiv_box_begin(ctx, &row);
    // The three meters show different fill levels: 15%, about 87% and about 98% of their limits.
    kiv_context_meter(ctx, "ctx-light", 30000.0f, 200000.0f, nullptr);
    kiv_context_meter(ctx, "ctx-parts", 111400.0f, 128000.0f, &meter);
    kiv_context_meter(ctx, "ctx-full", 126000.0f, 128000.0f, nullptr);
    kiv_item_close(ctx);
    const int32_t clicked = kiv_prompt_suggestions(ctx, "starters", starters, 4, nullptr);
    if (clicked >= 0) picked = clicked;
    kiv_text(ctx, picked >= 0 ? starters[picked].title : "Pick a starter prompt", nullptr);
    kiv_item_close(ctx);
}

// A media card over a waveform that seeks with it, the orb in each mode and a voice
// session whose state follows the orb.
void media_card(kiv_ctx* ctx) {
    static kiv_media_track track{"Harbour Lights", "The Tides", 0, 0, 42.0f, 200.0f, 0};
    static float peaks[120];
    static bool ready = false;
    static uint8_t muted = 0;
    static int32_t mode = 1;
    // The peaks are worked out once, 40 samples to each of the 120. The samples can be a local
    // array because only the peaks are read afterwards.
    if (!ready) {
        float samples[4800];
        for (int32_t i = 0; i < 4800; i++)
            samples[i] = fabsf(sinf((float)i * 0.013f) * 0.7f + sinf((float)i * 0.19f) * 0.3f) * (0.4f + 0.6f * fabsf(sinf((float)i * 0.0011f)));
        kiv_waveform_peaks(samples, 4800, peaks, 120);
        ready = true;
    }
    open_card(ctx, "Media and voice", grow());
    if (track.playing) {
        track.position += 1.0f / 60.0f;
        // At the end the track goes back to the start and stops. The comma keeps both assignments
        // under the one if.
        if (track.position >= track.duration) track.position = 0.0f, track.playing = 0;
        kiv_ctx_request_wake(ctx, 0.05f);
    }
    kiv_now_playing(ctx, "player", &track, nullptr);
    // The waveform works in fractions, the track in seconds. Position 50 of 200 goes in as 0.25,
    // and a seek to 0.5 comes back as 100. The check avoids dividing by a zero duration.
    float fraction = track.duration > 0.0f ? track.position / track.duration : 0.0f;
    if (kiv_waveform(ctx, "player-wave", peaks, 120, &fraction, nullptr)) track.position = fraction * track.duration;
    kiv_waveform(ctx, "quiet-wave", peaks, 120, nullptr, nullptr);
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 16.0f;
    row.align = KIV_ALIGN_CENTER;
    kiv_box_begin(ctx, &row);
    const float level = 0.5f + 0.5f * sinf((float)kiv_ctx_time(ctx) * 3.0f);
    // Indexed by the mode number that the loop passes to the orb, so the order of the names has to
    // follow the modes.
    static const char* const names[4] = {"orb-wait", "orb-listen", "orb-think", "orb-speak"};
    kiv_voice_orb_options small{};
    small.size = 72.0f;
    for (int32_t m = 0; m < 4; m++)
        if (kiv_voice_orb(ctx, names[m], m, level, &small)) mode = m;
    kiv_item_close(ctx);
    static float levels[64];
    static uint8_t marks[64];
    // The levels move with the clock and stay within 0.8. The first 40 bars get mark 0 and the
    // last 24 mark 1.
    for (int32_t i = 0; i < 64; i++) {
        levels[i] = fabsf(sinf((float)kiv_ctx_time(ctx) * 2.0f + (float)i * 0.4f)) * 0.8f;
        marks[i] = i >= 40 ? 1 : 0;
    }
    kiv_voice_session_options session{};
    session.marks = marks;
    session.transcript = "Sure. The build passed on both targets,";
    session.upcoming = " and the slow test is fixed.";
    session.speaker = KIV_VOICE_REPLY;
    session.muted = &muted;
    // Muting overrides the mode without changing it, so the session returns to the orb clicked
    // last once it is unmuted.
    kiv_voice_session(ctx, "session", muted ? KIV_VOICE_MUTED : mode, levels, 64, &session);
    kiv_item_close(ctx);
}

// The plan moves on a step every three seconds and starts over after the last.
void plan_card(kiv_ctx* ctx) {
    open_card(ctx, "Agent plan and status", grow());
    const double now = kiv_ctx_time(ctx);
    if (state.plan_since < 0.0) state.plan_since = now;
    // Six positions for five steps: at position 5 no step is running and the whole plan shows as
    // finished for three seconds. At 7 s, 7 / 3 gives position 2, so the third step runs, and
    // after 18 s the plan starts over.
    const int32_t at = (int32_t)fmod((now - state.plan_since) / 3.0, 6.0);
    kiv_plan_step steps[] = {
        {"Read the failing test", nullptr, KIV_TASK_PENDING},
        {"Check the changelog", "nothing relevant since 2.3", KIV_TASK_PENDING},
        {"Patch the date parser and add a regression test for leap years", nullptr, KIV_TASK_PENDING},
        {"Run the whole suite", "3 tests failed on 32-bit", KIV_TASK_PENDING},
        {"Open a pull request", nullptr, KIV_TASK_PENDING},
    };
    for (int32_t i = 0; i < 5; i++) {
        // Steps already passed get a fixed outcome, with the second skipped and the fourth failed,
        // so that each state turns up during a round. Steps still ahead keep the pending status
        // from the table.
        if (i < at) steps[i].status = i == 1 ? KIV_TASK_SKIPPED : i == 3 ? KIV_TASK_FAILED : KIV_TASK_DONE;
        else if (i == at) steps[i].status = KIV_TASK_RUNNING;
    }
    kiv_ctx_request_wake(ctx, 0.5f);
    const int32_t picked = kiv_agent_plan(ctx, "fix", steps, 5, nullptr);
    // The widget returns a step only in the frame of the click, and zero is a valid step, hence
    // the test against negative values.
    if (picked >= 0) state.picked_step = picked;
    if (state.picked_step >= 0) kiv_textf(ctx, "Clicked step %d", state.picked_step + 1);

    kiv_agent_status_options running{};
    running.status = KIV_TASK_RUNNING;
    // Counts from the first start and does not go back to zero when the plan starts over.
    running.seconds = (float)(now - state.plan_since);
    kiv_agent_status(ctx, "Editing src/date.c", &running);
    open_row(ctx, 8);
    kiv_agent_status_options waiting{};
    kiv_agent_status(ctx, "Waiting for approval", &waiting);
    kiv_agent_status_options done{};
    done.status = KIV_TASK_DONE;
    done.seconds = 83.0f;
    kiv_agent_status(ctx, "Tests passed", &done);
    kiv_agent_status_options failed{};
    failed.status = KIV_TASK_FAILED;
    failed.seconds = 12.0f;
    kiv_agent_status(ctx, "Build failed", &failed);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void loaders_card(kiv_ctx* ctx) {
    open_card(ctx, "Loaders", grow());
    open_row(ctx, 20);
    // Relies on the loader styles being numbered without gaps from dots to grid.
    for (int32_t style = KIV_LOADER_DOTS; style <= KIV_LOADER_GRID; style++) {
        kiv_loader_options o{};
        o.style = style;
        kiv_loader(ctx, &o);
    }
    kiv_loader_options big{};
    big.style = KIV_LOADER_ORBIT;
    big.size = 40.0f;
    big.color = KIV_COLOR_TOKEN(kSeries);
    kiv_loader(ctx, &big);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// One 128 x 64 picture of a hillside at dusk: the after one in colour, the before one
// washed out and soft, so the wipe shows where they differ.
uint64_t scene(kiv_ctx* ctx, bool graded) {
    // Shared by both calls, so the second picture overwrites the first one's pixels. That works
    // only if kiv_texture_create has finished with them when it returns.
    static uint8_t rgba[128 * 64 * 4];
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++) {
            // Four bytes a pixel, row after row: x 1, y 1 starts at byte (128 + 1) * 4 = 516.
            uint8_t* p = rgba + (y * 128 + x) * 4;
            // The ridge lies between rows 30 and 50. Rows count downwards, so a larger y is
            // ground.
            const float hill = 40.0f + 10.0f * sinf((float)x * 0.07f);
            const bool ground = (float)y > hill;
            const float sky = (float)y / 64.0f;
            float r = ground ? 40.0f : 250.0f - 120.0f * sky, g = ground ? 90.0f : 150.0f - 60.0f * sky,
                  b = ground ? 60.0f : 90.0f + 120.0f * sky;
            if (!graded) {
                const float grey = 0.3f * r + 0.59f * g + 0.11f * b;
                // Squeezes the greys into a narrower range, black to 40 and white to 218.5, which
                // flattens the contrast and keeps the values within a byte for the casts below.
                r = g = b = 0.7f * grey + 40.0f;
            }
            p[0] = (uint8_t)r;
            p[1] = (uint8_t)g;
            p[2] = (uint8_t)b;
            p[3] = 255;
        }
    return kiv_texture_create(ctx, 128, 64, rgba);
}

void compare_card(kiv_ctx* ctx) {
    open_card(ctx, "Image compare", grow());
    // The second picture is made last, so testing it alone covers both, and later frames reuse the
    // textures.
    if (!state.after) {
        state.before = scene(ctx, false);
        state.after = scene(ctx, true);
    }
    kiv_image_compare_options o{};
    o.height = 220.0f;
    // Matches the 128 x 64 pictures, which are twice as wide as they are high.
    o.aspect = 2.0f;
    o.before_label = "Original";
    o.after_label = "Graded";
    kiv_image_compare(ctx, "graded", state.before, state.after, &state.split, &o);
    kiv_textf(ctx, "Divider at %.0f%%", state.split * 100.0);
    kiv_item_close(ctx);
}

// People in a shared document: who is here, where their pointers are, who is writing,
// and a thread of comments three deep.
kiv_presence_user people_users[7] = {
    {"Ada Lovelace", 0, 0, 60.0f, 40.0f, "Moving the legend up", 1, 0, 0},
    {"Grace Hopper", 0, 0, 180.0f, 90.0f, nullptr, 0, 0, 0},
    {"Alan Turing", 0, 0, 90.0f, 130.0f, nullptr, 0, 1, 0},
    {"Edsger Dijkstra", 0, KIV_TONE_TEAL, 0, 0, nullptr, 0, 0, 0},
    {"Barbara Liskov", 0, 0, 0, 0, nullptr, 0, 0, 0},
    {"Ken Thompson", 0, 0, 0, 0, nullptr, 0, 0, 0},
    {"Margaret Hamilton", 0, 0, 0, 0, nullptr, 0, 0, 0},
};
// Likes and liked flags of the three comments, by position in the thread. They are kept outside
// people_card because the widgets get their addresses and the values have to last between frames.
int32_t comment_likes[3] = {4, 1, 0};
uint8_t comment_liked[3] = {1, 0, 0};

// Drawing callback for the board: dots 24 px apart, starting 12 px in from the left and top edges.
// A board 100 px wide gets columns at 12, 36, 60 and 84.
void board_grid(kiv_ctx* ctx, const kiv_rect* r, void*) {
    for (float x = r->x + 12.0f; x < r->x + r->w; x += 24.0f)
        for (float y = r->y + 12.0f; y < r->y + r->h; y += 24.0f)
            kiv_draw_circle(ctx, kiv_vec2{x, y}, 1.0f, KIV_COLOR_TOKEN(KIV_PAL_BORDER));
}

void people_card(kiv_ctx* ctx) {
    open_card(ctx, "People", grow());
    kiv_presence_pill_options pill{};
    pill.max_visible = 5;
    kiv_presence_pill(ctx, "room", people_users, 7, &pill);
    kiv_tooltip(ctx, "Seven people in this document");
    const kiv_avatar_group_user team[6] = {{"Ada Lovelace", 0, 0, 0},
                                           {"Grace Hopper", KIV_COLOR_TOKEN(KIV_PAL_WARNING), 0, 0},
                                           {"Alan Turing", 0xFF3C8CE6u, 0, 1},
                                           {"Edsger Dijkstra", 0, 0, 0},
                                           {"Barbara Liskov", 0, 0, 0},
                                           {"Ken Thompson", 0, 0, 0}};
    kiv_avatar_group_users(ctx, "team", team, 6, 4, 30.0f);

    // Two of the pointers wander on slow loops; the board is the widget they sit over.
    const float t = (float)kiv_ctx_time(ctx);
    // The first pointer circles (70, 40), reaching 40 px to each side and 20 px up and down. The
    // second moves only sideways, between 170 and 230.
    people_users[0].x = 70.0f + 40.0f * cosf(t * 0.7f);
    people_users[0].y = 40.0f + 20.0f * sinf(t * 0.7f);
    people_users[1].x = 200.0f + 30.0f * sinf(t * 0.5f);
    kiv_canvas_simple(ctx, "board", grow(), fixed(180.0f), board_grid, nullptr, 0);
    // Only the first three users are passed, the ones whose entries hold a pointer position.
    kiv_live_cursors(ctx, "board-cursors", people_users, 3, nullptr);
    // Asked for on every frame, because the pointers never come to rest.
    kiv_ctx_request_wake(ctx, 0.05f);

    kiv_typing_indicator(ctx, "Grace Hopper");
    const char* authors[3] = {"Ada Lovelace", "Grace Hopper", "Alan Turing"};
    const char* bodies[3] = {"Should the legend sit above the chart?", "Yes, it hides the last bar now.",
                             "Agreed; I moved it in the draft."};
    const char* labels[3] = {"thread-0", "thread-1", "thread-2"};
    for (int32_t i = 0; i < 3; i++) {
        kiv_comment_options o{};
        // Each comment sits one level deeper than the one before, giving depths 0, 1 and 2.
        o.depth = i;
        o.time = i == 0 ? "2 h" : "1 h";
        o.edited = i == 2;
        o.badge = i == 0 ? "Author" : nullptr;
        o.likes = &comment_likes[i];
        o.liked = &comment_liked[i];
        kiv_comment(ctx, labels[i], authors[i], bodies[i], &o);
    }
    kiv_item_close(ctx);
}

} // namespace

// Lays out the cards in nested groups. The conversation stands beside a column of six cards, so
// that part ends with two closes, the column's and then the outer group's. The later groups hold
// their cards directly and need one close each.
void page_chat(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    conversation_card(ctx);
    open_cards(ctx, KIV_COLUMN);
    assistant_card(ctx);
    effects_card(ctx);
    motion_card(ctx);
    plan_card(ctx);
    loaders_card(ctx);
    compare_card(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    // Has to come before answer_card, which draws the clips and reads the levels that this call
    // fills.
    voice_init();
    open_cards(ctx);
    answer_card(ctx);
    composer_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    citations_card(ctx);
    media_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    people_card(ctx);
    kiv_item_close(ctx);
}
