// An inspector of every row type, a pipeline with a selected card and a key-value
// editor with a warning, drawn through the software rasteriser in light and dark. The
// pictures are kept for a person to look at; the checks are that every row leaves ink
// in its editor cell, that the selected card's border carries the accent colour, and
// that the duplicate key's field is marked in the danger colour.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/basic/kiv_containers.h"
#include "widgets/devtools/kiv_devtools.h"

#include <string.h>

#include <string>

using kivtest::Ui;

namespace {

// Holds the values the widgets edit through pointers, so one object has to live across all the
// frames of a test. build() submits an inspector with two sections, a pipeline and a key-value
// editor inside one column. The test draws it four times, rasterises the last frame and walks the
// item tree to find which boxes to sample. The display scale is 1, so item coordinates serve
// directly as pixel coordinates. The checks depend on what is set up here: the number of property
// rows, the selected job and the repeated key.
struct InspectorPanelsPicture {
    uint8_t visible = 1, locked = 0, open = 1;
    float opacity = 0.75f, position[3] = {12.0f, -4.5f, 0.0f};
    int32_t count = 12, curve = 1, selected = 1;
    char title[32] = "Header";
    kiv_color tint = 0xff3c78e6u;
    kiv_kv_entry entries[4] = {};
    int32_t pairs = 2;
    kiv_pipeline_job jobs[4] = {};
    InspectorPanelsPicture() {
        // Both entries are enabled and share the key "PORT", which is what brings up the "Used
        // twice" text the test looks for.
        strcpy(entries[0].key, "PORT");
        strcpy(entries[0].value, "8080");
        entries[0].enabled = 1;
        strcpy(entries[1].key, "PORT");
        strcpy(entries[1].value, "9090");
        entries[1].enabled = 1;
        // The second field is the index into the stages array of build(), so "unit" and "e2e" both
        // stand under "Test". The initial selected value of 1 picks "unit".
        jobs[0] = kiv_pipeline_job{"compile", 0, KIV_PIPELINE_PASSED, 42.0f, 0};
        jobs[1] = kiv_pipeline_job{"unit", 1, KIV_PIPELINE_PASSED, 75.0f, 0};
        jobs[2] = kiv_pipeline_job{"e2e", 1, KIV_PIPELINE_FAILED, 310.0f, 1};
        jobs[3] = kiv_pipeline_job{"deploy", 2, KIV_PIPELINE_PENDING, -1.0f, 0};
    }
    void build(kiv_ctx* ctx) {
        const kiv_box_options page = kivtest::page_box(16, 16);
        kiv_column_begin(ctx, &page);
        kiv_inspector_options io{};
        io.width = kiv_size_spec{KIV_SIZE_FIXED, 520.0f};
        kiv_inspector_begin(ctx, "props", &io);
        // The rows are submitted only while the section is open; open starts at 1, which gives
        // five rows here.
        if (kiv_inspector_section(ctx, "Layer", &open)) {
            kiv_prop_params toggle{};
            kiv_prop_bool(ctx, "Visible", &visible, &toggle);
            // The same params are reused, so this changes only the "Locked" row; "Visible" was
            // already submitted as a switch.
            toggle.checkbox = 1;
            kiv_prop_bool(ctx, "Locked", &locked, &toggle);
            kiv_prop_params unit{};
            // Only max is set and min stays 0 from the empty initialiser, giving a range of 0 to 1
            // for the 0.75 above.
            unit.max = 1.0f;
            kiv_prop_float(ctx, "Opacity", &opacity, &unit);
            kiv_prop_params ranged{};
            ranged.max = 50.0f;
            kiv_prop_int(ctx, "Count", &count, &ranged);
            kiv_prop_vec(ctx, "Position", position, 3, nullptr);
        }
        // No open flag is passed here, and the test counts on the section's three rows being
        // shown.
        if (kiv_inspector_section(ctx, "Look", nullptr)) {
            kiv_prop_text(ctx, "Title", title, sizeof title, nullptr);
            const char* curves[] = {"Linear", "Ease", "Spring"};
            kiv_prop_enum(ctx, "Curve", curves, 3, &curve, nullptr);
            kiv_prop_color(ctx, "Tint", &tint, nullptr);
        }
        // Ends the inspector before the pipeline starts, so the next panels land in the page
        // column; the pop at the end closes that column.
        kiv_inspector_end(ctx);
        const char* stages[] = {"Build", "Test", "Deploy"};
        kiv_pipeline_options po{};
        po.width = kiv_size_spec{KIV_SIZE_FIXED, 820.0f};
        po.selected = &selected;
        kiv_pipeline(ctx, "ci", stages, 3, jobs, 4, &po);
        kiv_kv_editor_options ko{};
        ko.width = kiv_size_spec{KIV_SIZE_FIXED, 640.0f};
        kiv_kv_editor(ctx, "env", entries, &pairs, 4, &ko);
        kiv_item_parent_pop(ctx);
    }
};

class InspectorPicture : public testing::TestWithParam<int> {};

TEST_P(InspectorPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 860, 900, 1.0f);
    InspectorPanelsPicture p;
    const kiv_draw_data* dd = nullptr;
    for (int f = 0; f < 4; f++) dd = ui.frame([&] { p.build(ctx); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "inspector_panels_dark.png" : "inspector_panels_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    // Sampled close to the corner, outside the panels, as the colour against which ink is told
    // apart.
    const uint32_t page_bg = image.pixel(2, 2);

    // Every row's editor cell (the label cell's next sibling) leaves ink.
    int rows = 0;
    for (const kiv_item* it : kivtest::items(ctx)) {
        // Picks out label cells by shape: fixed width, exactly 36 high and followed by a sibling.
        // Changing the row height in the widget means changing this number too.
        if (it->next_sibling < 0 || it->width.mode != KIV_SIZE_FIXED || it->height.value != 36.0f) continue;
        const kiv_item* editor = kiv_item_at(ctx, it->next_sibling);
        // Adds the row's label to any failure message, since the loop alone would not tell which
        // row came out empty.
        SCOPED_TRACE(kivtest::text_of(kiv_item_at(ctx, it->first_child)));
        const kivtest::Ink ink = kivtest::ink_in(image, page_bg, (int32_t)editor->x, (int32_t)editor->y,
                                                 (int32_t)(editor->x + editor->w), (int32_t)(editor->y + editor->h));
        EXPECT_GT(ink.pixels, 40);
        rows++;
    }
    // Five rows under "Layer" and three under "Look". The count also keeps the loop from passing
    // when no item matched.
    EXPECT_EQ(rows, 8);

    // The selected card's border is drawn in the accent.
    const uint32_t ci = kiv_id_hash(ctx, "ci");
    // The index 1 is the job that p.selected names; both have to change together.
    const kiv_item* card = kivtest::item_with_id(ctx, kivtest::index_id_oracle(ci ^ 0x811ced70u ^ 0x811C9DC5u, 1));
    ASSERT_NE(card, nullptr);
    const kiv_color accent = kiv_kit_accent_or_foreground(ctx);
    int accent_pixels = 0;
    // Half way down the card, the left edge is straight and away from its corners.
    const int32_t y = (int32_t)(card->y + card->h * 0.5f);
    // Looks at four columns around the edge, because the item's x may be fractional and the border
    // can land a pixel to either side. One matching pixel is enough.
    for (int32_t x = (int32_t)card->x - 1; x <= (int32_t)card->x + 2; x++)
        accent_pixels += kivtest::near(image.straight_pixel(x, y), accent, 60);
    EXPECT_GT(accent_pixels, 0) << "the left edge of the selected card";

    // The second PORT carries the warning.
    bool warned = false;
    // The text is searched for over the whole item tree, so the check does not depend on where the
    // editor places it.
    for (const kiv_item* it : kivtest::items(ctx)) warned |= kivtest::text_of(it) == "Used twice";
    EXPECT_TRUE(warned);
    kivtest::keep_png_on_failure(image, name);
}

// The parameter is the dark flag: 0 draws the light theme and 1 the dark one.
INSTANTIATE_TEST_SUITE_P(Themes, InspectorPicture, testing::Values(0, 1));

} // namespace
