// Chat messages and dividers: the identity of a message (its state id, kept as data
// computed by an independent FNV-1a script), its fade-in, the bubble's corners and
// colours, and when the header, the avatar and the status line appear.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <algorithm>
#include <string>

namespace {

using kivtest::children;
using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Builds chat messages and a divider in simulated frames, then reads the resulting item tree to
// check identity, fade-in, shape, colours and wrapping. Most tests go through message_frame, which
// pushes a parent under the fixed id below, adds empty siblings and calls kiv_chat_message;
// message_row then finds that parent by the same id and picks a child by index. The expected
// hashes were computed for this parent id, so changing it means recomputing them. The number of
// frames already run matters too: a message built in the first three is opaque at once, while a
// later new one fades in unless animations are off.
constexpr uint32_t kParentId = 0x1234abcdu;

// The message's row: the first item pushed under the test's parent after `before` siblings.
const kiv_item* message_row(kiv_ctx* ctx, int32_t sibling = 0) {
    // The cast is needed because the item holds its id as a signed value. `sibling` counts from 0
    // and must be below the number of children, since the vector is indexed directly.
    for (const kiv_item* it : items(ctx))
        if ((uint32_t)it->id == kParentId) return children(ctx, it)[(size_t)sibling];
    // Null means that the last frame did not build the parent. The tests dereference the result at
    // once, so a message frame has to come first.
    return nullptr;
}

// A frame holding the parent with `before` empty siblings and then the message.
template <typename Extra>
void message_frame(Ui& ui, const char* text, const kiv_chat_message_options* o, int before, Extra extra,
                   float dt = 1.0f / 60.0f) {
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        const int32_t parent = kiv_item_push(ctx, kParentId);
        kiv_item_at(ctx, parent)->width = {KIV_SIZE_FIXED, 600};
        // From here to the matching pop, new items become children of the fixed-width parent, so
        // the siblings, the message and whatever `extra` builds share one child list.
        kiv_item_parent_push(ctx, parent);
        // Each anonymous item takes one place: with before = 3 the message is child 3, which is
        // also the index to give message_row.
        for (int i = 0; i < before; i++) kiv_item_push_anon(ctx);
        kiv_chat_message(ctx, text, o);
        extra();
        kiv_item_parent_pop(ctx);
    }, dt);
}

// Forwards an empty lambda for the tests that build nothing after the message. Leaving `o` null
// passes null options on to the message, a case it has to accept.
void message_frame(Ui& ui, const char* text, const kiv_chat_message_options* o = nullptr, int before = 0,
                   float dt = 1.0f / 60.0f) {
    message_frame(ui, text, o, before, [] {}, dt);
}

// Walks depth first and adds an item's own text before those of its descendants, so the result
// follows tree order and can be compared with a list in which the header precedes the body.
std::vector<std::string> texts_under(kiv_ctx* ctx, const kiv_item* root) {
    std::vector<std::string> out;
    for (const kiv_item* c : children(ctx, root)) {
        if (c->flags & KIV_ITEM_TEXT) out.push_back(text_of(c));
        for (const std::string& s : texts_under(ctx, c)) out.push_back(s);
    }
    return out;
}

TEST(ChatMessage, StateIdComesFromTheTextAndThePlace) {
    // Expected ids from a Python FNV-1a with the lowbias32 finaliser, as data.
    struct Case {
        const char* text;
        int before;
        uint32_t id;
    };
    // "Hello" appears twice with different sibling counts and different ids, which shows that the
    // place takes part in the hash as well as the text. The accented case pins the hash to the
    // UTF-8 bytes, and the null case shows that a message without text still gets a state.
    const Case cases[] = {{nullptr, 0, 0x9c4a8cc2u},
                          {"Hello", 0, 0xd7ef70dau},
                          {"Hello", 3, 0xfb37c48cu},
                          {"h\xc3\xa9llo w\xc3\xb6rld", 1, 0xde27386eu}};
    for (const Case& c : cases) {
        // A fresh context for each case, so a state that is found cannot be left over from an
        // earlier one.
        Ui ui;
        message_frame(ui, c.text, nullptr, c.before);
        EXPECT_NE(kiv_state_find(ui.ctx(), c.id, sizeof(kiv_chat_message_state), 0), nullptr)
            << (c.text ? c.text : "(null)") << " after " << c.before;
    }
}

