// The file browser over a listing hook that serves folders from memory: the columns by
// width, the order and its header, sizes and dates, the messages, navigation (Up,
// segments, places, Back, entering a folder), type-ahead and keys, what a call reports,
// and when the folder is read.
#include "fake_files.h"
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/shell/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kivtest::FakeEntry;
using kivtest::FakeFs;
using kivtest::Ui;

// A day in 2024 at 10:05 UTC, and the clock reading it; local time is UTC.
constexpr int64_t kNow = 1718273100; // 2024-06-13 10:05:00
// The time is fixed, so texts such as "Today, 10:04" come out the same whenever the tests run.
struct UtcClock {
    static int64_t now() { return kNow; }
};

// Holds what must outlive a single frame: the UI, the folders, the options, the path buffer the
// browser rewrites and the last call's result. o.list_user points at this object's own fs, so a
// copy would go on listing the original's folders.
struct Browser {
    Ui ui;
    FakeFs fs;
    kiv_file_browser_options o{};
    kiv_file_browser_result result{};
    char path[256] = "/home/me";
    // Kept apart from the array so that a test can claim a smaller buffer than there is.
    int32_t capacity = (int32_t)sizeof path;
    kiv_clock clock{};

    // The width decides which columns and side parts appear; 800 is wide enough for all three
    // columns. It sets the browser's own width, while the display stays at 1200 by 800.
    explicit Browser(float width = 800.0f) {
        kiv_ctx_set_display(ui.ctx(), 1200.0f, 800.0f, 1.0f);
        kiv_clock_set(nullptr);
        // A copy of the current clock, so that only its time source and its local conversion are
        // replaced.
        clock = *kiv_clock_current();
        clock.now = UtcClock::now;
        // Local conversion becomes the UTC one, which frees the expected dates from the machine's
        // time zone.
        clock.local = clock.utc;
        kiv_clock_set(&clock);
        o.width = kiv_fixed(width);
        o.list_fn = FakeFs::list;
        o.list_user = &fs;
        // A file's place in this list is its entry number, which row() and cells() take whatever
        // the sort order: a10.txt is entry 3 here although it is shown third by name. The sizes
        // and times all differ, so each sort column has exactly one right order.
        fs.folders["/home/me"] = {
            {"notes.txt", false, 1536, kNow - 60},       // today
            {"Docs", true, 0, 1709543220},                // 2024-03-04 09:07
            {"b.png", false, 999, 1577934000},            // 2020-01-02
            {"a10.txt", false, 2000000, 0},               // no time
            {"a9.txt", false, 5, 1},
            {"dump.db", false, 150000, kNow},
        };
        fs.folders["/home/me/Docs"] = {{"deep.md", false, 10, kNow}};
        fs.folders["/home"] = {{"me", true, 0, kNow}};
        fs.folders["/"] = {{"home", true, 0, kNow}};
        // Held but empty, so the hook returns 0 for it; a path absent from the map gives -1
        // instead.
        fs.folders["/empty"] = {};
    }
    // The clock was handed over by the address of a member, so it is taken off before that member
    // goes.
    ~Browser() { kiv_clock_set(nullptr); }
    kiv_ctx* ctx() { return ui.ctx(); }
    // Each call overwrites result, so a report that lasts one frame must be checked before the
    // next frame runs.
    void frame() {
        ui.frame([&] { result = kiv_file_browser(ctx(), "files", path, capacity, &o); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "files"); }
    // This and the helpers below rebuild the browser's internal ids from the same constants, so a
    // change to an id there must be made here too.
    uint32_t list_id() { return id() ^ 0x115Du; }
    uint32_t row(int32_t entry) { return kivtest::index_id_oracle(id() ^ 0x20E5u, entry); }
    // Column 0 is the name, 1 the date and 2 the size.
    uint32_t header(int32_t column) { return id() ^ (0x4EAD0u + (uint32_t)column); }
    // Hashes a label as the browser does inside its own id scope; the pop leaves the id stack as
    // it was for the next frame.
    uint32_t scoped(const char* label) {
        kiv_id_push(ctx(), "files");
        const uint32_t v = kiv_id_hash(ctx(), label);
        kiv_id_pop(ctx());
        return v;
    }
    // The point comes from the item's last layout, so the item must have been built by an earlier
    // frame. The click runs the browser itself and leaves its report in result.
    void click(uint32_t id) {
        const kiv_vec2 c = kivtest::centre_of(ctx(), id);
        ui.click_point(c.x, c.y, [&] { result = kiv_file_browser(ctx(), "files", path, capacity, &o); });
    }
    // The first item with the text, through the nearest parent with an id.
    void click_text(const std::string& text) {
        const kiv_item* it = nullptr;
        for (const kiv_item* i : kivtest::items(ctx()))
            if (kivtest::text_of(i) == text) {
                it = i;
                break;
            }
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_NE(it, nullptr) << text;
        while (it->id == 0 && it->parent >= 0) it = kiv_item_at(ctx(), it->parent);
        click((uint32_t)it->id);
    }
    // Compares the whole text, not a part of it, and sees only items that were built, so a row
    // scrolled out of view does not count.
    bool has_text(const std::string& text) {
        for (const kiv_item* i : kivtest::items(ctx()))
            if (kivtest::text_of(i) == text) return true;
        return false;
    }
    // The row names in display order, and a row's cell texts.
    std::vector<std::string> names() {
        // Pairs each row's height on screen with its name, so sorting the pairs gives the order a
        // reader sees. Only entries 0 to 15 are tried, and rows filtered out or not built are
        // skipped, so this suits small folders only.
        std::vector<std::pair<float, std::string>> rows;
        for (int32_t e = 0; e < 16; e++)
            if (const kiv_item* it = kivtest::item_with_id(ctx(), row(e))) rows.push_back({it->y, cells(e)[0]});
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (auto& r : rows) out.push_back(r.second);
        return out;
    }
    // A cell is either a text item or a container whose last child holds the text; a container
    // with no children gives an empty string. A row that is not built gives no cells at all, so
    // callers check for the row or the count before indexing.
    std::vector<std::string> cells(int32_t entry) {
        std::vector<std::string> out;
        const kiv_item* it = kivtest::item_with_id(ctx(), row(entry));
        if (!it) return out;
        for (const kiv_item* c : kivtest::children(ctx(), it)) {
            if (c->flags & KIV_ITEM_TEXT) {
                out.push_back(kivtest::text_of(c));
            } else {
                const std::vector<const kiv_item*> inner = kivtest::children(ctx(), c);
                out.push_back(inner.empty() ? "" : kivtest::text_of(inner.back()));
            }
        }
        return out;
    }
    kiv_file_browser_state* state() { return kiv_file_browser_state_find(ctx(), id()); }
};

// A capacity of 1 has room for the terminator alone. The item counts are compared within one
// frame, around the call, and the final check on reads covers the null buffer as well as both
// small capacities.
TEST(FileBrowser, NullBufferOrTinyCapacityBuildsNothing) {
    Browser b;
    for (int32_t capacity : {0, 1}) {
        b.ui.frame([&] {
            const int32_t before = kiv_kit_item_count(b.ctx());
            b.result = kiv_file_browser(b.ctx(), "files", b.path, capacity, &b.o);
            EXPECT_EQ(kiv_kit_item_count(b.ctx()), before);
        });
        EXPECT_EQ(b.result.selected, nullptr);
        EXPECT_EQ(b.result.navigated | b.result.error, 0);
    }
    b.ui.frame([&] { b.result = kiv_file_browser(b.ctx(), "files", nullptr, 64, &b.o); });
    EXPECT_EQ(b.fs.reads, 0);
}

// The layout goes by the width known from the frame before, so the checks wait for three frames.
// Narrowing drops the places and the date first, then the size and the filter.
TEST(FileBrowser, ColumnsFollowLastFramesWidth) {
    struct Case {
        float width;
        bool places, date, size, filter;
        float filter_width;
    };
    const Case cases[] = {
        {800.0f, true, true, true, true, 180.0f},
        {500.0f, false, false, true, true, 120.0f},
        {300.0f, false, false, false, false, 0.0f},
    };
    const char* places[] = {"/home/me"}; // the heading does not hang on the machine's home folder
    for (const Case& c : cases) {
        Browser b(c.width);
        b.o.places = places;
        b.o.place_count = 1;
        b.frames(3);
        EXPECT_EQ(b.has_text("Places"), c.places) << c.width;
        EXPECT_EQ(b.has_text("Date modified"), c.date) << c.width;
        EXPECT_EQ(b.has_text("Size"), c.size) << c.width;
        const kiv_item* filter = kivtest::item_with_id(b.ctx(), b.scoped("filter"));
        EXPECT_EQ(filter != nullptr, c.filter) << c.width;
        if (filter) {
            EXPECT_FLOAT_EQ(kiv_state_rect(b.ctx(), b.scoped("filter")).w, c.filter_width) << c.width;
        }
        // The name is always there: 3 cells at 800, 2 at 500 and 1 at 300.
        EXPECT_EQ(b.cells(0).size(), 1u + (c.date ? 1 : 0) + (c.size ? 1 : 0)) << c.width;
    }
}

TEST(FileBrowser, OrderFoldersFirstBothWaysAndBySize) {
    Browser b;
    b.frames(3);
    using Names = std::vector<std::string>;
    EXPECT_EQ(b.names(), (Names{"Docs", "a9.txt", "a10.txt", "b.png", "dump.db", "notes.txt"}));
    b.click(b.header(0)); // the sort column again: descending
    EXPECT_EQ(b.names(), (Names{"Docs", "notes.txt", "dump.db", "b.png", "a10.txt", "a9.txt"}));
    b.click(b.header(2)); // another column: ascending by it
    // By size the files run 5, 999, 1536, 150000, 2000000.
    EXPECT_EQ(b.names(), (Names{"Docs", "a9.txt", "b.png", "notes.txt", "dump.db", "a10.txt"}));
    b.click(b.header(1));
    // By date a10.txt, with time 0, comes before a9.txt, with time 1; dump.db, stamped with the
    // present, is last.
    EXPECT_EQ(b.names(), (Names{"Docs", "a10.txt", "a9.txt", "b.png", "notes.txt", "dump.db"}));
    EXPECT_EQ(b.fs.reads, 1); // sorting never reads the folder again
}

// Sizes step by 1000, not 1024: 150000 bytes read "150 KB", and 999 still reads in bytes. Dates
// shorten by distance from the clock: the same day gives "Today" and the time, the same year the
// day and the time, another year the day and the year. A time of 0 means none and leaves the cell
// blank, while 1 is a real time in 1970.
TEST(FileBrowser, SizesAndDatesInLocalTime) {
    Browser b;
    b.frames(3);
    struct Case {
        int32_t entry;
        const char* date;
        const char* size;
    };
    const Case cases[] = {
        {0, "Today, 10:04", "1.5 KB"}, {1, "Mar 4, 9:07", "\xE2\x80\x94"}, {2, "Jan 2, 2020", "999 bytes"},
        {3, "", "2.0 MB"},             {4, "Jan 1, 1970", "5 bytes"},       {5, "Today, 10:05", "150 KB"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> cells = b.cells(c.entry);
        ASSERT_EQ(cells.size(), 3u) << c.entry;
        EXPECT_EQ(cells[1], c.date) << cells[0];
        EXPECT_EQ(cells[2], c.size) << cells[0];
    }
}

// The path is changed in the caller's buffer between frames, and the browser follows it without a
// click.
TEST(FileBrowser, MessagesForFailureEmptyAndNoMatch) {
    Browser b;
    strcpy(b.path, "/missing");
    b.frames(2);
    EXPECT_TRUE(b.has_text("This folder could not be read"));
    EXPECT_EQ(b.result.error, 1);
    strcpy(b.path, "/empty");
    b.frames(2);
    EXPECT_TRUE(b.has_text("This folder is empty"));
    EXPECT_EQ(b.result.error, 0);
    strcpy(b.path, "/home/me");
    b.frames(2);
    // The filter needs the focus before typed text reaches it.
    b.click(b.scoped("filter"));
    kiv_input_text(b.ctx(), "zzz");
    b.frames(2);
    EXPECT_TRUE(b.has_text("Nothing matches the filter"));
    EXPECT_STREQ(b.state()->search, "zzz");
    // The search narrows by name, ASCII letters without case.
    kiv_input_key(b.ctx(), KIV_KEY_BACKSPACE, 1, 0);
    // Each pair of calls presses and releases Backspace, and three pairs clear the three letters
    // of "zzz". The last pair shares its frame with the new text.
    kiv_input_key(b.ctx(), KIV_KEY_BACKSPACE, 0, 0);
    b.frame();
    kiv_input_key(b.ctx(), KIV_KEY_BACKSPACE, 1, 0);
    kiv_input_key(b.ctx(), KIV_KEY_BACKSPACE, 0, 0);
    b.frame();
    kiv_input_key(b.ctx(), KIV_KEY_BACKSPACE, 1, 0);
    kiv_input_key(b.ctx(), KIV_KEY_BACKSPACE, 0, 0);
    kiv_input_text(b.ctx(), "A1");
    b.frames(2);
    // "A1" finds a10.txt but not a9.txt, which has no "a1" in it.
    EXPECT_EQ(b.names(), (std::vector<std::string>{"a10.txt"}));
}

// A root is its own parent, and a separator at the end is not taken for a level: "C:\Users\" goes
// straight to "C:\". The drive paths are not in the fake folders, so Up works even where the
// listing fails.
TEST(FileBrowser, UpGoesToTheParentAndStopsAtRoots) {
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"/home", "/"}, {"/", "/"}, {"C:\\", "C:\\"}, {"C:\\Users\\", "C:\\"}, {"/home/me", "/home"},
    };
    for (const Case& c : cases) {
        Browser b;
        strcpy(b.path, c.from);
        b.frames(3);
        b.click_text("\xEE\x81\x8A"); // the Up button's glyph comes before any header arrow
        EXPECT_STREQ(b.path, c.to) << c.from;
    }
}

