// The aspect picker driven through the public calls: header sizes for every built-in
// ratio, the custom chip, previews, clamping, the chip limit, clicks and arrows both ways.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/values/kiv_values.h"

#include <stdint.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The texts of every item under parent, depth first.
std::vector<std::string> picker_texts(kiv_ctx* ctx, const kiv_item* parent) {
    std::vector<std::string> out;
    for (const kiv_item* c : kivtest::children(ctx, parent)) {
        // An item's own text comes before those of its children, which gives the label-then-value
        // order that header() reads.
        if (c->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(c));
        for (const std::string& s : picker_texts(ctx, c)) out.push_back(s);
    }
    return out;
}

// A picker named "Aspect" with its index and options. Filling in o has no effect until opts points
// to it, which lets the same rig test a call without options.
struct PickerRig {
    Ui ui;
    int32_t index = 0;
    kiv_aspect_picker_options o = {};
    const kiv_aspect_picker_options* opts = nullptr; // null: the call gets no options
    int result = 0;

    explicit PickerRig(int32_t direction = KIV_DIRECTION_LTR) : ui(options(direction)) {
        kiv_ctx_set_display(ui.ctx(), 700, 300, 1.0f);
    }
    // Static, so the options are still there when the ui member is built from the pointer. The
    // direction is used as the index and has to lie between 0 and 3.
    static const kiv_ctx_options* options(int32_t direction) {
        static kiv_ctx_options o[4] = {};
        o[direction].text_direction = direction;
        return &o[direction];
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "Aspect"); }
    // Taken from the test support's oracle and not from the library's own index hash, so a change
    // in how chip ids are formed shows up here.
    uint32_t chip(int32_t i) const { return kivtest::index_id_oracle(id() ^ 0xa5ec7u, i); }
    void body() { result = kiv_aspect_picker(ctx(), "Aspect", &index, opts); }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        ui.frames(n, [&] { body(); });
    }
    // The header's value text ("" when the header shows none).
    std::string header() {
        const kiv_item* outer = kivtest::item_with_id(ctx(), id());
        // Keeps a picker that was not built apart from one whose header has no value.
        if (!outer) return "<none>";
        const std::vector<const kiv_item*> kids = kivtest::children(ctx(), outer);
        // A header and the chips are two children; with fewer there is no header to read. In the
        // header the first text is the label and the second the value.
        if (kids.size() < 2) return "";
        const std::vector<std::string> t = picker_texts(ctx(), kids[0]);
        return t.size() == 2 ? t[1] : "";
    }
    int32_t chips() {
        // Counts up to the first missing id, so it relies on the chips being numbered from 0
        // without gaps.
        int32_t n = 0;
        while (kivtest::item_with_id(ctx(), chip(n))) n++;
        return n;
    }
    // The preview box inside chip i.
    const kiv_item* preview(int32_t i) {
        // Goes from the chip to its first child and on to that one's first child without null
        // checks, so chip i must have been built in the last frame.
        const kiv_item* c = kivtest::item_with_id(ctx(), chip(i));
        const kiv_item* area = kivtest::children(ctx(), c)[0];
        return kivtest::children(ctx(), area)[0];
    }
};