TEST(ChatMessage, FadesInOnlyWhenNewAfterTheFirstFrames) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Frames 0..2: present at start-up, opaque at once.
    for (int f = 0; f < 3; f++) {
        message_frame(ui, "early");
        EXPECT_FLOAT_EQ(message_row(ctx)->opacity, 1.0f) << "frame " << f;
        EXPECT_FLOAT_EQ(message_row(ctx)->offset_y, 0.0f);
    }
    // The same text in the same place keeps its state.
    message_frame(ui, "early");
    EXPECT_FLOAT_EQ(message_row(ctx)->opacity, 1.0f);

    // New text at the same place, or a sibling inserted before: new message, fades in.
    struct Change {
        const char* text;
        int before;
    };
    for (const Change& c : {Change{"changed", 0}, Change{"changed", 1}}) {
        // Created at 0 and stepped once: 1 - exp(-4.6 dt / 0.22) of the way.
        const float dt = 1.0f / 240.0f;
        message_frame(ui, c.text, nullptr, c.before, dt);
        const kiv_item* row = message_row(ctx, c.before);
        const float fade = 1.0f - expf(-4.6f * dt / 0.22f);
        EXPECT_NEAR(row->opacity, fade, 1e-4f) << c.text << " after " << c.before;
        EXPECT_NEAR(row->offset_y, (1.0f - fade) * 8.0f, 1e-3f);
        // While the fade runs the context must ask for another frame, or an idle application would
        // stop drawing halfway through it.
        EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
        // 40 frames of 1/60 s are about 0.67 s. The formula alone would still leave an offset of
        // some 6e-6 px, so the exact 0 expected below requires the animation to land on its target
        // and not merely approach it.
        for (int f = 0; f < 40; f++) message_frame(ui, c.text, nullptr, c.before);
        row = message_row(ctx, c.before);
        EXPECT_FLOAT_EQ(row->opacity, 1.0f);
        EXPECT_FLOAT_EQ(row->offset_y, 0.0f);
    }
}

TEST(ChatMessage, AnimationsOffShowNewMessagesAtOnce) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The empty frames use up the start-up period in which messages are opaque anyway. Full
    // opacity at the end can then only come from the animation switch.
    ui.frame();
    ui.frame();
    ui.frame();
    kiv_anim_set_off(ctx, 1);
    ui.frame();
    message_frame(ui, "late");
    EXPECT_FLOAT_EQ(message_row(ctx)->opacity, 1.0f);
}

TEST(ChatMessage, BubbleCornersFollowTheAuthorAndTheGroup) {
    struct Case {
        uint8_t mine, grouped, last;
        float radii[4]; // top-left, top-right, bottom-right, bottom-left
    };
    // The corners on the author's side, left for others and right for `mine`, are the ones that
    // shrink from 18 to 6: the upper one when the message is grouped with the one before, the
    // lower one unless it is last in its group. For example {0, 1, 1} gives 6 at the top left and
    // 18 elsewhere.
    const Case cases[] = {
        {0, 0, 0, {18, 18, 18, 6}}, {0, 1, 0, {6, 18, 18, 6}}, {0, 1, 1, {6, 18, 18, 18}}, {0, 0, 1, {18, 18, 18, 18}},
        {1, 0, 0, {18, 18, 6, 18}}, {1, 1, 0, {18, 6, 6, 18}}, {1, 1, 1, {18, 6, 18, 18}}, {1, 0, 1, {18, 18, 18, 18}},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_chat_message_options o{};
        o.mine = c.mine;
        o.grouped = c.grouped;
        o.last_in_group = c.last;
        message_frame(ui, "text", &o);
        const kiv_item* row = message_row(ctx);
        // The column is the last child of the row in both layouts: other people's rows have an
        // avatar or spacer in front of it, the local user's have nothing.
        const kiv_item* column = children(ctx, row).back();
        const kiv_item* bubble = nullptr;
        // The bubble is recognised by its fill, so the search does not depend on its position in
        // the column.
        for (const kiv_item* ch : children(ctx, column))
            if (ch->bg_color) bubble = ch;
        ASSERT_NE(bubble, nullptr);
        for (int k = 0; k < 4; k++)
            EXPECT_FLOAT_EQ(bubble->radii[k], c.radii[k]) << int(c.mine) << int(c.grouped) << int(c.last) << " corner " << k;
        EXPECT_FLOAT_EQ(row->pad_top, c.grouped ? 2.0f : 10.0f);
        EXPECT_EQ(row->justify, c.mine ? KIV_JUSTIFY_END : KIV_JUSTIFY_START);
    }
}