// Clicking a segment cuts the path after it. The drive's segment keeps its backslash, so the
// result is the root "C:\" and not a bare "C:".
TEST(FileBrowser, SegmentsNavigateToTheirPrefix) {
    Browser b;
    strcpy(b.path, "C:\\Users\\me");
    b.frames(3);
    b.click_text("Users");
    EXPECT_STREQ(b.path, "C:\\Users");
    EXPECT_EQ(b.result.navigated, 1);
    // The bar has to be rebuilt for the shorter path before its next segment is clicked.
    b.frames(2);
    b.click_text("C:\\");
    EXPECT_STREQ(b.path, "C:\\");
}

TEST(FileBrowser, EnteringBackForwardAndWhatACallReports) {
    Browser b;
    b.frames(3);
    // Back is disabled until the first navigation.
    b.click_text("\xEE\x81\x88");
    EXPECT_STREQ(b.path, "/home/me");
    // A click selects; the call reports the selected path.
    b.click(b.row(2));
    EXPECT_STREQ(b.result.selected, "/home/me/b.png");
    EXPECT_TRUE(kiv_kit_has_focus(b.ctx(), b.list_id()));
    // A double click on a file opens it.
    const kiv_vec2 c = kivtest::centre_of(b.ctx(), b.row(0));
    b.ui.move(c.x, c.y);
    b.frame();
    // Every press and release gets a frame of its own, so that both clicks are seen. The report
    // read afterwards is that of the second release's frame.
    for (int i = 0; i < 2; i++) {
        b.ui.press();
        b.frame();
        b.ui.release();
        b.frame();
    }
    EXPECT_STREQ(b.result.opened, "/home/me/notes.txt");
    EXPECT_EQ(b.result.navigated, 0);
    // Enter on a folder enters it: the call reports the navigation and no selection.
    b.click(b.row(1));
    b.ui.key(KIV_KEY_ENTER);
    b.frame();
    EXPECT_STREQ(b.path, "/home/me/Docs");
    EXPECT_EQ(b.result.navigated, 1);
    EXPECT_EQ(b.result.selected, nullptr);
    b.frames(2);
    EXPECT_EQ(b.names(), (std::vector<std::string>{"deep.md"}));
    // Alt+Left goes back, Alt+Right forward.
    b.ui.key(KIV_KEY_LEFT, KIV_MOD_ALT);
    b.frame();
    EXPECT_STREQ(b.path, "/home/me");
    b.ui.key(KIV_KEY_RIGHT, KIV_MOD_ALT);
    b.frame();
    EXPECT_STREQ(b.path, "/home/me/Docs");
    // Backspace goes up, also from an empty list.
    strcpy(b.path, "/empty");
    b.frames(2);
    // An empty folder has no row to click, so the list is given the focus directly.
    kiv_kit_focus_take(b.ctx(), b.list_id());
    b.ui.key(KIV_KEY_BACKSPACE);
    b.frame();
    EXPECT_STREQ(b.path, "/");
}

