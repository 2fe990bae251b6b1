// The expandable card (closed, opened by a click in that frame, true through every
// closing frame with an inert body, deep nesting, a null flag) and the expandable
// text (first frame, clamped with its link, expanded, a lines option, a short text;
// only the lines in view built, as the whole text breaks; broken again when the text
// or the width changes; hard breaks).
#include "support/draw_probe.h"
#include "support/ui.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::item_with_id;
using kivtest::items;
using kivtest::text_of;

namespace {

// The constant has to match the one the card mixes into its header's id, or the rectangle looked
// up would not be the header's. The hash also depends on the ids pushed at the time, so the tests
// call this outside the body, with none pushed.
uint32_t card_header(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0xec4du; }

TEST(ExpandableCard, ClosedOpenedByAClickAndClosingFrames) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 600, 500, 1.0f);
    bool open = false;
    int result = -1, inner = 0, ends = 0;
    auto body = [&] {
        result = kiv_expandable_card_begin(ctx, "Details", &open, nullptr);
        // The end belongs to a begin that returned nonzero; a closed card has nothing to end,
        // which the count of ends checks.
        if (result) {
            inner = kiv_button(ctx, "Inside", nullptr);
            kiv_expandable_card_end(ctx);
            ends++;
        }
    };
    ui.frames(3, body);
    EXPECT_EQ(result, 0) << "a closed card is complete after its begin";
    EXPECT_EQ(ends, 0);

    // The rectangle comes from the layout of the frames before, so the card has to be built a few
    // times first.
    const kiv_rect header = kiv_state_rect(ctx, card_header(ctx, "Details"));
    ASSERT_GT(header.h, 0.0f);
    // Moving, pressing and releasing each get a frame of their own, so the header sees the hover,
    // the press and the release one after another. The click takes effect in the frame of the
    // release.
    ui.move(header.x + 20.0f, header.y + header.h * 0.5f);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_TRUE(open);
    EXPECT_EQ(result, 1) << "opened by the click in that frame";
    // Lets the opening run its course, so that the closing below starts from a fully open card.
    ui.frames(40, body);

    // Close by the header; every closing frame still builds the body, inert.
    ui.move(header.x + 20.0f, header.y + header.h * 0.5f);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.release();
    int disabled_inside = -1;
    int closing_frames = 0;
    auto closing_body = [&] {
        // The same card under the same label, with a body that reads the disabled state from
        // inside instead of building a button.
        result = kiv_expandable_card_begin(ctx, "Details", &open, nullptr);
        if (result) {
            disabled_inside = kiv_is_disabled(ctx);
            kiv_expandable_card_end(ctx);
            closing_frames++;
        }
    };
    ui.frame(closing_body);
    // The flag turns false with the click while the begin still returns 1. Callers must therefore
    // go by the result, not the flag, when they decide whether to build the body and call the end.
    EXPECT_FALSE(open);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(disabled_inside, 1) << "the closing body is inert";
    ui.frames(60, closing_body);
    EXPECT_EQ(result, 0);
    // The lower bound shows that closing takes several frames, the upper one that it comes to an
    // end.
    EXPECT_GT(closing_frames, 5);
    EXPECT_LT(closing_frames, 60);
}

// Forty closing cards nested inside each other: every end pops what its begin
// pushed, past the scope flags too, and nothing is left disabled after them.
TEST(ExpandableCard, FortyNestedClosingCards) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    constexpr int kDepth = 40;
    bool open[kDepth];
    for (bool& o : open) o = true;
    int32_t depth_before = -1, depth_after = -1;
    int disabled_after = -1, deepest = -1;
    auto body = [&] {
        depth_before = kiv_kit_parent_depth(ctx);
        int opened = 0;
        for (int i = 0; i < kDepth; i++) {
            // The cards share a label, so the pushed number gives each level its own id. It is
            // popped straight after the begin, so the ends need not care about the id stack.
            kiv_id_push_int(ctx, i);
            const int r = kiv_expandable_card_begin(ctx, "Nested", &open[i], nullptr);
            kiv_id_pop(ctx);
            // Nothing can be nested in a card that is closed; the count of opened cards keeps the
            // ends matched to the begins.
            if (!r) break;
            opened++;
        }
        // Read at the innermost level, where the cards around it are closing and their disabled
        // state has to reach.
        deepest = kiv_is_disabled(ctx);
        for (int i = 0; i < opened; i++) kiv_expandable_card_end(ctx);
        kiv_expandable_card_end(ctx); // a stray end closes nothing
        depth_after = kiv_kit_parent_depth(ctx);
        disabled_after = kiv_is_disabled(ctx);
    };
    ui.frames(3, body);
    for (bool& o : open) o = false;
    // Clearing the flags together puts the cards into their closing phase at the same time, so one
    // frame is enough to test the full depth.
    ui.frame(body);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(disabled_after, 0);
}