TEST(ChatMessage, BubbleColoursByAuthorThemeAndAccent) {
    struct Case {
        int dark, accent;
        uint8_t mine;
        int32_t fill, ink; // palette slots; 0 fill: surface mixed 8 % toward foreground
    };
    // With accent 0 the local user's bubble uses the primary pair of colours, with accent 2 the
    // accent pair. Other people's bubbles differ by theme instead: a palette slot in light, a
    // computed mix in dark.
    const Case cases[] = {
        {0, 2, 1, KIV_PAL_ACCENT, KIV_PAL_ACCENT_FOREGROUND},
        {0, 0, 1, KIV_PAL_PRIMARY, KIV_PAL_PRIMARY_FOREGROUND},
        {0, 2, 0, KIV_PAL_SURFACE_MUTED, KIV_PAL_FOREGROUND},
        {1, 2, 0, 0, KIV_PAL_FOREGROUND},
    };
    for (const Case& c : cases) {
        kiv_ctx_options co{};
        co.dark = c.dark;
        Ui ui(&co);
        kiv_ctx* ctx = ui.ctx();
        kiv_theme_init(ctx, c.dark, c.accent);
        kiv_chat_message_options o{};
        o.mine = c.mine;
        message_frame(ui, "colours", &o);
        const kiv_item* column = children(ctx, message_row(ctx)).back();
        // No author and no time are set, so there is no header and the bubble is the column's
        // first child.
        const kiv_item* bubble = children(ctx, column)[0];
        // A fill of 0 selects the mixed colour, so a case cannot name palette slot 0 as its
        // expected fill. Both branches read the palette of the context under test, so no literal
        // colours need updating when the theme changes.
        const kiv_color fill = c.fill ? kiv_palette_get(ctx, c.fill)
                                      : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                                      kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.08f);
        EXPECT_EQ(bubble->bg_color, fill) << c.dark << c.accent << int(c.mine);
        EXPECT_EQ(children(ctx, bubble)[0]->text_color, kiv_palette_get(ctx, c.ink));
    }
}