// With its terminator "/home/me" takes 9 bytes and "/home/me/Docs" takes 14, against a capacity of
// 12. The path must stay whole, not be cut short, and no navigation may be reported.
TEST(FileBrowser, ANavigationThatDoesNotFitIsNotTaken) {
    Browser b;
    b.capacity = 12; // "/home/me" fits, "/home/me/Docs" does not
    b.frames(3);
    b.click(b.row(1));
    b.ui.key(KIV_KEY_ENTER);
    b.frame();
    EXPECT_STREQ(b.path, "/home/me");
    EXPECT_EQ(b.result.navigated, 0);
}

TEST(FileBrowser, TypeAheadAndMovingKeys) {
    Browser b;
    b.fs.folders["/home/me"] = {{"delta", false, 1, 1}, {"alpha", false, 1, 1}, {"dog", false, 1, 1},
                                {"Dune", false, 1, 1},  {"echo", false, 1, 1}};
    b.frames(3);
    kiv_kit_focus_take(b.ctx(), b.list_id());
    b.frame();
    // The seconds are the length of the frame in which the letter arrives, so they stand for the
    // pause since the letter before.
    auto typed = [&](const char* text, double seconds) {
        kiv_input_text(b.ctx(), text);
        b.ui.frame([&] { b.result = kiv_file_browser(b.ctx(), "files", b.path, b.capacity, &b.o); }, (float)seconds);
        return std::string(b.result.selected ? b.result.selected : "");
    };
    // Shown order: alpha, delta, dog, Dune, echo.
    EXPECT_EQ(typed("d", 2.0), "/home/me/delta");
    EXPECT_EQ(typed("d", 2.0), "/home/me/dog"); // the same letter again moves on
    EXPECT_EQ(typed("d", 2.0), "/home/me/Dune");
    EXPECT_EQ(typed("d", 2.0), "/home/me/delta"); // and wraps
    EXPECT_EQ(typed("d", 2.0), "/home/me/dog");
    // The selection is on dog and the pending "d" grows to "du", which matches Dune whatever the
    // case.
    EXPECT_EQ(typed("u", 0.3), "/home/me/Dune");  // "du" within a second
    EXPECT_EQ(typed("e", 2.0), "/home/me/echo");  // a second later it starts afresh
    struct KeyCase {
        int32_t key;
        const char* selected;
    };
    const KeyCase keys[] = {
        {KIV_KEY_HOME, "alpha"}, {KIV_KEY_DOWN, "delta"}, {KIV_KEY_END, "echo"}, {KIV_KEY_DOWN, "echo"},
        {KIV_KEY_UP, "Dune"},    {KIV_KEY_PAGE_UP, "alpha"}, {KIV_KEY_PAGE_DOWN, "echo"},
    };
    // The cases form one run, each starting from the row the last one left; the first starts at
    // echo. Down on the last row stays there, and five rows fit in one page, so the page keys
    // reach the ends.
    for (const KeyCase& k : keys) {
        b.ui.key(k.key);
        b.frame();
        EXPECT_EQ(std::string(b.result.selected ? b.result.selected : ""), std::string("/home/me/") + k.selected)
            << k.key;
    }
}

