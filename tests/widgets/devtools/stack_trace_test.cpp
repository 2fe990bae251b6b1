// The stack trace: the copied text (header forms, anonymous and fileless frames, line
// and column, long messages and worst-case frames copied whole), library runs folding
// and unfolding, snippets opened by the signature and kept or reset by it, the compact
// location, activation past the open flags, and snippet numbers near the i32 maximum.
#include "support/edit_host.h"
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Static, because a frame stores only the pointer to these lines and they must outlive every trace
// built from them.
const char* const kStackSource[] = {"int main(void) {", "    return crash();", "}"};

// The values after the line are the column, the library flag, and then the source lines with their
// count and first number. A column of 0 means none.
kiv_stack_frame stack_own(const char* name, const char* file = "src/app/main.c", int32_t line = 7) {
    return kiv_stack_frame{name, file, line, 0, 0, nullptr, 0, 0};
}
// The fifth value, 1, marks a library frame, which is what makes it fold into a run.
kiv_stack_frame stack_lib(const char* name) { return kiv_stack_frame{name, "node:internal", 3, 1, 1, nullptr, 0, 0}; }
kiv_stack_frame stack_with_source(kiv_stack_frame f) {
    f.lines = kStackSource;
    f.line_count = 3;
    f.first_line = f.line - 1;
    return f;
}

// Harness that owns the frame array and rebuilds the trace from it each frame, so a test can edit
// frames between two builds. The frames hold bare pointers to their strings, which the test must
// keep alive. The edit host is installed up front, as copied() reads the clipboard text from it.
struct StackTraceUi {
    Ui ui;
    kivtest::EditHost host;
    kiv_stack_trace_options o{};
    std::vector<kiv_stack_frame> frames;
    int32_t result = -1;
    int32_t activated = -1; // the last activation seen
    explicit StackTraceUi(std::vector<kiv_stack_frame> f = {}) : frames(std::move(f)) {
        kiv_ctx_set_display(ui.ctx(), 900.0f, 700.0f, 1.0f);
        host.install(ui.ctx());
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void body() {
        result = kiv_stack_trace(ctx(), "trace", frames.data(), (int32_t)frames.size(), &o);
        // result falls back to -1 on frames without an activation, so the last real index is kept
        // here for checks made after several frames.
        if (result >= 0) activated = result;
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames_n(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t inner(const char* name) {
        kiv_id_push(ctx(), "trace");
        const uint32_t id = kiv_id_hash(ctx(), name);
        kiv_id_pop(ctx());
        return id;
    }
    // i counts in the caller's array and not among the visible rows, so a frame keeps its id while
    // the runs before it fold and unfold.
    uint32_t frame_row(int32_t i) { return kivtest::index_id_oracle(inner("frame") ^ 0x811C9DC5u, i); }
    // A run is known by the array index of its first library frame.
    uint32_t run_row(int32_t first) { return kivtest::index_id_oracle(inner("lib") ^ 0x811C9DC5u, first); }
    void click(uint32_t id) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), id);
        ui.click_point(at.x, at.y, [&] { body(); });
    }
    // Two frames lay the button out before the click. Its id lies two scopes deep, under the
    // trace's name and then "copy", so both pushes need their pops.
    std::string copied() {
        frames_n(2);
        kiv_id_push(ctx(), "trace");
        kiv_id_push(ctx(), "copy");
        const uint32_t button = kiv_id_hash(ctx(), kiv_subid_button_extra_copy);
        kiv_id_pop(ctx());
        kiv_id_pop(ctx());
        click(button);
        return host.clip.text;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
        return out;
    }
    // Compares whole strings; a search for "a" must not be met by a longer text that contains it.
    bool shows(const std::string& s) {
        for (const std::string& t : texts())
            if (t == s) return true;
        return false;
    }
    // The first lines of the open snippets, in order.
    std::vector<int32_t> snippets() {
        // A snippet is recognised by its draw callback, and its draw data leads back to the frame,
        // whose first_line serves as its name in the tests.
        std::vector<int32_t> out;
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == kiv_stack_snippet_draw)
                out.push_back(((const kiv_stack_snippet_data*)it->draw_data)->frame->first_line);
        return out;
    }
};

