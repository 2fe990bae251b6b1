// Live cursors over a board: where the tip lands (first sight, through a view's pan
// and zoom), the glide and its end, no_glide, the away fade, what is drawn for empty
// names and long messages, and what happens without a widget or with a position that
// is not a number. The tip is read back from the name tag, drawn 14 px right of it and
// 16 px below.
#include "support/ui.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kivtest::Ui;

constexpr kiv_color kInk = 0xFF3050D0u; // the person's literal colour

// A 300 by 200 board with the live cursors built right after it, and one person at (0, 0) unless a
// test moves them. Tests edit users, o or view between frames, and the next build() hands the
// current values over. tags() and tip() read the last frame drawn, so frames() has to run first.
struct Board {
    Ui ui;
    std::vector<kiv_presence_user> users;
    kiv_live_cursors_options o{};
    kiv_canvas_view view{};
    bool with_board = true;
    const kiv_draw_data* dd = nullptr;
    explicit Board(const char* name = "Ada") {
        kiv_presence_user u{};
        u.name = name;
        u.color = kInk;
        users.push_back(u);
    }
    void build() {
        kiv_ctx* ctx = ui.ctx();
        // The cursors attach to the widget pushed just before them, so the board must come first;
        // with_board = false leaves them nothing to lie over.
        if (with_board) kiv_item_push_sized(ctx, kiv_id_hash(ctx, "board"), kiv_fixed(300.0f), kiv_fixed(200.0f));
        kiv_live_cursors(ctx, "cursors", users.data(), (int32_t)users.size(), &o);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; i++) dd = ui.frame([&] { build(); }, dt);
    }
    kiv_rect board() const { return kiv_state_rect(ui.ctx(), kiv_id_hash(ui.ctx(), "board")); }
    std::vector<kivtest::DrawnQuad> tags() const {
        std::vector<kivtest::DrawnQuad> out;
        // A tag is told by the exact opaque ink and its height of 20 px. A tag in mid-fade has a
        // lower alpha and so doesn't count.
        for (const kivtest::DrawnQuad& q : kivtest::boxes_with_color(kivtest::drawn_quads(dd), kInk))
            if (std::fabs(q.h - 20.0f) < 0.01f) out.push_back(q);
        return out;
    }
    // The tip relative to the board's top-left corner; NaN when no tag is drawn.
    kiv_vec2 tip() const {
        const std::vector<kivtest::DrawnQuad> t = tags();
        // NaN fails every comparison the tests make, so a missing tag can't pass for a position.
        if (t.empty()) return {NAN, NAN};
        const kiv_rect b = board();
        // Takes off the tag's offset and then the board's origin: a tag 54 px right of the board's
        // corner and 46 px below it means a tip at (40, 30).
        return {t[0].x - 14.0f - b.x, t[0].y - 16.0f - b.y};
    }
};

TEST(LiveCursors, TipLandsAtOnceOnFirstSightAndThroughTheView) {
    struct Case {
        const char* what;
        float x, y;
        bool view;
        kiv_canvas_view v;
        float tip_x, tip_y;
    };
    // The tip is position * zoom + pan, rounded to whole pixels. With zoom 2 and pan 10, 5 becomes
    // 5 * 2 + 10 = 20; with zoom 0 taken as 1, it becomes 5 + 10 = 15.
    const Case cases[] = {
        {"offsets at scale 1", 40.0f, 30.0f, false, {}, 40.0f, 30.0f},
        {"halves round away from zero", 40.5f, 29.4f, false, {}, 41.0f, 29.0f},
        {"zoom 2 and pan (10, 0)", 5.0f, 5.0f, true, {10.0f, 0.0f, 2.0f}, 20.0f, 10.0f},
        {"a zoom of 0 counts as 1", 5.0f, 5.0f, true, {10.0f, 4.0f, 0.0f}, 15.0f, 9.0f},
    };
    for (const Case& c : cases) {
        Board b;
        b.users[0].x = c.x;
        b.users[0].y = c.y;
        b.view = c.v;
        // The options point into the Board itself, so its view has to stay in place while the
        // frames run.
        b.o.view = c.view ? &b.view : nullptr;
        b.frames(2);
        b.frames(1); // the board's rectangle is known from here on
        const kiv_vec2 t = b.tip();
        EXPECT_FLOAT_EQ(t.x, c.tip_x) << c.what;
        EXPECT_FLOAT_EQ(t.y, c.tip_y) << c.what;
    }
}

