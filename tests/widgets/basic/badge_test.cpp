// Badges, avatars, avatar groups and cards: sizes, tone colours and the contrast rule,
// initials, the name's colour, status dots, the group's overlap and "+N" chip, and the
// card's looks, hover lift and click.
#include "support/id_oracle.h"
#include "support/ui.h"

#include <math.h>

#include <string>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::slot;
using kivtest::text_of;

namespace {

// The last root child of the frame: the widget a test built alone.
const kiv_item* built(kiv_ctx* ctx) {
    // Item 0 is the root, and links between items are indices where a negative value means none,
    // so a frame without widgets gives null rather than item -1.
    const kiv_item* root = kiv_item_at(ctx, 0);
    return root->last_child >= 0 ? kiv_item_at(ctx, root->last_child) : nullptr;
}

// WCAG contrast of two opaque colours.
double contrast(kiv_color a, kiv_color b) {
    // Relative luminance: red sits in the lowest byte, then green, then blue, and each is made
    // linear before weighting. The top byte, alpha, is ignored, which is why both colours must be
    // opaque.
    auto lum = [](kiv_color c) {
        auto ch = [](uint32_t v) {
            double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c & 0xFF) + 0.7152 * ch((c >> 8) & 0xFF) + 0.0722 * ch((c >> 16) & 0xFF);
    };
    double x = lum(a), y = lum(b);
    // With the lighter colour on top the order of the arguments does not matter, and the result
    // runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    if (x < y) std::swap(x, y);
    return (x + 0.05) / (y + 0.05);
}

// ---- Badge ----------------------------------------------------------------------------

TEST(Badge, SizesRadiiAndPadding) {
    struct Case {
        int32_t size;
        float height, radius, pad;
    };
    // The last row passes 9, which is none of the three sizes, and expects the medium figures.
    // Large differs from medium in height alone.
    const Case cases[] = {{KIV_SIZE_SM, 20, 5, 7}, {KIV_SIZE_MD, 22, 6, 8}, {KIV_SIZE_LG, 26, 6, 8}, {9, 22, 6, 8}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_badge_options o{};
        o.size = c.size;
        ui.frames(2, [&] { kiv_badge(ctx, "Beta", &o); });
        const kiv_item* b = built(ctx);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->h, c.height) << c.size;
        EXPECT_FLOAT_EQ(b->radii[2], c.radius);
        EXPECT_FLOAT_EQ(b->pad_left, c.pad);
        EXPECT_FLOAT_EQ(b->gap, 5.0f);
        // The label is the last child, so back() finds it whether or not a dot or an icon comes
        // before it.
        const kiv_item* label = children(ctx, b).back();
        EXPECT_EQ(text_of(label), "Beta");
        EXPECT_EQ(label->font, KIV_FONT_MEDIUM);
        EXPECT_FLOAT_EQ(label->font_size, 12.0f);
        EXPECT_FLOAT_EQ(label->line_height, 1.2f);
    }
}

