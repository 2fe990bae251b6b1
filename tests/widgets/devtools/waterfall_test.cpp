// The waterfall: byte-size texts, the Name column by width, shown names, row colours,
// the footer and legend, the empty state, keys and the scroll that follows them,
// clicks and double clicks, and the timing tooltip.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Fields not set here stay zero or null, so a row has no method or type until a test gives it one.
// The three phases add up to 0.421875 s, which the tooltip test reads as 422 ms.
kiv_waterfall_request request(const char* name, int32_t status, double size, double start) {
    kiv_waterfall_request r{};
    r.name = name;
    r.status = status;
    r.size = size;
    r.start = start;
    r.dns = 0.25f; // binary fractions, so the texts are exact
    r.waiting = 0.125f;
    r.download = 0.046875f;
    return r;
}

// The rows share one name and start 10 ms apart, so tests tell them apart by the id from
// Fall::row, not by text.
std::vector<kiv_waterfall_request> numbered(int32_t n) {
    std::vector<kiv_waterfall_request> out;
    for (int32_t i = 0; i < n; i++) out.push_back(request("/static/file.js", 200, 1000.0, 0.01 * i));
    return out;
}

// Holds what must outlive a single frame: the requests and options handed to the widget, and the
// result of the latest frame. The lookups below read what the context recorded in a frame, so run
// at least one before using them.
struct Fall {
    Ui ui;
    std::vector<kiv_waterfall_request> requests;
    kiv_waterfall_options o{};
    kiv_waterfall_result result{};
    int32_t count = -1; // -1: the vector's size
    explicit Fall(std::vector<kiv_waterfall_request> r, float width = 900.0f, float height = 600.0f)
        : requests(std::move(r)) {
        // A display height of 600 is also what the Heights test expects from a list that fills the
        // window.
        kiv_ctx_set_display(ui.ctx(), width, height, 1.0f);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frame() {
        ui.frame([&] {
            // A count of zero or more replaces the vector's size, so a test can pass 5 over an
            // empty vector, which goes in with a null array.
            const int32_t n = count >= 0 ? count : (int32_t)requests.size();
            result = kiv_waterfall(ctx(), "net", requests.empty() ? nullptr : requests.data(), n, &o);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "net"); }
    // This repeats the widget's own derivation of a row id from the list id and the row index. If
    // the widget's constants change, these must change too, or every row lookup here finds
    // nothing.
    uint32_t row(int32_t r) { return kivtest::index_id_oracle(id() ^ 0x811ca334u ^ 0x811C9DC5u, r); }
    // True only when the row has an item, which is how EndRevealsTheLastRow tells rows in view
    // from rows that were skipped.
    bool built(int32_t r) { return kivtest::item_with_id(ctx(), row(r)) != nullptr; }
    // Reads the widget's stored state in the context. own_selected carries the selection in tests
    // that leave o.selected null.
    kiv_waterfall_state* state() {
        return (kiv_waterfall_state*)kivtest::state_block(ctx(), id() ^ 0x3ef2u, sizeof(kiv_waterfall_state));
    }
    // Compares the whole text and returns the first match, or null: "Load" would not find "Load
    // 900 ms".
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
    // Texts of the row's children in their order, with textless ones dropped. For a wide list that
    // leaves name, method, status, type and size. A row that was not built gives an empty vector.
    std::vector<std::string> texts_of_row(int32_t r) {
        std::vector<std::string> out;
        const kiv_item* it = kivtest::item_with_id(ctx(), row(r));
        if (!it) return out;
        for (const kiv_item* c : kivtest::children(ctx(), it))
            if (!kivtest::text_of(c).empty()) out.push_back(kivtest::text_of(c));
        return out;
    }
    // The pointer gets a frame of its own over the row before the button goes down. Press and
    // release are then queued together but take one frame each, so the click is in the result of
    // the last frame.
    void click_row(int32_t r) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), row(r));
        ui.move(at.x, at.y);
        frame();
        ui.press();
        ui.release();
        frame(); // the press
        frame();
    }
};

