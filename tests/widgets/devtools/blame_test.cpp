// The blame view: the age texts at every boundary, the gutter's width and compact mode
// from the last frame's width, 20-px virtual rows, the age bars (an undated commit
// among dated ones), block starts, the comment-state cache and what it costs the
// allocator, hover and click on a gutter, and its tooltip with and without a time.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

constexpr int64_t kNow = 1700000000;

TEST(RelativeTime, EveryBoundary) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {INT64_MIN, "now"},
        {-5, "now"},
        {0, "now"},
        {59, "now"},
        {60, "1 min ago"},
        {119, "1 min ago"},
        {3599, "59 min ago"},
        {3600, "1 hour ago"},
        {7199, "1 hour ago"},
        {7200, "2 hours ago"},
        {86399, "23 hours ago"},
        {86400, "yesterday"},
        {172799, "yesterday"},
        {172800, "2 days ago"},
        {1209599, "13 days ago"},
        {1209600, "2 weeks ago"},
        {5183999, "8 weeks ago"},
        {5184000, "2 months ago"},
        {31535999, "12 months ago"},
        {31536000, "1 year ago"},
        {63071999, "1 year ago"},
        {63072000, "2 years ago"},
        // The quotient does not fit an int: it is printed whole.
        {INT64_MAX, "292471208677 years ago"},
    };
    Ui ui;
    ui.frame([&] {
        for (const Case& c : cases) EXPECT_STREQ(kiv_relative_time(ui.ctx(), c.seconds), c.text) << c.seconds;
    });
}

struct BlameFile {
    std::vector<std::string> texts;
    std::vector<const char*> lines;
    std::vector<int32_t> commit_of;
    std::vector<kiv_blame_commit> commits;
    void add(const std::string& text, int32_t commit) {
        texts.push_back(text);
        commit_of.push_back(commit);
    }
    void seal() {
        lines.clear();
        for (const std::string& t : texts) lines.push_back(t.c_str());
    }
};

// Ten lines from three commits: 0-3 from the oldest, 4-6 from the newest, 7 from none,
// 8-9 from the oldest again.
BlameFile blame_sample() {
    BlameFile f;
    f.commits = {{"a1b2c3d4e5", "Ada Lovelace", "Add the engine", kNow - 86400 * 30},
                 {"f6e5d4c3b2", "Grace Hopper", "Fix the compiler", kNow - 300},
                 {"0123456789", "Alan Turing", "Undated import", 0}};
    for (int32_t i = 0; i < 10; i++) f.add("int line_" + std::to_string(i) + " = " + std::to_string(i) + ";",
                                          i < 4 ? 0 : i < 7 ? 1 : i == 7 ? -1 : 0);
    f.seal();
    return f;
}

struct BlameView {
    Ui ui;
    BlameFile file;
    kiv_blame_options o{};
    kiv_blame_result result{};
    bool with_map = true;
    explicit BlameView(BlameFile f, float width = 800.0f) : file(std::move(f)) {
        kiv_ctx_set_display(ui.ctx(), width, 600.0f, 1.0f);
        o.now = kNow;
        o.lang = "c";
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void body() {
        result = kiv_blame(ctx(), "file", file.lines.data(), (int32_t)file.lines.size(),
                           with_map ? file.commit_of.data() : nullptr, file.commits.data(),
                           (int32_t)file.commits.size(), &o);
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "file"); }
    uint32_t row_id(int32_t i) { return kivtest::index_id_oracle(id(), i); }
    uint32_t gutter_id(int32_t i) { return row_id(i) ^ 6u; }
    const kiv_blame_row_data* row(int32_t i) {
        const kiv_item* it = kivtest::item_with_id(ctx(), row_id(i));
        return it ? (const kiv_blame_row_data*)it->draw_data : nullptr;
    }
    kiv_blame_state* state() {
        return (kiv_blame_state*)kivtest::state_block(ctx(), id() ^ 0xb1a3u, sizeof(kiv_blame_state));
    }
    void hover(int32_t i) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), gutter_id(i));
        ui.move(at.x, at.y);
        frame();
    }
};

