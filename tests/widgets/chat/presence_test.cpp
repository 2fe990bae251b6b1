// People: the identity colour's order of sources and its name hash against an
// independent oracle; the presence pill's avatars, chip, away look, featured person
// and activity bars; the avatar group's spring between rest and hover, its borders and
// tooltips.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kivtest::children;
using kivtest::item_with_id;
using kivtest::text_of;
using kivtest::Ui;

// Builds presence pills and avatar groups in a headless Ui and checks the items they leave behind
// against values worked out separately. Pill and Group each own a Ui and the people to show;
// build() makes the widget call, frames() repeats it with a chosen time step, and the other
// helpers find the results by id. Those ids come from the label "room" or "team" plus a person's
// index, so a lookup works only after a frame has been built. The table here is indexed by a
// name's hash modulo six, so its order is part of what is checked.
constexpr int32_t kNameTones[6] = {KIV_TONE_INFO,    KIV_TONE_VIOLET, KIV_TONE_TEAL,
                                   KIV_TONE_WARNING, KIV_TONE_ROSE,   KIV_TONE_SUCCESS};

// The tone a name picks: FNV-1a from 0x811c9dc2, finalised (the oracle starts from its
// scope XOR the ids' basis, and 0x811c9dc2 ^ 0x811c9dc5 is 7).
int32_t oracle_tone(const std::string& name) { return kNameTones[kivtest::id_oracle(7u, name) % 6u]; }

// Everything not set here stays zero, and a zero colour or tone counts as not given, so such a
// person's colour comes from the name. The name pointer is stored as it is, so the string must
// outlive the frames that use it.
kiv_presence_user person(const char* name, bool active = false, bool away = false) {
    kiv_presence_user u{};
    u.name = name;
    u.active = active ? 1 : 0;
    u.away = away ? 1 : 0;
    return u;
}

// Each source is tried with the lower ones also filled in, so the expected colour shows which one
// won. The second half compares names with the oracle instead of fixed colours.
TEST(PersonColor, SourcesInOrderAndNamesHashedIntoSixTones) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame();
    struct Case {
        const char* what;
        kiv_presence_user user;
        kiv_color expected;
    };
    // Colour and tone are both set and disagree; with only one of them the order would not show.
    kiv_presence_user literal = person("Ada");
    literal.color = 0xFF112233u;
    literal.tone = KIV_TONE_ROSE;
    kiv_presence_user token = person("Ada");
    token.color = KIV_COLOR_TOKEN(KIV_PAL_DANGER);
    token.tone = KIV_TONE_ROSE;
    // The name is still "Ada", yet the expected result is 0: a colour field that is not zero ends
    // the search even when its token has no slot, and the name's tone is not used instead.
    kiv_presence_user bad_token = person("Ada");
    bad_token.color = KIV_COLOR_TOKEN(60);
    kiv_presence_user tone = person("Ada");
    tone.tone = KIV_TONE_TEAL;
    const Case cases[] = {
        {"a literal wins over the tone", literal, 0xFF112233u},
        {"a token gives its slot", token, kiv_palette_get(ctx, KIV_PAL_DANGER)},
        {"a token outside the palette gives nothing", bad_token, 0},
        {"a tone without a colour", tone, kiv_theme_tone_color(ctx, KIV_TONE_TEAL)},
        {"an empty name is violet", person(""), kiv_theme_tone_color(ctx, KIV_TONE_VIOLET)},
        {"no name is violet", person(nullptr), kiv_theme_tone_color(ctx, KIV_TONE_VIOLET)},
    };
    for (const Case& c : cases) EXPECT_EQ(kiv_person_color(ctx, &c.user), c.expected) << c.what;

    const char* names[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra", "Barbara Liskov",
                           "Ken Thompson", "Margaret Hamilton", "Niklaus Wirth"};
    // Collects the oracle's tones, not the widget's colours, so the spread is measured on tone
    // numbers.
    std::vector<int32_t> seen;
    for (const char* name : names) {
        const kiv_presence_user u = person(name);
        const int32_t tone_of = oracle_tone(name);
        EXPECT_EQ(kiv_person_color(ctx, &u), kiv_theme_tone_color(ctx, tone_of)) << name;
        // A second struct filled from the same name must give the same colour, so nothing but the
        // fields may influence it.
        const kiv_presence_user again = person(name);
        EXPECT_EQ(kiv_person_color(ctx, &again), kiv_person_color(ctx, &u)) << "stable: " << name;
        seen.push_back(tone_of);
    }
    // std::unique drops only neighbouring duplicates, hence the sort. The distance to its result
    // is the number of different tones: eight names must reach at least three of the six.
    std::sort(seen.begin(), seen.end());
    EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 3) << "names spread over the tones";
}