// Fill, content and dot per look, in both themes; a soft tone's text keeps 4.5:1.
TEST(Badge, ToneLooksAndTheContrastRule) {
    for (int dark : {0, 1}) {
        kiv_ctx_options opts{};
        opts.dark = dark;
        Ui ui(&opts);
        kiv_ctx* ctx = ui.ctx();
        SCOPED_TRACE(dark ? "dark" : "light");
        // The tones are walked as consecutive integers, so a tone added between neutral and accent
        // is tested without touching this loop, while one added after accent is not.
        for (int32_t tone = KIV_TONE_NEUTRAL; tone <= KIV_TONE_ACCENT; tone++) {
            for (uint8_t solid : {0, 1}) {
                kiv_badge_options o{};
                o.tone = tone;
                o.solid = solid;
                o.dot = 1;
                o.icon = "\xEE\x85\x91";
                ui.frame([&] { kiv_badge(ctx, "Label", &o); });
                const kiv_item* b = built(ctx);
                const auto kids = children(ctx, b);
                // Children come in the order dot, icon, label; the indices 0, 1 and 2 below rely
                // on it, so this has to stop the test when the count differs.
                ASSERT_EQ(kids.size(), 3u);
                const kiv_color t = kiv_theme_tone_color(ctx, tone);
                kiv_color fill, content, dot;
                // Neutral is split off in both the solid and the soft case because it takes its
                // colours straight from palette slots, while the other tones derive theirs from
                // the tone colour.
                if (solid && tone != KIV_TONE_NEUTRAL) {
                    fill = t;
                    content = dark ? 0xFF161414u : 0xFFFFFFFFu;
                    dot = content;
                } else if (solid) {
                    fill = slot(ctx, KIV_PAL_FOREGROUND);
                    content = dot = slot(ctx, KIV_PAL_BACKGROUND);
                } else if (tone != KIV_TONE_NEUTRAL) {
                    fill = kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), t, dark ? 0.18f : 0.12f);
                    // The fill has to be known first, because the text colour is adjusted against
                    // it until it reaches 4.5.
                    content = kiv_color_ensure_contrast(
                        kiv_color_mix(slot(ctx, KIV_PAL_FOREGROUND), t, dark ? 0.8f : 0.88f), fill, 4.5f);
                    dot = t;
                    // The expected text colour comes from the library's own contrast function, so
                    // equality alone could not reveal a mistake in it. This check uses the
                    // separate formula at the top.
                    EXPECT_GE(contrast(content, fill), 4.5) << tone;
                } else {
                    fill = slot(ctx, KIV_PAL_PRESSED);
                    content = slot(ctx, KIV_PAL_TEXT_SECONDARY);
                    dot = slot(ctx, KIV_PAL_TEXT_MUTED);
                }
                EXPECT_EQ(b->bg_color, fill) << tone << " solid " << (int)solid;
                EXPECT_EQ(kids[0]->bg_color, dot);
                EXPECT_FLOAT_EQ(kids[0]->radii[0], 3.0f);
                EXPECT_EQ(kids[1]->font, KIV_FONT_ICON);
                EXPECT_FLOAT_EQ(kids[1]->font_size, 12.0f);
                EXPECT_EQ(kids[1]->text_color, content);
                EXPECT_EQ(kids[2]->text_color, content);
            }
        }
    }
}

TEST(Badge, SoftWarningKeepsItsContrastInBothThemes) {
    for (int dark : {0, 1}) {
        kiv_ctx_options opts{};
        opts.dark = dark;
        Ui ui(&opts);
        kiv_ctx* ctx = ui.ctx();
        kiv_badge_options o{};
        o.tone = KIV_TONE_WARNING;
        ui.frame([&] { kiv_badge(ctx, "Pending", &o); });
        const kiv_item* b = built(ctx);
        EXPECT_GE(contrast(children(ctx, b)[0]->text_color, b->bg_color), 4.5) << dark;
    }
}

TEST(Badge, OddInputs) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // With neither text nor options the badge still builds its label, with length 0, and takes the
    // soft neutral look.
    ui.frame([&] { kiv_badge(ctx, nullptr, nullptr); });
    const kiv_item* b = built(ctx);
    ASSERT_EQ(children(ctx, b).size(), 1u);
    EXPECT_EQ(children(ctx, b)[0]->text_len, 0);
    EXPECT_EQ(b->bg_color, slot(ctx, KIV_PAL_PRESSED));
    // A tone outside the table tints with the neutral tone colour.
    kiv_badge_options o{};
    // An unknown tone goes down the tinted path, not the plain neutral one: the fill is a mix at
    // the light theme's 0.12, whereas the badge above had the pressed slot unmixed.
    o.tone = 42;
    ui.frame([&] { kiv_badge(ctx, "x", &o); });
    EXPECT_EQ(built(ctx)->bg_color,
              kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), slot(ctx, KIV_PAL_TEXT_SECONDARY), 0.12f));
}

// ---- Avatar -----------------------------------------------------------------------------

