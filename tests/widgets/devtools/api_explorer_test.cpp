// The API explorer: groups in first-appearance order, the filter on path then summary,
// the empty texts, the keyboard walk over the visible order (and nothing while the
// filter field has the keys), rows opening their details and "Try it", group headers
// up to 32 collapsed, the index past the expanded flags, method badge colours, the
// path's parameter segments, and a list that fits its content.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

const kiv_api_param kApiUserParams[] = {
    {"id", "integer", "path", 1, "The user's number."},
    {"fields", "string", "query", 0, nullptr},
};

// Fields not named here stay zero: no parameters, not deprecated. The strings are kept as
// pointers, so they have to outlive the endpoint.
kiv_api_endpoint api_endpoint(const char* method, const char* path, const char* summary, const char* group) {
    kiv_api_endpoint e{};
    e.method = method;
    e.path = path;
    e.summary = summary;
    e.group = group;
    return e;
}

// Drives one explorer under the id "api" and rebuilds the ids of its parts, so that tests can
// find, click and focus them. result is replaced in every frame, while try_it keeps the last index
// reported.
struct ApiExplorerUi {
    Ui ui;
    kiv_api_explorer_options o{};
    std::vector<kiv_api_endpoint> endpoints;
    kiv_api_explorer_result result{-1, -1};
    int32_t try_it = -1; // the last one seen
    explicit ApiExplorerUi(std::vector<kiv_api_endpoint> e, float height = 2000.0f) : endpoints(std::move(e)) {
        kiv_ctx_set_display(ui.ctx(), 900.0f, height, 1.0f);
        kiv_theme_init(ui.ctx(), 0, 0);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void body() {
        result = kiv_api_explorer(ctx(), "api", endpoints.data(), (int32_t)endpoints.size(), &o);
        // A click runs the body in more than one frame and a later frame may report -1 again, so
        // the index is held here instead of being read from result.
        if (result.try_it >= 0) try_it = result.try_it;
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "api"); }
    uint32_t row(int32_t i) { return kivtest::index_id_oracle(id() ^ 0x811C9DC5u, i); }
    // The id comes from the group's name, not its position, so endpoints of one name share a
    // header wherever they stand in the array.
    uint32_t header(const char* group) { return kivtest::id_oracle(0, group) ^ id() ^ 0x7a6u; }
    uint32_t inner(const char* name) {
        // Names inside the explorer are hashed under its own id scope. The push and pop must stay
        // paired, or later ids in this context would change.
        kiv_id_push(ctx(), "api");
        const uint32_t inner_id = kiv_id_hash(ctx(), name);
        kiv_id_pop(ctx());
        return inner_id;
    }
    kiv_api_explorer_state* state() {
        return (kiv_api_explorer_state*)kivtest::state_block(ctx(), id() ^ 0xa91eu, sizeof(kiv_api_explorer_state));
    }
    bool built(int32_t i) { return kivtest::item_with_id(ctx(), row(i)) != nullptr; }
    bool shows(const std::string& s) {
        // Compares the whole text, so looking for "id" does not match a path that contains {id},
        // and "No endpoints" does not match "No endpoints match".
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return true;
        return false;
    }
    // The endpoints' rows in the order they were built.
    std::vector<int32_t> rows() {
        std::vector<int32_t> out;
        // The outer loop walks the items, which gives the order of building. Rows that are
        // collapsed, filtered out or beyond the view have no item and are missing from the result.
        for (const kiv_item* it : kivtest::items(ctx()))
            for (int32_t i = 0; i < (int32_t)endpoints.size(); i++)
                if ((uint32_t)it->id == row(i)) out.push_back(i);
        return out;
    }
    void click(uint32_t target) {
        // The target must have been laid out in an earlier frame, as its centre is read from
        // there.
        const kiv_vec2 at = kivtest::centre_of(ctx(), target);
        ui.click_point(at.x, at.y, [&] { body(); });
    }
    void type_filter(const char* text) {
        // The click gives the field the keys first; text sent before that would not reach it.
        click(inner("filter"));
        kiv_input_text(ctx(), text);
        frame();
    }
};

// The two Users endpoints are not neighbours and the last has no group, so index order and visible
// order differ: 0, 2, 1, 3.
std::vector<kiv_api_endpoint> api_sample() {
    return {api_endpoint("GET", "/api/users", "List users", "Users"),
            api_endpoint("POST", "/api/orders", "Place an order", "Orders"),
            api_endpoint("DELETE", "/api/users/{id}", "Remove a user", "Users"),
            api_endpoint("GET", "/health", "Liveness", nullptr)};
}