// A pill with its own Ui, so each test starts without state from another. Tests fill users and o,
// run frames, then read the items back.
struct Pill {
    Ui ui;
    std::vector<kiv_presence_user> users;
    kiv_presence_pill_options o{};
    int32_t count = -1; // -1: every user
    // An empty list is passed as a null pointer with count 0, so the empty case also covers a null
    // array. The label must stay the same as in id(), or the lookups find nothing.
    void build() {
        kiv_presence_pill(ui.ctx(), "room", users.empty() ? nullptr : users.data(),
                          count < 0 ? (int32_t)users.size() : count, &o);
    }
    // The default step is one frame at 60 Hz; tests that wait for a hover pass a larger dt to
    // cover more time in fewer frames.
    void frames(int n, float dt = 1.0f / 60.0f) {
        ui.frames(n, [&] { build(); }, dt);
    }
    // Hashes the label outside any pushed scope, which matches because build() also calls the
    // widget at the top level.
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "room"); }
    const kiv_item* pill() const { return item_with_id(ui.ctx(), id()); }
    // The pill's first child is the avatar row, whose children are the avatars in order and then
    // the chip, if there is one. The pill must exist in the last frame, since its child list is
    // indexed without a check.
    std::vector<const kiv_item*> row() const { return children(ui.ctx(), children(ui.ctx(), pill())[0]); }
};

// The text inside a box, or "" when there is none.
std::string inner_text(kiv_ctx* ctx, const kiv_item* box) {
    // Looks at direct children only and returns the first text item, which is enough for an
    // avatar's initials or the chip's count.
    for (const kiv_item* c : children(ctx, box))
        if (c->flags & KIV_ITEM_TEXT) return text_of(c);
    return "";
}

// With nobody to show, the pill still draws its frame and an empty row. The expected radius is
// half of 12 + 26, that is 19, so the height stays that of a pill holding 26 px avatars.
TEST(PresencePill, CountZeroIsTheFrameAlone) {
    Pill p;
    p.frames(2);
    const kiv_item* pill = p.pill();
    ASSERT_NE(pill, nullptr);
    ASSERT_EQ(children(p.ui.ctx(), pill).size(), 1u) << "only the avatar row";
    EXPECT_TRUE(p.row().empty());
    EXPECT_FLOAT_EQ(pill->pad_right, 5.0f);
    EXPECT_FLOAT_EQ(pill->pad_left, 5.0f);
    EXPECT_FLOAT_EQ(pill->border_width, 1.0f);
    EXPECT_EQ(pill->border_color, kiv_palette_get(p.ui.ctx(), KIV_PAL_BORDER));
    EXPECT_EQ(pill->bg_color, kiv_palette_get(p.ui.ctx(), KIV_PAL_SURFACE));
    EXPECT_FLOAT_EQ(pill->radii[0], (12.0f + 26.0f) * 0.5f);
    EXPECT_EQ(kiv_last_item_id(p.ui.ctx()), p.id()) << "the pill is the last item";
}