TEST(Avatar, Initials) {
    struct Case {
        const char* name;
        const char* initials;
    };
    // Spaces, hyphens and dots separate words, and a run of them counts once. Only the first two
    // words give a letter, so "a b c" yields "AB". ASCII letters are raised to capitals, while the
    // two-byte letter here keeps its case.
    const Case cases[] = {
        {"north star", "NS"},     {"blue-green", "BG"},        {"\xC3\xA9lan vital", "\xC3\xA9V"},
        {"a b c", "AB"},          {"", ""},                    {nullptr, ""},
        {"  ada..lovelace", "AL"}, {"\xF0\x9F\x98\x80 x", "\xF0\x9F\x98\x80X"}, {"-", ""},
        {"\xFF\xFE", "\xEF\xBF\xBD"}, // a stray byte becomes one replacement character
    };
    for (const Case& c : cases) {
        // Nine bytes hold two characters of up to four UTF-8 bytes each and the terminator.
        // Filling them with 'z' first makes a missing terminator show up in the string comparison.
        char out[9];
        memset(out, 'z', sizeof out);
        const int32_t n = kiv_avatar_initials(c.name, out);
        EXPECT_STREQ(out, c.initials) << (c.name ? c.name : "(null)");
        // The count is in bytes, not characters: the four-byte character followed by "X" returns
        // 5.
        EXPECT_EQ(n, (int32_t)strlen(c.initials));
    }
    EXPECT_EQ(kiv_avatar_initials("x", nullptr), 0);
}

// Builds one avatar per frame in a context of its own. The order of the members matters: ctx is
// initialised from ui, so ui must be declared before it.
struct AvatarFrame {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    explicit AvatarFrame(int dark = 0) : ui(options(dark)) {}
    static const kiv_ctx_options* options(int dark) {
        // Static storage keeps the returned pointer valid after the call, whatever the context
        // does with it. Setting the dark entry again on each call changes nothing.
        static kiv_ctx_options o[2] = {};
        o[1].dark = 1;
        return &o[dark ? 1 : 0];
    }
    const kiv_item* show(const char* name, const kiv_avatar_options* o = nullptr) {
        ui.frames(2, [&] { kiv_avatar(ctx, name, o); });
        return built(ctx);
    }
};

// The base colour, from the definition: FNV-1a from 0x811c9dc2 over the name, then the
// id finaliser, an entry of the seven tone slots.
kiv_color avatar_base(kiv_ctx* ctx, const char* name) {
    // The order matters as much as the values, since the hash picks a position in this table.
    // Reordering it would give names other colours.
    const int32_t slots[7] = {35, 41, 36, 38, 39, 37, 40};
    const kiv_color* pal = kiv_theme_palette(ctx);
    // Position 4 is the fixed choice for a null or empty name, which skips the hash altogether.
    int32_t entry = 4;
    // The two constants differ only in their last three bits, so the seed handed over is 7; it
    // shifts the hash's start from the usual FNV value to the one named above. The unsigned
    // remainder keeps the entry between 0 and 6.
    if (name && name[0]) entry = (int32_t)(kivtest::id_oracle(0x811c9dc2u ^ 0x811c9dc5u, name) % 7u);
    // In the dark theme slot 38 is not used as it is: a half-and-half mix of slots 35 and 41
    // stands in for it.
    if (slots[entry] == 38 && kiv_theme_dark(ctx) == 1) return kiv_color_mix(pal[35], pal[41], 0.5f);
    return pal[slots[entry]];
}

