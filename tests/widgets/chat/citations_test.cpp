// Citations: the host of a URL, the letter tile's colour and letter, the chip's text
// and hover card, the source strip's clicks, titles and the empty strip.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Exercises citation chips and source strips by building them in simulated frames and reading back
// the item texts, fills and hit rectangles. The helpers split the work: cite_has_text searches the
// whole frame for an exact text, cite_tile captures one favicon tile, and CiteListRig keeps a
// source list together with the last result and the last click. Hover and click checks need a few
// frames first, because the pointer is aimed at a rectangle that layout has already produced.
bool cite_has_text(kiv_ctx* ctx, const std::string& t) {
    for (const kiv_item* it : items(ctx))
        if (text_of(it) == t) return true;
    return false;
}

TEST(Citation, HostOfAUrl) {
    struct Case {
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        {"https://www.example.com/path/page?q=1#top", "example.com"},
        {"http://docs.example.org", "docs.example.org"},
        {"example.com:8080/x", "example.com:8080"},
        {"https://user:pw@host.net/a", "user:pw@host.net"},
        {"ftp://WWW.Shout.com/", "WWW.Shout.com"}, // "www." is exact and case-sensitive
        {"www.plain.io?x", "plain.io"},
        {"/relative/path", ""},
        {"", ""},
        {"https://", ""},
        {"a#b", "a"},
        {nullptr, ""},
    };
    Ui ui;
    for (const Case& c : cases) {
        ui.frame([&] { EXPECT_STREQ(kiv_citation_host(ui.ctx(), c.url), c.host) << (c.url ? c.url : "null"); });
    }
}

// The tile a favicon call pushed: its fill and its letter.
struct CiteTile {
    kiv_color fill;
    std::string letter;
    float radius;
};
CiteTile cite_tile(Ui& ui, const char* host, float size) {
    CiteTile t{};
    ui.frame([&] {
        // The item count before the call is the index of the first item the call pushes. That item
        // is the tile's box, and the next one is its letter.
        const int32_t first = kiv_kit_item_count(ui.ctx());
        kiv_citation_favicon(ui.ctx(), host, size);
        const kiv_item* box = kiv_item_at(ui.ctx(), first);
        t.fill = box->bg_color;
        t.radius = box->radii[0];
        t.letter = text_of(kiv_item_at(ui.ctx(), first + 1));
        EXPECT_FLOAT_EQ(box->width.value, size);
    });
    return t;
}

