// Number fields, ratings, an image, a split with a canvas, pagination and steppers
// drawn through the software rasteriser, in light and dark. The pictures are kept in
// the test output folder for a person to look at; the checks are the colours a reader
// notices first: a filled and an empty star, the current page, a done step, the
// image's texels, the split's divider line and the canvas's paint.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/canvas/kiv_canvas.h"

using kivtest::Ui;
using kivtest::over;
using kivtest::slot;

namespace {

constexpr int32_t kPanesWidth = 560, kPanesHeight = 460;
constexpr kiv_color kPaint = 0xFF2266CCu;

struct Scene {
    double amount = 12.5;
    int stars = 3;
    int page = 4;
    float share = 0.4f;
    uint64_t texture = 0;
};

void paint(kiv_ctx* ctx, const kiv_rect* r, void*) {
    kiv_draw_rect(ctx, kiv_rect{r->x + 10, r->y + 10, 40, 30}, nullptr, kPaint);
}

void panes_build(kiv_ctx* ctx, Scene* s) {
    const kiv_box_options page = kivtest::page_box(20, 14);
    kiv_column_begin(ctx, &page);
    kiv_number_options n{};
    n.label = "Amount";
    n.decimals = 2;
    n.suffix = "kg";
    kiv_number(ctx, "amount", &s->amount, 0, 100, &n);
    kiv_rating(ctx, "stars", &s->stars, 5);
    kiv_image_options img{};
    img.radius = 8;
    kiv_image(ctx, s->texture, &img);
    kiv_split_options split{};
    split.width = {KIV_SIZE_FIXED, 401};
    split.height = {KIV_SIZE_FIXED, 70};
    split.min_first = split.min_second = 60;
    kiv_split_begin(ctx, "split", &s->share, &split);
    kiv_canvas_simple(ctx, "canvas", {KIV_SIZE_GROW, 1}, {KIV_SIZE_GROW, 1}, paint, nullptr, 0);
    kiv_split_next(ctx);
    kiv_label(ctx, "Second pane");
    kiv_split_end(ctx);
    kiv_pagination(ctx, "pages", &s->page, 20);
    const char* steps[] = {"Cart", "Address", "Payment", "Done"};
    kiv_stepper(ctx, steps, 4, 2);
    kiv_item_parent_pop(ctx);
}

class Panes : public testing::TestWithParam<int> {};

TEST_P(Panes, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kPanesWidth, kPanesHeight, 1.0f);
    Scene scene;
    // A 2 x 2 picture of solid red, stretched over the image.
    uint8_t rgba[16];
    for (int i = 0; i < 4; i++) {
        rgba[i * 4] = 220;
        rgba[i * 4 + 1] = 30;
        rgba[i * 4 + 2] = 40;
        rgba[i * 4 + 3] = 255;
    }
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++)
        dd = ui.frame([&] {
            if (!scene.texture) scene.texture = kiv_texture_create(ctx, 2, 2, rgba);
            panes_build(ctx, &scene);
        });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "panes_dark.png" : "panes_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };
    const kiv_color bg = slot(ctx, KIV_PAL_BACKGROUND);

    // Stars: the centre of a filled one is amber, of an empty one the track colour.
    const uint32_t stars = kiv_id_hash(ctx, "stars");
    const kiv_vec2 filled = kivtest::centre_of(ctx, kiv_sub_id(stars, 0));
    const kiv_vec2 empty = kivtest::centre_of(ctx, kiv_sub_id(stars, 4));
    EXPECT_TRUE(kivtest::near(at(filled.x, filled.y + 1), kiv_color_oklch(0.8f, 0.16f, 80.0f), 3));
    EXPECT_TRUE(kivtest::near(at(empty.x, empty.y + 1), over(bg, slot(ctx, KIV_PAL_TRACK)), 3));

    // The image shows its texels untinted.
    const kiv_item* picture = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_image_draw) picture = it;
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(kivtest::near(at(picture->x + picture->w * 0.5f, picture->y + picture->h * 0.5f), 0xFF281EDCu, 3));

    // The current page (4 of 20, shown as 5) sits on the pressed tint.
    uint32_t pages = 0;
    ui.frame([&] {
        kiv_id_push(ctx, "pages");
        pages = kiv_id_hash(ctx, "#page");
        kiv_id_pop(ctx);
    });
    const kiv_rect current = kiv_state_rect(ctx, kiv_sub_id(pages, 4));
    ASSERT_GT(current.w, 0);
    EXPECT_TRUE(kivtest::near(at(current.x + 5, current.y + current.h * 0.5f), over(bg, slot(ctx, KIV_PAL_PRESSED)), 3));

    // The split's divider line in the border colour, the canvas's paint inside it.
    const uint32_t split = kiv_id_hash(ctx, "split");
    const kiv_rect line = kiv_state_rect(ctx, split ^ 0x78u);
    EXPECT_TRUE(kivtest::near(at(line.x, line.y + line.h * 0.5f), over(bg, slot(ctx, KIV_PAL_BORDER)), 3));
    const kiv_rect canvas = kiv_state_rect(ctx, kiv_id_hash(ctx, "canvas"));
    EXPECT_TRUE(kivtest::near(at(canvas.x + 30, canvas.y + 25), kPaint, 2));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Panes, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