TEST(Blame, GutterFollowsTheLastWidth) {
    struct Case {
        float width;
        float gutter;
        float code_size;
        const char* author; // on line 0
    };
    const Case cases[] = {
        {1000.0f, 300.0f, 12.5f, "Ada Lovelace"},
        {700.0f, 224.0f, 12.5f, "Ada Lovelace"},
        {600.0f, 200.0f, 12.5f, "Ada Lovelace"},
        {559.0f, 52.0f, 11.5f, "AL"},
    };
    for (const Case& c : cases) {
        BlameView b(blame_sample(), 1200.0f);
        b.o.width = kiv_size_spec{KIV_SIZE_FIXED, c.width};
        b.frame();
        ASSERT_NE(b.row(0), nullptr);
        EXPECT_FLOAT_EQ(b.row(0)->gutter_width, 200.0f) << "the first frame knows no width";
        b.frame();
        const kiv_blame_row_data* r = b.row(0);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->gutter_width, c.gutter, 0.01f) << c.width;
        EXPECT_FLOAT_EQ(r->code_size, c.code_size) << c.width;
        EXPECT_STREQ(r->author, c.author) << c.width;
        const float ten = kiv_text_measure_mono(b.ctx(), c.code_size, "10", -1, 1);
        EXPECT_NEAR(r->number_width, 10.0f + ten, 0.01f) << "ten lines: two digits";
        // The author (or initials) is drawn inside the gutter, whatever its width.
        const kiv_draw_data* dd = b.ui.frame([&] { b.body(); });
        const kiv_rect row = kiv_state_rect(b.ctx(), b.row_id(0));
        const kiv_color secondary = kiv_palette_get(b.ctx(), KIV_PAL_TEXT_SECONDARY);
        int32_t author_glyphs = 0;
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == 0 && q.color == secondary && q.y >= row.y && q.y < row.y + row.h && q.x >= row.x + 9.0f &&
                q.x < row.x + c.gutter - 8.0f)
                author_glyphs++;
        EXPECT_GE(author_glyphs, 2) << c.width;
    }
}

TEST(Blame, InitialsOfTheFirstTwoWords) {
    struct Case {
        const char* author;
        const char* initials;
    };
    const Case cases[] = {
        {"ada lovelace byron", "AL"}, {"  grace   hopper", "GH"}, {"turing", "T"},
        {"", ""},                     {"\xc3\xa9mile zola", "\xc3\xa9Z"}, // a multi-byte letter stays whole
    };
    for (const Case& c : cases) {
        BlameFile f = blame_sample();
        f.commits[0].author = c.author;
        BlameView b(std::move(f));
        b.o.width = kiv_size_spec{KIV_SIZE_FIXED, 500.0f};
        b.frames(2);
        ASSERT_NE(b.row(0), nullptr);
        EXPECT_STREQ(b.row(0)->author, c.initials) << c.author;
    }
}

TEST(Blame, EmptyBoxAndHeights) {
    struct Case {
        float height;
        float expected;
    };
    for (const Case& c : {Case{0.0f, 360.0f}, Case{120.0f, 120.0f}, Case{-1.0f, 600.0f}}) {
        BlameView b(BlameFile{});
        b.o.height = c.height;
        b.frames(2);
        EXPECT_NEAR(kiv_state_rect(b.ctx(), b.id()).h, c.expected, 0.5f) << c.height;
        EXPECT_EQ(b.result.clicked, -1);
        EXPECT_EQ(b.result.hovered, -1);
        EXPECT_EQ(b.row(0), nullptr);
    }
}

TEST(Blame, VirtualRowsOfTwentyPixels) {
    BlameFile f;
    f.commits = {{"a", "Ada", "One", kNow}};
    for (int32_t i = 0; i < 5000; i++) f.add("x", 0);
    f.seal();
    BlameView b(std::move(f));
    b.o.height = 200.0f;
    b.o.first_line = 41;
    b.frames(2);
    int32_t built = 0;
    for (int32_t i = 0; i < 5000; i++) built += b.row(i) != nullptr;
    EXPECT_GE(built, 10);
    EXPECT_LE(built, 14) << built << " rows: those in view and two beyond";
    const kiv_rect r0 = kiv_state_rect(b.ctx(), b.row_id(0)), r1 = kiv_state_rect(b.ctx(), b.row_id(1));
    EXPECT_FLOAT_EQ(r0.h, 20.0f);
    EXPECT_FLOAT_EQ(r1.y - r0.y, 20.0f);
    EXPECT_EQ(b.row(0)->line_number, 41);
    EXPECT_EQ(b.row(1)->line_number, 42);
    EXPECT_TRUE(b.row(0)->block_start);
    EXPECT_FALSE(b.row(1)->block_start);
    EXPECT_NEAR(kiv_state_rect(b.ctx(), b.gutter_id(0)).w, 0.32f * 800.0f, 0.01f);
}

