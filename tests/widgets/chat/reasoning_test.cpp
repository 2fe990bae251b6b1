// The task status icon, the reasoning block and the tool call: what each icon draws,
// how thinking edges and the user's clicks open and close a block, its headers, the
// inert closing body, nesting, and the tool call's header, times, border and payloads.
#include "support/ui.h"
#include "text/internal.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <set>
#include <string>

namespace {

using kivtest::children;
using kivtest::item_with_id;
using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// The opaque colours the frame drew, alpha included.
std::set<kiv_color> drawn_colors(const kiv_draw_data* dd) {
    // A set, because each shape repeats its colour over many vertices. Vertices with alpha 0 are
    // skipped, since they add nothing visible.
    std::set<kiv_color> out;
    for (int32_t i = 0; i < dd->vertex_count; i++)
        if ((dd->vertices[i].color >> 24) != 0) out.insert(dd->vertices[i].color);
    return out;
}

// Compares the low 24 bits and ignores alpha, so a shape drawn partly transparent still counts as
// its colour.
bool has_rgb(const std::set<kiv_color>& colors, kiv_color c) {
    for (kiv_color k : colors)
        if ((k & 0xFFFFFFu) == (c & 0xFFFFFFu)) return true;
    return false;
}

// The accent changes two statuses: without it, running uses the foreground and done uses the
// success colour. The check asks only that the listed colours are present; others may be drawn
// too.
TEST(TaskIcon, EachStatusDrawsItsShapesInItsColours) {
    struct Case {
        int32_t status;
        int accent;
        std::vector<int32_t> slots; // palette slots drawn; 0 stands for opaque white
    };
    const Case cases[] = {
        {KIV_TASK_PENDING, 2, {KIV_PAL_BORDER_STRONG}},
        {KIV_TASK_RUNNING, 2, {KIV_PAL_ACCENT}},
        {KIV_TASK_RUNNING, 0, {KIV_PAL_FOREGROUND}},
        {KIV_TASK_DONE, 2, {KIV_PAL_ACCENT, KIV_PAL_SURFACE}},
        {KIV_TASK_DONE, 0, {KIV_PAL_SUCCESS, KIV_PAL_SURFACE}},
        {KIV_TASK_FAILED, 2, {KIV_PAL_DANGER, 0}},
        {KIV_TASK_SKIPPED, 2, {KIV_PAL_BORDER_STRONG}},
    };
    for (const Case& c : cases) {
        // A new Ui for each case, so that neither the theme nor the drawn vertices carry over.
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_theme_init(ctx, 0, c.accent);
        int32_t index = -1;
        const kiv_draw_data* dd = ui.frame([&] { index = kiv_task_icon(ctx, c.status, 16.0f); });
        const std::set<kiv_color> colors = drawn_colors(dd);
        for (int32_t s : c.slots)
            EXPECT_TRUE(has_rgb(colors, s ? kiv_palette_get(ctx, s) : 0xFFFFFFFFu)) << c.status << " slot " << s;
        EXPECT_FLOAT_EQ(kiv_item_at(ctx, index)->w, 16.0f);
    }
}

TEST(TaskIcon, UnknownStatusKeepsItsSquareEmpty) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The vertex count of a frame without the icon is the baseline; an unknown status must add
    // nothing to it and still take up its 18 x 18 square.
    const int32_t empty = ui.frame()->vertex_count;
    int32_t index = -1;
    const kiv_draw_data* dd = ui.frame([&] { index = kiv_task_icon(ctx, 7, 18.0f); });
    EXPECT_EQ(dd->vertex_count, empty);
    EXPECT_FLOAT_EQ(kiv_item_at(ctx, index)->w, 18.0f);
    EXPECT_FLOAT_EQ(kiv_item_at(ctx, index)->h, 18.0f);
}

