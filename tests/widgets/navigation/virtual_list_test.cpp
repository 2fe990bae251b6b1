// The virtual list: the range of rows it asks for at the top, the middle and the end
// of a long list, the spacers that give the scroll box the whole list's height, a list
// that shrinks while scrolled, the empty list, the first frame's assumed view, and
// lists nested deeper than its stack, whose ends stay balanced.
#include "core/upcalls_internal.h"
#include "support/ui.h"
#include "widgets/navigation/kiv_navigation.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

constexpr float kListView = 360.0f; // px: ten rows of 36

kiv_size_spec vlist_fixed(float v) { return kiv_size_spec{KIV_SIZE_FIXED, v}; }

// The heights of a list's scroll box's children: spacers and the rows container.
std::vector<float> vlist_parts(kiv_ctx* ctx, const char* label) {
    std::vector<float> out;
    const kiv_item* box = kivtest::item_with_id(ctx, kiv_id_hash(ctx, label));
    if (!box) return out;
    for (const kiv_item* c : kivtest::children(ctx, box)) out.push_back(c->height.value);
    return out;
}

float vlist_sum(const std::vector<float>& parts) {
    double total = 0;
    for (float p : parts) total += p;
    return (float)total;
}

const kiv_scroll_state* vlist_scroll(kiv_ctx* ctx, const char* label) {
    return (const kiv_scroll_state*)kiv_state_find(ctx, kiv_id_hash(ctx, label), sizeof(kiv_scroll_state), 0);
}

class VirtualListTest : public testing::Test {
protected:
    void body() {
        kiv_box_options col{};
        col.width = vlist_fixed(300);
        col.height = vlist_fixed(kListView);
        kiv_column_begin(ctx, &col);
        kiv_virtual_list_begin(ctx, "rows", count, row_height, kiv_size_spec{}, &first, &last);
        for (int32_t i = first; i < last; i++) {
            kiv_item* row = kiv_item_at(ctx, kiv_item_push_anon(ctx));
            row->width = kiv_size_spec{KIV_SIZE_GROW, 1};
            row->height = vlist_fixed(36);
        }
        kiv_virtual_list_end(ctx);
        kiv_container_end(ctx);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }

    Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    int32_t count = 100000;
    float row_height = 0; // the default, 36
    int32_t first = -1, last = -1;
};

TEST_F(VirtualListTest, BuildsTheRowsInViewAndTwoBeyondEachEnd) {
    struct Case {
        float scroll;
        int32_t first, last;
    };
    const Case cases[] = {
        {0, 0, 12},                     // 10 in view, 2 below
        {1800000, 49998, 50012},        // row 50000 at the top
        {1800018, 49998, 50013},        // half a row in: 11 rows show a part
        {3600000 - kListView, 99988, 100000}, // the end
    };
    for (const Case& c : cases) {
        kiv_scroll_to(ctx, "rows", c.scroll);
        frames(90);
        EXPECT_EQ(first, c.first) << c.scroll;
        EXPECT_EQ(last, c.last) << c.scroll;
        const std::vector<float> parts = vlist_parts(ctx, "rows");
        EXPECT_FLOAT_EQ(vlist_sum(parts), 3600000.0f) << "the spacers stand for the rows not built";
        EXPECT_EQ(parts.size(), (size_t)(1 + (c.first > 0) + (c.last < count))) << c.scroll;
        EXPECT_FLOAT_EQ(vlist_scroll(ctx, "rows")->content_h, 3600000.0f);
        EXPECT_LE(last - first, (int32_t)(kListView / 36) + 5) << "about view / 36 + 4 rows";
    }
}

TEST_F(VirtualListTest, TheFirstFrameAssumesAFourHundredPixelView) {
    frames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 14); // ceil(400 / 36) + 2
    frames(1);
    EXPECT_EQ(last, 12) << "then the view it was given";
}

TEST_F(VirtualListTest, AListThatShrankIsClampedInTheSameFrame) {
    count = 1000;
    kiv_scroll_to(ctx, "rows", 36000);
    frames(90);
    ASSERT_EQ(last, 1000);
    ASSERT_GT(first, 900);

    count = 10;
    frames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 10);
    EXPECT_FLOAT_EQ(vlist_scroll(ctx, "rows")->offset_y, 0.0f);
    EXPECT_FLOAT_EQ(vlist_scroll(ctx, "rows")->target_y, 0.0f);
    EXPECT_EQ(vlist_parts(ctx, "rows"), std::vector<float>{360.0f}) << "no spacers";

    count = 15; // a list that still scrolls is held at its new end
    kiv_scroll_to(ctx, "rows", 36000);
    frames(1);
    count = 12;
    frames(1);
    EXPECT_LE(first, last);
    EXPECT_EQ(last, 12);
    EXPECT_LE(vlist_scroll(ctx, "rows")->target_y, 72.0f);
}

TEST_F(VirtualListTest, AnEmptyListBuildsAnEmptyRowsContainer) {
    for (const int32_t n : {0, -5}) {
        count = n;
        frames(2);
        EXPECT_EQ(first, 0) << n;
        EXPECT_EQ(last, 0) << n;
        EXPECT_EQ(vlist_parts(ctx, "rows"), std::vector<float>{0.0f}) << n;
    }
}

// Lists nested in each other's rows containers, each scrolled into its middle: every
// list keeps the whole of its height, and the page goes on at the root after them.
TEST(VirtualListNesting, EveryEndClosesWhatItsBeginOpened) {
    for (const int depth : {2, 8, 9, 10}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        std::vector<std::string> labels;
        for (int k = 0; k < depth; k++) labels.push_back("L" + std::to_string(k));
        const uint32_t after_id = kiv_id_hash(ctx, "after");
        const uint32_t column_id = kiv_id_hash(ctx, "page");
        auto body = [&] {
            kiv_item_parent_push(ctx, kiv_item_push(ctx, column_id));
            for (int k = 0; k < depth; k++) {
                int32_t a = 0, b = 0;
                kiv_virtual_list_begin(ctx, labels[(size_t)k].c_str(), 50 + 10 * k, 20, vlist_fixed(100), &a, &b);
            }
            for (int k = 0; k < depth; k++) kiv_virtual_list_end(ctx);
            kiv_virtual_list_end(ctx); // one too many: nothing is open
            kiv_item_push(ctx, after_id);
            kiv_item_parent_pop(ctx);
        };
        ui.frames(2, body);
        for (const std::string& l : labels) kiv_scroll_to(ctx, l.c_str(), 400);
        ui.frames(90, body);
        for (int k = 0; k < depth; k++) {
            const std::vector<float> parts = vlist_parts(ctx, labels[(size_t)k].c_str());
            EXPECT_FLOAT_EQ(vlist_sum(parts), (50.0f + 10.0f * k) * 20.0f) << depth << " deep, list " << k;
            EXPECT_FLOAT_EQ(parts.front(), 360.0f) << "18 rows above the range";
        }
        const kiv_item* after = kivtest::item_with_id(ctx, after_id);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ((uint32_t)kiv_item_at(ctx, after->parent)->id, column_id) << depth << " deep";
    }
}

} // namespace