// The card clips square, so the header's hover fill carries the card's inner corners:
// all four while closed, the upper two once a body shows beneath.
TEST(ExpandableCard, HoverFillKeepsToTheRoundedCorners) {
    for (const bool open_card : {false, true}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 600, 500, 1.0f);
        bool open = open_card;
        auto body = [&] {
            if (kiv_expandable_card_begin(ctx, "Details", &open, nullptr)) {
                kiv_text(ctx, "Inside", nullptr);
                kiv_expandable_card_end(ctx);
            }
        };
        ui.frames(3, body);
        const kiv_rect r = kiv_state_rect(ctx, card_header(ctx, "Details"));
        ui.move(r.x + 20.0f, r.y + r.h * 0.5f);
        // Gives the hover fade time to reach its full strength, since the fill is found by its
        // exact colour.
        ui.frames(30, body);
        const auto quads = kivtest::drawn_quads(kiv_draw_data_get(ctx));
        const kiv_color tint = kiv_palette_get(ctx, KIV_PAL_HOVER);
        // Keeps the colour's lower three bytes and scales the alpha in the top byte to 60 percent,
        // rounded: an alpha of 20 becomes 12.
        const kiv_color hovered = (tint & 0x00FFFFFFu) | ((uint32_t)std::lround((float)(tint >> 24) * 0.6f) << 24);
        const std::vector<kivtest::DrawnQuad> fills = kivtest::boxes_with_color(quads, hovered);
        // Exactly one box may have this colour; a second would leave open which of them is the
        // header's fill.
        ASSERT_EQ(fills.size(), 1u) << "open " << open_card;
        const kivtest::DrawnQuad* fill = &fills[0];
        EXPECT_NEAR(fill->y, r.y, 0.5f);
        EXPECT_NEAR(fill->h, r.h, 0.5f);
        const float inner = kiv_kit_metrics(ctx).radius_control + 1.0f;
        EXPECT_FLOAT_EQ(fill->radii[0], inner);
        EXPECT_FLOAT_EQ(fill->radii[1], inner);
        // Entries 2 and 3 are the lower corners: square when a body follows beneath, rounded when
        // the header is the whole card.
        EXPECT_FLOAT_EQ(fill->radii[2], open_card ? 0.0f : inner);
        EXPECT_FLOAT_EQ(fill->radii[3], open_card ? 0.0f : inner);
    }
}