TEST(ApiExplorer, GroupsInFirstAppearanceOrder) {
    ApiExplorerUi x({api_endpoint("GET", "/b1", nullptr, "B"), api_endpoint("GET", "/a", nullptr, "A"),
                api_endpoint("GET", "/b2", nullptr, "B"), api_endpoint("GET", "/o", nullptr, "")});
    x.frames(2);
    EXPECT_EQ(x.rows(), (std::vector<int32_t>{0, 2, 1, 3}));
    const kiv_rect b = kiv_state_rect(x.ctx(), x.header("B")), a = kiv_state_rect(x.ctx(), x.header("A")),
                   other = kiv_state_rect(x.ctx(), x.header("Other"));
    EXPECT_LT(b.y, a.y);
    EXPECT_LT(a.y, other.y) << "an empty group is Other";
    EXPECT_TRUE(x.shows("2")) << "B's count";
}

TEST(ApiExplorer, FilterAndEmptyTexts) {
    struct Case {
        const char* filter;
        std::vector<int32_t> rows;
    };
    const Case cases[] = {
        {"USER", {0, 2}},      // the path /api/users, whatever the case
        {"place an", {1}},     // the summary when the path does not hold it
        {"liveness", {3}},
        {"nothing here", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<kiv_api_endpoint> e = api_sample();
        e.push_back(api_endpoint("GET", nullptr, nullptr, "Users")); // never matches a filter
        ApiExplorerUi x(e);
        x.frames(2);
        EXPECT_EQ(x.rows().size(), 5u);
        x.type_filter(c.filter);
        EXPECT_EQ(x.rows(), c.rows);
        EXPECT_EQ(x.shows("No endpoints match"), c.rows.empty());
    }
    ApiExplorerUi none({});
    none.frames(2);
    EXPECT_TRUE(none.shows("No endpoints"));
    EXPECT_EQ(none.result.selected, -1);
    EXPECT_EQ(none.result.try_it, -1);
}

TEST(ApiExplorer, KeyboardWalksTheVisibleOrder) {
    struct Case {
        const char* name;
        int32_t from;
        std::vector<int32_t> keys;
        int32_t to;
    };
    // Visible order: 0 and 2 (Users), 1 (Orders), 3 (Other).
    const Case cases[] = {
        {"down from none", -1, {KIV_KEY_DOWN}, 0},
        {"up from none", -1, {KIV_KEY_UP}, 0},
        {"down follows the groups", 0, {KIV_KEY_DOWN}, 2},
        {"down into the next group", 2, {KIV_KEY_DOWN}, 1},
        {"down on the last stays", 3, {KIV_KEY_DOWN}, 3},
        {"up on the first stays", 0, {KIV_KEY_UP}, 0},
        {"up", 1, {KIV_KEY_UP}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiExplorerUi x(api_sample());
        int32_t selected = c.from;
        // The selection lives in the caller's variable: the explorer starts from its value and
        // writes the new index back, which is why both it and result are checked.
        x.o.selected = &selected;
        x.frames(2);
        // Arrow keys reach the list only while it has the focus, so the focus is taken and one
        // frame drawn before any key is sent.
        kiv_kit_focus_take(x.ctx(), x.id() ^ 0xa91fu);
        x.frame();
        for (int32_t k : c.keys) x.ui.key(k);
        x.frame();
        EXPECT_EQ(selected, c.to);
        EXPECT_EQ(x.result.selected, c.to);
    }
}

TEST(ApiExplorer, KeysOpenDetailsAndLeaveTheFieldAlone) {
    ApiExplorerUi x(api_sample());
    x.endpoints[0].params = kApiUserParams;
    x.endpoints[0].param_count = 2;
    x.frames(2);
    // A click on a row both selects it and opens its details, which is why the first Enter closes
    // them.
    x.click(x.row(0));
    EXPECT_EQ(x.result.selected, 0);
    EXPECT_TRUE(x.shows("id"));
    EXPECT_TRUE(x.shows("path \xc2\xb7 integer"));
    EXPECT_TRUE(x.shows("query \xc2\xb7 string"));
    EXPECT_TRUE(x.shows("The user's number."));
    EXPECT_TRUE(x.shows("*")) << "required";
    x.ui.key(KIV_KEY_ENTER);
    x.frame();
    EXPECT_FALSE(x.shows("id")) << "Enter closes the details";
    x.ui.key(KIV_KEY_SPACE);
    x.frame();
    EXPECT_TRUE(x.shows("id")) << "Space opens them";
    x.ui.key(KIV_KEY_DOWN);
    x.frame();
    EXPECT_EQ(x.result.selected, 2);
    x.ui.key(KIV_KEY_ENTER);
    x.frame();
    EXPECT_TRUE(x.shows("No parameters"));

    // While the filter field has the keys, arrows and Enter stay in it.
    x.click(x.inner("filter"));
    x.ui.key(KIV_KEY_DOWN);
    x.frame();
    x.ui.key(KIV_KEY_DOWN);
    x.frame();
    // Had the arrows reached the list, the selection would have gone from 2 to 1 and on to 3.
    EXPECT_EQ(x.result.selected, 2);
}

TEST(ApiExplorer, TryItReportsItsEndpoint) {
    ApiExplorerUi x(api_sample());
    x.frames(2);
    x.click(x.row(1));
    EXPECT_EQ(x.try_it, -1);
    // The button's id is nested under the explorer and then the endpoint's index, so that the same
    // label gives a different id in every endpoint. Two pushes need two pops.
    kiv_id_push(x.ctx(), "api");
    kiv_id_push_int(x.ctx(), 1);
    const uint32_t button = kiv_id_hash(x.ctx(), "Try it");
    kiv_id_pop(x.ctx());
    kiv_id_pop(x.ctx());
    x.click(button);
    EXPECT_EQ(x.try_it, 1);
    EXPECT_EQ(x.result.selected, 1);
}

TEST(ApiExplorer, CollapsedGroupsUpToThirtyTwo) {
    std::vector<std::string> names;
    for (int32_t g = 0; g < 33; g++) names.push_back("G" + std::to_string(g));
    std::vector<kiv_api_endpoint> e;
    // The names are all in place before the first c_str() is taken. Filling both vectors in one
    // loop could move the strings when names grows and leave earlier pointers dangling.
    for (const std::string& n : names) e.push_back(api_endpoint("GET", "/x", nullptr, n.c_str()));
    ApiExplorerUi x(e, 3000.0f);
    x.frames(2);
    for (int32_t g = 0; g < 32; g++) x.click(x.header(names[(size_t)g].c_str()));
    EXPECT_EQ(x.state()->collapsed_count, 32);
    EXPECT_EQ(x.rows(), std::vector<int32_t>{32});
    x.click(x.header("G32"));
    EXPECT_EQ(x.state()->collapsed_count, 32) << "no room for a 33rd key";
    EXPECT_EQ(x.rows(), std::vector<int32_t>{32}) << "so that group stays open";
    // Opening a group removes its key from the collapsed set, which makes room again: 32 becomes
    // 31.
    x.click(x.header("G5"));
    EXPECT_EQ(x.state()->collapsed_count, 31);
    EXPECT_EQ(x.rows(), (std::vector<int32_t>{5, 32}));
    // The keys walk through collapsed groups too.
    kiv_kit_focus_take(x.ctx(), x.id() ^ 0xa91fu);
    x.frame();
    x.ui.key(KIV_KEY_DOWN);
    x.frame();
    // Endpoint 0 belongs to G0, which is still collapsed, so the selection can land on an endpoint
    // that has no row on screen.
    EXPECT_EQ(x.result.selected, 0);
}

TEST(ApiExplorer, IndexPastTheFlagsSelectsWithoutDetails) {
    // With 513 endpoints the last index is 512, the first without an expanded flag; 511 still has
    // one. The very tall display lets both rows be built and clicked.
    std::vector<kiv_api_endpoint> e(513, api_endpoint("GET", "/x", nullptr, "All"));
    ApiExplorerUi x(e, 30000.0f);
    x.frames(2);
    x.click(x.row(512));
    EXPECT_EQ(x.result.selected, 512);
    EXPECT_FALSE(x.shows("No parameters"));
    x.ui.key(KIV_KEY_ENTER);
    x.frame();
    EXPECT_FALSE(x.shows("No parameters"));
    x.click(x.row(511));
    EXPECT_TRUE(x.shows("No parameters"));
}

TEST(ApiExplorer, MethodBadges) {
    struct Case {
        const char* method;
        const char* text;
        int32_t tone; // -1: the muted text colour
    };
    // Methods are matched whatever their case and shown in capitals. Names without a tone fall
    // back to the muted colour, long ones are cut to seven letters, and a null method shows as a
    // question mark.
    const Case cases[] = {
        {"get", "GET", KIV_TONE_INFO},     {"post", "POST", KIV_TONE_SUCCESS},
        {"PUT", "PUT", KIV_TONE_WARNING},  {"patch", "PATCH", KIV_TONE_TEAL},
        {"delete", "DELETE", KIV_TONE_DANGER}, {"options", "OPTIONS", -1},
        {"SUBSCRIBE", "SUBSCRI", -1},     {nullptr, "?", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ApiExplorerUi x({api_endpoint(c.method, "/p", nullptr, nullptr)});
        x.frames(2);
        const kiv_item* text = nullptr;
        for (const kiv_item* it : kivtest::items(x.ctx()))
            if (kivtest::text_of(it) == c.text) text = it;
        ASSERT_NE(text, nullptr);
        const kiv_color color =
            c.tone < 0 ? kiv_palette_get(x.ctx(), KIV_PAL_TEXT_MUTED) : kiv_theme_tone_color(x.ctx(), c.tone);
        // A fully transparent tone would make the background comparison below hold for any scale,
        // so it is ruled out first.
        ASSERT_NE(color >> 24, 0u);
        const kiv_color surface = kiv_palette_get(x.ctx(), KIV_PAL_SURFACE);
        // The text colour is adjusted until it reads against the surface, while the badge behind
        // it keeps the plain tone at 12 % alpha. The two can therefore differ in more than alpha.
        EXPECT_EQ(text->text_color, kiv_color_ensure_contrast(color, surface, 4.5f));
        EXPECT_EQ(kiv_item_at(x.ctx(), text->parent)->bg_color, kiv_color_scale_alpha(color, 0.12f));
    }
}

TEST(ApiExplorer, PathParametersAndStrike) {
    ApiExplorerUi x({api_endpoint("GET", "/users/{id}/posts/{postId", nullptr, nullptr)});
    x.endpoints[0].deprecated = 1;
    x.frames(2);
    const kiv_draw_data* dd = nullptr;
    x.ui.frame([&] { x.result = kiv_api_explorer(x.ctx(), "api", x.endpoints.data(), 1, &x.o); });
    dd = kiv_draw_data_get(x.ctx());
    const std::vector<kivtest::DrawnQuad> quads = kivtest::drawn_quads(dd);
    kivtest::QuadQuery param;
    param.mode = 0;
    param.match_color = true;
    param.color = kiv_theme_tone_color(x.ctx(), KIV_TONE_VIOLET);
    // One quad per character: four for {id} and seven for {postId, which has no closing brace and
    // so runs to the end of the path.
    EXPECT_EQ(kivtest::find_quads(quads, param).size(), 11u) << "{id} and {postId to the end";
    EXPECT_TRUE(x.shows("Deprecated"));
    const kiv_color muted = kiv_palette_get(x.ctx(), KIV_PAL_TEXT_MUTED);
    kivtest::QuadQuery strike;
    strike.mode = 1;
    strike.match_color = true;
    strike.color = muted;
    bool struck = false;
    // The line is found by its shape, about 1 px high and over 100 px wide, so that other muted
    // boxes are not taken for it.
    for (const kivtest::DrawnQuad& q : kivtest::find_quads(quads, strike)) struck |= q.h > 0.5f && q.h < 1.5f && q.w > 100.0f;
    EXPECT_TRUE(struck) << "the whole path struck through";
}

TEST(ApiExplorer, FittingListDoesNotScroll) {
    std::vector<kiv_api_endpoint> e(40, api_endpoint("GET", "/x", nullptr, "All"));
    ApiExplorerUi x(e, 4000.0f);
    // A height of 0 lets the list grow with its content, so there is nothing to scroll. The keys
    // must still work without the scroll box.
    x.o.height = 0.0f;
    x.frames(2);
    EXPECT_EQ(x.rows().size(), 40u) << "every row is built";
    EXPECT_EQ(kivtest::item_with_id(x.ctx(), x.inner("list")), nullptr) << "no scroll box";
    kiv_kit_focus_take(x.ctx(), x.id() ^ 0xa91fu);
    x.frame();
    x.ui.key(KIV_KEY_DOWN);
    x.frame();
    x.ui.key(KIV_KEY_DOWN);
    x.frame();
    EXPECT_EQ(x.result.selected, 1);
}

TEST(ApiExplorer, ScrollingListBuildsTheRowsInView) {
    std::vector<kiv_api_endpoint> e(2000, api_endpoint("GET", "/items/{id}", "An item", "All"));
    ApiExplorerUi x(e, 800.0f);
    x.o.height = 400.0f;
    x.frames(3);
    const std::vector<int32_t> first = x.rows();
    EXPECT_FALSE(first.empty());
    EXPECT_LT(first.size(), 40u) << "only the rows near the view";
    kiv_kit_focus_take(x.ctx(), x.id() ^ 0xa91fu);
    x.frame();
    // The first Down goes from no selection to index 0, so thirty presses end on 29.
    for (int i = 0; i < 30; i++) {
        x.ui.key(KIV_KEY_DOWN);
        x.frame();
    }
    // Extra frames let the scrolling come to rest before the two rectangles are compared.
    x.frames(30);
    EXPECT_EQ(x.result.selected, 29);
    const kiv_rect list = kiv_state_rect(x.ctx(), x.inner("list"));
    const kiv_rect selected = kiv_state_rect(x.ctx(), x.row(29));
    EXPECT_GE(selected.y, list.y - 0.5f);
    EXPECT_LE(selected.y + selected.h, list.y + list.h + 0.5f) << "the keys scrolled the selection into view";
}

} // namespace