TEST(ChatMessage, HeaderAvatarAndStatusRules) {
    struct Case {
        const char* name;
        kiv_chat_message_options o;
        std::vector<std::string> texts; // every text of the row, in order
        bool spacer;                    // a 28 px spacer leads the row
        bool avatar;
    };
    const uint8_t E3 = 0xee; // the status glyph U+E38E
    // U+E38E takes three bytes in UTF-8: 0xEE, 0x8E, 0x8E.
    const std::string glyph = std::string(1, (char)E3) + "\x8e\x8e";
    // The options are filled by position: mine, author, time, status, grouped, last_in_group, then
    // three fields left at zero or null. Reordering the struct would silently change what these
    // cases test.
    const Case cases[] = {
        {"null options", {}, {"body"}, true, false},
        {"other with header", {0, "Ann", "9:41", nullptr, 0, 1, 0, 0, nullptr}, {"Ann", "9:41", "body"}, false, true},
        {"grouped other: no header", {0, "Ann", "9:41", nullptr, 1, 0, 0, 0, nullptr}, {"body"}, true, false},
        {"mine: no header, status and time", {1, "Me", "9:42", "Read", 0, 0, 0, 0, nullptr}, {"body", glyph, "Read 9:42"}, false, false},
        {"mine without time", {1, nullptr, nullptr, "Sent", 0, 0, 0, 0, nullptr}, {"body", glyph, "Sent"}, false, false},
        {"mine grouped, not last: no status", {1, nullptr, "9:42", "Sent", 1, 0, 0, 0, nullptr}, {"body"}, false, false},
        {"mine grouped, last: status", {1, nullptr, nullptr, "Sent", 1, 1, 0, 0, nullptr}, {"body", glyph, "Sent"}, false, false},
        {"status of others is not shown", {0, nullptr, nullptr, "Sent", 0, 0, 0, 0, nullptr}, {"body"}, true, false},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        // The first letter of the case name decides whether null options are passed, so another
        // case whose name starts with 'n' would lose its options too.
        message_frame(ui, "body", c.name[0] == 'n' ? nullptr : &c.o);
        const kiv_item* row = message_row(ctx);
        std::vector<std::string> texts = texts_under(ctx, row);
        // The avatar leads the row, so its initials are the first text the walk finds. They are
        // dropped here because `texts` lists only the column's content.
        if (c.avatar) texts.erase(texts.begin()); // the avatar's initials
        EXPECT_EQ(texts, c.texts) << c.name;
        const std::vector<const kiv_item*> kids = children(ctx, row);
        EXPECT_EQ(kids.size(), c.o.mine ? 1u : 2u) << c.name;
        if (c.spacer) {
            EXPECT_EQ(kids[0]->width.mode, KIV_SIZE_FIXED) << c.name;
            EXPECT_FLOAT_EQ(kids[0]->width.value, 28.0f) << c.name;
        }
    }
}

TEST(ChatMessage, MarkdownBodyInTheScopeOfItsPlace) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The scope of the place (parent 0x1234abcd, 3 siblings before), from the same
    // Python script: FNV-1a from 0x811cd081 over the eight bytes, finalised.
    uint32_t md_id = 0;
    ui.frame([&] {
        // This number is the precomputed hash of the place. The text takes no part in it, so the
        // markdown widget keeps its id when a message at the same place changes its text.
        kiv_id_push_int(ctx, (int32_t)0xbfb6a9ddu);
        md_id = kiv_id_hash(ctx, "md");
        kiv_id_pop(ctx);
    });
    kiv_markdown_result result;
    // The filler makes the later checks meaningful: an untouched task_offset would not be -1 and
    // an untouched `clicked` would not be null.
    memset(&result, 0x55, sizeof result);
    kiv_chat_message_options o{};
    o.markdown = 1;
    o.markdown_result = &result;
    for (int i = 0; i < 3; i++) message_frame(ui, "**Bold** and `code`", &o, 3);
    EXPECT_NE(kivtest::item_with_id(ctx, md_id), nullptr) << "the markdown widget under its place's scope";
    EXPECT_EQ(result.task_offset, -1) << "the result record was copied";
    EXPECT_GT(result.previous_height, 0.0f);
    EXPECT_EQ(result.clicked, nullptr);
    const std::vector<std::string> texts = texts_under(ctx, message_row(ctx, 3));
    // Plain text would keep the asterisks and backquotes, so finding the raw source string would
    // mean that the markdown flag was ignored.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "**Bold** and `code`"), 0) << "not shown as plain text";

    // Without a result pointer it builds all the same.
    o.markdown_result = nullptr;
    message_frame(ui, "**Bold** and `code`", &o, 3);
    EXPECT_NE(kivtest::item_with_id(ctx, md_id), nullptr);
}

