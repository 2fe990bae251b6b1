// The pattern meter: even segment edges and gaps, totals and the free entry, the part
// limit, the keyboard walk in both directions, grayscale densities, part ids.
#include "support/draw_probe.h"
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <string>
#include <vector>

namespace {

// Fixture for a meter labelled "disk". A test sets `opts`, calls meter() for a frame, then reads
// the items, the record or the draw data that frame left, so the readers below need at least one
// meter() call first.
class PatternMeter : public testing::Test {
protected:
    // Draws one frame and returns the part the meter reports as shown, -1 for none. The start
    // value of -2 is neither a part nor "none", so a body that did not run would stand out.
    int32_t meter(const std::vector<kiv_pattern_part>& parts, const kiv_pattern_meter_options* o = nullptr) {
        int32_t shown = -2;
        last = ui.frame([&] { shown = kiv_pattern_meter(ctx, "disk", parts.data(), (int32_t)parts.size(), o ? o : &opts); });
        return shown;
    }
    // The bar has an id of its own, the label's hash xored with a constant. Focus and the bar's
    // rectangle go by this id, while the part ids start from the plain hash.
    uint32_t bar_id() { return kiv_id_hash(ctx, "disk") ^ 0x9e7e5u; }
    const kiv_pattern_data* data() { return (const kiv_pattern_data*)kivtest::item_with_id(ctx, bar_id())->draw_data; }
    // Climbs from the bar to its parent, whose children are the heading first and the legend
    // third.
    const kiv_item* root() {
        const kiv_item* bar = kivtest::item_with_id(ctx, bar_id());
        return kiv_item_at(ctx, bar->parent);
    }
    // The value is the last child of the heading row, so something may be added before it but not
    // after it.
    std::string heading_value() { return kivtest::text_of(kivtest::children(ctx, kivtest::children(ctx, root())[0]).back()); }
    // Name and value texts of the legend entries.
    std::vector<std::string> legend() {
        std::vector<std::string> out;
        const auto kids = kivtest::children(ctx, root());
        // Without a legend the root has fewer than three children, and the list comes back empty.
        if (kids.size() < 3) return out;
        for (const kiv_item* entry : kivtest::children(ctx, kids[2])) {
            const auto e = kivtest::children(ctx, entry);
            // Child 0 of an entry is skipped; 1 is the name and 2 the value.
            out.push_back(kivtest::text_of(e[1]) + "=" + kivtest::text_of(e[2]));
        }
        return out;
    }

    // `ui` has to stay declared above `ctx`: members are initialised in declaration order, and
    // `ctx` is taken from `ui`.
    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    kiv_pattern_meter_options opts{};
    const kiv_draw_data* last = nullptr;
};

TEST_F(PatternMeter, EvenEdgesAndGaps) {
    // An odd width makes the rounding visible: half of 101 is 50.5, and the shared edge must land
    // on the whole pixel 50, leaving 50 px for the first part and 51 for the second.
    opts.width = kiv_size_spec{KIV_SIZE_FIXED, 101};
    opts.no_legend = 1;
    const std::vector<kiv_pattern_part> parts = {{"a", 1, 0xFF2040E0u, 0}, {"b", 1, 0xFF30B050u, 0}};
    meter(parts);
    meter(parts);
    const kiv_rect bar = kiv_state_rect(ctx, bar_id());
    ASSERT_FLOAT_EQ(bar.w, 101.0f);
    // Segments painted over the background at 0..50 and 50..101; the first one's
    // pattern stops 2 px before the boundary, the last runs to the end.
    const auto bg = kivtest::boxes_with_color(kivtest::drawn_quads(last), data()->background);
    // Other boxes may use the background colour too, so only the last two are examined. The size
    // check also keeps `size() - 2` from wrapping below zero.
    ASSERT_GE(bg.size(), 2u);
    EXPECT_FLOAT_EQ(bg[bg.size() - 2].w, 50.0f);
    EXPECT_FLOAT_EQ(bg.back().x, bar.x + 50.0f);
    EXPECT_FLOAT_EQ(bg.back().x + bg.back().w, bar.x + 101.0f);
    // The first segment's pattern (full density) stops 2 px before the boundary; the
    // gap shows the background.
    const kivtest::Image image = kivtest::picture(ui.h.textures, last);
    ASSERT_GT(image.width, 0);
    const int32_t y = (int32_t)(bar.y + bar.h * 0.5f), x = (int32_t)bar.x;
    // Column 47 is the last one painted in the first part's colour; 48 and 49 are the gap, and the
    // second segment begins at 50.
    EXPECT_TRUE(kivtest::near(image.straight_pixel(x + 47, y), 0xFF2040E0u, 2));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(x + 48, y), data()->background, 2));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(x + 49, y), data()->background, 2));
}