TEST(ExpandableCard, NullFlagBuildsNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int result = -1;
    int32_t before = -1, after = -1;
    ui.frame([&] {
        // Counted right around the begin, so even a header without a body would raise the number.
        before = kiv_kit_item_count(ctx);
        result = kiv_expandable_card_begin(ctx, "Details", nullptr, nullptr);
        after = kiv_kit_item_count(ctx);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(after, before);
}

// Returns the link's label, or an empty string when the frame has no link, so one comparison tests
// both its presence and its state.
std::string link_text(kiv_ctx* ctx) {
    for (const kiv_item* it : items(ctx)) {
        const std::string t = text_of(it);
        if (t == "Show more" || t == "Show less") return t;
    }
    return {};
}

// Fifty words separated by single spaces. A later test turns the spaces into line feeds and
// expects 50 lines, and copies the text into 1024 bytes, so a change here has to keep to both.
const char* kTenLines =
    "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
    "seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four twenty-five "
    "twenty-six twenty-seven twenty-eight twenty-nine thirty thirty-one thirty-two thirty-three thirty-four "
    "thirty-five thirty-six thirty-seven thirty-eight thirty-nine forty forty-one forty-two forty-three "
    "forty-four forty-five forty-six forty-seven forty-eight forty-nine fifty";

// The clip's height follows the lines counted at its own width.
TEST(ExpandableText, ClampLinkAndExpand) {
    struct Case {
        const char* text;
        int32_t lines; // option, 0: default
        bool overflows;
    };
    const Case cases[] = {{kTenLines, 0, true}, {kTenLines, 5, true}, {"Two short words.", 0, false}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 320, 900, 1.0f);
        kiv_expandable_text_options o{};
        o.lines = c.lines;
        int result = 0;
        auto body = [&] { result = kiv_expandable_text(ctx, "About", c.text, &o); };
        ui.frame(body);
        const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
        // The height of one line, 1.45 times the scaled body size. With a size of 14 it would be
        // 20.3.
        const float f = 1.45f * s;
        const int32_t lines = c.lines > 0 ? c.lines : 3;
        // Built like the id of the clip inside the widget; the constant has to stay the same in
        // both places.
        const uint32_t clip_id = kiv_id_hash(ctx, "About") ^ 0xc11fu;
        const kiv_item* clip = item_with_id(ctx, clip_id);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->height.mode, KIV_SIZE_FIXED) << "the first frame is clamped";
        EXPECT_EQ(link_text(ctx), "") << "no link before a width is known";

        ui.frames(2, body);
        // Looked up again after new frames instead of keeping the earlier pointer, which belongs
        // to the items of a past frame.
        clip = item_with_id(ctx, clip_id);
        if (!c.overflows) {
            EXPECT_EQ(link_text(ctx), "");
            EXPECT_NE(clip->height.mode, KIV_SIZE_FIXED) << "a short text keeps its natural height";
            EXPECT_EQ(((const kiv_expandable_text_fade*)clip->draw_data)->fade, 0.0f);
            continue;
        }
        EXPECT_EQ(link_text(ctx), "Show more");
        // The clamped clip is 2 higher than its lines: with a line height of 20.3, three lines
        // give 62.9.
        EXPECT_FLOAT_EQ(clip->height.value, (float)lines * f + 2.0f) << "lines " << lines;
        EXPECT_EQ(((const kiv_expandable_text_fade*)clip->draw_data)->fade, 1.0f);

        const kiv_item* link = nullptr;
        for (const kiv_item* it : items(ctx))
            if (text_of(it) == "Show more") link = it;
        ASSERT_NE(link, nullptr);
        // Copied out of the item, because the frames below rebuild the items while the position is
        // still in use.
        const kiv_rect r = {link->x, link->y, link->w, link->h};
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        ui.frame(body);
        ui.press();
        ui.frame(body);
        ui.release();
        ui.frame(body);
        // No flag is passed in, so the widget remembers the expanded state by itself and the
        // result is how the caller learns of it.
        EXPECT_EQ(result, 1);
        ui.frames(60, body);
        EXPECT_EQ(link_text(ctx), "Show less");
        clip = item_with_id(ctx, clip_id);
        // The number of lines is recovered from the target height by rounding, and the next checks
        // need it to exceed the clamp and to match the height that was laid out.
        const int32_t n = (int32_t)std::lround(clip->height.value / f);
        EXPECT_GT(n, lines) << "expanded to every line";
        EXPECT_NEAR(clip->h, (float)n * f, 0.5f);
        EXPECT_EQ(((const kiv_expandable_text_fade*)clip->draw_data)->fade, 0.0f);
    }
}

std::string expandable_prose(size_t bytes) {
    const std::string sentence = "The sync engine uploads files in parallel and keeps offline edits in a journal. ";
    std::string text;
    while (text.size() < bytes) text += sentence;
    // The loop overshoots by part of a sentence, so the text is cut to the exact size, possibly
    // within a word. Its characters are single bytes, so the cut cannot split one.
    text.resize(bytes);
    return text;
}