TEST(TaskIcon, RunningSpinsOnlyWithAnimations) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame();
    ui.frame();
    int32_t index = -1;
    // A step of 0.25 s, so the clock has clearly moved and the phase cannot be 0 by accident.
    ui.frame([&] { index = kiv_task_icon(ctx, KIV_TASK_RUNNING, 16.0f); }, 0.25f);
    const auto* d = (const kiv_task_icon_data*)kiv_item_at(ctx, index)->draw_data;
    // The phase is the context's time modulo 1000, so it stays small enough for a float to hold
    // fine steps: at 1000.25 s it would be 0.25.
    EXPECT_FLOAT_EQ(d->phase, (float)fmod(kiv_ctx_time(ctx), 1000.0));
    EXPECT_GT(d->phase, 0.0f);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));

    // With animations off the same icon must have phase 0 and ask for no frames; otherwise an idle
    // window would keep redrawing.
    kiv_anim_set_off(ctx, 1);
    ui.frame();
    ui.frame([&] { index = kiv_task_icon(ctx, KIV_TASK_RUNNING, 16.0f); });
    d = (const kiv_task_icon_data*)kiv_item_at(ctx, index)->draw_data;
    EXPECT_FLOAT_EQ(d->phase, 0.0f) << "a still arc at angle 0";
    EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
}

// A reasoning block with a button in its body; records what the calls returned.
struct Block {
    // Zeroed options describe a block that is not thinking, has no duration and uses the default
    // title.
    kiv_reasoning_options o{};
    bool body = false;
    bool button = false;
    // The end call is made only when begin returned true, which is how the block is meant to be
    // paired. button is cleared first, so a frame that skips the body cannot keep an old click.
    void operator()(kiv_ctx* ctx) {
        body = kiv_reasoning_begin(ctx, "why", &o) != 0;
        button = false;
        if (body) {
            button = kiv_button(ctx, "inside", nullptr) != 0;
            kiv_reasoning_end(ctx);
        }
    }
};

TEST(Reasoning, HeaderTexts) {
    struct Case {
        uint8_t thinking;
        float seconds;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {1, 0.9f, nullptr, "Thinking"},          {1, 1.0f, nullptr, "Thinking for 1s"},
        {0, 0.0f, nullptr, "Thought for a moment"}, {0, 12.4f, nullptr, "Thought for 12s"},
        {0, 0.9f, nullptr, "Thought for a moment"}, {1, 5.0f, "Planning", "Planning"},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        Block b;
        b.o = {c.thinking, c.seconds, c.title};
        ui.frame([&] { b(ctx); });
        const kiv_item* header = item_with_id(ctx, kiv_id_hash(ctx, "why"));
        ASSERT_NE(header, nullptr);
        // The label is the header's first child. Its glyph colour callback produces the shimmer,
        // so it is set only while thinking, with a custom title as well.
        const kiv_item* label = children(ctx, header)[0];
        EXPECT_EQ(text_of(label), c.text);
        EXPECT_EQ(label->glyph_color != nullptr, c.thinking != 0) << "shimmer only while thinking: " << c.text;
    }
}

// Until the user clicks, a change of the thinking flag opens or closes the block; after a click
// the block stays as the user left it.
TEST(Reasoning, ThinkingEdgesOpenAndCloseUntilTheUserClicks) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Block b;
    b.o.thinking = 1;
    ui.frame([&] { b(ctx); });
    EXPECT_TRUE(b.body) << "created thinking: open in its first frame";
    b.o.thinking = 0;
    // begin keeps returning true while the body folds, so the test waits a second before it
    // expects the body to be gone.
    ui.frames(60, [&] { b(ctx); });
    EXPECT_FALSE(b.body) << "thinking stopped: folded away";
    b.o.thinking = 1;
    ui.frames(60, [&] { b(ctx); });
    EXPECT_TRUE(b.body) << "thinking started again: open";

    // The user closes it; later edges no longer move it.
    ui.click_through(kiv_id_hash(ctx, "why"), [&] { b(ctx); });
    ui.frames(60, [&] { b(ctx); });
    EXPECT_FALSE(b.body);
    // thinking is 1 before the loop, so the four values give two falling and two rising edges, and
    // none may reopen the block.
    for (uint8_t t : {0, 1, 0, 1}) {
        b.o.thinking = t;
        ui.frames(30, [&] { b(ctx); });
        EXPECT_FALSE(b.body) << "thinking " << int(t);
    }
}

