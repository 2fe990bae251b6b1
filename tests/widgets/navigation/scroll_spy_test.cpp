// The scroll spy over a page of three sections: the section being read at the top,
// inside the reading band and at the end, a click returning its index and scrolling
// its anchor under the top, row insets by level, the 64-row cap, the marker, and
// anchor ids against a hand-written FNV-1a and finaliser.
#include "core/upcalls_internal.h"
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/navigation/kiv_navigation.h"

#include <algorithm>
#include <vector>

using kivtest::Ui;

namespace {

constexpr float kView = 300; // px of the page's view; its reading band is 0.3 x 300 + 1

// The oracle of an anchor id: FNV-1a-32 from 0x816c5d62, then the finaliser, 0 -> 1.
uint32_t anchor_oracle(const char* name) { return kivtest::id_oracle(0x816c5d62u ^ 0x811C9DC5u, name); }

const kiv_toc_section kSections[] = {{"Introduction", "intro", 0}, {"Usage", "usage", 1}, {"Reference", "ref", 0}};

// A scroll box "page" of three sections (the last `last_height` px tall) beside its spy.
struct SpyPage {
    kiv_ctx* ctx;
    float last_height;
    int32_t result = -2;
    float scroll_to = -1; // moves the page there in the next frame


    void operator()() {
        kiv_box_options row{};
        row.dir = KIV_ROW;
        row.width = {KIV_SIZE_GROW, 1};
        kiv_row_begin(ctx, &row);
        kiv_box_options box{};
        box.width = {KIV_SIZE_FIXED, 400};
        box.height = {KIV_SIZE_FIXED, kView};
        if (scroll_to >= 0) kiv_scroll_to(ctx, "page", scroll_to);
        scroll_to = -1;
        kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "page"), &box, 0);
        const float heights[] = {400, 400, last_height};
        for (int i = 0; i < 3; i++) {
            kiv_toc_anchor(ctx, kSections[i].anchor);
            kiv_item_push_anon_sized(ctx, {KIV_SIZE_GROW, 1}, {KIV_SIZE_FIXED, heights[i]});
        }
        kiv_scroll_end(ctx);
        result = kiv_scroll_spy(ctx, "page", kSections, 3);
        kiv_container_end(ctx);
    }
};

kiv_rect anchor_rect(kiv_ctx* ctx, const char* name) { return kiv_state_rect(ctx, anchor_oracle(name)); }

TEST(ScrollSpy, FollowsTheSectionBeingRead) {
    struct Case {
        const char* name;
        float offset;      // where the page is scrolled to
        float last_height; // of the third section
        int32_t active;
    };
    const Case cases[] = {
        {"top", 0, 400, 0},
        {"second_below_the_band", 307, 400, 0}, // its anchor 93 px down, the band ends at 91
        {"second_inside_the_band", 310, 400, 1},
        {"end_with_the_last_anchor_low", 650, 150, 2}, // the last anchor stays 150 px down
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        SpyPage page{ctx, c.last_height};
        ui.frames(3, [&] { page(); });
        page.scroll_to = c.offset;
        ui.frames(90, [&] { page(); });
        EXPECT_EQ(page.result, c.active) << c.name;
    }
}

TEST(ScrollSpy, AClickReturnsItsIndexAndScrollsItsAnchorUnderTheTop) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    SpyPage page{ctx, 400};
    std::vector<int32_t> results;
    auto body = [&] {
        page();
        results.push_back(page.result);
    };
    const uint32_t spy = kiv_id_hash(ctx, "page") ^ kiv_salt_scroll_spy_spy;
    ui.click_through(kiv_id_hash_int(spy, 2), body);
    EXPECT_NE(std::find(results.begin(), results.end(), 2), results.end()) << "the click's frame";
    ui.frames(120, body);
    const kiv_rect box = kiv_state_rect(ctx, kiv_id_hash(ctx, "page"));
    EXPECT_NEAR(anchor_rect(ctx, "ref").y - box.y, 12.0f, 0.5f);
    EXPECT_EQ(results.back(), 2) << "then the section being read";
}