TEST(Avatar, InitialsOnTheNamesColour) {
    for (int dark : {0, 1}) {
        AvatarFrame f(dark);
        // The list type is spelled out because string literals and nullptr together would not
        // deduce a single element type.
        for (const char* name : std::initializer_list<const char*>{"Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra", "Barbara Liskov",
                                 "Ken Thompson", "Donald Knuth", "", nullptr}) {
            const kiv_item* a = f.show(name);
            const kiv_color c = avatar_base(f.ctx, name);
            kiv_color fill, border, initials;
            if (dark) {
                // The dark theme keeps only the hue: lightness is replaced by a fixed value for
                // each part, and a and b are scaled by the same factor, which lowers the chroma
                // without turning the hue. All names therefore end up equally light.
                const kiv_oklab lab = kiv_color_srgb_to_oklab(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                const float alpha = (float)(c >> 24) / 255.0f;
                fill = kiv_color_from_oklab({0.35f, 0.6f * lab.a, 0.6f * lab.b}, alpha);
                border = kiv_color_from_oklab({0.45f, 0.6f * lab.a, 0.6f * lab.b}, alpha);
                initials = kiv_color_from_oklab({0.88f, 0.7f * lab.a, 0.7f * lab.b}, alpha);
            } else {
                fill = kiv_color_mix(slot(f.ctx, KIV_PAL_SURFACE), c, 0.16f);
                // The border keeps the colour's red, green and blue and takes 28% of its alpha,
                // rounded to nearest: 255 gives 71.4, hence 71.
                border = (c & 0xFFFFFFu) | ((kiv_color)floorf(0.28f * (float)(c >> 24) + 0.5f) << 24);
                initials = kiv_color_mix(slot(f.ctx, KIV_PAL_FOREGROUND), c, 0.78f);
            }
            SCOPED_TRACE(testing::Message() << (name ? name : "(null)") << " dark " << dark);
            EXPECT_EQ(a->bg_color, fill);
            EXPECT_EQ(a->border_color, border);
            EXPECT_FLOAT_EQ(a->border_width, 1.0f);
            const auto kids = children(f.ctx, a);
            ASSERT_EQ(kids.size(), 1u);
            EXPECT_EQ(kids[0]->text_color, initials);
            EXPECT_FLOAT_EQ(kids[0]->font_size, 0.38f * 32.0f);
        }
    }
}

TEST(Avatar, TheSameNameAlwaysGetsTheSameColourAndNoNameTheRed) {
    AvatarFrame f;
    // The colour is copied out before further frames are built. Showing another name in between
    // proves that the result depends on the name and not on what was shown last.
    const kiv_color first = f.show("Ada Lovelace")->bg_color;
    f.show("Grace Hopper");
    EXPECT_EQ(f.show("Ada Lovelace")->bg_color, first);
    // This names the palette slot directly, so it also ties the fixed entry 4 of avatar_base to
    // the red tone.
    const kiv_color red = kiv_color_mix(slot(f.ctx, KIV_PAL_SURFACE), kiv_theme_palette(f.ctx)[KIV_PAL_TONE_RED], 0.16f);
    EXPECT_EQ(f.show(nullptr)->bg_color, red);
    EXPECT_EQ(f.show("")->bg_color, red);
}

TEST(Avatar, SizeShapeAndImage) {
    AvatarFrame f;
    kiv_avatar_options o{};
    // A size left at 0 means 32, and a round avatar's radius is half its side.
    const kiv_item* a = f.show("Ada", &o);
    EXPECT_FLOAT_EQ(a->w, 32.0f);
    EXPECT_FLOAT_EQ(a->radii[0], 16.0f);
    o.size = 50;
    o.square = 1;
    a = f.show("Ada", &o);
    EXPECT_FLOAT_EQ(a->h, 50.0f);
    EXPECT_FLOAT_EQ(a->radii[1], 14.0f);
    o.image = 7;
    a = f.show("Ada", &o);
    // An image replaces the whole drawn face: the item gets the image draw function with the
    // handle at the start of its data, and loses its fill, border and initials.
    EXPECT_EQ(a->draw, &kiv_item_image_draw);
    EXPECT_EQ(*(const uint64_t*)a->draw_data, 7u);
    EXPECT_EQ(kiv_color_a(a->bg_color), 0);
    EXPECT_FLOAT_EQ(a->border_width, 0.0f);
    EXPECT_TRUE(children(f.ctx, a).empty());
}

TEST(Avatar, StatusDots) {
    struct Case {
        const char* status;
        int32_t slot;
    };
    // An empty status still shows a dot, in the same muted colour as "offline". Only without
    // options, checked below, is there no overlay.
    const Case cases[] = {{"online", KIV_PAL_SUCCESS}, {"busy", KIV_PAL_DANGER}, {"away", KIV_PAL_WARNING},
                          {"offline", KIV_PAL_TEXT_MUTED}, {"", KIV_PAL_TEXT_MUTED}};
    for (const Case& c : cases) {
        AvatarFrame f;
        kiv_avatar_options o{};
        o.status = c.status;
        const kiv_item* a = f.show("Ada", &o);
        ASSERT_GE(a->first_overlay, 0) << c.status;
        const kiv_item* dot = kiv_item_at(f.ctx, a->first_overlay);
        EXPECT_EQ(dot->bg_color, slot(f.ctx, c.slot)) << c.status;
        EXPECT_EQ(dot->border_color, slot(f.ctx, KIV_PAL_SURFACE));
        EXPECT_FLOAT_EQ(dot->border_width, 2.0f);
        // max(8, 0.28 x 32) = 8.96, at 32 - 8.96 + 1.
        EXPECT_FLOAT_EQ(dot->w, 8.96f);
        EXPECT_FLOAT_EQ(dot->x - a->x, 24.04f);
        EXPECT_FLOAT_EQ(dot->radii[0], 4.48f);
    }
    AvatarFrame f;
    EXPECT_LT(f.show("Ada")->first_overlay, 0);
    kiv_avatar_options tiny{};
    tiny.size = 20;
    tiny.status = "online";
    const kiv_item* a = f.show("Ada", &tiny);
    // At size 20 the share would be 0.28 x 20 = 5.6, so the minimum of 8 applies.
    EXPECT_FLOAT_EQ(kiv_item_at(f.ctx, a->first_overlay)->w, 8.0f);
}

// Seven names, four shown: four rings with avatars and a fifth with "+3"; the group
// is 5 x 32 - 4 x 5.12 = 139.52 wide.
TEST(AvatarGroup, ShowsMaxAndCountsTheRest) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* names[] = {"Ada", "Grace", "Alan", "Edsger", "Barbara", "Ken", "Donald"};
    ui.frames(2, [&] { kiv_avatar_group(ctx, names, 7, 4, 0); });
    const kiv_item* g = built(ctx);
    EXPECT_NEAR(g->w, 139.52f, 1e-4f);
    EXPECT_FLOAT_EQ(g->h, 32.0f);
    std::vector<const kiv_item*> rings;
    // Overlays are chained like children: first_overlay starts the list, next_sibling continues it
    // and a negative index ends it.
    for (int32_t o = g->first_overlay; o >= 0; o = kiv_item_at(ctx, o)->next_sibling) rings.push_back(kiv_item_at(ctx, o));
    ASSERT_EQ(rings.size(), 5u);
    for (size_t i = 0; i < rings.size(); i++) {
        // Each ring is 36 wide, the 32 px avatar plus 2 px on either side, so it starts 2 px
        // before its avatar. Neighbours are 26.88 apart, which puts the fifth ring at 107.52 - 2 =
        // 105.52.
        EXPECT_NEAR(rings[i]->x - g->x, (float)i * (32.0f - 5.12f) - 2.0f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(rings[i]->w, 36.0f);
        EXPECT_EQ(rings[i]->bg_color, slot(ctx, KIV_PAL_SURFACE));
        EXPECT_FLOAT_EQ(rings[i]->radii[0], 18.0f);
    }
    const kiv_item* chip = children(ctx, rings[4])[0];
    EXPECT_EQ(chip->bg_color, slot(ctx, KIV_PAL_SURFACE_MUTED));
    const kiv_item* count = children(ctx, chip)[0];
    EXPECT_EQ(text_of(count), "+3");
    EXPECT_FLOAT_EQ(count->font_size, 0.36f * 32.0f);
    EXPECT_EQ(count->text_color, slot(ctx, KIV_PAL_TEXT_SECONDARY));
}

TEST(AvatarGroup, EdgeCounts) {
    struct Case {
        int32_t count, max;
        float size;
        size_t rings;
        float width;
    };
    // The width is n sizes less n - 1 overlaps of 0.16 of the size, 5.12 at 32 and 8 at 50, where
    // n includes the chip. A negative count behaves like an empty group.
    const Case cases[] = {
        {3, 4, 0, 3, 3 * 32 - 2 * 5.12f},  // all shown, no chip
        {5, 0, 0, 5, 5 * 32 - 4 * 5.12f},  // max 0 means 4: four and "+1"
        {0, 4, 0, 0, 0},                   // empty group
        {-2, 4, 0, 0, 0},
        {2, 1, 50, 2, 2 * 50 - 8.0f},      // one shown and "+1" at size 50
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const char* names[] = {"a", "b", "c", "d", "e"};
        ui.frames(2, [&] { kiv_avatar_group(ctx, names, c.count, c.max, c.size); });
        const kiv_item* g = built(ctx);
        size_t rings = 0;
        for (int32_t o = g->first_overlay; o >= 0; o = kiv_item_at(ctx, o)->next_sibling) rings++;
        EXPECT_EQ(rings, c.rings) << c.count;
        EXPECT_NEAR(g->w, c.width, 1e-4f) << c.count;
    }
    // Null names show the no-name avatar.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frames(2, [&] { kiv_avatar_group(ctx, nullptr, 2, 4, 0); });
    // The path goes from the first ring to its avatar and on to the initials label, which must be
    // empty.
    EXPECT_EQ(kivtest::text_of(children(ctx, children(ctx, kiv_item_at(ctx, built(ctx)->first_overlay))[0])[0]), "");
}

// ---- Card ---------------------------------------------------------------------------

struct CardFrame {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_card_options o{};
    int clicked = 0;
    // The card is left open as the parent by kiv_card_begin, so the pop is needed in every frame
    // whatever it returned. clicked holds the answer of the latest frame only.
    void frame() {
        ui.frame([&] {
            clicked = kiv_card_begin(ctx, &o);
            kiv_label(ctx, "Inside");
            kiv_item_parent_pop(ctx);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
};

TEST(Card, PaddingGapAndSizeRules) {
    struct Case {
        float pad, pad_x, pad_y, gap;
        float top, left, expected_gap;
    };
    // Zero reads as not set: padding falls back to 24 and the gap to 12, as a negative gap does
    // too. In the last row pad_x and pad_y win over pad, giving 6 above and 16 at the left.
    const Case cases[] = {{0, 0, 0, 0, 24, 24, 12}, {10, 0, 0, 4, 10, 10, 4}, {10, 16, 6, -1, 6, 16, 12}};
    for (const Case& c : cases) {
        CardFrame f;
        f.o.pad = c.pad;
        f.o.pad_x = c.pad_x;
        f.o.pad_y = c.pad_y;
        f.o.gap = c.gap;
        f.o.dir = KIV_ROW;
        f.o.wrap = 1;
        f.o.min_width = 120;
        f.o.width = {KIV_SIZE_FIXED, 300};
        f.frames(2);
        const kiv_item* card = built(f.ctx);
        EXPECT_FLOAT_EQ(card->pad_top, c.top);
        EXPECT_FLOAT_EQ(card->pad_bottom, c.top);
        EXPECT_FLOAT_EQ(card->pad_left, c.left);
        EXPECT_FLOAT_EQ(card->gap, c.expected_gap);
        EXPECT_FLOAT_EQ(card->w, 300.0f);
        EXPECT_FLOAT_EQ(card->min_width, 120.0f);
        EXPECT_TRUE(card->flags & KIV_ITEM_WRAP);
        EXPECT_FLOAT_EQ(card->radii[0], 18.0f);
    }
    CardFrame column;
    column.o.wrap = 1;
    column.frames(1);
    EXPECT_FALSE(built(column.ctx)->flags & KIV_ITEM_WRAP) << "wrapping is for rows";
}

TEST(Card, Looks) {
    struct Case {
        uint8_t muted, selected;
        int32_t fill;
        int32_t border; // 0: no border
    };
    // Muted wins over selected: a muted card has no border, so selecting it changes nothing here.
    const Case cases[] = {{0, 0, KIV_PAL_SURFACE, KIV_PAL_BORDER},
                          {0, 1, KIV_PAL_SURFACE, KIV_PAL_ACCENT},
                          {1, 0, KIV_PAL_SURFACE_MUTED, 0},
                          {1, 1, KIV_PAL_SURFACE_MUTED, 0}};
    for (const Case& c : cases) {
        CardFrame f;
        f.o.muted = c.muted;
        f.o.selected = c.selected;
        f.frames(2);
        const kiv_item* card = built(f.ctx);
        EXPECT_EQ(card->bg_color, slot(f.ctx, c.fill));
        // Zero marks "no border" in the table, which works only as long as no expected border
        // colour has palette index 0.
        if (c.border) {
            EXPECT_FLOAT_EQ(card->border_width, 1.0f);
            EXPECT_EQ(card->border_color, slot(f.ctx, c.border));
        } else {
            EXPECT_FLOAT_EQ(card->border_width, 0.0f) << "muted " << (int)c.muted << " selected " << (int)c.selected;
        }
    }
}

TEST(Card, APlainCardIsAnonymousAndNeverClicks) {
    CardFrame f;
    f.frames(2);
    const kiv_item* card = built(f.ctx);
    EXPECT_EQ(card->id, 0);
    EXPECT_FALSE(card->flags & KIV_ITEM_HIT);
    f.ui.click_at(card->x + 5, card->y + 5);
    f.frame();
    EXPECT_EQ(f.clicked, 0);
    // A named plain card becomes the last widget but registers no interaction.
    f.o.id = "plain";
    // The id is read right after the card begins, before another widget could replace it as the
    // last one, and kept for the checks after the frame.
    uint32_t last = 0;
    f.ui.frames(2, [&] {
        kiv_card_begin(f.ctx, &f.o);
        last = kiv_last_item_id(f.ctx);
        kiv_item_parent_pop(f.ctx);
    });
    EXPECT_EQ(last, kiv_id_hash(f.ctx, "plain"));
    EXPECT_FALSE(built(f.ctx)->flags & KIV_ITEM_HIT);
    EXPECT_EQ(kiv_state_find(f.ctx, kiv_id_hash(f.ctx, "plain"), 1, 0), nullptr);
}

// Hover lifts the card by 2 px and fades its raised shadow and strong border in; a
// click reports true in its frame.
TEST(Card, HoverableLiftsAndClicks) {
    CardFrame f;
    f.o.hoverable = 1;
    f.frames(2);
    const kiv_item* card = built(f.ctx);
    // The raised shadow is already assigned at rest; its strength of 0 keeps it from showing until
    // hover fades it in.
    EXPECT_EQ(card->elevation, KIV_ELEVATION_RAISED);
    EXPECT_FLOAT_EQ(card->elevation_strength, 0.0f);
    EXPECT_FLOAT_EQ(card->offset_y, 0.0f);
    // Without a name its id comes from its place in the frame's items.
    const std::string bytes = "card";
    // The card is the first item after the root, so its index 1 is multiplied into the seed.
    // Anything built before it would change the index and with it the id.
    const uint32_t expected = kivtest::id_oracle((1u * 0x9e3779b1u), bytes);
    EXPECT_EQ((uint32_t)card->id, expected);

    f.ui.move(card->x + 10, card->y + 10);
    // Ninety frames let the fade and the lift settle. The pointer is 10 px inside the card, so
    // rising by 2 px does not move the card out from under it.
    f.frames(90);
    card = built(f.ctx);
    EXPECT_FLOAT_EQ(card->elevation_strength, 1.0f);
    EXPECT_NEAR(card->offset_y, -2.0f, 0.01f);
    EXPECT_EQ(card->border_color, slot(f.ctx, KIV_PAL_BORDER_STRONG));
    EXPECT_EQ(kiv_ctx_cursor(f.ctx), KIV_CURSOR_HAND);
    // Both events are queued before a frame runs, yet they are handled one frame apart: the first
    // sees the press, the second the release and reports the click, and the third is back to 0.
    f.ui.press();
    f.ui.release();
    f.frame(); // the press
    EXPECT_EQ(f.clicked, 0);
    f.frame();
    EXPECT_EQ(f.clicked, 1);
    f.frame();
    EXPECT_EQ(f.clicked, 0);
}

} // namespace
