// The markdown widget: the wrap width one frame behind the layout and the frames it
// asks for, the length and size options (also hostile ones from a document), fit
// content, the colours from the theme or one colour option, applying a task toggle,
// and the "markdown" document kind.
#include "markdown_host.h"
#include "documents/kiv_documents.h"
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The widget's item and the wrap width it was laid out with.
struct Shown {
    // Stays null when no item draws with kiv_md_check_width.
    const kiv_item* item = nullptr;
    // No layout gives -1, so a comparison with an expected wrap width fails if the widget was not
    // found.
    float wrap = -1.0f;
};

// The widget's item is recognised by its draw function, whose draw data is the wrap width as a
// float. The search does not stop at a match, so with several widgets in the frame the last one is
// returned.
Shown shown(kiv_ctx* ctx) {
    Shown s;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_md_check_width) {
            s.item = it;
            s.wrap = *(const float*)it->draw_data;
        }
    return s;
}

// Null when the frame holds no markdown text, so callers that need one check it first.
const kiv_md_text_draw* first_text(kiv_ctx* ctx) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_md_draw_text) return (const kiv_md_text_draw*)it->draw_data;
    return nullptr;
}

// Fragments are joined in item order with nothing added between them, so a break between lines or
// blocks leaves no mark in the result.
std::string shown_text(kiv_ctx* ctx) {
    std::string out;
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (it->draw != kiv_md_draw_text) continue;
        const auto* d = (const kiv_md_text_draw*)it->draw_data;
        for (int32_t f = 0; f < d->count; f++) out.append(d->fragments[f].text, (size_t)d->fragments[f].length);
    }
    return out;
}

// The widget inside a column of the given width.
struct Host {
    Ui ui;
    // Read again in each frame, so a test can resize the column between two calls of frame().
    float width = 300.0f;
    std::string text = "Some words that wrap.";
    kiv_markdown_options o{};
    // What the widget returned in the latest frame; its previous_height is 0 until an earlier
    // layout exists.
    kiv_markdown_result result{};

    explicit Host(const kiv_ctx_options* options = nullptr) : ui(options) {}

    // The fixed column supplies the width the widget is laid out in, unless its own options set
    // one. The pop closes the column opened here and must stay paired with it.
    void frame() {
        ui.frame([&] {
            kiv_box_options box{};
            box.width = {KIV_SIZE_FIXED, width};
            kiv_column_begin(ui.ctx(), &box);
            result = kiv_markdown(ui.ctx(), "md", text.c_str(), &o);
            kiv_item_parent_pop(ui.ctx());
        });
    }
    // Ten frames are far more than the two a width change takes to reach the wrap, so a frame
    // still wanted afterwards means that the widget keeps asking without end.
    void settle() {
        for (int i = 0; i < 10; i++) frame();
    }
    bool wants() const { return kiv_ctx_wants_frame(ui.ctx()) != 0; }
};