TEST(ScrollSpy, RowsAreInsetByLevelAndCappedAtSixtyFour) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_toc_section> sections(65, kiv_toc_section{"Part", "part", 0});
    const int32_t levels[] = {0, 1, 2, 3, 5, -1};
    const float insets[] = {0, 12, 24, 36, 48, 0};
    for (int i = 0; i < 6; i++) sections[(size_t)i].level = levels[i];
    ui.frame([&] { kiv_scroll_spy(ctx, "nothing", sections.data(), 65); });
    const uint32_t spy = kiv_id_hash(ctx, "nothing") ^ kiv_salt_scroll_spy_spy;
    for (int i = 0; i < 6; i++) {
        const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash_int(spy, i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->pad_left, insets[i]) << levels[i];
    }
    EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash_int(spy, 63)), nullptr);
    EXPECT_EQ(kivtest::item_with_id(ctx, kiv_id_hash_int(spy, 64)), nullptr);
}

TEST(ScrollSpy, WithoutSectionsItReadsTheFirstOrNoneAtTheEnd) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t none = -2, negative = -2, at_end = -2;
    auto body = [&] {
        kiv_box_options box{};
        box.height = {KIV_SIZE_FIXED, 100};
        kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "short"), &box, 0);
        kiv_item_push_anon_sized(ctx, {KIV_SIZE_GROW, 1}, {KIV_SIZE_FIXED, 500});
        kiv_scroll_end(ctx);
        none = kiv_scroll_spy(ctx, "short", nullptr, 3);
        negative = kiv_scroll_spy(ctx, "short", kSections, -4);
        at_end = none;
    };
    ui.frames(3, body);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(negative, 0);
    ui.frame([&] {
        kiv_scroll_to(ctx, "short", 400);
        body();
    });
    ui.frames(90, body);
    EXPECT_EQ(at_end, -1);
}

TEST(ScrollSpy, TheMarkerAppearsOnceTheActiveRowIsLaidOutInTheForegroundOfANeutralAccent) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    SpyPage page{ctx, 400};
    const uint32_t spy = kiv_id_hash(ctx, "page") ^ kiv_salt_scroll_spy_spy;
    auto rail = [&] {
        const kiv_item* s = kivtest::item_with_id(ctx, spy);
        return (const kiv_scroll_spy_rail*)kivtest::children(ctx, s).front()->draw_data;
    };
    ui.frame([&] { page(); });
    EXPECT_EQ(rail()->marker_length, 0.0f);
    ui.frames(3, [&] { page(); });
    const kiv_rect row = kiv_state_rect(ctx, kiv_id_hash_int(spy, 0));
    EXPECT_FLOAT_EQ(rail()->marker_length, row.h);
    EXPECT_FLOAT_EQ(rail()->marker_position, 0.0f);
    EXPECT_EQ(rail()->marker, kivtest::slot(ctx, KIV_PAL_FOREGROUND));
    EXPECT_EQ(rail()->rail, kivtest::slot(ctx, KIV_PAL_BORDER));
}

TEST(TocAnchor, IdsComeFromTheNameAlone) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        const char* name;
        uint32_t id;
    };
    const Case cases[] = {{nullptr, 0xc4d20d79u}, {"", 0xc4d20d79u}, {"usage", anchor_oracle("usage")},
                          {"Ünïcode §", anchor_oracle("Ünïcode §")}};
    for (const Case& c : cases) {
        uint32_t at_root = 0, scoped = 0;
        ui.frame([&] {
            at_root = (uint32_t)kiv_item_at(ctx, kiv_toc_anchor(ctx, c.name))->id;
            kiv_id_push(ctx, "elsewhere");
            scoped = (uint32_t)kiv_item_at(ctx, kiv_toc_anchor(ctx, c.name))->id;
            kiv_id_pop(ctx);
        });
        EXPECT_EQ(at_root, c.id) << (c.name ? c.name : "null");
        EXPECT_EQ(scoped, c.id);
    }
    EXPECT_EQ(anchor_oracle(""), 0xc4d20d79u);
}

} // namespace