TEST(Waterfall, ByteSizeTexts) {
    struct Case {
        double bytes;
        const char* text;
    };
    // Units step by 1000, with one decimal below ten units and none from there up: 1536 gives
    // 1.536 KB, shown as "1.5 KB", and 15300 gives "15 KB". The unit is chosen before rounding, so
    // 999999 stays in KB as "1000 KB". TB is the last unit here, so 2e15 reads "2000 TB", and
    // infinity becomes a dash.
    const Case cases[] = {
        {0.0, "0 bytes"},         {999.0, "999 bytes"},   {1000.0, "1.0 KB"},       {1536.0, "1.5 KB"},
        {15300.0, "15 KB"},       {150000.0, "150 KB"},   {2500000.0, "2.5 MB"},    {999999.0, "1000 KB"},
        {3.2e9, "3.2 GB"},        {2e15, "2000 TB"},      {INFINITY, "\xE2\x80\x94"},    {-5.0, "-5 bytes"},
    };
    Ui ui;
    ui.frame([&] {
        for (const Case& c : cases) {
            const char* t = kiv_format_bytes(ui.ctx(), c.bytes);
            ASSERT_NE(t, nullptr) << c.bytes;
            EXPECT_STREQ(t, c.text) << c.bytes;
        }
    });
    EXPECT_EQ(kiv_format_bytes(nullptr, 1.0), nullptr);
}

TEST(Waterfall, NameColumnFollowsLastFramesWidth) {
    struct Case {
        float width; // 0: the first frame only
        float name;
        bool narrow;
    };
    // The first frame has no measured width to go by and uses 208, whatever width the options ask
    // for. The 599 case still gets the narrow layout, while 1000 and 1500 get the wide one.
    const Case cases[] = {{0.0f, 208.0f, false},  {500.0f, 170.0f, true},   {200.0f, 90.0f, true},
                          {1000.0f, 260.0f, false}, {1500.0f, 300.0f, false}, {599.0f, 170.0f, true}};
    for (const Case& c : cases) {
        // The display is 1600 wide so that the 1500 case is not limited by the window.
        Fall f(numbered(2), 1600.0f);
        f.o.width = kiv_size_spec{KIV_SIZE_FIXED, c.width > 0.0f ? c.width : 700.0f};
        // The first frame lays the list out and the second sizes the column from that width. One
        // frame alone shows the starting value.
        f.frames(c.width > 0.0f ? 2 : 1);
        const kiv_item* name = f.text("Name");
        ASSERT_NE(name, nullptr) << c.width;
        EXPECT_FLOAT_EQ(name->width.value, c.name) << c.width;
        // Comparing the null test with c.narrow checks both directions in one line: the header is
        // missing in a narrow list and present in a wide one.
        EXPECT_EQ(f.text("Method") == nullptr, c.narrow) << c.width;
        EXPECT_EQ(f.text("Size") == nullptr, c.narrow) << c.width;
        EXPECT_EQ(f.text("Type") == nullptr, c.narrow) << c.width;
        EXPECT_NE(f.text("Status"), nullptr) << c.width;
        EXPECT_EQ(f.text("GET") == nullptr, c.narrow) << "the method cell goes with its header";
    }
}

TEST(Waterfall, RowTextsAndShownNames) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // The shown name starts after the last slash of the path, and a slash that ends the path does
    // not count as a split: "a/b/" gives "b/" and "/" stays. Slashes after ? or # are ignored, so
    // "a/?q=/z" has the path "a/" and is shown whole.
    const Case cases[] = {{"/api/users?id=3", "users?id=3"}, {"a/b/", "b/"},      {"a/b#c/d", "b#c/d"},
                          {"https://x.org/app.js", "app.js"}, {"plain", "plain"}, {"/", "/"},
                          {nullptr, ""},                       {"a/?q=/z", "a/?q=/z"}};
    for (const Case& c : cases) {
        Fall f({request(c.name, 200, 0.0, 0.0)});
        f.frames(2);
        const kiv_item* r = kivtest::item_with_id(f.ctx(), f.row(0));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(kivtest::text_of(kivtest::children(f.ctx(), r)[0]), c.shown) << (c.name ? c.name : "null");
    }
    // Status 0 reads as "pending" and a negative size as a dash, although kiv_format_bytes itself
    // would print a negative number of bytes.
    Fall f({request("x", 0, -1.0, 0.0)});
    f.requests[0].method = "POST";
    f.requests[0].type = "fetch";
    f.frames(2);
    EXPECT_EQ(f.texts_of_row(0), (std::vector<std::string>{"x", "POST", "pending", "fetch", "\xe2\x80\x94"}));
    // A null method is shown as GET. The requests are edited in place, and the next frame alone
    // must show the new texts.
    f.requests[0].method = nullptr;
    f.requests[0].status = 204;
    f.requests[0].size = 1536.0;
    f.frame();
    EXPECT_EQ(f.texts_of_row(0), (std::vector<std::string>{"x", "GET", "204", "fetch", "1.5 KB"}));
}