// No laid-out width is known in the first frame, so the smaller of the display width and 640
// stands in: 500 gives 500, 1000 gives 640. That layout then finds the column's 300, which
// differs, so another frame is asked for and wraps at 300.
TEST(MarkdownWidget, TheFirstFrameWrapsAtTheDisplayUpTo640AndTheNextAtItsWidth) {
    struct Case {
        float display;
        float first;
    } cases[] = {{500.0f, 500.0f}, {1000.0f, 640.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Host h;
        kiv_ctx_set_display(h.ui.ctx(), c.display, 600, 1.0f);
        h.frame();
        EXPECT_EQ(shown(h.ui.ctx()).wrap, c.first);
        EXPECT_EQ(h.result.previous_height, 0.0f);
        EXPECT_TRUE(h.wants());
        h.frame();
        EXPECT_EQ(shown(h.ui.ctx()).wrap, 300.0f);
        EXPECT_GT(h.result.previous_height, 0.0f);
    }
}

// The wrap width in use is compared with the width just laid out. Going from 300 to 300.4 is a
// change of 0.4, below the half pixel, and asks for nothing; 310 is well past it and asks for one
// frame, which wraps at 310 and settles.
TEST(MarkdownWidget, OnlyAWidthChangeOfMoreThanHalfAPixelAsksForAFrame) {
    Host h;
    kiv_ctx_set_display(h.ui.ctx(), 800, 600, 1.0f);
    h.settle();
    ASSERT_FALSE(h.wants());
    h.width = 300.4f;
    h.frame();
    EXPECT_FALSE(h.wants());
    // The wrap comes from the layout before, so it would still be 300 in this frame.
    EXPECT_EQ(shown(h.ui.ctx()).wrap, 300.0f);
    h.width = 310.0f;
    h.frame();
    EXPECT_TRUE(h.wants());
    h.frame();
    EXPECT_EQ(shown(h.ui.ctx()).wrap, 310.0f);
    EXPECT_FALSE(h.wants());
}

// Laid out 0 wide, the widget wraps at the first-frame width in every frame; it asks
// for no frame, since the next would wrap the same. A fixed width wraps at once.
TEST(MarkdownWidget, SettledWidthsAskForNoFrames) {
    // The display is 900 wide, so the zero-wide case falls back to 640. In the squeezed case the
    // wrap follows the fixed 420 and not the column's 100; otherwise the two widths would never
    // agree and frames would be asked for without end.
    struct Case {
        const char* name;
        float column;
        kiv_size_spec width;
        float wrap;
    } cases[] = {
        {"zero wide", 0.0f, {KIV_SIZE_FIT, 0.0f}, 640.0f},
        {"fixed", 300.0f, {KIV_SIZE_FIXED, 420.0f}, 420.0f},
        {"fixed, squeezed", 100.0f, {KIV_SIZE_FIXED, 420.0f}, 420.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        kiv_ctx_set_display(h.ui.ctx(), 900, 600, 1.0f);
        h.width = c.column;
        h.o.width = c.width;
        h.settle();
        EXPECT_EQ(shown(h.ui.ctx()).wrap, c.wrap);
        EXPECT_FALSE(h.wants());
    }
}

// A length of 0 means up to the terminator, and a positive length is an upper bound that an
// earlier NUL cuts short. A size that is not finite and positive falls back to the body size.
TEST(MarkdownWidget, LengthAndSizeOptions) {
    const float body = 0.0f; // the live text_body token
    struct Case {
        const char* name;
        std::string text;
        int32_t length;
        float size;
        std::string expected;
        float base;
    } cases[] = {
        {"length 5", "hello world", 5, 0.0f, "hello", body},
        {"no length", "hello world", 0, 0.0f, "hello world", body},
        {"NUL inside the length", std::string("ab\0cd", 5), 5, 0.0f, "ab", body},
        {"length past the end", "ab", 1000, 0.0f, "ab", body},
        {"size", "a", 0, 20.0f, "a", 20.0f},
        {"NaN size", "a", 0, NAN, "a", body},
        {"infinite size", "a", 0, INFINITY, "a", body},
        {"negative size", "a", 0, -4.0f, "a", body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        // An exact-size heap copy: any read past it is caught.
        std::vector<char> bytes(c.text.begin(), c.text.end());
        // The terminator is added after the case's own bytes, since a length of 0 or one past the
        // end relies on it. "ab" thus takes 3 bytes, and a length of 1000 must stop at the third.
        bytes.push_back(0);
        char* text = new char[bytes.size()];
        memcpy(text, bytes.data(), bytes.size());
        kiv_markdown_options o{};
        o.length = c.length;
        o.size = c.size;
        ui.frames(2, [&] { kiv_markdown(ui.ctx(), nullptr, text, &o); });
        EXPECT_EQ(shown_text(ui.ctx()), c.expected);
        const kiv_md_text_draw* d = first_text(ui.ctx());
        ASSERT_TRUE(d);
        // A base of 0 in the table stands for the theme's body size, which can be read only once a
        // context exists.
        const float base = c.base > 0.0f ? c.base : kiv_kit_metrics(ui.ctx()).text_body;
        // A size given in the options is scaled like the body size, so both kinds of case go
        // through kiv_text_scaled.
        EXPECT_EQ(d->style.size, kiv_text_scaled(ui.ctx(), base));
        delete[] text;
    }
}

// The widget then takes the column's 300 for both its wrap and its item, as if no width option
// were set. Were NaN kept as the wrap width, no comparison with it could hold.
TEST(MarkdownWidget, ANonFiniteFixedWidthCountsAsNotGiven) {
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(bad);
        Host h;
        kiv_ctx_set_display(h.ui.ctx(), 900, 600, 1.0f);
        h.o.width = {KIV_SIZE_FIXED, bad};
        h.settle();
        const Shown s = shown(h.ui.ctx());
        EXPECT_EQ(s.wrap, 300.0f);
        EXPECT_EQ(s.item->w, 300.0f);
        EXPECT_FALSE(h.wants());
    }
}

// The item shrinks to its longest line, here the measured width of "Word". Text that is empty or
// only white space has no line to measure and gives an item 1 px wide.
TEST(MarkdownWidget, FitContent) {
    struct Case {
        const char* text;
        bool word;
    } cases[] = {{"", false}, {"Word", true}, {"\n  \n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Host h;
        kiv_ctx_set_display(h.ui.ctx(), 900, 600, 1.0f);
        h.text = c.text;
        h.o.fit_content = 1;
        h.settle();
        const float expected =
            c.word ? kiv_text_measure(h.ui.ctx(), KIV_FONT_REGULAR, kiv_text_scaled(h.ui.ctx(), 13.0f), "Word", 4, 0)
                   : 1.0f;
        EXPECT_NEAR(shown(h.ui.ctx()).item->w, expected, 0.01f);
    }
}

// The seven colours as the text, links, code, quote bar, rule and a level-six heading
// show them.
struct Colours {
    kiv_color text, link, code, quote_bar, rule, secondary;
};

// Expects a frame that shows kColourDocument, since the texts are picked by position: the first is
// the paragraph and the last is the level-six heading. The quote bar and the rule are found by
// draw function and by shape.
Colours colours_of(kiv_ctx* ctx) {
    Colours c{};
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (it->draw == kiv_md_draw_quote_bar) c.quote_bar = *(const kiv_color*)it->draw_data;
        if (it->height.mode == KIV_SIZE_FIXED && it->height.value == 1.0f && it->width.mode == KIV_SIZE_GROW)
            c.rule = it->bg_color;
    }
    std::vector<const kiv_md_text_draw*> texts;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_md_draw_text) texts.push_back((const kiv_md_text_draw*)it->draw_data);
    // The document below: a paragraph with a link and code, a quote, a rule, a heading.
    c.text = texts[0]->text_color;
    // Link colour and code background are held by the text item as a whole and not by its
    // fragments, so the paragraph's item gives both.
    c.link = texts[0]->link_color;
    c.code = texts[0]->code_background;
    c.secondary = texts.back()->text_color;
    return c;
}

// The paragraph must stay first and the heading last, because colours_of reads them by position.
constexpr const char* kColourDocument = "Text [link](x) `code`\n\n> quoted\n\n---\n\n###### six\n";

// One colour option replaces the whole theme set. Text and links take it unchanged; code, quote
// bar, rule and secondary text keep its RGB and scale its alpha by 0.14, 0.35, 0.22 and 0.78. For
// the opaque case, 0.14 x 255 + 0.5 = 36.2 is truncated to 36, or 0x24.
TEST(MarkdownWidget, ColourOptionAndDerivedAlphas) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    const uint32_t a = accent >> 24;
    // Keeps the low 24 bits of the colour and puts the given byte in the top eight, where alpha is
    // held.
    auto alpha = [](kiv_color c, uint32_t byte) { return (c & 0x00FFFFFFu) | (byte << 24); };
    struct Case {
        const char* name;
        kiv_color option;
        Colours expected;
    } cases[] = {
        // Hand-worked: alpha 0x80 = 128 gives 100, 18, 45, 28 (k x 128 + 0.5, truncated).
        {"literal", 0x80336699u, {0x80336699u, 0x80336699u, 0x12336699u, 0x2D336699u, 0x1C336699u, 0x64336699u}},
        {"opaque", 0xFF336699u, {0xFF336699u, 0xFF336699u, 0x24336699u, 0x59336699u, 0x38336699u, 0xC7336699u}},
        {"accent token", KIV_COLOR_TOKEN(KIV_PAL_ACCENT),
         {accent, accent, alpha(accent, (uint32_t)(0.14f * a + 0.5f)), alpha(accent, (uint32_t)(0.35f * a + 0.5f)),
          alpha(accent, (uint32_t)(0.22f * a + 0.5f)), alpha(accent, (uint32_t)(0.78f * a + 0.5f))}},
        {"token outside the palette", KIV_COLOR_TOKEN(40), {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiv_markdown_options o{};
        o.color = c.option;
        ui.frames(2, [&] { kiv_markdown(ctx, "md", kColourDocument, &o); });
        const Colours got = colours_of(ctx);
        EXPECT_EQ(got.text, c.expected.text);
        EXPECT_EQ(got.link, c.expected.link);
        EXPECT_EQ(got.code, c.expected.code);
        EXPECT_EQ(got.quote_bar, c.expected.quote_bar);
        EXPECT_EQ(got.rule, c.expected.rule);
        EXPECT_EQ(got.secondary, c.expected.secondary);
        // Holds for the token outside the palette too: it resolves to 0 in each place, yet still
        // counts as a given colour and does not bring the theme's colours back.
        EXPECT_TRUE(first_text(ctx)->custom_color);
    }
}

TEST(MarkdownWidget, ThemeColours) {
    struct Case {
        int32_t accent;
        int32_t link_slot;
    } cases[] = {{2, KIV_PAL_ACCENT_STRONG}, {0, KIV_PAL_FOREGROUND}}; // neutral: foreground links
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accent);
        kiv_ctx_options options{};
        options.accent = c.accent;
        Ui ui(&options);
        kiv_ctx* ctx = ui.ctx();
        // Alpha alone decides whether a colour was given, so 0x00FFFFFF selects the theme just as
        // 0 does, whatever its RGB bits.
        for (kiv_color zero_alpha : {0x00000000u, 0x00FFFFFFu}) {
            kiv_markdown_options o{};
            o.color = zero_alpha;
            ui.frames(2, [&] { kiv_markdown(ctx, "md", kColourDocument, &o); });
            const Colours got = colours_of(ctx);
            const kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER);
            EXPECT_EQ(got.text, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
            EXPECT_EQ(got.link, kiv_palette_get(ctx, c.link_slot));
            EXPECT_EQ(got.code, kiv_palette_get(ctx, KIV_PAL_PRESSED));
            EXPECT_EQ(got.rule, border);
            EXPECT_EQ(got.quote_bar, kiv_color_mix(border, kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.45f));
            EXPECT_EQ(got.secondary, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
            EXPECT_FALSE(first_text(ctx)->custom_color);
        }
    }
}

TEST(MarkdownWidget, EmptyAndNullTextsPushTheItemAlone) {
    Ui ui;
    // The cast is needed for the braced list to compile: a bare nullptr has a type of its own, and
    // the list's element type could not be deduced.
    for (const char* text : {(const char*)nullptr, "", " \n\t\r\n"}) {
        ui.frame([&] { kiv_markdown(ui.ctx(), nullptr, text, nullptr); });
        const Shown s = shown(ui.ctx());
        ASSERT_TRUE(s.item);
        // Only null and empty texts are checked for having no children; for the white-space text
        // the test asks just for the item and its id.
        if (!text || !*text) {
            EXPECT_EQ(s.item->first_child, -1);
        }
        // Without an id from the caller, the widget's id is the hash of "markdown" in the current
        // scope.
        EXPECT_EQ(s.item->id, (int64_t)kiv_id_hash(ui.ctx(), "markdown"));
    }
}

// The offset is that of the character between the brackets: in "- [ ] a" it is 3, with '[' at 2
// and ']' at 4. The text is changed only if all three characters still form a box, so a result
// that no longer matches an edited text is refused. Setting a state the box already has still
// counts as applied.
TEST(MarkdownWidget, ApplyingATask) {
    struct Case {
        const char* name;
        std::string text;
        int32_t offset;
        uint8_t checked;
        bool applied;
        std::string after;
    } cases[] = {
        {"check", "- [ ] a", 3, 1, true, "- [x] a"},
        {"uncheck upper-case", "- [X] a", 3, 0, true, "- [ ] a"},
        {"check again", "- [x] a", 3, 1, true, "- [x] a"},
        {"no task", "-1", -1, 1, false, "-1"},
        {"offset 0", " ] a", 0, 1, false, " ] a"},
        {"not a box", "- [y] a", 3, 1, false, "- [y] a"},
        {"text moved", "- a [ ]", 3, 1, false, "- a [ ]"},
        {"NUL before the offset", std::string("- \0 ] a", 7), 3, 1, false, std::string("- \0 ] a", 7)},
        {"offset at the end", "[ ", 1, 1, false, "[ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char* buffer = new char[c.text.size() + 1];
        // The extra byte copies the string's terminator. In the "[ " case that terminator is what
        // stands where ']' is looked for.
        memcpy(buffer, c.text.data(), c.text.size() + 1);
        const kiv_markdown_result r = {nullptr, nullptr, c.offset, 1, c.checked, 0.0f};
        EXPECT_EQ(kiv_markdown_apply_task(buffer, &r) != 0, c.applied);
        // Compared by length and not as a C string, so the bytes after an embedded NUL are checked
        // as well.
        EXPECT_EQ(std::string(buffer, c.text.size()), c.after);
        delete[] buffer;
    }
    // The offset matches the box in the text below, so the null argument is the only reason for
    // either call to be refused.
    const kiv_markdown_result r = {nullptr, nullptr, 3, 1, 1, 0.0f};
    char text[] = "- [ ]";
    EXPECT_FALSE(kiv_markdown_apply_task(nullptr, &r));
    EXPECT_FALSE(kiv_markdown_apply_task(text, nullptr));
}

// The length of 8 covers exactly "**Bold**", so " words" is cut off and "Bold" is left. The node's
// width acts as a fixed width, giving a wrap of 200, and its id is hashed with no scope added by
// the column around it.
TEST(MarkdownWidget, DocumentKindShowsTheNodeText) {
    const std::string json =
        R"({"type":"column","children":[{"type":"markdown","id":"notes","text":"**Bold** words","width":200,"length":8}]})";
    kiv_doc_node* doc = kiv_doc_load(json.data(), json.size(), nullptr, 0);
    ASSERT_TRUE(doc);
    Ui ui;
    ui.frames(2, [&] { kiv_doc_emit(ui.ctx(), doc, nullptr); });
    EXPECT_EQ(shown_text(ui.ctx()), "Bold");
    const Shown s = shown(ui.ctx());
    ASSERT_TRUE(s.item);
    EXPECT_EQ(s.wrap, 200.0f);
    EXPECT_EQ(s.item->id, (int64_t)kiv_id_hash(ui.ctx(), "notes"));
    kiv_doc_free(doc);
}

} // namespace