// The chip shows the users left out: 7 people with 5 visible give "+2", 4 with 1 visible give
// "+3". A max_visible of 0 acts as 5, and exactly 5 of 5 gives no chip.
TEST(PresencePill, ShowsTheFirstAvatarsAndCountsTheRest) {
    struct Case {
        int32_t users, max_visible;
        size_t avatars;
        const char* chip; // null: none
    };
    const Case cases[] = {{7, 5, 5, "+2"}, {7, 0, 5, "+2"}, {3, 5, 3, nullptr}, {5, 5, 5, nullptr}, {4, 1, 1, "+3"}};
    const char* names[] = {"Ada Lovelace", "grace hopper", "Alan", "Edsger W. Dijkstra", "Barbara", "Ken", "Mo"};
    for (const Case& c : cases) {
        Pill p;
        for (int32_t i = 0; i < c.users; i++) p.users.push_back(person(names[i]));
        p.o.max_visible = c.max_visible;
        p.frames(2);
        const std::vector<const kiv_item*> row = p.row();
        // An ASSERT, because the checks below index the row by avatar and read its last entry as
        // the chip.
        ASSERT_EQ(row.size(), c.avatars + (c.chip ? 1 : 0)) << c.users << "/" << c.max_visible;
        for (size_t i = 0; i < c.avatars; i++)
            EXPECT_EQ((uint32_t)row[i]->id, kivtest::index_id_oracle(p.id(), (int32_t)i)) << "avatar " << i;
        if (c.chip) {
            EXPECT_EQ(inner_text(p.ui.ctx(), row.back()), c.chip);
        }
    }
    Pill p;
    for (const char* n : names) p.users.push_back(person(n));
    p.frames(2);
    const std::vector<const kiv_item*> row = p.row();
    // Initials come from the first two words, upper-cased: "grace hopper" gives GH, a single word
    // gives one letter, and "Edsger W. Dijkstra" gives EW, not ED.
    const char* initials[] = {"AL", "GH", "A", "EW", "B"};
    for (size_t i = 0; i < 5; i++) EXPECT_EQ(inner_text(p.ui.ctx(), row[i]), initials[i]) << i;
    // Left edge of the second avatar minus the right edge of the first, so an overlap comes out
    // negative.
    EXPECT_FLOAT_EQ(row[1]->x - (row[0]->x + row[0]->w), -5.0f) << "neighbours overlap by 5 px";
    EXPECT_FLOAT_EQ(row[0]->w, 26.0f);
}

// Only the away person's avatar is faded, and the same flag adds "(away)" to the tooltip.
TEST(PresencePill, AwayPeopleAreFaintAndSaySo) {
    Pill p;
    p.users = {person("Ada"), person("Grace", false, true)};
    p.frames(2);
    const std::vector<const kiv_item*> row = p.row();
    EXPECT_FLOAT_EQ(row[0]->opacity, 1.0f);
    EXPECT_FLOAT_EQ(row[1]->opacity, 0.55f);
    const kiv_vec2 c = kivtest::centre_of(p.ui.ctx(), (uint32_t)row[1]->id);
    p.ui.move(c.x + 6.0f, c.y); // right of the overlap
    // Ten steps of 0.1 s hold the pointer still for a second, time enough for the tooltip to open.
    p.frames(10, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(p.ui.ctx()), "Grace (away)");
    EXPECT_EQ(kivtest::tooltip_owner(p.ui.ctx()), (uint32_t)row[1]->id);
}