TEST(StackTrace, CopiedText) {
    struct Case {
        const char* name;
        const char* title;
        const char* message;
        std::vector<kiv_stack_frame> frames;
        std::string expected;
    };
    const Case cases[] = {
        {"no frames: the header line alone", "TypeError", "x is undefined", {}, "TypeError: x is undefined\n"},
        {"title only", "TypeError", nullptr, {}, "TypeError\n"},
        {"message only", nullptr, "x is undefined", {}, "x is undefined\n"},
        {"neither", nullptr, nullptr, {}, "\n"},
        {"names, files, lines and columns",
         "E",
         nullptr,
         {stack_own("run", "a.js", 12), kiv_stack_frame{nullptr, nullptr, 12, 5, 0, nullptr, 0, 0},
          kiv_stack_frame{"", "b.js", 0, 9, 0, nullptr, 0, 0}},
         "E\n    at run (a.js:12)\n    at <anonymous> (unknown:12:5)\n    at <anonymous> (b.js)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackTraceUi t(c.frames);
        t.o.title = c.title;
        t.o.message = c.message;
        EXPECT_EQ(t.copied(), c.expected);
    }
}

TEST(StackTrace, LongMessageAndWorstCaseFramesCopyWhole) {
    std::string message;
    while (message.size() < 1000) message += "undefined ";
    // Frames keep file.c_str(), so the string must outlive them. With it an odd frame's line takes
    // 344 characters (20 + 300 + 24) and an even one's 51; with the 1008 of the header, 50 frames
    // make 10883.
    const std::string file(300, 'f');
    std::vector<kiv_stack_frame> frames;
    std::string expected = "Error: " + message + "\n";
    for (int32_t i = 0; i < 50; i++) {
        frames.push_back(kiv_stack_frame{nullptr, i % 2 ? file.c_str() : nullptr, INT_MAX, INT_MAX, 0, nullptr, 0, 0});
        expected += "    at <anonymous> (" + (i % 2 ? file : std::string("unknown")) + ":2147483647:2147483647)\n";
    }
    StackTraceUi t(frames);
    t.o.title = "Error";
    t.o.message = message.c_str();
    EXPECT_EQ(t.copied(), expected);
}

TEST(StackTrace, NoFrames) {
    // A null array with a count, and an array with a negative count.
    const kiv_stack_frame one = stack_own("f");
    for (bool null_array : {false, true}) {
        Ui ui;
        kiv_stack_trace_options o{};
        o.title = "Boom";
        // Starts at 0 so that the -1 expected below can only come from the call.
        int32_t r = 0;
        ui.frames(2, [&] { r = kiv_stack_trace(ui.ctx(), "t", null_array ? nullptr : &one, null_array ? 5 : -1, &o); });
        EXPECT_EQ(r, -1);
        bool empty = false;
        for (const kiv_item* it : kivtest::items(ui.ctx())) empty |= kivtest::text_of(it) == "No frames";
        EXPECT_TRUE(empty);
        // Even without frames the trace leaves its own id as the last item's.
        EXPECT_EQ(kiv_last_item_id(ui.ctx()), kiv_id_hash(ui.ctx(), "t"));
    }
}

TEST(StackTrace, LibraryRunsFoldAndUnfold) {
    // Two runs: frames 0 and 1, then frame 3 alone, parted by an own frame. The tests below open
    // them by those first indices.
    StackTraceUi t({stack_lib("a"), stack_lib("b"), stack_own("mine"), stack_lib("c")});
    t.frames_n(2);
    EXPECT_TRUE(t.shows("2 library frames"));
    EXPECT_TRUE(t.shows("1 library frame"));
    EXPECT_TRUE(t.shows("mine"));
    EXPECT_FALSE(t.shows("a"));
    // A folded frame is not built at all, so it has no item to find.
    EXPECT_EQ(kivtest::item_with_id(t.ctx(), t.frame_row(0)), nullptr);
    t.click(t.run_row(0));
    EXPECT_TRUE(t.shows("a"));
    EXPECT_TRUE(t.shows("b"));
    EXPECT_FALSE(t.shows("c"));
    EXPECT_EQ(t.activated, -1) << "a run row is no frame";
    // Each run keeps its own open state: opening the one at 3 leaves the one at 0 open, and
    // folding 0 again leaves 3 open.
    t.click(t.run_row(3));
    EXPECT_TRUE(t.shows("c"));
    t.click(t.run_row(0));
    EXPECT_FALSE(t.shows("a")) << "folded again";
    EXPECT_TRUE(t.shows("c"));
}

TEST(StackTrace, SnippetsFollowTheSignature) {
    // The first own frame with source opens by itself; a library frame with source does not.
    kiv_stack_frame library = stack_with_source(stack_lib("lib"));
    library.line = 20;
    library.first_line = 19;
    StackTraceUi t({library, stack_own("plain"), stack_with_source(stack_own("first", "a.c", 7)), stack_with_source(stack_own("second", "b.c", 40))});
    t.frames_n(2);
    EXPECT_EQ(t.snippets(), std::vector<int32_t>{6});
    // One click on a frame with source does both: it activates the frame and opens its snippet
    // beside the one already open.
    t.click(t.frame_row(3));
    EXPECT_EQ(t.activated, 3);
    EXPECT_EQ(t.snippets(), (std::vector<int32_t>{6, 39}));

    // The same count and names, other files: the snippets stay as they are.
    t.frames[2].file = "c.c";
    t.frames_n(2);
    EXPECT_EQ(t.snippets(), (std::vector<int32_t>{6, 39}));
    // One name changed: back to the first own frame alone.
    t.frames[1].function = "renamed";
    // The renamed frame has no source itself, yet the change still closes snippet 39, since the
    // open flags are reset as a whole.
    t.frames_n(2);
    EXPECT_EQ(t.snippets(), std::vector<int32_t>{6});
    // Closing by the row.
    t.click(t.frame_row(2));
    EXPECT_TRUE(t.snippets().empty());
}

TEST(StackTrace, CompactLocationIsTheBaseName) {
    struct Case {
        float width;
        const char* location;
    };
    // The limit lies at 480 px: below it the directories are dropped, at it the path is shown in
    // full.
    for (const Case& c : {Case{479.0f, "main.c:7"}, Case{480.0f, "src/app/main.c:7"}}) {
        SCOPED_TRACE(c.width);
        StackTraceUi t({stack_own("main"), stack_own("win", "C:\\src\\win.c", 3)});
        t.frames[1].column = 2;
        t.o.width = kiv_fixed(c.width);
        t.frame();
        EXPECT_TRUE(t.shows("src/app/main.c:7")) << "the first frame is wide";
        t.frames_n(2);
        EXPECT_TRUE(t.shows(c.location));
        // A backslash counts as a separator as well, and the column stays behind the line in both
        // forms.
        EXPECT_TRUE(t.shows(c.width < 480.0f ? "win.c:3:2" : "C:\\src\\win.c:3:2"));
    }
}

TEST(StackTrace, FramesPastTheFlagsActivateWithoutSnippets) {
    std::vector<kiv_stack_frame> frames;
    // Only frame 300 has source, so any snippet that opened would have to be its own.
    for (int32_t i = 0; i < 301; i++) frames.push_back(i == 300 ? stack_with_source(stack_own("deep")) : stack_own("f"));
    StackTraceUi t(frames);
    kiv_ctx_set_display(t.ctx(), 900.0f, 16000.0f, 1.0f); // every row on the screen
    t.frames_n(2);
    EXPECT_TRUE(t.snippets().empty()) << "the first own frame with source lies past the flags";
    const kiv_rect r = kiv_state_rect(t.ctx(), t.frame_row(300));
    // Makes sure the row was really laid out; a click aimed at an empty rectangle would test
    // nothing.
    ASSERT_GT(r.h, 0.0f);
    t.click(t.frame_row(300));
    EXPECT_EQ(t.activated, 300);
    t.ui.key(KIV_KEY_ENTER);
    t.frame();
    // result and not activated is read here, since the click has already set activated to 300. The
    // same click gave the row the focus that Enter needs.
    EXPECT_EQ(t.result, 300) << "Enter on the focused row";
    EXPECT_TRUE(t.snippets().empty());
}

TEST(StackTrace, SnippetNumbersNearTheIntMaximum) {
    kiv_stack_frame f = stack_with_source(stack_own("edge", "e.c", INT_MAX));
    // Three lines from INT_MAX - 1 would be numbered up to INT_MAX + 1, which an int32_t cannot
    // hold; the snippet must still open once.
    f.first_line = INT_MAX - 1;
    f.line_count = 3;
    StackTraceUi t({f});
    t.frames_n(3);
    ASSERT_EQ(t.snippets().size(), 1u);
}

} // namespace