TEST_F(PatternMeter, TotalsAndTheFreeEntry) {
    const std::vector<kiv_pattern_part> parts = {{"System##1", 4, 0, 0}, {"Apps", 2, 0, 0}};
    opts.total = 8;
    opts.unit = "GB";
    meter(parts);
    // 4 + 2 of a total of 8 ends the last part at 6 / 8 = 0.75, and the remaining 2 become the
    // free entry. The name "System##1" is shown only up to the "##".
    EXPECT_FLOAT_EQ(data()->segments[1].end, 0.75f);
    EXPECT_EQ(heading_value(), "6 / 8 GB");
    EXPECT_EQ(legend(), (std::vector<std::string>{"System=4 GB", "Apps=2 GB", "Free=2 GB"}));
    // An empty label drops the free entry although 2 GB are still free.
    opts.free_label = "";
    meter(parts);
    EXPECT_EQ(legend().size(), 2u);
    // The label is set again so that the missing entry below is due to the total alone: the parts
    // add up to 6, more than 5.
    opts.free_label = "Unused";
    opts.total = 5; // the parts pass the total: the bar is full and nothing is free
    meter(parts);
    EXPECT_FLOAT_EQ(data()->segments[1].end, 1.0f);
    EXPECT_EQ(legend().size(), 2u);
    // A total of 0 means none was given: the heading shows just the sum, with no slash and no
    // unit.
    opts.total = 0;
    opts.unit = nullptr;
    meter(parts);
    EXPECT_EQ(heading_value(), "6");
}

TEST_F(PatternMeter, AThirtyThirdPartIsIgnored) {
    std::vector<kiv_pattern_part> parts(33, kiv_pattern_part{"p", 1, 0, 0});
    opts.width = kiv_size_spec{KIV_SIZE_FIXED, 660};
    meter(parts);
    EXPECT_EQ(data()->count, 32);
    EXPECT_EQ(legend().size(), 32u);
    // The ignored part must stay out of the sum as well. If it counted, part 31 would end at 32 /
    // 33, about 0.97, and leave a sliver of the bar empty.
    EXPECT_FLOAT_EQ(data()->segments[31].end, 1.0f);
    // The end key walks to part 31 at most.
    kiv_focus_set(ctx, bar_id());
    meter(parts);
    ui.key(KIV_KEY_END);
    EXPECT_EQ(meter(parts), 31);
}