// The base goes to the shorter side and the longer one is scaled from it: with the default 1080,
// 4:5 gives 1080 by 1080 * 5 / 4 = 1350, and 16:9 gives 1920 by 1080. A base of 720 gives 1280 by
// 720.
TEST(AspectPicker, HeaderSizesForTheBuiltInRatios) {
    const char* const want[6] = {"1080 \xc3\x97 1080", "1080 \xc3\x97 1350", "1620 \xc3\x97 1080",
                                 "1920 \xc3\x97 1080", "1080 \xc3\x97 1920", "2520 \xc3\x97 1080"};
    for (int32_t i = 0; i < 6; i++) {
        PickerRig p;
        p.index = i;
        p.frame();
        EXPECT_EQ(p.header(), want[i]) << i;
        EXPECT_EQ(p.chips(), 6);
    }
    struct Case {
        const char* what;
        int32_t base;
        const char* value;
        uint8_t custom;
        const char* custom_label;
        int32_t index;
        std::string want;
    };
    const Case cases[] = {
        {"a base of 720", 720, nullptr, 0, nullptr, 3, "1280 \xc3\x97 720"},
        {"base -1 shows no size", -1, nullptr, 0, nullptr, 3, ""},
        {"the value replaces the size", -1, "Auto", 0, nullptr, 3, "Auto"},
        {"the custom chip shows its label", 0, nullptr, 1, nullptr, 6, "Custom"},
        {"a custom label of its own", 0, nullptr, 1, "Free", 6, "Free"},
        {"the value wins over the custom label", 0, "Any", 1, nullptr, 6, "Any"},
    };
    for (const Case& c : cases) {
        PickerRig p;
        p.o.base = c.base;
        p.o.value = c.value;
        p.o.custom = c.custom;
        p.o.custom_label = c.custom_label;
        p.opts = &p.o;
        // Index 6 is the custom chip, the one after the six built-in ratios. It has no terms to
        // work out a size from, so the header shows a text.
        p.index = c.index;
        p.frame();
        EXPECT_EQ(p.header(), c.want) << c.what;
        EXPECT_EQ(p.index, c.index) << c.what;
    }
    // Huge terms never wrap: the size is worked out and printed in 64 bits.
    const kiv_aspect_ratio huge[1] = {{INT32_MAX, 1, nullptr}};
    PickerRig p;
    p.o.ratios = huge;
    p.o.count = 1;
    p.o.base = INT32_MAX;
    p.opts = &p.o;
    p.frame();
    EXPECT_EQ(p.header(), "4611686014132420609 \xc3\x97 2147483647");
}

// A preview's longer side is 22 px and the other is rounded to the nearest pixel: 16:9 gives 22 *
// 9 / 16 = 12.4, so 12, and 2:3 gives 14.7, so 15. The custom chip has a fixed 20 by 14 dashed
// box.
TEST(AspectPicker, PreviewsLabelsAndTheCustomChip) {
    PickerRig p;
    p.o.custom = 1;
    p.opts = &p.o;
    p.index = 3;
    p.frame();
    ASSERT_EQ(p.chips(), 7);
    struct Want {
        int32_t chip;
        float w, h;
        uint8_t dashed;
        std::string text;
    };
    const Want want[] = {
        {0, 22, 22, 0, "1:1"}, {3, 22, 12, 0, "16:9"}, {4, 12, 22, 0, "9:16"}, {5, 22, 9, 0, "21:9"},
        {6, 20, 14, 1, "Custom"},
    };
    for (const Want& w : want) {
        const kiv_item* box = p.preview(w.chip);
        EXPECT_EQ(box->width.value, w.w) << w.text;
        EXPECT_EQ(box->height.value, w.h) << w.text;
        const auto* d = (const kiv_aspect_preview_data*)box->draw_data;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dashed, w.dashed) << w.text;
        EXPECT_EQ(d->fill != 0, w.chip == 3) << "only the selected preview is filled";
        const kiv_item* chip = kivtest::item_with_id(p.ctx(), p.chip(w.chip));
        EXPECT_EQ(picker_texts(p.ctx(), chip), std::vector<std::string>{w.text});
    }
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), p.chip(3))->bg_color, kivtest::slot(p.ctx(), KIV_PAL_PRESSED));
    // Labelled ratios, and terms that cannot make a shape.
    const kiv_aspect_ratio own[2] = {{2, 3, "Print"}, {0, -5, nullptr}};
    PickerRig q;
    q.o.ratios = own;
    q.o.count = 2;
    q.opts = &q.o;
    q.frame();
    EXPECT_EQ(picker_texts(q.ctx(), kivtest::item_with_id(q.ctx(), q.chip(0))), std::vector<std::string>{"Print"});
    EXPECT_EQ(q.preview(0)->width.value, 15.0f);
    EXPECT_EQ(q.preview(1)->width.value, 22.0f) << "a w below 2 counts as 1";
    EXPECT_EQ(q.preview(1)->height.value, 4.0f);
    q.index = 1;
    q.frame();
    EXPECT_EQ(q.header(), "") << "no size without positive terms";
}