// The mirror case: a block opened by hand must survive thinking starting and, above all, stopping,
// which would have closed an untouched one.
TEST(Reasoning, CreatedIdleIsClosedAndAHandOpenedBlockStaysOpen) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Block b;
    ui.frame([&] { b(ctx); });
    EXPECT_FALSE(b.body);
    ui.click_through(kiv_id_hash(ctx, "why"), [&] { b(ctx); });
    ui.frames(60, [&] { b(ctx); });
    EXPECT_TRUE(b.body);
    for (uint8_t t : {1, 0}) {
        b.o.thinking = t;
        ui.frames(60, [&] { b(ctx); });
        EXPECT_TRUE(b.body) << "thinking " << int(t);
    }
}

// The body is still drawn while it folds, so its button is under the pointer and could be clicked;
// the test makes exactly that click.
TEST(Reasoning, ClosingBodyIsInert) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Block b;
    b.o.thinking = 1;
    ui.frames(3, [&] { b(ctx); });
    // Find the button's rectangle while open, then stop thinking and click it at once.
    uint32_t button_id = 0;
    // The block is written out here because the button's id depends on the scope begin opens;
    // hashed outside the body, the label would give a different id.
    ui.frame([&] {
        b.body = kiv_reasoning_begin(ctx, "why", &b.o) != 0;
        button_id = kiv_id_hash(ctx, "inside");
        kiv_button(ctx, "inside", nullptr);
        kiv_reasoning_end(ctx);
    });
    ui.frame([&] { b(ctx); });
    const kiv_vec2 at = kivtest::centre_of(ctx, button_id);
    b.o.thinking = 0;
    const float dt = 1.0f / 480.0f; // the body stays in its closing animation
    ui.move(at.x, at.y);
    // Move, press and release each take a frame of 1/480 s, about 6 ms together, so the click is
    // complete long before the fold is.
    ui.frame([&] { b(ctx); }, dt);
    ui.press();
    ui.frame([&] { b(ctx); }, dt);
    ui.release();
    ui.frame([&] { b(ctx); }, dt);
    // Proves that the button was built in the last frame; without it, the unclicked result below
    // could simply mean that the body was gone.
    EXPECT_TRUE(b.body) << "still closing";
    EXPECT_FALSE(b.button) << "a button in a closing body does not react";
}

// Each block pushes a parent and an id scope, and each end must remove both. An end without an
// open block must leave the caller's parents alone.
TEST(Reasoning, BlocksNestAndTheStackEmptiesEachFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_reasoning_options thinking{};
    thinking.thinking = 1;
    // Two different starting values, so the comparison fails if the frame never runs the code that
    // sets them.
    int32_t depth_before = -1, depth_after = -2;
    uint32_t inner_scope = 0;
    ui.frame([&] {
        depth_before = kiv_kit_parent_depth(ctx);
        ASSERT_TRUE(kiv_reasoning_begin(ctx, "outer", &thinking));
        ASSERT_TRUE(kiv_reasoning_begin(ctx, "inner", &thinking));
        inner_scope = kiv_id_hash(ctx, "x");
        kiv_reasoning_end(ctx);
        kiv_reasoning_end(ctx);
        kiv_reasoning_end(ctx); // none open: nothing to do
        depth_after = kiv_kit_parent_depth(ctx);
    });
    EXPECT_EQ(depth_before, depth_after);
    // Builds the expected scope by pushing the two labels by hand, outermost first, and hashes the
    // same "x" in it.
    uint32_t expected = 0;
    ui.frame([&] {
        kiv_id_push(ctx, "outer");
        kiv_id_push(ctx, "inner");
        expected = kiv_id_hash(ctx, "x");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
    });
    EXPECT_EQ(inner_scope, expected) << "each block opens its label's id scope";

    // A block left open does not survive into the next frame's stack.
    ui.frame([&] { kiv_reasoning_begin(ctx, "left open", &thinking); });
    ui.frame([&] {
        depth_before = kiv_kit_parent_depth(ctx);
        kiv_reasoning_end(ctx);
        depth_after = kiv_kit_parent_depth(ctx);
    });
    EXPECT_EQ(depth_before, depth_after);
}