TEST_F(PatternMeter, KeyboardWalk) {
    const std::vector<kiv_pattern_part> parts = {{"a", 1, 0, 0}, {"b", 2, 0, 0}, {"c", 3, 0, 0}};
    const struct {
        const char* what;
        bool rtl;
        std::vector<int32_t> keys;
        int32_t shown;
    } cases[] = {
        {"right from no selection", false, {KIV_KEY_RIGHT}, 0},
        {"left from no selection", false, {KIV_KEY_LEFT}, 2},
        {"right, right, left", false, {KIV_KEY_RIGHT, KIV_KEY_RIGHT, KIV_KEY_LEFT}, 0},
        {"right stops at the last", false, {KIV_KEY_END, KIV_KEY_RIGHT}, 2},
        {"escape clears", false, {KIV_KEY_RIGHT, KIV_KEY_ESCAPE}, -1},
        {"right to left: left walks forward", true, {KIV_KEY_LEFT}, 0},
        {"right to left: right from none is the last", true, {KIV_KEY_RIGHT}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Ui for each case, so that neither focus nor the selection carries over from the
        // one before.
        kivtest::Ui fresh;
        kiv_ctx* f = fresh.ctx();
        int32_t shown = -2;
        auto body = [&] {
            kiv_box_options box{};
            // The direction is set on a box around the meter, which takes it from its parent; the
            // meter itself gets no options. The parent push and pop must stay paired.
            box.direction = c.rtl ? KIV_DIRECTION_RTL : KIV_DIRECTION_LTR;
            box.width = kiv_size_spec{KIV_SIZE_FIXED, 300};
            const int32_t b = kiv_item_push_anon(f);
            kiv_item_apply_style(f, b, &box);
            kiv_item_parent_push(f, b);
            shown = kiv_pattern_meter(f, "disk", parts.data(), 3, nullptr);
            kiv_item_parent_pop(f);
        };
        fresh.frames(2, body);
        kiv_focus_set(f, kiv_id_hash(f, "disk") ^ 0x9e7e5u);
        fresh.frames(2, body);
        for (int32_t k : c.keys) {
            fresh.key(k);
            // Each key gets its own frame, so a sequence is walked step by step and `shown` ends
            // up as the result after the last key.
            fresh.frame(body);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(PatternMeter, GrayscaleDensitiesAndPartIds) {
    const std::vector<kiv_pattern_part> parts = {{"a", 1, 0xFF2040E0u, 0}, {"b", 1, 0, 0}, {"c", 1, 0, 0.5f},
                                                 {"d", 1, 0, 7.0f}};
    opts.grayscale = 1;
    meter(parts);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // Parts 0 and 1 give a level of 0 and take the default for their position, 1.0 and 0.66. Part
    // 2 keeps its own 0.5, and the 7.0 of part 3 is limited to 1.0. Grayscale also replaces the
    // colour part 0 asks for.
    const float levels[] = {1.0f, 0.66f, 0.5f, 1.0f};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(data()->segments[i].color, fg) << i;
        EXPECT_FLOAT_EQ(data()->segments[i].level, levels[i]) << i;
    }
    // Positions 5 and 40 share one density, so a late part stays faintly visible instead of fading
    // out or reading past a table.
    EXPECT_FLOAT_EQ(kiv_pattern_levels(5), 0.08f);
    EXPECT_FLOAT_EQ(kiv_pattern_levels(40), 0.08f);
    // Part i's id: FNV-1a of its four bytes from K ^ 0x811b7b14, finalised.
    const uint32_t k = kiv_id_hash(ctx, "disk");
    for (int32_t i : {0, 3}) {
        // The index as four little-endian bytes. The braces build the string from single chars and
        // so keep the zero bytes, where a C string would end at the first one.
        const std::string bytes = {(char)i, 0, 0, 0};
        // 0x811C9DC5 is the standard 32-bit FNV offset basis.
        const uint32_t expected = kivtest::id_oracle(k ^ 0x811b7b14u ^ 0x811C9DC5u, bytes);
        EXPECT_NE(kivtest::item_with_id(ctx, expected), nullptr) << i;
    }
}

TEST_F(PatternMeter, PointingAtASegmentShowsIt) {
    // Values 1 and 3 over 200 px put the boundary at 50, so the offsets 20 and 120 fall clearly
    // inside the first and the second segment.
    opts.width = kiv_size_spec{KIV_SIZE_FIXED, 200};
    const std::vector<kiv_pattern_part> parts = {{"a", 1, 0, 0}, {"b", 3, 0, 0}};
    meter(parts);
    meter(parts);
    const kiv_rect bar = kiv_state_rect(ctx, bar_id());
    ui.move(bar.x + 20.0f, bar.y + bar.h * 0.5f);
    meter(parts);
    EXPECT_EQ(meter(parts), 0);
    // While a part is shown the heading carries its name, value and share: 1 of 4 is 25%. The
    // bytes C2 B7 are a middle dot in UTF-8, and the space after each ends the hex escape before
    // the digits.
    EXPECT_EQ(heading_value(), "a \xC2\xB7 1 \xC2\xB7 25%");
    ui.move(bar.x + 120.0f, bar.y + bar.h * 0.5f);
    meter(parts);
    EXPECT_EQ(meter(parts), 1);
}

} // namespace
