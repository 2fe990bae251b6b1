// The tool frame's shapes and colours and the right-to-left probe, through the public
// calls.
#include "support/ui.h"
#include "widgets/values/kiv_values.h"

#include <stdint.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Builds tool frames with kiv_tool_frame_begin and reads the laid-out items back to check their
// structure, colours and spacing. FrameRig owns the context and runs one frame per build, then
// hands the tests the outer item to walk from. The texts are collected depth first, a child's own
// text before those below it, so the expected lists are in tree order. The direction probe is
// tested apart from the rig, as a draw callback that writes into a local byte.
std::vector<std::string> texts_under(kiv_ctx* ctx, const kiv_item* parent) {
    std::vector<std::string> out;
    for (const kiv_item* c : kivtest::children(ctx, parent)) {
        if (c->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(c));
        for (const std::string& s : texts_under(ctx, c)) out.push_back(s);
    }
    return out;
}

struct FrameRig {
    Ui ui;
    explicit FrameRig(int dark = 0) : ui(options(dark)) { kiv_ctx_set_display(ui.ctx(), 600, 400, 1.0f); }
    // The options live in a static array, one slot per theme, so the returned pointer stays valid
    // while the Ui is constructed. The argument is also the index and must be 0 or 1.
    static const kiv_ctx_options* options(int dark) {
        static kiv_ctx_options o[2] = {};
        o[dark].dark = dark;
        return &o[dark];
    }
    const kiv_item* build(const char* label, const char* value, uint8_t plain) {
        kiv_ctx* ctx = ui.ctx();
        int32_t outer = -1;
        ui.frame([&] {
            // The call leaves two parents open, the outer item and the row inside it, so two pops
            // are needed to balance it.
            outer = kiv_tool_frame_begin(ctx, 0x1234u, label, value, plain);
            kiv_item_parent_pop(ctx);
            kiv_item_parent_pop(ctx);
        });
        return kiv_item_at(ctx, outer);
    }
};

TEST(ToolFrame, TheHeaderShowsWhatIsGiven) {
    struct Case {
        const char* what;
        const char* label;
        const char* value;
        int32_t children;           // of the outer item
        std::vector<std::string> header; // texts of the header row
        // Counts the spacer, which has no text: label, spacer and value make 3, and a label alone
        // still makes 2.
        int32_t header_children;
    };
    const Case cases[] = {
        {"a hidden label and no value: the content row alone", "##tool", nullptr, 1, {}, 0},
        {"a hidden label and a value: spacer and value", "##tool", "42 px", 2, {"42 px"}, 2},
        {"a label and a value", "Width##w", "42 px", 2, {"Width", "42 px"}, 3},
        {"a label alone", "Width", nullptr, 2, {"Width"}, 2},
        {"no label at all", nullptr, nullptr, 1, {}, 0},
    };
    for (const Case& c : cases) {
        FrameRig r;
        const kiv_item* outer = r.build(c.label, c.value, 0);
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ((uint32_t)outer->id, 0x1234u);
        const std::vector<const kiv_item*> kids = kivtest::children(r.ui.ctx(), outer);
        ASSERT_EQ((int32_t)kids.size(), c.children) << c.what;
        // The content row is the last child with or without a header, so this finds it in both
        // shapes.
        const kiv_item* content = kids.back();
        EXPECT_EQ(content->dir, KIV_ROW);
        EXPECT_FLOAT_EQ(content->min_height, 32.0f);
        EXPECT_FLOAT_EQ(content->gap, 10.0f);
        if (c.children == 2) {
            EXPECT_EQ(texts_under(r.ui.ctx(), kids[0]), c.header) << c.what;
            EXPECT_EQ(kids[0]->child_count, c.header_children) << c.what;
            EXPECT_FLOAT_EQ(kids[0]->gap, 12.0f);
        }
    }
}

TEST(ToolFrame, CardAndPlainInBothThemes) {
    for (int dark : {0, 1}) {
        FrameRig r(dark);
        kiv_ctx* ctx = r.ui.ctx();
        const kiv_item* card = r.build("Tool", "v", 0);
        const kiv_color surface = kivtest::slot(ctx, KIV_PAL_SURFACE), muted = kivtest::slot(ctx, KIV_PAL_SURFACE_MUTED);
        EXPECT_EQ(card->bg_color, kiv_color_mix(surface, muted, dark ? 0.45f : 0.75f)) << dark;
        EXPECT_EQ(card->border_color, kivtest::slot(ctx, dark ? KIV_PAL_BORDER_SUBTLE : KIV_PAL_BORDER)) << dark;
        EXPECT_FLOAT_EQ(card->border_width, 1.0f);
        EXPECT_FLOAT_EQ(card->radii[2], kiv_kit_metrics(ctx).radius_panel + 2.0f);
        EXPECT_FLOAT_EQ(card->pad_left, 14.0f);
        EXPECT_FLOAT_EQ(card->pad_top, 12.0f);
        EXPECT_FLOAT_EQ(card->pad_right, 12.0f);
        EXPECT_FLOAT_EQ(card->pad_bottom, 12.0f);
        EXPECT_FLOAT_EQ(card->gap, 10.0f);
        EXPECT_EQ(card->width.mode, KIV_SIZE_GROW);
        EXPECT_EQ(card->align_self, KIV_ALIGN_STRETCH);
        // Plain drops the fill, border, rounding and padding but keeps the gap of 10 between
        // header and content.
        const kiv_item* plain = r.build("Tool", "v", 1);
        EXPECT_EQ(plain->bg_color, 0u);
        EXPECT_FLOAT_EQ(plain->border_width, 0.0f);
        EXPECT_FLOAT_EQ(plain->radii[0], 0.0f);
        EXPECT_FLOAT_EQ(plain->pad_left + plain->pad_top + plain->pad_right + plain->pad_bottom, 0.0f);
        EXPECT_FLOAT_EQ(plain->gap, 10.0f);
    }
}

TEST(ToolFrame, TheProbeReportsTheLaidOutDirection) {
    for (int32_t direction : {KIV_DIRECTION_LTR, KIV_DIRECTION_RTL}) {
        kiv_ctx_options o{};
        o.text_direction = direction;
        Ui ui(&o);
        // Starts at 9, which is neither answer, so a probe that never ran fails the check in both
        // directions.
        uint8_t byte = 9;
        const auto body = [&] {
            const int32_t i = kiv_item_push(ui.ctx(), 0x77u);
            // The probe gets the address of the byte and writes it during the frame, so the byte
            // must outlive the frame call.
            kiv_item_attach_draw(ui.ctx(), i, kiv_item_rtl_probe, &byte, false);
        };
        ui.frame(body);
        EXPECT_EQ(byte, direction == KIV_DIRECTION_RTL ? 1 : 0);
    }
}

} // namespace