// The draw callback is tested on a bare item with a fixed height: at 40 px the rule appears, at 8
// px there is no room and nothing is drawn.
TEST(Reasoning, RuleDrawsInsideTallColumnsOnly) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_color red = 0xFF0000FFu;
    struct Case {
        float h;
        bool drawn;
    };
    for (const Case& c : {Case{40, true}, Case{8, false}}) {
        const kiv_draw_data* dd = ui.frame([&] {
            const int32_t i = kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, 100}, {KIV_SIZE_FIXED, c.h});
            // The callback receives a pointer to red, so the colour must stay alive until the
            // frame has been drawn.
            kiv_item_attach_draw(ctx, i, kiv_reasoning_rule_draw, &red, false);
        });
        EXPECT_EQ(has_rgb(drawn_colors(dd), red), c.drawn) << c.h;
    }
}

// ---- Tool call ----

const kiv_item* header_of(kiv_ctx* ctx, const char* label) { return item_with_id(ctx, kiv_id_hash(ctx, label)); }

// With neither input nor output there is nothing to unfold, so the header takes no clicks, shows
// no hand cursor and is passed over by Tab.
TEST(ToolCall, WithoutPayloadsTheHeaderIsInert) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_tool_call_options o{};
    o.status = KIV_TASK_DONE;
    auto body = [&] { kiv_tool_call(ctx, "call", "search", &o); };
    ui.click_through(kiv_id_hash(ctx, "call"), body);
    const kiv_item* header = header_of(ctx, "call");
    EXPECT_EQ(header->flags & KIV_ITEM_HIT, 0u);
    EXPECT_EQ(children(ctx, header).size(), 4u) << "icon, name, spacer, status: no chevron";
    EXPECT_EQ(children(ctx, kiv_item_at(ctx, header->parent)).size(), 1u) << "no body after a click";
    EXPECT_NE(kiv_ctx_cursor(ctx), KIV_CURSOR_HAND);
    ui.key(KIV_KEY_TAB);
    ui.frame(body);
    EXPECT_FALSE(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "call"))->flags & KIV_ITEM_HIT);
    EXPECT_EQ(ctx->focus_id, 0u) << "not focusable";
}

// One payload is enough to add the chevron and make the header clickable. The call starts closed,
// and a click adds the body as the card's second child.
TEST(ToolCall, APayloadMakesTheHeaderADisclosure) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_tool_call_options o{};
    o.output = "result";
    auto body = [&] { kiv_tool_call(ctx, "call", "search", &o); };
    ui.frames(3, body);
    const kiv_item* header = header_of(ctx, "call");
    EXPECT_EQ(children(ctx, header).size(), 5u) << "with the chevron";
    EXPECT_EQ(children(ctx, kiv_item_at(ctx, header->parent)).size(), 1u) << "starts closed";
    ui.click_through(kiv_id_hash(ctx, "call"), body);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_HAND);
    ui.frames(60, body);
    // Looked up again, because the items are rebuilt each frame and the card now has another
    // child.
    header = header_of(ctx, "call");
    const kiv_item* card = kiv_item_at(ctx, header->parent);
    ASSERT_EQ(children(ctx, card).size(), 2u);
    // The card's second child is the folding wrapper and its only content is the column, where
    // each payload adds a caption and a code block.
    const kiv_item* column = children(ctx, children(ctx, card)[1])[0];
    const std::vector<const kiv_item*> sections = children(ctx, column);
    EXPECT_EQ(text_of(sections[0]), "Output") << "only an output: one section";
    EXPECT_EQ(sections.size(), 2u) << "its caption and its code block";
    EXPECT_EQ(kiv_last_item_id(ctx), kiv_id_hash(ctx, "call"));
}