TEST(Citation, TilesKeepTheirColourPerHost) {
    Ui ui;
    const CiteTile a = cite_tile(ui, "example.com", 16.0f);
    // The same host at another size: the fill must not depend on the size, while the corner radius
    // scales with it, 0.3 * 18 = 5.4 px.
    const CiteTile b = cite_tile(ui, "example.com", 18.0f);
    EXPECT_EQ(a.fill, b.fill);
    EXPECT_EQ(a.letter, "E");
    EXPECT_FLOAT_EQ(b.radius, 0.3f * 18.0f);
    EXPECT_EQ(cite_tile(ui, "", 16.0f).letter, "?");
    EXPECT_EQ(cite_tile(ui, nullptr, 16.0f).letter, "?");
    EXPECT_EQ(cite_tile(ui, "9gag.com", 16.0f).letter, "9");
    // An empty host takes the first series colour, at the theme's tile alpha.
    const float alpha = kiv_theme_dark(ui.ctx()) ? 0.3f : 0.16f;
    EXPECT_EQ(cite_tile(ui, "", 16.0f).fill, kiv_color_scale_alpha(kivtest::slot(ui.ctx(), KIV_PAL_SERIES_1), alpha));
    // Hosts spread over the six series colours.
    std::vector<kiv_color> seen;
    for (const char* h : {"a.com", "b.com", "c.com", "d.com", "e.com", "f.com", "g.com", "h.com", "i.com", "j.com"}) {
        const kiv_color c = cite_tile(ui, h, 16.0f).fill;
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    // Ten hosts share six colours, so repeats are certain. Asking for three distinct fills shows a
    // spread without fixing which host gets which colour.
    EXPECT_GE(seen.size(), 3u);
}

TEST(Citation, ChipTextHoverCardAndClick) {
    struct Case {
        bool with_source;
        const char* url;
        const char* text;
        bool card;
    };
    const Case cases[] = {
        {true, "https://www.example.com/a", "example.com", true},
        {true, nullptr, "3", true},
        {false, nullptr, "3", false},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_citation_source src{"Page title", c.url, "A quoted passage."};
        int clicks = 0;
        // Clicks are summed over all frames, so a click reported twice would show up as 2.
        auto body = [&] { clicks += kiv_citation(ui.ctx(), 3, c.with_source ? &src : nullptr); };
        ui.frames(3, body);
        EXPECT_TRUE(cite_has_text(ui.ctx(), c.text)) << c.text;
        // The chip's id comes from its number, here 3, and not from the text it shows.
        const uint32_t id = kiv_id_hash(ui.ctx(), "cite3");
        const kiv_vec2 p = kivtest::centre_of(ui.ctx(), id);
        ui.move(p.x, p.y);
        ui.frames(10, body, 0.02f); // 0.2 s: not yet
        EXPECT_FALSE(cite_has_text(ui.ctx(), "Page title"));
        // Another 0.2 s brings the hover to 0.4 s, past the delay. The chip without a source must
        // still show no card.
        ui.frames(10, body, 0.02f);
        ui.frame(body);
        EXPECT_EQ(cite_has_text(ui.ctx(), "Page title"), c.card) << c.text;
        EXPECT_EQ(cite_has_text(ui.ctx(), "A quoted passage."), c.card);
        ui.press();
        ui.frame(body);
        ui.release();
        ui.frame(body);
        EXPECT_EQ(clicks, 1);
    }
}

struct CiteListRig {
    Ui ui;
    std::vector<kiv_citation_source> sources = {
        {"First source with a title long enough to need more than two lines of text in a card this narrow", "https://www.alpha.com/x", nullptr},
        {nullptr, "https://beta.org/y", nullptr},
        {"Third", nullptr, nullptr},
    };
    int32_t result = -1;
    // build() overwrites `result` every frame, whereas `clicked` keeps the last index that was not
    // -1, so a click survives the frames after it.
    int32_t clicked = -1;
    kiv_ctx* ctx() { return ui.ctx(); }
    void build() {
        result = kiv_citation_list(ctx(), "sources", sources.data(), (int32_t)sources.size());
        if (result >= 0) clicked = result;
    }
    uint32_t card(int32_t i) {
        // The index is hashed as four bytes, lowest first, whatever the byte order of the machine.
        // This must mirror how the list derives its card ids, or the clicks would miss.
        uint8_t b[4] = {(uint8_t)i, (uint8_t)(i >> 8), (uint8_t)(i >> 16), (uint8_t)(i >> 24)};
        return kiv_id_mix(kiv_id_hash(ctx(), "sources") ^ 0x811c98c9u, b, 4);
    }
};

TEST(CitationList, CardsTitlesAndClicks) {
    CiteListRig r;
    r.ui.frames(3, [&] { r.build(); });
    EXPECT_FLOAT_EQ(kiv_state_rect(r.ctx(), r.card(0)).w, 196.0f);
    EXPECT_TRUE(cite_has_text(r.ctx(), "beta.org")) << "the host stands in for a missing title";
    EXPECT_TRUE(cite_has_text(r.ctx(), "3"));
    // The long title's box is clipped to two lines.
    for (const kiv_item* it : items(r.ctx()))
        if (text_of(it).rfind("First source", 0) == 0) {
            // The title really needs more than two lines, so the height limit below tests the
            // clipping.
            EXPECT_GT(it->line_count, 2);
            const kiv_item* box = kiv_item_at(r.ctx(), it->parent);
            EXPECT_TRUE(box->flags & KIV_ITEM_CLIP);
            // Two lines at 1.35 times the font size, plus about a pixel for rounding: a 10 px font
            // would allow 28.01 px.
            EXPECT_LE(box->h, it->font_size * 1.35f * 2.0f + 1.01f);
        }
    r.ui.click_through(r.card(1), [&] { r.build(); });
    EXPECT_EQ(r.clicked, 1);
    r.ui.frame([&] { r.build(); });
    EXPECT_EQ(r.result, -1) << "only the frame of the click reports it";
}

TEST(CitationList, EmptyListBuildsAnEmptyStrip) {
    for (bool null_sources : {false, true}) {
        Ui ui;
        // Starts at 0, a valid card index, so the -1 below has to come from the call.
        int32_t r = 0;
        kiv_citation_source one{};
        ui.frame([&] { r = kiv_citation_list(ui.ctx(), "sources", null_sources ? nullptr : &one, 0); });
        EXPECT_EQ(r, -1);
        const kiv_item* strip = kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "sources"));
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->flags & KIV_ITEM_SCROLL_X);
    }
}

} // namespace