TEST(FileBrowser, ReadsOnlyOnChangeOrReload) {
    Browser b;
    b.frames(5);
    EXPECT_EQ(b.fs.reads, 1);
    // Changes the folder behind the browser's back; the old listing stays until a reload is asked
    // for.
    b.fs.folders["/home/me"].push_back({"new.txt", false, 1, 1});
    b.frames(2);
    EXPECT_FALSE(b.has_text("new.txt"));
    b.ui.key(KIV_KEY_F5);
    b.frames(2);
    // Two frames ran after the key, but it caused one read only.
    EXPECT_EQ(b.fs.reads, 2);
    EXPECT_TRUE(b.has_text("new.txt"));
    b.click_text("\xEE\x85\x85"); // the reload button
    b.frames(1);
    EXPECT_EQ(b.fs.reads, 3);
}

TEST(FileBrowser, CallerPlacesAndEmptyPath) {
    Browser b;
    // The empty string and the null count towards the four places, and the browser has to get past
    // both.
    const char* places[] = {"/home", "", "/home/me/Docs", nullptr};
    b.o.places = places;
    b.o.place_count = 4;
    b.path[0] = '\0';
    b.frame();
    // An empty path is replaced by "." in the caller's own buffer, and the hook is asked for the
    // same ".".
    EXPECT_STREQ(b.path, ".");
    EXPECT_EQ(b.fs.last_path, ".");
    strcpy(b.path, "/home");
    b.frames(3);
    EXPECT_TRUE(b.has_text("home"));
    // The folder "/home" lists only "me", so this text can come only from the places, labelled by
    // the last part of their path.
    EXPECT_TRUE(b.has_text("Docs"));
    const uint32_t docs = kivtest::id_oracle(b.id() ^ 0x91ACu, "/home/me/Docs");
    const uint32_t home = kivtest::id_oracle(b.id() ^ 0x91ACu, "/home");
    EXPECT_EQ(kivtest::item_with_id(b.ctx(), home)->bg_color, kiv_palette_get(b.ctx(), KIV_PAL_PRESSED));
    b.click(docs);
    EXPECT_STREQ(b.path, "/home/me/Docs");
}