// The format is chosen before rounding: 9.96 is below 10, keeps one decimal and reads "10.0s",
// while 10.0 itself reads "10s" and 75.5 rounds to "76s". A pending call shows no time even with 5
// s set, nor does a finished one with 0.
TEST(ToolCall, TimeText) {
    struct Case {
        int32_t status;
        float seconds;
        const char* text; // null: no time shown
    };
    const Case cases[] = {
        {KIV_TASK_DONE, 9.94f, "9.9s"},     {KIV_TASK_DONE, 10.0f, "10s"},     {KIV_TASK_DONE, 75.5f, "76s"},
        {KIV_TASK_RUNNING, 9.96f, "10.0s"}, {KIV_TASK_PENDING, 5.0f, nullptr}, {KIV_TASK_DONE, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_tool_call_options o{};
        o.status = c.status;
        o.seconds = c.seconds;
        ui.frame([&] { kiv_tool_call(ctx, "call", "search", &o); });
        std::string shown;
        // The time is the header item with tabular digits; shown stays empty when there is none.
        for (const kiv_item* k : children(ctx, header_of(ctx, "call")))
            if ((k->flags & KIV_ITEM_TABULAR) != 0) shown = text_of(k);
        EXPECT_EQ(shown, c.text ? c.text : "") << c.seconds;
    }
}

// Failure tints the card's border with the danger colour at 45% alpha and changes the second
// caption from "Output" to "Error"; the input's caption stays.
TEST(ToolCall, FailedCallsBorderAndErrorCaption) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_tool_call_options o{};
    o.status = KIV_TASK_FAILED;
    o.input = "{\"q\": 1}";
    o.output = "timeout";
    auto body = [&] { kiv_tool_call(ctx, "call", "search", &o); };
    ui.click_through(kiv_id_hash(ctx, "call"), body);
    ui.frames(60, body);
    const kiv_item* card = kiv_item_at(ctx, header_of(ctx, "call")->parent);
    EXPECT_EQ(card->border_color, kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_DANGER), 0.45f));
    const kiv_item* column = children(ctx, children(ctx, card)[1])[0];
    std::vector<std::string> captions;
    // Only direct children that are text are captions; the code blocks between them do not carry
    // that flag.
    for (const kiv_item* k : children(ctx, column))
        if (k->flags & KIV_ITEM_TEXT) captions.push_back(text_of(k));
    EXPECT_EQ(captions, (std::vector<std::string>{"Input", "Error"}));
}

// The first character after spaces, tabs and newlines decides, and it must be { or [. A carriage
// return is not skipped, so "\r{}" is plain text, as are an empty payload and a bracket later in
// the line.
TEST(ToolCall, PayloadsAreJsonWhenTheyOpenAnObjectOrArray) {
    struct Case {
        const char* text;
        bool json;
    };
    const Case cases[] = {{"  [1, 2]", true}, {"\n\t{\"a\": 1}", true}, {"a {b}", false},
                          {"", false},        {"\r{}", false},         {"  x[1]", false}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const kiv_item* scroll = nullptr;
        ui.frame([&] {
            kiv_tool_call_payload(ctx, "Output", c.text, "out");
            // The scroll item's id is the payload's id XOR a salt. It is looked up inside the
            // frame, in the same scope the payload was built in.
            scroll = item_with_id(ctx, kiv_id_hash(ctx, "out") ^ kiv_salt_code_block_scroll);
        });
        ASSERT_NE(scroll, nullptr) << c.text;
        // The code block's draw data, with its json flag, belongs to the scroll item's first
        // child.
        const auto* d = (const kiv_code_block_draw*)children(ctx, scroll)[0]->draw_data;
        EXPECT_EQ(d->json != 0, c.json) << c.text;
    }
}

// The surrounding parent is set to right-to-left, and the code block must still choose
// left-to-right for itself.
TEST(ToolCall, PayloadsNeverMirror) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t caption = -1;
    ui.frame([&] {
        kiv_item_at(ctx, kiv_item_parent_top(ctx))->text_direction = KIV_DIRECTION_RTL;
        // The item count before the call is the index of the next item pushed, the caption; the
        // code block follows directly after it.
        caption = kiv_kit_item_count(ctx);
        kiv_tool_call_payload(ctx, "Input", "{}", "in");
    });
    const kiv_item* block = kiv_item_at(ctx, caption + 1);
    EXPECT_EQ(block->text_direction, KIV_DIRECTION_LTR) << "the code block reads left to right";
    EXPECT_FALSE(block->right_to_left);
}

// A missing glyph resolves to index 0 and would show as a blank or a box, so each code point must
// map to something else in the icon font.
TEST(ChatIcons, TheIconFontHoldsEveryGlyphUsed) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_font& icons = ctx->text.fonts.data[kiv_font_resolve(ctx, KIV_FONT_ICON)];
    for (uint32_t cp : {0xE181u, 0xE38Eu}) EXPECT_NE(kiv_font_glyph(&icons, cp), 0) << std::hex << cp;
}

} // namespace
