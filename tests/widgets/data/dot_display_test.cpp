// The dot display: UTF-8 to glyph codes, lit and dim dots, pitch limits, the dim alpha
// of each theme, shrinking to a narrow width and the marquee's scroll.
#include "support/ui.h"
#include "widgets/data/internal.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Turns a text into its glyph codes. The length goes in explicitly, and the buffer has a byte for
// each byte of text plus one, so it is never empty. That is enough because even malformed input
// gives at most one code a byte.
std::vector<int> codes(const std::string& text) {
    std::vector<uint8_t> out(text.size() + 1);
    const int32_t n = kiv_dot_codes(text.data(), (int32_t)text.size(), out.data());
    return std::vector<int>(out.begin(), out.begin() + n);
}

TEST(DotCodes, Utf8ToGlyphCodes) {
    struct Case {
        std::string text;
        std::vector<int> want;
    };
    // Printable ASCII maps to the byte less 32, so '2' (50) is 18 and 'z' (122) is 90. The degree
    // sign is 95, the middle dot and the bullet share 96, and 97 is the box for everything else. A
    // malformed sequence costs one box for its first byte and decoding resumes at the next byte,
    // which is why the '(' after a bad lead still comes out as 8. Literals such as "\xC2\xB0" "C"
    // are split so that the hex escape does not swallow the letter.
    const Case cases[] = {
        {"25\xC2\xB0" "C", {18, 21, 95, 35}},
        {"a\xC2\xB7" "b", {65, 96, 66}},        // middle dot
        {"\xE2\x80\xA2", {96}},                 // bullet
        {"\xF0\x9F\x98\x80", {97}},             // an emoji: the box
        {"\xC3\xA9", {97}},                     // any other character
        {"\x80z", {97, 90}},                    // stray continuation byte
        {"\xE2\x80", {97, 97}},                 // cut short: one byte at a time
        {"\xE2(x", {97, 8, 88}},                // bad continuation
        {"\xC0\xAF", {97, 97}},                 // overlong
        {"\xED\xA0\x80", {97, 97, 97}},         // surrogate
        {"\xFF\t", {97, 97}},                   // invalid lead, control character
        {"\xEF\xBC\x81", {97}},                 // U+FF01 is not ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(codes(c.text), c.want) << c.text;
}

struct Drawn {
    const kiv_item* item;
    std::vector<kivtest::DrawnQuad> lit, dim;
};

// Draws one display in a column and sorts the frame's quads into lit and dim by the two colours
// stored in the display's draw data. A width of 0 leaves the column at its default size. The item
// is found by its draw callback, since the call hands back no id here.
Drawn show(Ui& ui, const char* text, const kiv_dot_display_options& o, float width = 0) {
    kiv_ctx* ctx = ui.ctx();
    const kiv_draw_data* dd = ui.frame([&] {
        kiv_box_options b{};
        if (width > 0) b.width = {KIV_SIZE_FIXED, width};
        b.align = KIV_ALIGN_START;
        kiv_column_begin(ctx, &b);
        kiv_dot_display(ctx, text, &o);
        kiv_item_parent_pop(ctx);
    });
    Drawn out{};
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_dot_display_draw) out.item = it;
    const auto* d = (const kiv_dot_display_data*)out.item->draw_data;
    const auto quads = kivtest::drawn_quads(dd);
    out.lit = kivtest::boxes_with_color(quads, d->lit);
    out.dim = kivtest::boxes_with_color(quads, d->dim);
    return out;
}

TEST(DotDisplay, TwentyFiveDegreesLightsItsDotsAtTheDefaultPitch) {
    Ui ui;
    const Drawn d = show(ui, "25\xC2\xB0" "C", {});
    // Four glyphs of 5 columns with a blank column between them make 4 x 5 + 3 = 23 columns, at 4
    // px each 92 px. The 7 rows make 28 px.
    EXPECT_FLOAT_EQ(d.item->w, 92.0f);
    EXPECT_FLOAT_EQ(d.item->h, 28.0f);
    EXPECT_EQ(d.lit.size(), 52u);
    // Every other place of the 23 x 7 grid is a dim dot.
    EXPECT_EQ(d.dim.size(), 23u * 7u - 52u);
    // A dot's size is a share of the pitch: 3.04 px for a lit dot and 1.6 px for a dim one.
    EXPECT_NEAR(d.lit[0].w, 0.76f * 4.0f, 0.01f);
    EXPECT_NEAR(d.dim[0].w, 0.4f * 4.0f, 0.01f);
}