TEST(FileBrowser, MaxEntriesIsClampedAndTheTableReused) {
    Browser b;
    b.o.max_entries = 3;
    b.frames(2);
    EXPECT_EQ(b.state()->entry_count, 3);
    EXPECT_EQ(b.state()->entry_capacity, 3);
    // Room for names is 40 bytes for each entry allowed: 3 give 120, and the ceiling of 1,000,000
    // gives 40,000,000.
    EXPECT_EQ(b.state()->names_size, 120u);
    b.o.max_entries = 2000000000;
    // Asks for a fresh read after the limit changes, so the table is sized again.
    b.ui.key(KIV_KEY_F5);
    b.frames(2);
    EXPECT_EQ(b.state()->entry_capacity, 1000000);
    EXPECT_EQ(b.state()->names_size, 40000000u);
}

// A folder entered anew starts at its first entry: End in a folder of 5,000 files, then
// Backspace, shows the parent from its top, not scrolled where the child was; entering
// the long folder again starts it at its top too.
TEST(FileBrowser, AFolderEnteredAnewStartsAtItsTop) {
    Browser b;
    std::vector<FakeEntry>& big = b.fs.folders["/home/me/big"];
    // Counting from 10000 keeps the numbers equally long, so entry order and name order agree and
    // entry 4999 is the last row.
    for (int i = 0; i < 5000; i++) big.push_back({"file" + std::to_string(10000 + i) + ".txt", false, 10, kNow});
    std::vector<FakeEntry>& home = b.fs.folders["/home/me"];
    // The folder held six entries, so "big" is entry 6; with 400 notes added the size is 407, and
    // 407 - 401 gives 6 again below. By name it also comes ahead of Docs.
    home.push_back({"big", true, 0, kNow});
    for (int i = 0; i < 400; i++) home.push_back({"note" + std::to_string(1000 + i) + ".md", false, 10, kNow});
    strcpy(b.path, "/home/me/big");
    b.frames(3);
    const uint32_t rows = b.scoped("rows");
    kiv_kit_focus_take(b.ctx(), b.list_id());
    b.frame();
    b.ui.key(KIV_KEY_END);
    // Gives the scroll ample frames to settle. Rows out of view have no item, so finding entry
    // 4999 and missing entry 0 shows where the list stands.
    b.frames(60);
    ASSERT_TRUE(kivtest::item_with_id(b.ctx(), b.row(4999))) << "End must scroll the long folder to its end";
    ASSERT_FALSE(kivtest::item_with_id(b.ctx(), b.row(0)));
    b.ui.key(KIV_KEY_BACKSPACE);
    b.frames(3);
    ASSERT_STREQ(b.path, "/home/me");
    // The parent's first entry, the folder "big", is the top row in view.
    const int32_t big_entry = (int32_t)home.size() - 401;
    const kiv_rect list = kiv_state_rect(b.ctx(), rows);
    const kiv_item* first = kivtest::item_with_id(b.ctx(), b.row(big_entry));
    ASSERT_TRUE(first) << "the parent's first row is not built";
    // The first row's top must meet the top of the scrolling area; any scroll carried over from
    // the child would move it or leave it unbuilt.
    EXPECT_NEAR(first->y, list.y, 0.5f);
    // Back into the long folder: its top again.
    b.ui.key(KIV_KEY_DOWN);
    // Nothing is selected after going up, so Down lands on the first row, "big", which Enter then
    // opens.
    b.frame();
    b.ui.key(KIV_KEY_ENTER);
    b.frames(3);
    ASSERT_STREQ(b.path, "/home/me/big");
    ASSERT_TRUE(kivtest::item_with_id(b.ctx(), b.row(0)));
    EXPECT_NEAR(kivtest::item_with_id(b.ctx(), b.row(0))->y, list.y, 0.5f);
}

} // namespace
