// The typing indicator (caption, avatar, the dots' pose at time 0 and their frames) and
// threaded comments: the like toggle on the caller's count and flag, Reply, the count
// shown only above 0, the header's edited mark and the thread lines between depths.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kivtest::children;
using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Checks the typing indicator and threaded comments through the item tree, the caller's own
// variables and the quads that were drawn. The Thread fixture owns the like count and flag that
// one comment edits, and gathers the action bits it returns over several frames. thread_lines
// instead builds a column of comments at given depths and returns their rows with the straight
// pieces of the connecting lines. The custom-drawn items are recognised by their draw callback,
// since they carry no text to search for.
int count_text(kiv_ctx* ctx, const std::string& text) {
    int n = 0;
    for (const kiv_item* it : items(ctx)) n += text_of(it) == text ? 1 : 0;
    return n;
}

TEST(TypingIndicator, CaptionOnlyWithAName) {
    struct Case {
        const char* name;
        const char* caption; // null: none
        const char* initials;
    };
    // A null and an empty name behave alike: "?" for the initials and no caption.
    const Case cases[] = {{"Ada Lovelace", "Ada Lovelace is typing", "AL"}, {nullptr, nullptr, "?"}, {"", nullptr, "?"}};
    for (const Case& c : cases) {
        Ui ui;
        ui.frames(2, [&] { kiv_typing_indicator(ui.ctx(), c.name); });
        EXPECT_EQ(count_text(ui.ctx(), c.initials), 1) << (c.name ? c.name : "null");
        // Catches a caption assembled from an empty name, which would read " is typing".
        EXPECT_EQ(count_text(ui.ctx(), " is typing"), 0) << "no caption without a name";
        if (c.caption) {
            EXPECT_EQ(count_text(ui.ctx(), c.caption), 1);
        }
        int dots = 0;
        // The dots have no text, so the draw callback identifies their item.
        for (const kiv_item* it : items(ui.ctx())) dots += it->draw == kiv_typing_dots_draw ? 1 : 0;
        EXPECT_EQ(dots, 1);
    }
}

TEST(TypingIndicator, DotsStandInTheTimeZeroPoseWithAnimationsOff) {
    // Animations off comes first and is the run whose pose is measured. The second run, with
    // animations on, checks only the size and that more frames are requested.
    for (int off = 1; off >= 0; off--) {
        Ui ui;
        kiv_anim_set_off(ui.ctx(), off);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 3; i++) dd = ui.frame([&] { kiv_typing_indicator(ui.ctx(), "Ada"); });
        const kiv_item* dots = nullptr;
        for (const kiv_item* it : items(ui.ctx()))
            if (it->draw == kiv_typing_dots_draw) dots = it;
        ASSERT_NE(dots, nullptr);
        EXPECT_FLOAT_EQ(dots->w, 28.0f);
        EXPECT_FLOAT_EQ(dots->h, 12.0f);
        EXPECT_EQ(kiv_ctx_wants_frame(ui.ctx()) != 0, off == 0) << "frames only while they move";
        if (!off) continue;
        std::vector<kivtest::DrawnQuad> found;
        // Keeps the 6 by 6 px quads whose left edge lies within the dots' item, which leaves out
        // other shapes such as the avatar.
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
            if (std::fabs(q.w - 6.0f) < 0.01f && std::fabs(q.h - 6.0f) < 0.01f && q.x >= dots->x &&
                q.x < dots->x + dots->w)
                found.push_back(q);
        ASSERT_EQ(found.size(), 3u);
        // Each dot trails the one before by 0.7 rad in 1.5 * (1 + sin(phase)). At time 0 the lifts
        // are 1.5, about 0.53 and about 0.02 px.
        const float lift[3] = {1.5f, 1.5f * (1.0f + std::sin(-0.7f)), 1.5f * (1.0f + std::sin(-1.4f))};
        for (int i = 0; i < 3; i++) {
            // A quad's centre is its corner plus 3 px. The centres stand 5, 14 and 23 px from the
            // left of the 28 px item, and the lift is measured up from its middle line at 6 px.
            EXPECT_NEAR(found[(size_t)i].x + 3.0f, dots->x + 5.0f + 9.0f * (float)i, 0.01f) << i;
            EXPECT_NEAR(dots->y + 6.0f - (found[(size_t)i].y + 3.0f), lift[i], 0.01f) << i;
        }
        EXPECT_NEAR(lift[1], 0.53f, 0.01f) << "the middle dot about half a pixel up";
    }
}

