// A dialog holding a select whose list is open, and a sheet on the right, drawn
// through the software rasteriser in light and dark. The pictures stay in the test
// output folder for a person to look at; the checks are what a reader sees first:
// the window dimmed by the scrim, the panel's raised surface, the select's list above
// the dialog and the open trigger's accent border.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

using kivtest::slot;
using kivtest::Ui;

namespace {

// Builds one modal over a small page, lets its animations settle, rasterises the last frame and
// samples single pixels against colours taken from the live palette. Each parameter picks the
// theme and either a dialog with an opened select or a sheet. The places to sample come from the
// laid-out rectangles, which are looked up by rebuilding the widgets' ids, so the id scopes pushed
// at the end have to match the nesting in which the widgets were built.
constexpr int32_t kModalPictureWidth = 640, kModalPictureHeight = 420;

// One picture: its theme, and whether it shows the sheet or the dialog with the select.
struct ModalPicture {
    int dark;
    bool sheet;
};

class ModalPictured : public testing::TestWithParam<ModalPicture> {};

TEST_P(ModalPictured, Pictured) {
    const ModalPicture c = GetParam();
    kiv_ctx_options o = kivtest::picture_options(c.dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kModalPictureWidth, kModalPictureHeight, 1.0f);
    uint8_t open = 1;
    int32_t colour = 1;
    const char* colours[] = {"Slate", "Ocean", "Forest"};
    uint32_t select = 0;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20, 12);
        kiv_column_begin(ctx, &page);
        kiv_text(ctx, "The page under the modal", nullptr);
        kiv_button(ctx, "A button", nullptr);
        kiv_item_parent_pop(ctx);
        if (c.sheet) {
            kiv_sheet_options s{};
            s.description = "Filters for the list.";
            s.size = 300;
            if (kiv_sheet_begin(ctx, "Filters", &open, &s)) {
                for (int i = 0; i < 12; i++) kiv_text(ctx, "A line of the sheet's body", nullptr);
                kiv_sheet_end(ctx);
            }
            return;
        }
        kiv_dialog_options d{};
        d.description = "Pick the report's colour.";
        if (kiv_dialog_begin(ctx, "Edit report", &open, &d)) {
            kiv_select_options so{};
            so.label = "Colour";
            // Recorded here because the hash depends on the enclosing id scope: the same label
            // hashed outside the dialog would give another id.
            select = kiv_id_hash(ctx, "Colour");
            kiv_select(ctx, "Colour", colours, 3, &colour, &so);
            kiv_dialog_footer_begin(ctx);
            kiv_button(ctx, "Save", nullptr);
            kiv_dialog_footer_end(ctx);
            kiv_dialog_end(ctx);
        }
    };
    // Lets the opening animation finish, and also runs the body once so that the select's id is
    // known before the click.
    ui.frames(40, body);
    if (!c.sheet) ui.click_through(select, body);
    // Parks the pointer in the corner, in the 8 px gap beside the sheet, so that no hover colour
    // gets into the picture.
    ui.move(kModalPictureWidth - 2, kModalPictureHeight - 2);
    const kiv_draw_data* dd = nullptr;
    // Settles the list that the click opened; the draw data of the last round is what gets
    // rasterised.
    for (int i = 0; i < 40; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    // Every parameter gets its own file name, so no picture overwrites another.
    const std::string name = std::string(c.sheet ? "sheet_right" : "dialog_select") + (c.dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The expected colour is computed by blending the scrim over the page's background, so it
    // follows the theme.
    const kiv_color dimmed = kivtest::over(slot(ctx, KIV_PAL_BACKGROUND), slot(ctx, KIV_PAL_SCRIM));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(4, kModalPictureHeight - 4), dimmed, 8)) << "the scrim over the page";
    const uint32_t modal = c.sheet ? kiv_id_hash(ctx, "Filters") ^ kiv_salt_modal_sheet
                                   : kiv_id_hash(ctx, "Edit report") ^ kiv_salt_modal_dialog;
    const kiv_rect panel = kiv_state_rect(ctx, modal ^ kiv_salt_modal_panel);
    ASSERT_GT(panel.w, 0.0f);
    // Sampled 8 px in from the panel's lower left corner, with a tolerance of 8.
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(panel.x + 8), (int)(panel.y + panel.h - 8)),
                              slot(ctx, KIV_PAL_SURFACE_RAISED), 8))
        << "the panel's surface";
    if (c.sheet) {
        EXPECT_NEAR(panel.x + panel.w, kModalPictureWidth - 8.0f, 0.5f) << "against the right edge";
    } else {
        // The list's id lies two scopes deep, first the modal and then the select's popup, and the
        // trigger is hashed between the two pushes because it belongs to the modal's scope alone.
        // Both pops are needed to leave the id stack as it was.
        kiv_id_push_int(ctx, (int32_t)modal);
        const uint32_t trigger = kiv_id_hash(ctx, "Colour");
        kiv_id_push_int(ctx, (int32_t)(trigger ^ kiv_salt_select_popup));
        const uint32_t list = kiv_id_hash(ctx, kiv_subid_select_list);
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        const kiv_rect t = kiv_state_rect(ctx, trigger);
        const kiv_rect l = kiv_state_rect(ctx, list);
        ASSERT_GT(l.h, 0.0f);
        EXPECT_GT(l.y, t.y + t.h) << "the list opens under the trigger";
        EXPECT_LT(l.y, t.y + t.h + 20.0f);
        // The trigger's leftmost pixel at half height falls on its border, away from the rounded
        // corners.
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)t.x, (int)(t.y + t.h * 0.5f)), slot(ctx, KIV_PAL_ACCENT), 8))
            << "the open trigger's border";
    }
    kivtest::keep_png_on_failure(image, name);
}

// Googletest needs a unique name for each parameter, made of letters, digits and underscores; kind
// and theme together give four.
std::string modal_picture_name(const testing::TestParamInfo<ModalPicture>& i) {
    return std::string(i.param.sheet ? "sheet" : "dialog") + (i.param.dark ? "_dark" : "_light");
}

INSTANTIATE_TEST_SUITE_P(Widgets, ModalPictured,
                         testing::Values(ModalPicture{0, false}, ModalPicture{1, false}, ModalPicture{0, true},
                                         ModalPicture{1, true}),
                         modal_picture_name);

} // namespace