TEST(ChatMessage, ParentStackIsLeftAsFound) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The two start values differ, so the comparison also fails if the frame body never runs.
    int32_t before = -1, after = -2;
    ui.frame([&] {
        before = kiv_item_parent_top(ctx);
        kiv_chat_message_options o{};
        o.mine = 1;
        o.status = "Sent";
        kiv_chat_message(ctx, "a", &o);
        kiv_chat_message(ctx, "b", nullptr);
        kiv_chat_divider(ctx, "Today");
        after = kiv_item_parent_top(ctx);
    });
    EXPECT_EQ(before, after);
}

TEST(ChatDivider, CaptionBetweenTwoHairlines) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // `extra` runs while the parent is still on the stack, which makes the divider the message's
    // next sibling, child 1.
    message_frame(ui, "x", nullptr, 0, [&] { kiv_chat_divider(ctx, "Today"); });
    const kiv_item* row = message_row(ctx, 1);
    const std::vector<const kiv_item*> kids = children(ctx, row);
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(text_of(kids[1]), "Today");
    for (const kiv_item* rule : {kids[0], kids[2]}) {
        EXPECT_EQ(rule->bg_color, kiv_palette_get(ctx, KIV_PAL_BORDER));
        EXPECT_FLOAT_EQ(rule->h, 1.0f);
        EXPECT_GT(rule->w, 100.0f);
    }
    // Equal rules on both sides keep the caption centred.
    EXPECT_FLOAT_EQ(kids[0]->w, kids[2]->w);
}

TEST(ChatMessage, BubbleEndsWhereItsWrappedLinesEnd) {
    // A body that wraps: the bubble is its widest line plus its padding, for the local
    // user's messages and other people's, in a wide and in a narrow transcript. Wrapped
    // lines are balanced, so they end well short of the width they were wrapped at.
    const char* two_lines = "It passed on both builds: the slow test waited on a timer, which we replace.";
    const char* several =
        "The nightly run passed on both builds; the 32-bit one took longer because the slow "
        "test still waits on a timer, which we should replace with a condition variable.";
    struct Case {
        const char* body;
        float width;
        uint8_t mine;
    };
    const Case cases[] = {
        {two_lines, 700, 1}, {two_lines, 700, 0}, {several, 320, 1}, {several, 320, 0}, {two_lines, 260, 1},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_chat_message_options o{};
        o.mine = c.mine;
        o.last_in_group = 1;
        for (int i = 0; i < 3; i++)
            ui.frame([&] {
                kiv_ctx* ctx = ui.ctx();
                const int32_t parent = kiv_item_push(ctx, kParentId);
                kiv_item_at(ctx, parent)->width = {KIV_SIZE_FIXED, c.width};
                kiv_item_parent_push(ctx, parent);
                kiv_chat_message(ctx, c.body, &o);
                kiv_item_parent_pop(ctx);
            });
        const kiv_item* text = nullptr;
        // The text item is found by its full content, since wrapping changes its line records and
        // not the string it holds.
        for (const kiv_item* it : items(ui.ctx()))
            if ((it->flags & KIV_ITEM_TEXT) && text_of(it) == c.body) text = it;
        ASSERT_NE(text, nullptr);
        // A body that fitted on one line would pass the width check without testing wrapping at
        // all.
        ASSERT_GE(text->line_count, 2) << c.width;
        float widest = 0;
        for (int32_t l = 0; l < text->line_count; l++)
            widest = std::max(widest, ((const kiv_text_line*)text->lines)[l].width);
        // Item 0 is the base of the item array and `parent` is an index into it, so this is the
        // item that encloses the text.
        const kiv_item* bubble = &kiv_item_at(ui.ctx(), 0)[text->parent];
        // 26 px is the horizontal padding of both sides together. A bubble sized to the wrap
        // limit, not to the balanced lines, would be wider than this allows.
        EXPECT_NEAR(bubble->w - 26.0f, widest, 1.0f) << c.width << (c.mine ? " mine" : " other");
        EXPECT_LE(bubble->w, c.width);
    }
}

} // namespace