TEST(Blame, RowsAgesAndBlocks) {
    BlameView b(blame_sample());
    b.frames(2);
    struct Case {
        int32_t line;
        float age;
        bool block_start;
        const char* author; // null: no gutter texts
        const char* age_text;
        const char* short_id;
    };
    // The undated commit is left out of the oldest and newest, and its lines read as old.
    const Case cases[] = {
        {0, 0.0f, true, "Ada Lovelace", "4 weeks ago", "a1b2c3d"},
        {3, 0.0f, false, "Ada Lovelace", "4 weeks ago", "a1b2c3d"},
        {4, 1.0f, true, "Grace Hopper", "5 min ago", "f6e5d4c"},
        {7, 0.0f, true, nullptr, nullptr, nullptr},
        {8, 0.0f, true, "Ada Lovelace", "4 weeks ago", "a1b2c3d"},
    };
    for (const Case& c : cases) {
        const kiv_blame_row_data* r = b.row(c.line);
        ASSERT_NE(r, nullptr) << c.line;
        EXPECT_FLOAT_EQ(r->age, c.age) << c.line;
        EXPECT_EQ(r->block_start != 0, c.block_start) << c.line;
        EXPECT_STREQ(r->author, c.author) << c.line;
        EXPECT_STREQ(r->age_text, c.age_text) << c.line;
        EXPECT_STREQ(r->short_id, c.short_id) << c.line;
        EXPECT_EQ(r->line_number, c.line + 1);
    }

    // Every line from one undated commit among dated ones: no age text, the oldest's bar.
    b.file.commit_of[0] = 2;
    b.frame();
    EXPECT_EQ(b.row(0)->age_text, nullptr);
    EXPECT_FLOAT_EQ(b.row(0)->age, 0.0f);
    EXPECT_STREQ(b.row(0)->author, "Alan Turing");

    // Commits all of one time give every bar its full strength.
    b.file.commits[0].time = b.file.commits[1].time;
    b.frame();
    EXPECT_FLOAT_EQ(b.row(3)->age, 1.0f);
    EXPECT_FLOAT_EQ(b.row(5)->age, 1.0f);

    // Without a map every line starts a block and has no commit.
    b.with_map = false;
    b.frame();
    EXPECT_TRUE(b.row(5)->block_start);
    EXPECT_EQ(b.row(5)->author, nullptr);
}

TEST(Blame, LongLinesAreCut) {
    BlameFile f;
    f.add(std::string(3000, 'a'), -1);
    f.add("/* " + std::string(2100, ' ') + "*/", -1); // the close lies past the cut
    f.add("int x;", -1);
    f.seal();
    BlameView b(std::move(f));
    b.frames(2);
    EXPECT_EQ(b.row(0)->length, 2000);
    EXPECT_EQ(std::string(b.row(0)->text), std::string(2000, 'a'));
    EXPECT_EQ(b.row(2)->in_comment, 1) << "the comment's close was cut off with the line";
}

TEST(Blame, CommentStatesFollowTheInputsIdentity) {
    BlameFile f;
    for (const char* line : {"int a; /* opens", "still inside", "closes */ int b;", "int c;"}) f.add(line, -1);
    f.seal();
    BlameView b(std::move(f));
    b.frames(2);
    const uint8_t expected[] = {0, 1, 1, 0};
    for (int32_t i = 0; i < 4; i++) EXPECT_EQ(b.row(i)->in_comment, expected[i]) << i;

    // Edited in place under the same array and count: the states stay as they were.
    b.file.texts[0] = "int a;";
    b.file.lines[0] = b.file.texts[0].c_str();
    b.frame();
    EXPECT_EQ(b.row(1)->in_comment, 1);
    // Another language pointer rebuilds them.
    b.o.lang = "cpp";
    b.frame();
    EXPECT_EQ(b.row(1)->in_comment, 0);

    // Plain text and no language colour nothing and mark nothing.
    for (const char* lang : {"plain", (const char*)nullptr}) {
        BlameFile g;
        for (const char* line : {"/* opens", "inside"}) g.add(line, -1);
        g.seal();
        BlameView p(std::move(g));
        p.o.lang = lang;
        p.frames(2);
        EXPECT_EQ(p.row(1)->in_comment, 0) << (lang ? lang : "null");
    }
}