// The text items of the frame but the link: the lines the text built.
std::vector<const kiv_item*> built_lines(kiv_ctx* ctx) {
    std::vector<const kiv_item*> out;
    for (const kiv_item* it : items(ctx)) {
        const std::string t = text_of(it);
        // The flag is tested rather than the text, because an empty line is an item with empty
        // text and must be kept; the test of hard breaks counts on it.
        if ((it->flags & KIV_ITEM_TEXT) && t != "Show more" && t != "Show less") out.push_back(it);
    }
    return out;
}

std::vector<kiv_text_line> breaks_of(kiv_ctx* ctx, const std::string& text, float size, float width) {
    // The first call has no output array and returns the count, the second fills an array of that
    // size. Both need the same arguments, or the count would not fit the lines.
    const int32_t n = kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, size, text.c_str(), (int32_t)text.size(), width,
                                             nullptr, 0);
    std::vector<kiv_text_line> lines((size_t)n);
    kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, size, text.c_str(), (int32_t)text.size(), width, lines.data(), n);
    return lines;
}

// 100 KB clamped, and shown whole in a scroll box scrolled to its middle: the lines on
// screen are built, each as the whole text breaks at the clip's width, and few others.
TEST(ExpandableText, BuildsTheLinesInViewAsTheTextBreaks) {
    const std::string text = expandable_prose(100 * 1024);
    const float view = 300.0f;
    for (const bool whole : {false, true}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 400, (int32_t)view, 1.0f);
        kiv_expandable_text_options o{};
        // More lines than the text can have, so the clamp does not apply and the clip grows to the
        // full height.
        if (whole) o.lines = 1 << 30;
        auto body = [&] {
            kiv_scroll_options box{};
            box.id = "page";
            box.width = kiv_grow;
            box.height = kiv_grow;
            kiv_scroll_begin(ctx, &box);
            kiv_expandable_text(ctx, "Log", text.c_str(), &o);
            kiv_scroll_end(ctx);
        };
        ui.frames(3, body);
        const uint32_t clip_id = kiv_id_hash(ctx, "Log") ^ 0xc11fu;
        if (whole) {
            kiv_scroll_to(ctx, "page", kiv_state_rect(ctx, clip_id).h / 2.0f);
            // Gives the scroll time to arrive before positions are read.
            ui.frames(60, body);
        }
        const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
        const float f = 1.45f * s;
        const kiv_rect clip = kiv_state_rect(ctx, clip_id);
        const std::vector<kiv_text_line> lines = breaks_of(ctx, text, s, clip.w);
        // Makes the limit on built lines below meaningful: building the whole text would exceed it
        // many times over.
        ASSERT_GT(lines.size(), 1000u);
        if (whole) {
            EXPECT_NEAR(clip.h, (float)lines.size() * f, 1.0f) << "the clip holds every line";
            EXPECT_LT(clip.y, -clip.h / 3.0f) << "scrolled into the middle";
        }

        const std::vector<const kiv_item*> built = built_lines(ctx);
        // Three window heights of lines and two more. With a line height of 20.3 that is 44 + 2,
        // so 46 of the thousand or more.
        EXPECT_LE(built.size(), (size_t)(3.0f * view / f) + 2u) << "whole " << whole;
        std::vector<bool> have(lines.size(), false);
        for (const kiv_item* it : built) {
            // A built item does not say which line it is, so the index comes from its distance to
            // the top of the clip. The text comparison below then proves that the line is in its
            // right place.
            const long i = std::lround((it->y - clip.y) / f);
            ASSERT_GE(i, 0);
            ASSERT_LT((size_t)i, lines.size());
            const kiv_text_line& l = lines[(size_t)i];
            EXPECT_EQ(text_of(it), text.substr((size_t)l.start, (size_t)(l.end - l.start))) << "line " << i;
            EXPECT_NEAR(it->h, f, 0.01f);
            have[(size_t)i] = true;
        }
        // The visible band is where the clip and the window overlap. Clamped, the clip's bottom
        // limits it, and the 2 units beyond three lines let a sliver of the fourth show, so that
        // line must be built too. Shown whole, the window limits it.
        const float shown_top = std::fmax(0.0f, clip.y), shown_bottom = std::fmin(view, clip.y + clip.h);
        for (size_t i = 0; i < lines.size(); i++) {
            const float top = clip.y + (float)i * f;
            // Both comparisons are strict, so a line that merely touches the edge of the band need
            // not be built.
            if (top < shown_bottom && top + f > shown_top) {
                EXPECT_TRUE(have[i]) << "line " << i << " is on screen";
            }
        }
    }
}