TEST(LiveCursors, GlidesWithoutOvershootAndStopsAskingForFrames) {
    Board b;
    b.users[0].x = 10.0f;
    b.users[0].y = 20.0f;
    // The person must have been seen before the move, since a first sight lands at once and would
    // show no glide.
    b.frames(4);
    ASSERT_FLOAT_EQ(b.tip().x, 10.0f);
    b.users[0].x = 110.0f;
    b.frames(1);
    float last = b.tip().x;
    EXPECT_GT(last, 10.0f);
    EXPECT_LT(last, 110.0f) << "it glides, not jumps";
    int moving = 1;
    // Runs for as long as the glide asks for frames. The cap of 300 ends the loop if it never
    // rests, and the checks below then fail. The count includes the first frame above, so 120 of
    // them at 1/60 s are the two seconds allowed.
    for (; moving < 300 && kiv_ctx_wants_frame(b.ui.ctx()); moving++) {
        b.frames(1);
        const float x = b.tip().x;
        EXPECT_GE(x, last) << "critically damped: never back";
        EXPECT_LE(x, 110.0f) << "never past the target";
        last = x;
    }
    // The glide has to finish on the target itself, not just close to it.
    EXPECT_FLOAT_EQ(last, 110.0f);
    EXPECT_FLOAT_EQ(b.tip().y, 20.0f);
    EXPECT_LT(moving, 120) << "at rest within two seconds";
    EXPECT_FALSE(kiv_ctx_wants_frame(b.ui.ctx()));
}

TEST(LiveCursors, NoGlideAndAnimationsOffJumpInTheSameFrame) {
    // Mode 0 uses the widget's own option and mode 1 switches animations off for the whole
    // context; both must give the same jumps.
    for (int mode = 0; mode < 2; mode++) {
        Board b;
        if (mode == 0) b.o.no_glide = 1;
        else kiv_anim_set_off(b.ui.ctx(), 1);
        b.frames(4);
        b.users[0].x = 150.0f;
        b.frames(1);
        EXPECT_FLOAT_EQ(b.tip().x, 150.0f) << mode;
        b.users[0].away = 1;
        b.frames(1);
        EXPECT_TRUE(b.tags().empty()) << "away hides it at once " << mode;
        b.users[0].away = 0;
        b.frames(1);
        // tags() needs full opacity, so the return has to be complete within this one frame too.
        EXPECT_EQ(b.tags().size(), 1u) << mode;
    }
}

TEST(LiveCursors, AwayFadesOutAndBackIn) {
    Board b;
    b.frames(4);
    b.users[0].away = 1;
    // 3 * 0.02 = 0.06 s, which is part-way through the fade.
    b.frames(3, 0.02f);
    ASSERT_EQ(b.tags().size(), 0u) << "fading: the tag's colour is no longer opaque";
    bool faint = false;
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(b.dd))
        faint = faint || ((q.color & 0xFFFFFFu) == (kInk & 0xFFFFFFu) && (q.color >> 24) > 0 && (q.color >> 24) < 255);
    EXPECT_TRUE(faint) << "still drawn while fading";
    b.frames(20, 0.02f);
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(b.dd))
        EXPECT_NE(q.color & 0xFFFFFFu, kInk & 0xFFFFFFu) << "gone once faded";
    // A person who has faded out must not keep the window redrawing.
    EXPECT_FALSE(kiv_ctx_wants_frame(b.ui.ctx()));
    b.users[0].away = 0;
    // 0.6 s is enough to come back to full opacity, which tags() requires.
    b.frames(30, 0.02f);
    EXPECT_EQ(b.tags().size(), 1u) << "back";
}