// Ada is active but away, Grace is not active, and Alan and Edsger both qualify; Alan comes first
// in the list, so his name is shown.
TEST(PresencePill, TheFirstActivePersonNotAwayIsFeatured) {
    Pill p;
    p.users = {person("Ada", true, true), person("Grace"), person("Alan", true), person("Edsger", true)};
    // Switched off before the first frame so that the bars stand still and their heights can be
    // compared with fixed numbers.
    kiv_anim_set_off(p.ui.ctx(), 1);
    p.frames(2);
    const std::vector<const kiv_item*> parts = children(p.ui.ctx(), p.pill());
    ASSERT_EQ(parts.size(), 3u) << "avatars, bars, name";
    EXPECT_FLOAT_EQ(p.pill()->pad_right, 10.0f);
    EXPECT_EQ(text_of(parts[2]), "Alan");
    EXPECT_FALSE(kiv_ctx_wants_frame(p.ui.ctx())) << "still bars ask for no frames";
    // The still bars: 9 × {0.45, 1, 0.3} + 3 px tall, 2.5 wide, 4.5 apart, centred.
    const kiv_draw_data* dd = p.ui.frame([&] { p.build(); });
    const kiv_item* bars = parts[1];
    // The bars are found by their colour, so the count of three below also shows that no other box
    // in the frame uses it.
    const std::vector<kivtest::DrawnQuad> quads =
        kivtest::boxes_with_color(kivtest::drawn_quads(dd), kiv_palette_get(p.ui.ctx(), KIV_PAL_SUCCESS));
    ASSERT_EQ(quads.size(), 3u);
    // The heights follow from 9 × 0.45 + 3 = 7.05, 9 × 1 + 3 = 12 and 9 × 0.3 + 3 = 5.7. The
    // tallest is 12, which is why each bar's centre lies 6 px below the item's top.
    const float heights[3] = {7.05f, 12.0f, 5.7f};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(quads[(size_t)i].h, heights[i], 0.01f) << i;
        EXPECT_NEAR(quads[(size_t)i].w, 2.5f, 0.01f);
        EXPECT_NEAR(quads[(size_t)i].x, bars->x + 4.5f * (float)i, 0.01f);
        EXPECT_NEAR(quads[(size_t)i].y + quads[(size_t)i].h * 0.5f, bars->y + 6.0f, 0.01f);
    }
    EXPECT_EQ(kiv_last_item_id(p.ui.ctx()), p.id());
    // The same pill with animations back on must now request frames, so the earlier quiet result
    // came from the switch and not from the bars being absent.
    kiv_anim_set_off(p.ui.ctx(), 0);
    p.frames(2);
    EXPECT_TRUE(kiv_ctx_wants_frame(p.ui.ctx())) << "moving bars ask for frames";
}

// The avatar group's counterpart of Pill, always with 30 px avatars. Geometry is read from the
// stored rectangles, so it follows the spring from frame to frame.
struct Group {
    Ui ui;
    std::vector<kiv_avatar_group_user> users;
    int32_t max_visible = 0;
    void build() {
        kiv_avatar_group_users(ui.ctx(), "team", users.data(), (int32_t)users.size(), max_visible, 30.0f);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        ui.frames(n, [&] { build(); }, dt);
    }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "team"); }
    // The rectangle of member i's outer ring. A 30 px avatar with a 2 px border makes 34, and the
    // ring around that makes 36, the width the tests expect.
    kiv_rect ring(int32_t i) const { return kiv_state_rect(ui.ctx(), kivtest::index_id_oracle(id(), i)); }
    // Space between the first two rings: negative while they overlap, positive once the group is
    // spread. Needs at least two members.
    float gap() const { return ring(1).x - (ring(0).x + ring(0).w); }
};

// A colour of 0 means none was given; the border then takes the accent or primary colour, as the
// border test expects.
kiv_avatar_group_user member(const char* name, kiv_color color = 0, bool away = false) {
    kiv_avatar_group_user u{};
    u.name = name;
    u.color = color;
    u.away = away ? 1 : 0;
    return u;
}