TEST(DotDisplay, PitchLimitsAndEmptyText) {
    Ui ui;
    // Zero and negative pitches mean the default of 4; other values are held between 1.5 and 40.
    const std::pair<float, float> cases[] = {{0, 4}, {-3, 4}, {1, 1.5f}, {100, 40}, {10, 10}};
    for (const auto& [given, used] : cases) {
        kiv_dot_display_options o{};
        o.pitch = given;
        const Drawn d = show(ui, "A", o);
        // "A" alone is 5 columns by 7 rows, so the item's size gives away the pitch that was used.
        EXPECT_FLOAT_EQ(d.item->w, 5.0f * used) << given;
        EXPECT_FLOAT_EQ(d.item->h, 7.0f * used) << given;
    }
    const Drawn empty = show(ui, "", {});
    // With no glyphs the item is still 4 px wide, one column at the default pitch, but has no
    // dots.
    EXPECT_FLOAT_EQ(empty.item->w, 4.0f);
    EXPECT_TRUE(empty.lit.empty());
    const Drawn none = show(ui, nullptr, {});
    EXPECT_TRUE(none.dim.empty());
}

TEST(DotDisplay, DimAlphaByThemeAndNoDim) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_dot_display_options o{};
    o.color = 0xC8123456u; // alpha 200
    for (int dark : {0, 1}) {
        // The theme is set before the frame because the dim colour is worked out for the frame
        // being shown and read back from its draw data.
        kiv_theme_init(ctx, dark, 0);
        const Drawn d = show(ui, "8", o);
        const auto* data = (const kiv_dot_display_data*)d.item->draw_data;
        EXPECT_EQ(data->lit, o.color);
        // The alpha is the top byte of the colour, hence the shift by 24.
        EXPECT_EQ(data->dim >> 24, dark ? 28u : 20u); // 14 % and 10 % of 200
    }
    o.no_dim = 1;
    const Drawn d = show(ui, "8", o);
    EXPECT_FALSE(d.lit.empty());
    EXPECT_TRUE(d.dim.empty());
}

TEST(DotDisplay, ANarrowDisplayShrinksItsDotsAndAMarqueeScrollsInstead) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_dot_display_options o{};
    // 46 px is less than the natural 116 px of "HELLO", so the pitch drops to 46 / 29, about 1.59
    // px, and a lit dot to about 1.21 px.
    o.width = {KIV_SIZE_FIXED, 46};
    const Drawn shrunk = show(ui, "HELLO", o); // natural 29 columns x 4 = 116
    EXPECT_NEAR(shrunk.lit[0].w, 0.76f * 46.0f / 29.0f, 0.01f);
    float right = 0;
    for (const auto& q : shrunk.lit) right = fmaxf(right, q.x + q.w);
    EXPECT_LE(right, 46.0f + 0.01f);

    o.marquee = 1;
    show(ui, "HELLO", o);
    const Drawn moving = show(ui, "HELLO", o);
    EXPECT_NEAR(moving.lit[0].w, 0.76f * 4.0f, 0.01f) << "keeps its pitch";
    const auto* data = (const kiv_dot_display_data*)moving.item->draw_data;
    EXPECT_GE(data->scroll_offset, 0.0f);
    // The scroll repeats after the text's 116 px and a gap of 12 columns, 48 px, so the offset
    // stays in 0 up to but not including 164.
    EXPECT_LT(data->scroll_offset, 12.0f * 4.0f + 116.0f);
    // A moving marquee has to ask for its next frame itself, since no input arrives to cause one:
    // at most a thirtieth of a second away.
    const float wake = kiv_ctx_wake_delay(ctx);
    EXPECT_GE(wake, 0.0f);
    EXPECT_LE(wake, 1.0f / 30.0f + 1e-6f);

    // Without animations it shrinks instead; a text that fits never scrolls.
    kiv_anim_set_off(ctx, 1);
    const Drawn still = show(ui, "HELLO", o);
    // An offset of -1 marks a display that does not scroll, as distinct from 0, the start of a
    // scroll.
    EXPECT_EQ(((const kiv_dot_display_data*)still.item->draw_data)->scroll_offset, -1.0f);
    EXPECT_NEAR(still.lit[0].w, 0.76f * 46.0f / 29.0f, 0.01f);
    kiv_anim_set_off(ctx, 0);
    // "HI" takes 11 columns, 44 px, and fits in 46. Its first dot sits 0.48 px in, half of the
    // 0.24 of the pitch that a lit dot leaves free.
    const Drawn fits = show(ui, "HI", o);
    EXPECT_NEAR(fits.lit[0].x, 0.0f + 0.12f * 4.0f, 0.01f) << "starts at the left edge";
}

TEST(DotDisplay, TheIdComesFromTheLayoutPlace) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<int32_t> ids;
    ui.frame([&] {
        kiv_dot_display(ctx, "A", nullptr);
        kiv_dot_display(ctx, "A", nullptr);
    });
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_dot_display_draw) ids.push_back(it->id);
    // The same text twice in one frame must give two items with different ids, so the id cannot
    // rest on the text alone.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]) << "same text, two places";
    EXPECT_NE(ids[0], 0);
}

} // namespace