TEST(LiveCursors, EmptyNamesAndMessagesDrawNoTagOrBubble) {
    Board b("");
    b.users[0].message = "";
    b.frames(3);
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(b.dd))
        EXPECT_NE(q.color & 0xFFFFFFu, kInk & 0xFFFFFFu) << "the arrow's triangles only";
    EXPECT_EQ(kiv_last_item_id(b.ui.ctx()), kiv_id_hash(b.ui.ctx(), "board")) << "the board stays the last item";
}

TEST(LiveCursors, MessagesWrapIntoAtMostSixBalancedLines) {
    struct Case {
        const char* message;
        int32_t lines;
    };
    // One short message, one that wraps once, and one with far more words than six lines can hold,
    // which must stop at six.
    const Case cases[] = {
        {"hi", 1},
        {"please look at the second draft", 2},
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
         "seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four twenty-five "
         "twenty-six twenty-seven twenty-eight twenty-nine thirty thirty-one thirty-two thirty-three",
         6},
    };
    for (const Case& c : cases) {
        Board b;
        b.users[0].message = c.message;
        b.frames(3);
        const float f = kiv_kit_metrics(b.ui.ctx()).text_sm;
        const float pitch = std::round(f * 1.35f);
        // The bubble is the ink at 0.95 of its alpha, which keeps it apart from the opaque name
        // tag.
        const kiv_color fill = kiv_color_scale_alpha(kInk, 0.95f);
        const std::vector<kivtest::DrawnQuad> bubble = kivtest::boxes_with_color(kivtest::drawn_quads(b.dd), fill);
        ASSERT_EQ(bubble.size(), 1u) << c.message;
        // One pitch for each line plus 12 px in all. With a text size of 14 the pitch would be
        // 18.9 rounded to 19, and two lines would make 2 * 19 + 12 = 50 px.
        EXPECT_NEAR(bubble[0].h, (float)c.lines * pitch + 12.0f, 0.01f) << c.message;
        EXPECT_LE(bubble[0].w, 18.0f + 162.0f) << c.message;
        const kiv_rect board = b.board();
        EXPECT_NEAR(bubble[0].x - board.x, 14.0f, 0.01f);
        // The tip is at the board's corner, so 38 is the tag's offset of 16, its height of 20 and
        // a gap of 2.
        EXPECT_NEAR(bubble[0].y - board.y, 38.0f, 0.01f);
        EXPECT_FLOAT_EQ(bubble[0].radii[0], 4.0f) << "the corner towards the arrow";
        EXPECT_FLOAT_EQ(bubble[0].radii[2], 12.0f);
    }
}

TEST(LiveCursors, NothingWithoutAWidgetBeforeIt) {
    Board b;
    b.with_board = false;
    b.frames(3);
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(b.dd))
        EXPECT_NE(q.color & 0xFFFFFFu, kInk & 0xFFFFFFu);
    // The one item left is the root itself.
    EXPECT_EQ(kiv_kit_item_count(b.ui.ctx()), 1) << "no overlay under the root";
    // The opposite case: there is a board but nobody on it, and the last item must still be the
    // board.
    Board none;
    none.users.clear();
    none.frames(2);
    EXPECT_EQ(kiv_last_item_id(none.ui.ctx()), kiv_id_hash(none.ui.ctx(), "board"));
}

TEST(LiveCursors, APositionThatIsNotANumberSitsTheFrameOut) {
    Board b;
    b.users[0].x = 50.0f;
    b.users[0].y = 60.0f;
    b.frames(4);
    // The bad value comes after the glide has settled, so there is a good state that it could
    // spoil.
    b.users[0].x = NAN;
    b.frames(1);
    EXPECT_TRUE(b.tags().empty());
    b.users[0].x = 50.0f;
    b.users[0].y = INFINITY;
    b.frames(1);
    EXPECT_TRUE(b.tags().empty());
    b.users[0].y = 60.0f;
    b.frames(1);
    // The position returns to where it was. Had NaN or infinity entered the glide, one frame could
    // not bring the tip back to exactly (50, 60).
    EXPECT_FLOAT_EQ(b.tip().x, 50.0f) << "the glided state is intact";
    EXPECT_FLOAT_EQ(b.tip().y, 60.0f);
}

} // namespace