// At rest the gap is -0.24 × 36 = -8.64 px. Hovering drives it to +4, and leaving must bring it
// back to the same resting value.
TEST(AvatarGroupUsers, SpreadsWhileHoveredAndClosesAfter) {
    Group g;
    g.users = {member("Ada"), member("Grace"), member("Alan")};
    g.frames(3);
    EXPECT_NEAR(g.gap(), -0.24f * 36.0f, 0.01f) << "rings overlap by a quarter at rest";
    EXPECT_FLOAT_EQ(g.ring(0).w, 36.0f);
    const kiv_rect first = g.ring(0);
    g.ui.move(first.x + 4.0f, first.y + first.h * 0.5f);
    // Starts far below any gap the group can have, so the first frame replaces it. The largest gap
    // has to be tracked frame by frame because the spring has settled again when the loop ends.
    float widest = -100.0f;
    for (int i = 0; i < 60; i++) {
        g.frames(1);
        widest = std::max(widest, g.gap());
    }
    EXPECT_NEAR(g.gap(), 4.0f, 0.01f) << "4 px apart when spread";
    EXPECT_GT(widest, 4.0f) << "the spring overshoots on the way";
    g.ui.frame([&] {
        g.build();
        EXPECT_EQ(kiv_last_item_id(g.ui.ctx()), g.id()) << "the group, not a member";
    });
    // Far outside the group, so the hover ends; 60 frames give the spring a second to close.
    g.ui.move(400.0f, 500.0f);
    g.frames(60);
    EXPECT_NEAR(g.gap(), -0.24f * 36.0f, 0.01f);
}

// Four of six members are visible, one for each source of a border colour, and the other two are
// counted in "+2".
TEST(AvatarGroupUsers, BordersTooltipsAndTheRest) {
    Group g;
    g.users = {member("Ada", 0xFF2040E0u), member("Grace", KIV_COLOR_TOKEN(KIV_PAL_WARNING)), member("Alan"),
               member("Edsger", 0xFF2040E0u, true), member("Barbara"), member("Ken")};
    g.max_visible = 4;
    g.frames(3);
    kiv_ctx* ctx = g.ui.ctx();
    // In order: a literal, a token resolved through the palette, the default for a member without
    // a colour, and the strong border for Edsger, whose away flag overrides the literal he also
    // has.
    const kiv_color expected[4] = {0xFF2040E0u, kiv_palette_get(ctx, KIV_PAL_WARNING),
                                   kiv_palette_get(ctx, kiv_theme_accent(ctx) ? KIV_PAL_ACCENT : KIV_PAL_PRIMARY),
                                   kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG)};
    const kiv_item* group = item_with_id(ctx, g.id());
    const std::vector<const kiv_item*> rings = children(ctx, group);
    ASSERT_EQ(rings.size(), 5u) << "four rings and the rest";
    for (int i = 0; i < 4; i++) {
        // Each ring holds a bordered box, which holds the avatar. The border is on the middle
        // level, while the away fading is on the avatar, so the border keeps its full strength.
        const kiv_item* inner = children(ctx, rings[(size_t)i])[0];
        EXPECT_EQ(inner->border_color, expected[i]) << i;
        EXPECT_FLOAT_EQ(inner->border_width, 2.0f);
        EXPECT_FLOAT_EQ(inner->w, 34.0f);
        EXPECT_FLOAT_EQ(children(ctx, inner)[0]->opacity, i == 3 ? 0.55f : 1.0f) << i;
    }
    const kiv_item* rest = children(ctx, rings[4])[0];
    EXPECT_EQ(rest->bg_color, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED));
    EXPECT_EQ(inner_text(ctx, rest), "+2");
    // Resting on the away member's ring, once the group has spread, shows its tooltip.
    for (int aim = 0; aim < 2; aim++) {
        // Read again on each pass: the first move hovers the group, which spreads and shifts the
        // fourth ring, so the second pass aims at its new place and stays there for 1.2 s.
        const kiv_rect away = g.ring(3);
        g.ui.move(away.x + away.w * 0.5f, away.y + away.h * 0.5f);
        g.frames(12, 0.1f);
    }
    EXPECT_EQ(kivtest::tooltip_text(ctx), "Edsger (away)");
}

} // namespace