TEST(Blame, CacheAllocationsAndRelease) {
    BlameFile f = blame_sample();
    BlameView b(std::move(f));
    b.frames(3);
    const auto& a = b.ui.h.alloc;
    ASSERT_NE(b.state(), nullptr);
    EXPECT_EQ(b.state()->capacity, 10);
    const int64_t mallocs = a.mallocs, frees = a.frees, live = a.live;
    b.frames(3);
    EXPECT_EQ(a.mallocs, mallocs) << "a steady file allocates nothing";
    // Fewer lines fit the block; more grow it (one free, one allocation).
    b.file.lines.resize(5);
    b.frame();
    EXPECT_EQ(a.mallocs, mallocs);
    b.file = blame_sample();
    b.file.texts.resize(10);
    for (int i = 0; i < 10; i++) b.file.add("x", 0);
    b.file.seal();
    b.frame();
    EXPECT_EQ(a.mallocs, mallocs + 1);
    EXPECT_EQ(a.frees, frees + 1);
    EXPECT_EQ(a.live, live);
    EXPECT_EQ(b.state()->capacity, 20);

    // An id that goes unused is evicted, and its block freed with it.
    for (int i = 0; i < 400; i++) b.ui.frame();
    EXPECT_LT(a.live, live);

    kivtest::CountingAllocator counts;
    kiv_ctx_options o = kivtest::counting_options(&counts);
    o.no_builtin_fonts = 1;
    kiv_ctx* ctx = kiv_ctx_create(&o);
    BlameFile g = blame_sample();
    kiv_blame_options bo{};
    bo.lang = "c";
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_blame(ctx, "file", g.lines.data(), (int32_t)g.lines.size(), g.commit_of.data(), g.commits.data(), 3, &bo);
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
    EXPECT_EQ(counts.live, 0) << "destroying the context frees the cache";
}

TEST(Blame, HoverClickAndTooltip) {
    BlameView b(blame_sample());
    b.frames(3);
    b.hover(5);
    EXPECT_EQ(b.result.hovered, 1);
    EXPECT_EQ(b.result.clicked, -1);
    b.frame();
    for (int32_t i = 0; i < 10; i++)
        EXPECT_EQ(b.row(i)->hovered_commit != 0, i >= 4 && i <= 6) << "the hovered commit's lines, one frame later";
    for (int i = 0; i < 60; i++) b.frame();
    EXPECT_EQ(kivtest::tooltip_text(b.ctx()), "Fix the compiler\nGrace Hopper \xc2\xb7 5 min ago \xc2\xb7 f6e5d4c");

    // No time: an empty age in the tooltip.
    b.file.commits[1].time = 0;
    for (int i = 0; i < 60; i++) b.frame();
    EXPECT_EQ(kivtest::tooltip_text(b.ctx()), "Fix the compiler\nGrace Hopper \xc2\xb7  \xc2\xb7 f6e5d4c");

    b.ui.press();
    b.ui.release();
    b.frame(); // the press
    b.frame();
    EXPECT_EQ(b.result.clicked, 1);

    // A line without a commit reports nothing.
    b.hover(7);
    EXPECT_EQ(b.result.hovered, -1);
    b.ui.press();
    b.ui.release();
    b.frame();
    b.frame();
    EXPECT_EQ(b.result.clicked, -1);
}

TEST(Blame, OutOfRangeInputs) {
    BlameFile f = blame_sample();
    f.commit_of[2] = 3;  // past the commits
    f.commit_of[3] = -7;
    BlameView b(std::move(f));
    b.o.first_line = INT32_MAX;
    b.frames(2);
    EXPECT_EQ(b.row(2)->author, nullptr);
    EXPECT_EQ(b.row(3)->author, nullptr);
    EXPECT_EQ(b.row(9)->line_number, INT32_MAX) << "the last number stays an i32";
    EXPECT_EQ(b.row(0)->line_number, INT32_MAX - 9);

    // Null arrays and negative counts are none.
    Ui ui;
    ui.frames(2, [&] {
        const kiv_blame_result r = kiv_blame(ui.ctx(), "x", nullptr, 4, nullptr, nullptr, -1, nullptr);
        EXPECT_EQ(r.clicked, -1);
        EXPECT_EQ(r.hovered, -1);
    });
    BlameView far(blame_sample());
    far.file.commits[0].time = INT64_MIN;
    far.file.commits[1].time = INT64_MAX;
    far.frames(2);
    EXPECT_STREQ(far.row(0)->age_text, "292471208677 years ago") << "held at the end of the range";
    EXPECT_STREQ(far.row(4)->age_text, "now");
}

} // namespace