// The caller's buffer changes in place, then the width: the count follows each change.
TEST(ExpandableText, BreaksAgainWhenTheTextOrTheWidthChanges) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 320, 900, 1.0f);
    char buffer[1024];
    std::strcpy(buffer, "Two short words.");
    kiv_expandable_text_options o{};
    auto body = [&] { kiv_expandable_text(ctx, "About", buffer, &o); };
    ui.frames(3, body);
    EXPECT_EQ(link_text(ctx), "");

    std::strcpy(buffer, kTenLines);
    // One frame is enough here: the width is known from before, so the new text can be broken at
    // once.
    ui.frame(body);
    EXPECT_EQ(link_text(ctx), "Show more") << "the same pointer with longer text";

    const float f = 1.45f * kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
    const uint32_t clip_id = kiv_id_hash(ctx, "About") ^ 0xc11fu;
    o.lines = 1 << 30; // every line shown: the clip is as high as the count
    // The first width is the one already in use and shows the new line option alone; the next two
    // make the text narrower and then wider.
    for (const int32_t width : {320, 200, 600}) {
        kiv_ctx_set_display(ctx, width, 900, 1.0f);
        // The second frame is for the new width, which the text can learn only from a finished
        // layout.
        ui.frames(2, body);
        const kiv_rect clip = kiv_state_rect(ctx, clip_id);
        const size_t n = breaks_of(ctx, buffer, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body), clip.w).size();
        EXPECT_NEAR(clip.h, (float)n * f, 0.01f) << "width " << width;
        // The window is high enough for the whole text at these widths, so the lines built equal
        // the lines counted.
        EXPECT_EQ(built_lines(ctx).size(), n) << "width " << width;
    }

    // The same length broken at every word: only the bytes tell the change.
    for (char* c = buffer; *c; c++)
        if (*c == ' ') *c = '\n';
    ui.frames(2, body);
    const size_t words = breaks_of(ctx, buffer, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                   kiv_state_rect(ctx, clip_id).w).size();
    // The 49 spaces became 49 line feeds, which makes 50 lines of one word. Pointer, length and
    // width are the same as before, so a check of those alone would keep the old breaks.
    EXPECT_EQ(words, 50u);
    EXPECT_NEAR(kiv_state_rect(ctx, clip_id).h, (float)words * f, 0.01f);

    std::strcpy(buffer, "Short again.");
    ui.frames(2, body);
    // A single line without the extra 2 units, as the text is not clamped.
    EXPECT_NEAR(kiv_state_rect(ctx, clip_id).h, f, 0.01f);
    ASSERT_EQ(built_lines(ctx).size(), 1u);
    EXPECT_EQ(text_of(built_lines(ctx)[0]), "Short again.");
}

// A hard break ends a line, with or without a CR before it, and an empty line keeps
// its height.
TEST(ExpandableText, HardBreaks) {
    for (const char* text : {"First paragraph.\n\nSecond paragraph.", "First paragraph.\r\n\r\nSecond paragraph."}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 600, 400, 1.0f);
        ui.frames(3, [&] { kiv_expandable_text(ctx, "Notes", text, nullptr); });
        const float f = 1.45f * kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
        const std::vector<const kiv_item*> built = built_lines(ctx);
        // Two line feeds in a row make three lines, the middle one empty. The CR must not show up
        // in the text of a line, so both spellings give the same three.
        ASSERT_EQ(built.size(), 3u);
        const char* expected[] = {"First paragraph.", "", "Second paragraph."};
        for (size_t i = 0; i < 3; i++) {
            EXPECT_EQ(text_of(built[i]), expected[i]);
            // The empty line takes up a full line height, so the second paragraph starts two lines
            // below the first.
            EXPECT_NEAR(built[i]->y - built[0]->y, (float)i * f, 0.01f);
        }
    }
}

} // namespace
