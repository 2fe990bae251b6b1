// Focus rings of rows that fill a clipping box (a virtual list, a scrolled column): the
// ring is drawn whole, inset where the box would cut it. One table over the list, tree
// and section rows: each is focused by Tab as a keyboard user reaches it, then the
// software renderer's pixels show the ring's left, right, top and bottom edges inside
// the box.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/navigation/kiv_navigation.h"

#include <math.h>

#include <functional>
#include <string>

using kivtest::Ui;

namespace {

constexpr float kBoxX = 20.0f, kBoxY = 20.0f, kBoxW = 300.0f, kBoxH = 200.0f;

struct RingCase {
    const char* what;
    std::function<uint32_t(kiv_ctx*)> id; // the focused row's id
    std::function<void(kiv_ctx*)> rows;   // the rows inside the clipping box
};

// The box: a fixed column that clips, at (kBoxX, kBoxY).
void ring_scene(kiv_ctx* ctx, const std::function<void(kiv_ctx*)>& rows) {
    kiv_box_options page = kivtest::page_box(kBoxX, 0);
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
    kiv_column_begin(ctx, &page);
    kiv_box_options box{};
    box.width = {KIV_SIZE_FIXED, kBoxW};
    box.height = {KIV_SIZE_FIXED, kBoxH};
    box.clip = 1;
    box.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    kiv_column_begin(ctx, &box);
    rows(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

// Pixels of the ring's colour in a band of the picture.
int ring_pixels(const kivtest::Image& img, kiv_color ring, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = (int)y0; y < (int)y1; y++)
        for (int x = (int)x0; x < (int)x1; x++)
            if (kivtest::near(img.straight_pixel(x, y), ring, 40)) n++;
    return n;
}

TEST(FocusRings, ARowFillingItsBoxShowsItsWholeRing) {
    const RingCase cases[] = {
        {"list item in a virtual list", [](kiv_ctx* ctx) { return kiv_id_hash(ctx, "Second") ^ 0x115e0008u; },
         [](kiv_ctx* ctx) {
             int32_t first = 0, last = 0;
             kiv_virtual_list_begin(ctx, "rows", 3, 38.0f, {KIV_SIZE_GROW, 1}, &first, &last);
             const char* titles[] = {"First", "Second", "Third"};
             for (int32_t i = first; i < last; i++) kiv_list_item(ctx, titles[i], nullptr);
             kiv_virtual_list_end(ctx);
         }},
        {"tree row in a virtual list", [](kiv_ctx* ctx) { return kiv_id_hash(ctx, "src") ^ 0x7eee0007u; },
         [](kiv_ctx* ctx) {
             int32_t first = 0, last = 0;
             kiv_virtual_list_begin(ctx, "tree", 2, 30.0f, {KIV_SIZE_GROW, 1}, &first, &last);
             kiv_tree_options leaf{};
             leaf.leaf = 1;
             const char* labels[] = {"src", "docs"};
             for (int32_t i = first; i < last; i++) kiv_tree_begin(ctx, labels[i], nullptr, &leaf);
             kiv_virtual_list_end(ctx);
         }},
        {"accordion header in a clipped column", [](kiv_ctx* ctx) { return kiv_id_hash(ctx, "General") ^ 0xacc00006u; },
         [](kiv_ctx* ctx) {
             static uint8_t open = 0;
             if (kiv_accordion_begin(ctx, "General", &open)) kiv_accordion_end(ctx);
         }},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const kiv_ctx_options options = kivtest::picture_options(0);
        Ui ui(&options);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 360.0f, 260.0f, 1.0f);
        auto body = [&] { ring_scene(ctx, c.rows); };
        ui.frames(3, body);
        const uint32_t id = c.id(ctx);
        for (int i = 0; i < 6 && kiv_focus_id(ctx) != id; i++) {
            ui.key(KIV_KEY_TAB);
            ui.frame(body);
        }
        ASSERT_EQ(kiv_focus_id(ctx), id);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 20; i++) dd = ui.frame(body);
        const kiv_rect row = kiv_state_rect(ctx, id);
        ASSERT_GT(row.w, 0.0f);
        ASSERT_LE(row.x, kBoxX + 0.5f) << "the row must fill its box";
        const kivtest::Image img = kivtest::picture(ui.h.textures, dd);
        ASSERT_GT(img.width, 0);
        const kiv_color ring = kivtest::slot(ctx, KIV_PAL_FOCUS_RING);
        const float top = fmaxf(row.y, kBoxY), bottom = fminf(row.y + row.h, kBoxY + kBoxH);
        const float mid0 = top + 6.0f, mid1 = bottom - 6.0f;
        EXPECT_GT(ring_pixels(img, ring, kBoxX, mid0, kBoxX + 4.0f, mid1), 0) << "left edge";
        EXPECT_GT(ring_pixels(img, ring, kBoxX + kBoxW - 4.0f, mid0, kBoxX + kBoxW, mid1), 0) << "right edge";
        const float cx0 = kBoxX + 30.0f, cx1 = kBoxX + kBoxW - 30.0f;
        EXPECT_GT(ring_pixels(img, ring, cx0, top - 4.0f, cx1, top + 4.0f), 0) << "top edge";
        EXPECT_GT(ring_pixels(img, ring, cx0, bottom - 4.0f, cx1, bottom + 4.0f), 0) << "bottom edge";
        // Nothing of it spills past the box.
        EXPECT_EQ(ring_pixels(img, ring, kBoxX - 4.0f, mid0, kBoxX, mid1), 0);
        kivtest::keep_png_on_failure(img, "ring");
    }
}

} // namespace