// An index outside the chips is pulled to the nearest end, written back to the caller and reported
// as a change; one already in range is left alone and returns 0. The limit of 32 applies to the
// ratios, and the custom chip comes on top of it, so 40 ratios with custom make 33 chips and index
// 40 becomes 32.
TEST(AspectPicker, TheIndexStaysAmongTheChips) {
    struct Case {
        const char* what;
        bool with_ratios;
        int32_t count;
        uint8_t custom;
        int32_t index;
        int32_t chips, index_after;
        int result;
    };
    const Case cases[] = {
        {"99 becomes the last and reports it", false, 0, 0, 99, 6, 5, 1},
        {"-3 becomes the first", false, 0, 1, -3, 7, 0, 1},
        {"count 40 is 32 chips", true, 40, 0, 31, 32, 31, 0},
        {"count 40 and custom: 33", true, 40, 1, 40, 33, 32, 1},
        {"the count counts only with ratios", false, 3, 0, 4, 6, 4, 0},
        {"no chips: nothing", true, 0, 0, 2, 0, 2, 0},
    };
    kiv_aspect_ratio many[40];
    for (int32_t i = 0; i < 40; i++) many[i] = {i + 1, 1, nullptr};
    for (const Case& c : cases) {
        PickerRig p;
        p.o.ratios = c.with_ratios ? many : nullptr;
        p.o.count = c.count;
        p.o.custom = c.custom;
        p.opts = &p.o;
        p.index = c.index;
        p.frame();
        EXPECT_EQ(p.chips(), c.chips) << c.what;
        EXPECT_EQ(p.index, c.index_after) << c.what;
        EXPECT_EQ(p.result, c.result) << c.what;
        // With a ratios array and a count of 0 not even the outer item is built, and the caller's
        // index of 2 stays as it was.
        if (c.chips == 0) {
            EXPECT_EQ(kivtest::item_with_id(p.ctx(), p.id()), nullptr) << c.what;
        }
    }
    PickerRig none;
    none.frame();
    EXPECT_EQ(none.chips(), 6) << "no options: the built-in ratios";
    EXPECT_EQ(none.ctx()->layout.last_item_id, none.id());
}

// An arrow moves the choice and the focus together, and it follows the screen: from chip 2, Right
// selects 3, or 1 where the row runs from right to left.
TEST(AspectPicker, ClicksAndArrowsBothWays) {
    for (int32_t direction : {KIV_DIRECTION_LTR, KIV_DIRECTION_RTL}) {
        const bool rtl = direction == KIV_DIRECTION_RTL;
        PickerRig p(direction);
        p.frames(2);
        p.ui.click_through(p.chip(2), [&] { p.body(); });
        EXPECT_EQ(p.index, 2);
        // The keyboard focus on chip 2, then Right.
        for (int n = 0; n < 20 && kiv_focus_id(p.ctx()) != p.chip(2); n++) {
            p.ui.key(KIV_KEY_TAB);
            p.frame();
        }
        ASSERT_EQ(kiv_focus_id(p.ctx()), p.chip(2));
        p.ui.key(KIV_KEY_RIGHT);
        p.frame();
        EXPECT_EQ(p.index, rtl ? 1 : 3) << direction;
        EXPECT_TRUE(p.result);
        EXPECT_EQ(kiv_focus_id(p.ctx()), p.chip(p.index)) << "the focus moves with the choice";
        p.ui.key(KIV_KEY_LEFT);
        p.frame();
        EXPECT_EQ(p.index, 2) << direction;
        // At an end the arrow does nothing.
        p.index = rtl ? 5 : 0;
        // The index was changed from outside, so the picker gets frames to take it up before the
        // focus is moved to that chip.
        p.frames(2);
        for (int n = 0; n < 20 && kiv_focus_id(p.ctx()) != p.chip(p.index); n++) {
            p.ui.key(KIV_KEY_TAB);
            p.frame();
        }
        p.ui.key(KIV_KEY_LEFT);
        p.frame();
        EXPECT_EQ(p.index, rtl ? 5 : 0) << direction;
        // The index did not change, so the call must not report a choice either.
        EXPECT_FALSE(p.result);
    }
}

} // namespace