struct Thread {
    Ui ui;
    int32_t likes = 5;
    uint8_t liked = 1;
    kiv_comment_options o{};
    uint32_t bits = 0;
    explicit Thread() {
        // The options point at this object's own members, so a copied or moved Thread would still
        // edit the original's values.
        o.likes = &likes;
        o.liked = &liked;
    }
    // The bits are or-ed together because an action is reported in the frame where it happens, and
    // later frames would otherwise overwrite it.
    void build() { bits |= kiv_comment(ui.ctx(), "c1", "Ada", "First!", &o); }
    uint32_t button(const char* label) {
        kiv_ctx* ctx = ui.ctx();
        // The label is hashed inside the comment's own id scope, so this must be the same "c1"
        // that build() passes.
        kiv_id_push(ctx, "c1");
        const uint32_t id = kiv_id_hash(ctx, label);
        kiv_id_pop(ctx);
        return id;
    }
    void click(const char* label) {
        bits = 0;
        // The button needs a laid-out rectangle before it can be clicked. The bits are cleared
        // again afterwards so that they cover the click alone.
        ui.frames(3, [&] { build(); });
        const uint32_t id = button(label);
        bits = 0;
        ui.click_through(id, [&] { build(); });
    }
};

TEST(Comment, LikeTogglesTheCallersFlagAndCount) {
    struct Case {
        const char* what;
        bool count, flag;
        int32_t likes;
        uint8_t liked;
        int32_t likes_after;
        uint8_t liked_after;
    };
    // The flag decides the direction of the change. Without it the count stays as it was, and
    // without a count the flag still flips.
    const Case cases[] = {
        {"liked 5 to unliked 4", true, true, 5, 1, 4, 0},
        {"unliked 0 to liked 1", true, true, 0, 0, 1, 1},
        {"a flag without a count", false, true, 7, 1, 7, 0},
        {"a count without a flag stays", true, false, 3, 0, 3, 0},
        {"neither pointer", false, false, 2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        Thread t;
        t.likes = c.likes;
        t.liked = c.liked;
        if (!c.count) t.o.likes = nullptr;
        if (!c.flag) t.o.liked = nullptr;
        t.click("###like");
        // The click is reported as bit 1 even when there is no pointer to update, so a caller can
        // keep the state itself.
        EXPECT_EQ(t.bits, 1u) << c.what;
        EXPECT_EQ(t.likes, c.likes_after) << c.what;
        EXPECT_EQ(t.liked, c.liked_after) << c.what;
    }
    Thread t;
    t.click("Reply");
    EXPECT_EQ(t.bits, 2u);
    EXPECT_EQ(t.likes, 5);
    EXPECT_EQ(t.liked, 1);
}

TEST(Comment, TheCountShowsAboveZeroAndTheHeaderItsParts) {
    struct Case {
        int32_t likes;
        bool with_count;
        const char* shown; // null: no number
    };
    const Case cases[] = {{0, true, nullptr}, {-2, true, nullptr}, {12, true, "12"}, {12, false, nullptr}};
    for (const Case& c : cases) {
        Thread t;
        t.likes = c.likes;
        if (!c.with_count) t.o.likes = nullptr;
        t.ui.frames(2, [&] { t.build(); });
        // All three numbers are looked for in every case, so a zero or negative count shown by
        // mistake is caught as well as a missing 12.
        for (const char* n : {"0", "-2", "12"})
            EXPECT_EQ(count_text(t.ui.ctx(), n), c.shown && std::string(n) == c.shown ? 1 : 0) << c.likes << " " << n;
    }
    Thread t;
    t.o.time = "2 h";
    t.o.edited = 1;
    t.o.badge = "Author";
    t.ui.frames(2, [&] { t.build(); });
    EXPECT_EQ(count_text(t.ui.ctx(), "2 h \xc2\xb7 edited"), 1);
    EXPECT_EQ(count_text(t.ui.ctx(), "Author"), 1);
    EXPECT_EQ(count_text(t.ui.ctx(), "Reply"), 1);
    EXPECT_EQ(count_text(t.ui.ctx(), "First!"), 1);
    Thread bare;
    bare.ui.frames(2, [&] { kiv_comment(bare.ui.ctx(), "c", nullptr, nullptr, nullptr); });
    EXPECT_EQ(count_text(bare.ui.ctx(), "Reply"), 1) << "null author, body and options";
}

// The thread lines drawn for a column of comments at the given depths; each comment's
// row rectangle comes back in `rows`.
struct Lines {
    std::vector<kivtest::DrawnQuad> quads; // 1.5-px rounded rectangles in the border colour
    std::vector<kiv_rect> rows;
};

// Animations are off, so the geometry is stable when it is measured. The rows come back in item
// order, which the tests index like `depths`.
Lines thread_lines(const std::vector<int32_t>& depths) {
    Ui ui;
    kiv_anim_set_off(ui.ctx(), 1);
    auto body = [&] {
        for (size_t i = 0; i < depths.size(); i++) {
            kiv_comment_options o{};
            o.depth = depths[i];
            kiv_comment(ui.ctx(), ("c" + std::to_string(i)).c_str(), "Ada", "A reply.", &o);
        }
    };
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    Lines out;
    for (const kiv_item* it : items(ui.ctx()))
        if (it->draw == kiv_comment_threads_draw) out.rows.push_back({it->x, it->y, it->w, it->h});
    // Besides the border colour, one side must be 1.5 px: the width for a vertical line, the
    // height for a stub. Other shapes in that colour are dropped.
    for (const kivtest::DrawnQuad& q : kivtest::boxes_with_color(kivtest::drawn_quads(dd), kiv_palette_get(ui.ctx(), KIV_PAL_BORDER)))
        if (std::fabs(q.w - 1.5f) < 0.01f || std::fabs(q.h - 1.5f) < 0.01f) out.quads.push_back(q);
    return out;
}

TEST(Comment, RepliesHangFromTheirParentsByThreadLines) {
    const Lines l = thread_lines({0, 1, 2});
    ASSERT_EQ(l.rows.size(), 3u);
    ASSERT_EQ(l.quads.size(), 4u) << "a line and a stub for each reply";
    const float x = l.rows[0].x;
    // Depth 1: from 6 px under the top comment's 34-px avatar to 8 px above the middle
    // of its own 28-px avatar, centred under the parent's avatar, the stub ending 6 px
    // before its avatar at indent 44.
    const float parent_bottom = l.rows[0].y + 6.0f + 34.0f;
    // The vertical line stops 12 px below the reply's row top, 8 px above the avatar's middle at
    // 20 px. The stub lies at that middle and starts 8 px to the right, which leaves an 8 by 8 px
    // corner between the two.
    const float elbow1 = l.rows[1].y + 6.0f + 14.0f - 8.0f;
    EXPECT_NEAR(l.quads[0].x, x + 17.0f - 0.75f, 0.01f);
    EXPECT_NEAR(l.quads[0].y, parent_bottom + 6.0f, 0.01f);
    EXPECT_NEAR(l.quads[0].y + l.quads[0].h, elbow1, 0.01f);
    EXPECT_NEAR(l.quads[1].x, x + 17.0f + 8.0f, 0.01f);
    // The stub runs from x + 25 to x + 38, so it is 13 px long.
    EXPECT_NEAR(l.quads[1].x + l.quads[1].w, x + 44.0f - 6.0f, 0.01f);
    EXPECT_NEAR(l.quads[1].y + 0.75f, elbow1 + 8.0f, 0.01f);
    // Depth 2: under the depth-1 avatar (indent 44, 28 px), to indent 88.
    const float elbow2 = l.rows[2].y + 6.0f + 14.0f - 8.0f;
    EXPECT_NEAR(l.quads[2].x, x + 44.0f + 14.0f - 0.75f, 0.01f);
    EXPECT_NEAR(l.quads[2].y, l.rows[1].y + 6.0f + 28.0f + 6.0f, 0.01f);
    EXPECT_NEAR(l.quads[2].y + l.quads[2].h, elbow2, 0.01f);
    // Each level indents by 44 px, so this stub ends at x + 82.
    EXPECT_NEAR(l.quads[3].x + l.quads[3].w, x + 88.0f - 6.0f, 0.01f);
}

TEST(Comment, DepthsOutsideTheThreadDrawNoLine) {
    struct Case {
        std::vector<int32_t> depths;
        size_t quads;
    };
    // Each reply with a line adds two quads. In the last case the two comments at depth 1 give
    // four and the one at depth 8 gives none, and it does not stop the comment after it from
    // finding its parent at depth 0.
    const Case cases[] = {
        {{0, -1}, 0},   // negative renders like the top level
        {{0, 8}, 0},    // past the eight levels: nothing read or written
        {{-3, 1}, 2},   // a negative comment still records the top level
        {{0, 1, 8, 1}, 4},
    };
    for (const Case& c : cases) {
        const Lines l = thread_lines(c.depths);
        EXPECT_EQ(l.quads.size(), c.quads) << c.depths.size() << " comments, last depth " << c.depths.back();
    }
    // A depth -1 comment is laid out as a top-level one: no indent, the 34-px avatar.
    const Lines top = thread_lines({0, -1});
    EXPECT_FLOAT_EQ(top.rows[1].x, top.rows[0].x);
    EXPECT_FLOAT_EQ(top.rows[1].h, top.rows[0].h);
}

} // namespace