TEST(Waterfall, StatusColours) {
    struct Case {
        int32_t status;
        // The order here differs from that of the cells, which run name, method, status. The
        // checks below pair them by index.
        int32_t name_slot, status_slot, method_slot;
    };
    // From 400 up the name, method and status all turn to the danger colour. The 3xx codes and the
    // pending status 0 mute only the status cell, and 399 and 400 pin the boundary.
    const Case cases[] = {
        {200, KIV_PAL_FOREGROUND, KIV_PAL_TEXT_SECONDARY, KIV_PAL_TEXT_SECONDARY},
        {301, KIV_PAL_FOREGROUND, KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
        {0, KIV_PAL_FOREGROUND, KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
        {399, KIV_PAL_FOREGROUND, KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
        {400, KIV_PAL_DANGER, KIV_PAL_DANGER, KIV_PAL_DANGER},
        {404, KIV_PAL_DANGER, KIV_PAL_DANGER, KIV_PAL_DANGER},
        {503, KIV_PAL_DANGER, KIV_PAL_DANGER, KIV_PAL_DANGER},
    };
    for (const Case& c : cases) {
        Fall f({request("/a", c.status, 10.0, 0.0)});
        f.frames(2);
        const kiv_item* r = kivtest::item_with_id(f.ctx(), f.row(0));
        ASSERT_NE(r, nullptr);
        const std::vector<const kiv_item*> cells = kivtest::children(f.ctx(), r);
        ASSERT_GE(cells.size(), 3u);
        EXPECT_EQ(cells[0]->text_color, kivtest::slot(f.ctx(), c.name_slot)) << c.status;
        EXPECT_EQ(cells[1]->text_color, kivtest::slot(f.ctx(), c.method_slot)) << c.status;
        EXPECT_EQ(cells[2]->text_color, kivtest::slot(f.ctx(), c.status_slot)) << c.status;
    }
}

TEST(Waterfall, FooterAndLegend) {
    // The sizes 1000 and 536 make a total of 1536 bytes. The finish is the latest end, not the
    // last row's: "/b" ends at 0.5 + 0.421875 = 0.921875 s, shown as 922 ms, while "/c" ends at
    // 0.2 s.
    std::vector<kiv_waterfall_request> rs = {request("/a", 200, 1000.0, 0.0), request("/b", 200, 536.0, 0.5),
                                             request("/c", 0, -20.0, 0.2)};
    rs[2].dns = rs[2].waiting = rs[2].download = -1.0f; // ends at its start
    Fall f(rs);
    f.o.dom_content_loaded = 0.4;
    f.o.load = 0.9;
    f.frames(2);
    EXPECT_NE(f.text("3 requests"), nullptr);
    EXPECT_NE(f.text("1.5 KB"), nullptr) << "negative sizes add nothing";
    EXPECT_NE(f.text("Finished in 922 ms"), nullptr);
    const kiv_item* dcl = f.text("DOMContentLoaded 400 ms");
    ASSERT_NE(dcl, nullptr);
    EXPECT_EQ(dcl->text_color, kiv_theme_tone_color(f.ctx(), KIV_TONE_INFO));
    EXPECT_NE(dcl->text_color, 0u) << "drawn, not transparent";
    const kiv_item* load = f.text("Load 900 ms");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text_color, kivtest::slot(f.ctx(), KIV_PAL_DANGER));
    for (const char* legend : {"DNS", "Connect", "TLS", "Waiting", "Download"}) EXPECT_NE(f.text(legend), nullptr) << legend;
    EXPECT_EQ(f.text("Queued"), nullptr);

    // A single request takes the singular form.
    Fall one({request("/a", 200, 0.0, 0.0)});
    one.frames(2);
    EXPECT_NE(one.text("1 request"), nullptr);
    EXPECT_EQ(one.text("DOMContentLoaded"), nullptr);
}

TEST(Waterfall, EmptyStates) {
    for (int32_t count : {0, -3, 5}) {
        Fall f({});
        f.count = count; // with no array, 5 is no rows either
        f.frames(2);
        EXPECT_NE(f.text("No requests"), nullptr) << count;
        EXPECT_NE(f.text("0 requests"), nullptr) << count;
        EXPECT_NE(f.text("0 bytes"), nullptr) << count;
        // A duration of exactly zero is written in nanoseconds with two decimals. The tooltip does
        // the same for a start at zero.
        EXPECT_NE(f.text("Finished in 0.00 ns"), nullptr) << count;
        EXPECT_EQ(f.result.clicked, -1);
        EXPECT_EQ(f.result.activated, -1);
        EXPECT_EQ(f.result.hovered, -1);
    }
}

TEST(Waterfall, Heights) {
    struct Case {
        float height, expected;
    };
    // Zero means the default of 320, a positive height is taken as it is, and -1 fills the 600 px
    // display.
    for (const Case& c : {Case{0.0f, 320.0f}, Case{180.0f, 180.0f}, Case{-1.0f, 600.0f}}) {
        Fall f(numbered(3));
        f.o.height = c.height;
        f.frames(2);
        EXPECT_NEAR(kiv_state_rect(f.ctx(), f.id()).h, c.expected, 0.5f) << c.height;
        EXPECT_FLOAT_EQ(kiv_state_rect(f.ctx(), f.row(0)).h, 26.0f);
    }
}

TEST(Waterfall, Keys) {
    struct Case {
        const char* name;
        int32_t from;
        std::vector<int32_t> keys;
        int32_t to;
        int32_t activated;
    };
    // With nothing selected both arrows go to row 0. At either end the selection stays put rather
    // than wrapping round. Escape clears it to -1, and Enter reports the selected row without
    // moving it.
    const Case cases[] = {
        {"down from none", -1, {KIV_KEY_DOWN}, 0, -1},
        {"up from none", -1, {KIV_KEY_UP}, 0, -1},
        {"down", 2, {KIV_KEY_DOWN}, 3, -1},
        {"up", 2, {KIV_KEY_UP}, 1, -1},
        {"up on the first row", 0, {KIV_KEY_UP}, 0, -1},
        {"down on the last row", 9, {KIV_KEY_DOWN}, 9, -1},
        {"home", 4, {KIV_KEY_HOME}, 0, -1},
        {"end", 1, {KIV_KEY_END}, 9, -1},
        {"enter", 2, {KIV_KEY_ENTER}, 2, 2},
        {"enter with nothing selected", -1, {KIV_KEY_ENTER}, -1, -1},
        {"escape", 5, {KIV_KEY_ESCAPE}, -1, -1},
    };
    for (const Case& c : cases) {
        Fall f(numbered(10));
        int32_t selected = c.from;
        f.o.selected = &selected;
        // The list has to exist before Tab can reach it, and the two frames after Tab let the
        // focus settle before the keys arrive.
        f.frame();
        f.ui.key(KIV_KEY_TAB);
        f.frames(2);
        for (int32_t k : c.keys) f.ui.key(k);
        // Only one frame runs after the keys, and the activation is read from that frame's result.
        f.frame();
        EXPECT_EQ(selected, c.to) << c.name;
        EXPECT_EQ(f.result.activated, c.activated) << c.name;
    }
}

TEST(Waterfall, EndRevealsTheLastRow) {
    Fall f(numbered(1000));
    // At 26 px a row, 1000 rows make 26000 px of content in a 240 px list, so the last row starts
    // far out of view.
    f.o.height = 240.0f;
    f.frame();
    f.ui.key(KIV_KEY_TAB);
    f.frames(2);
    EXPECT_FALSE(f.built(999));
    f.ui.key(KIV_KEY_END);
    // The scroll gets 40 frames to come to rest. After that no reveal may be pending, and the last
    // row must lie within the list to half a pixel.
    for (int i = 0; i < 40; i++) f.frame();
    EXPECT_EQ(f.state()->own_selected, 999);
    EXPECT_EQ(f.state()->reveal, 0);
    ASSERT_TRUE(f.built(999));
    const kiv_rect list = kiv_state_rect(f.ctx(), f.id() ^ 0x3ef0u);
    const kiv_rect last = kiv_state_rect(f.ctx(), f.row(999));
    EXPECT_LE(last.y + last.h, list.y + list.h + 0.5f);
    EXPECT_GE(last.y, list.y - 0.5f);
    EXPECT_FALSE(f.built(0)) << "a frame builds only the rows in view";
}

TEST(Waterfall, ClicksAndDoubleClicks) {
    Fall f(numbered(4));
    f.frames(2);
    f.click_row(2);
    EXPECT_EQ(f.result.clicked, 2);
    EXPECT_EQ(f.result.activated, -1);
    EXPECT_EQ(f.result.hovered, 2);
    EXPECT_EQ(f.state()->own_selected, 2);
    // The pointer has not moved since click_row, so this second click on the same row soon after
    // the first makes a double click.
    f.ui.press();
    f.ui.release();
    f.frame();
    f.frame();
    EXPECT_EQ(f.result.clicked, 2);
    EXPECT_EQ(f.result.activated, 2) << "a double click is both";
    f.ui.key(KIV_KEY_DOWN); // the click gave the list the keyboard
    f.frame();
    EXPECT_EQ(f.state()->own_selected, 3);

    // Index 12 is out of range for four rows, and the widget writes -1 back through the caller's
    // pointer.
    int32_t outside = 12;
    f.o.selected = &outside;
    f.frame();
    EXPECT_EQ(outside, -1);
}

TEST(Waterfall, TimingTooltip) {
    std::string long_name(600, 'a');
    long_name.replace(510, 2, "\xc3\xa9"); // a two-byte character across the 511-byte cut
    struct Case {
        const char* name;
        std::string expected;
    };
    // Durations keep three significant digits: 0.046875 s reads 46.9 ms and the sum of 0.421875 s
    // reads 422 ms. Phases of zero length get no line, and a null name leaves the first line
    // empty.
    const Case cases[] = {
        {"/api/x", "/api/x\nDNS  250 ms\nWaiting  125 ms\nDownload  46.9 ms\nTotal  422 ms, from 1.00 s"},
        {nullptr, "\nDNS  250 ms\nWaiting  125 ms\nDownload  46.9 ms\nTotal  422 ms, from 1.00 s"},
    };
    for (const Case& c : cases) {
        Fall f({request(c.name, 200, 10.0, 1.0)});
        f.frames(2);
        const kiv_vec2 at = kivtest::centre_of(f.ctx(), f.row(0) ^ 0xba2u);
        f.ui.move(at.x, at.y);
        // The pointer rests on the bar for 90 frames so that the tooltip has time to appear.
        for (int i = 0; i < 90; i++) f.frame();
        EXPECT_EQ(kivtest::tooltip_text(f.ctx()), c.expected);
        EXPECT_EQ(f.result.hovered, 0) << "the bar stands for its row";
    }
    // A name longer than the text's buffer is cut before a character it would split,
    // with no room left for the phase lines (the sanitizers watch the copy).
    Fall f0({request(long_name.c_str(), 200, 10.0, 1.0)});
    f0.frames(2);
    const kiv_vec2 bar = kivtest::centre_of(f0.ctx(), f0.row(0) ^ 0xba2u);
    f0.ui.move(bar.x, bar.y);
    for (int i = 0; i < 90; i++) f0.frame();
    const std::string shown = kivtest::tooltip_text(f0.ctx());
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    // Bytes 510 and 511 hold the two-byte character. A plain cut after 511 bytes would leave its
    // first byte at the end, and this search would find it.
    EXPECT_EQ(shown.find_first_not_of('a'), std::string::npos);
    // Days keep no decimals from 100 up, as milliseconds do.
    kiv_waterfall_request slow = request("s", 200, 10.0, 0.0);
    // With the other phases at zero, only the waiting line and an equal total remain. 150 days is
    // 12960000 s, which a float holds exactly.
    slow.dns = slow.download = 0.0f;
    slow.waiting = 150.0f * 86400.0f;
    Fall f({slow});
    f.frames(2);
    const kiv_vec2 at = kivtest::centre_of(f.ctx(), f.row(0) ^ 0xba2u);
    f.ui.move(at.x, at.y);
    for (int i = 0; i < 90; i++) f.frame();
    EXPECT_EQ(kivtest::tooltip_text(f.ctx()), "s\nWaiting  150 d\nTotal  150 d, from 0.00 ns");
}

} // namespace
