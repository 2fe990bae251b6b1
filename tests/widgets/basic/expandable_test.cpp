// The expandable card (closed, opened by a click in that frame, true through every
// closing frame with an inert body, deep nesting, a null flag) and the expandable
// text (first frame, clamped with its link, expanded, a lines option, a short text).
#include "support/ui.h"

#include <cmath>
#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::item_with_id;
using kivtest::items;
using kivtest::text_of;

namespace {

uint32_t card_header(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0xec4du; }

TEST(ExpandableCard, ClosedOpenedByAClickAndClosingFrames) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 600, 500, 1.0f);
    bool open = false;
    int result = -1, inner = 0, ends = 0;
    auto body = [&] {
        result = kiv_expandable_card_begin(ctx, "Details", &open, nullptr);
        if (result) {
            inner = kiv_button(ctx, "Inside", nullptr);
            kiv_expandable_card_end(ctx);
            ends++;
        }
    };
    ui.frames(3, body);
    EXPECT_EQ(result, 0) << "a closed card is complete after its begin";
    EXPECT_EQ(ends, 0);

    const kiv_rect header = kiv_state_rect(ctx, card_header(ctx, "Details"));
    ASSERT_GT(header.h, 0.0f);
    ui.move(header.x + 20.0f, header.y + header.h * 0.5f);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_TRUE(open);
    EXPECT_EQ(result, 1) << "opened by the click in that frame";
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
        result = kiv_expandable_card_begin(ctx, "Details", &open, nullptr);
        if (result) {
            disabled_inside = kiv_is_disabled(ctx);
            kiv_expandable_card_end(ctx);
            closing_frames++;
        }
    };
    ui.frame(closing_body);
    EXPECT_FALSE(open);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(disabled_inside, 1) << "the closing body is inert";
    ui.frames(60, closing_body);
    EXPECT_EQ(result, 0);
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
            kiv_id_push_int(ctx, i);
            const int r = kiv_expandable_card_begin(ctx, "Nested", &open[i], nullptr);
            kiv_id_pop(ctx);
            if (!r) break;
            opened++;
        }
        deepest = kiv_is_disabled(ctx);
        for (int i = 0; i < opened; i++) kiv_expandable_card_end(ctx);
        kiv_expandable_card_end(ctx); // a stray end closes nothing
        depth_after = kiv_kit_parent_depth(ctx);
        disabled_after = kiv_is_disabled(ctx);
    };
    ui.frames(3, body);
    for (bool& o : open) o = false;
    ui.frame(body);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(disabled_after, 0);
}

TEST(ExpandableCard, NullFlagBuildsNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int result = -1;
    int32_t before = -1, after = -1;
    ui.frame([&] {
        before = kiv_kit_item_count(ctx);
        result = kiv_expandable_card_begin(ctx, "Details", nullptr, nullptr);
        after = kiv_kit_item_count(ctx);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(after, before);
}

std::string link_text(kiv_ctx* ctx) {
    for (const kiv_item* it : items(ctx)) {
        const std::string t = text_of(it);
        if (t == "Show more" || t == "Show less") return t;
    }
    return {};
}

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
        const float f = 1.45f * s;
        const int32_t lines = c.lines > 0 ? c.lines : 3;
        const uint32_t clip_id = kiv_id_hash(ctx, "About") ^ 0xc11fu;
        const kiv_item* clip = item_with_id(ctx, clip_id);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->height.mode, KIV_SIZE_FIXED) << "the first frame is clamped";
        EXPECT_EQ(link_text(ctx), "") << "no link before a width is known";

        ui.frames(2, body);
        clip = item_with_id(ctx, clip_id);
        if (!c.overflows) {
            EXPECT_EQ(link_text(ctx), "");
            EXPECT_NE(clip->height.mode, KIV_SIZE_FIXED) << "a short text keeps its natural height";
            EXPECT_EQ(((const kiv_expandable_text_fade*)clip->draw_data)->fade, 0.0f);
            continue;
        }
        EXPECT_EQ(link_text(ctx), "Show more");
        EXPECT_FLOAT_EQ(clip->height.value, (float)lines * f + 2.0f) << "lines " << lines;
        EXPECT_EQ(((const kiv_expandable_text_fade*)clip->draw_data)->fade, 1.0f);

        const kiv_item* link = nullptr;
        for (const kiv_item* it : items(ctx))
            if (text_of(it) == "Show more") link = it;
        ASSERT_NE(link, nullptr);
        const kiv_rect r = {link->x, link->y, link->w, link->h};
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        ui.frame(body);
        ui.press();
        ui.frame(body);
        ui.release();
        ui.frame(body);
        EXPECT_EQ(result, 1);
        ui.frames(60, body);
        EXPECT_EQ(link_text(ctx), "Show less");
        clip = item_with_id(ctx, clip_id);
        const int32_t n = (int32_t)std::lround(clip->height.value / f);
        EXPECT_GT(n, lines) << "expanded to every line";
        EXPECT_NEAR(clip->h, (float)n * f, 0.5f);
        EXPECT_EQ(((const kiv_expandable_text_fade*)clip->draw_data)->fade, 0.0f);
    }
}

} // namespace
