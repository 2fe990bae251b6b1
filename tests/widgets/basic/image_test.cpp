// Images, ratings, breadcrumbs and section headings through public calls.
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Besides the count, the fields describe the last image quad found, with the radius of its first
// corner only. They stay 0 when the frame drew no image.
struct ImageDrawn {
    int32_t quads = 0;
    kiv_color color = 0;
    uint64_t texture = 0;
    float radius = 0;
};

// The textured boxes of a frame.
ImageDrawn images_in(const kiv_draw_data* dd) {
    ImageDrawn out;
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd)) {
        // Text and plain boxes land in the same draw data, so the vertex mode is what tells an
        // image apart.
        if (q.mode != KIV_VERTEX_MODE_IMAGE) continue;
        out.quads++;
        out.color = q.color;
        out.texture = dd->commands[q.command].texture;
        out.radius = q.radii[0];
    }
    return out;
}

// Sizes left unset give 64 by 64. An image without a texture still takes up its space but draws no
// quad, and a tint of 0 means opaque white. The radius is capped at half the shorter side: 100 on
// a 40 by 20 image becomes 10. A token naming no palette slot still draws its quad, with colour 0.
TEST(Image, DrawsItsTextureTintedAndHoldsItsPlaceWithout) {
    struct Case {
        const char* name;
        uint64_t texture;
        kiv_size_spec width, height;
        float radius;
        kiv_color tint;
        float w, h;
        int32_t quads;
        kiv_color want;
        int32_t want_slot; // the palette slot the colour is, when not 0
        float want_radius;
    } cases[] = {
        {"null texture", 0, {}, {}, 0, 0, 64, 64, 0, 0, 0, 0},
        {"no width", 7, {KIV_SIZE_FIXED, 0}, {}, 0, 0, 0, 64, 0, 0, 0, 0},
        {"tint 0", 7, {}, {}, 4, 0, 64, 64, 1, 0xFFFFFFFFu, 0, 4},
        {"literal tint", 7, {KIV_SIZE_FIXED, 40}, {KIV_SIZE_FIXED, 20}, 100, 0x80FF0000u, 40, 20, 1, 0x80FF0000u, 0, 10},
        {"token tint", 7, {}, {}, 0, KIV_COLOR_TOKEN(KIV_PAL_ACCENT), 64, 64, 1, 0, KIV_PAL_ACCENT, 0},
        {"token of no slot", 7, {}, {}, 0, KIV_COLOR_TOKEN(99), 64, 64, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 400, 300, 1);
        kiv_image_options o{};
        o.width = c.width;
        o.height = c.height;
        o.radius = c.radius;
        o.tint = c.tint;
        const kiv_draw_data* dd = ui.frame([&] { kiv_image(ctx, c.texture, &o); });
        // The image has no id to look up, so its item is recognised by its draw function.
        const kiv_item* img = nullptr;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == kiv_image_draw) img = it;
        ASSERT_NE(img, nullptr) << c.name;
        EXPECT_EQ(img->w, c.w) << c.name;
        EXPECT_EQ(img->h, c.h) << c.name;
        const ImageDrawn d = images_in(dd);
        EXPECT_EQ(d.quads, c.quads) << c.name;
        // With no quad there is no texture, colour or radius to compare.
        if (d.quads == 0) continue;
        EXPECT_EQ(d.texture, c.texture) << c.name;
        // The palette colour is read from the live context; the table can only name the slot, as
        // it is filled before any context exists.
        EXPECT_EQ(d.color, c.want_slot ? kivtest::slot(ctx, c.want_slot) : c.want) << c.name;
        EXPECT_EQ(d.radius, c.want_radius) << c.name;
    }
}

TEST(Image, AFadedParentFadesTheTint) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 400, 300, 1);
    kiv_image_options o{};
    o.tint = 0xFF204060u;
    const kiv_draw_data* dd = ui.frame([&] {
        // The image is built between the parent push and pop, so it inherits the opacity of 0.5
        // set on the anonymous item.
        const int32_t faded = kiv_item_push_anon(ctx);
        kiv_item_at(ctx, faded)->opacity = 0.5f;
        kiv_item_parent_push(ctx, faded);
        kiv_image(ctx, 3, &o);
        kiv_item_parent_pop(ctx);
    });
    const ImageDrawn d = images_in(dd);
    ASSERT_EQ(d.quads, 1);
    // An alpha of 255 at half opacity is 127.5, and the tolerance of 1 accepts rounding either
    // way. The lower 24 bits stay as given, so the fade touches alpha alone.
    EXPECT_NEAR((double)(d.color >> 24), 127.5, 1.0);
    EXPECT_EQ(d.color & 0x00FFFFFFu, 0x00204060u);
}

// Tests set value and count, run body() in a frame, and read result for the click and stars() for
// what was drawn.
class Rating : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int value = 0;
    int count = 5;
    int result = 0;

    void SetUp() override { kiv_ctx_set_display(ctx, 400, 300, 1); }
    void body() { result = kiv_rating(ctx, "stars", &value, count); }
    // Stars are numbered from 0, so star(2) is the third one and stands for a rating of 3.
    uint32_t star(int32_t i) { return kiv_sub_id(kiv_id_hash(ctx, "stars"), i); }
    // stars() reads the widget's draw data through a cast to this type, so the order and types of
    // these fields must match what kiv_rating attaches to each star.
    struct Star {
        float filled, preview, scale;
    };
    // The stars come back as copies in item order, so index i here is the star that star(i) names.
    std::vector<Star> stars() {
        std::vector<Star> out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == kiv_rating_star_draw) out.push_back(*(const Star*)it->draw_data);
        return out;
    }
};

// Counts below 1 fall back to 5, while counts above 16 are cut to 16.
TEST_F(Rating, CountsOutsideOneToSixteenAreFiveAndSixteen) {
    const int counts[][2] = {{0, 5}, {-2, 5}, {3, 3}, {16, 16}, {20, 16}};
    for (const auto& c : counts) {
        count = c[0];
        ui.frame([&] { body(); });
        EXPECT_EQ(stars().size(), (size_t)c[1]) << c[0];
    }
    // Without a value to read or write, the call returns 0.
    EXPECT_EQ(kiv_rating(ctx, "stars", nullptr, 5), 0);
}

// The rating is 3 and star(2) stands for 3, so the click clears it instead of setting it again.
TEST_F(Rating, ClickingTheCurrentRatingClearsItAndTheStarPops) {
    value = 3;
    ui.click_through(star(2), [&] { body(); });
    EXPECT_EQ(value, 0);
    // The clicked star springs out past its size and comes back.
    float most = 0;
    // Only the peak over the 60 frames is checked, since the frame in which the spring reaches it
    // is not fixed.
    for (int i = 0; i < 60; i++) {
        ui.frame([&] { body(); });
        most = fmaxf(most, stars()[2].scale);
    }
    EXPECT_GT(most, 1.02f);
    EXPECT_NEAR(stars()[2].scale, 1.0f, 0.01f);
    // The neighbour stays at exactly 1, so only the clicked star moves.
    EXPECT_EQ(stars()[1].scale, 1.0f);

    // The rating is now 0, so clicking star(1) sets it to 2.
    ui.click_through(star(1), [&] { body(); });
    EXPECT_EQ(value, 2);
}

TEST_F(Rating, TheClickIsReportedInItsFrameAndHoverPreviewsUpToTheStar) {
    value = 1;
    ui.frames(3, [&] { body(); });
    const kiv_vec2 c = kivtest::centre_of(ctx, star(3));
    ui.move(c.x, c.y);
    ui.frame([&] { body(); });
    // With a rating of 1 and the pointer on star 3, one star is filled and stars 0 to 3 are
    // previewed, at full strength in the same frame.
    const std::vector<Star> s = stars();
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(s[(size_t)i].filled, i < 1 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(s[(size_t)i].preview, i <= 3 ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(ctx->cursor, KIV_CURSOR_HAND);
    ui.press();
    ui.frame([&] { body(); });
    ui.release();
    ui.frame([&] { body(); });
    // The result is read in the frame of the release. Index 3 gives a rating of 4, and the next
    // frame reports 0 again.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(value, 4);
    ui.frame([&] { body(); });
    EXPECT_EQ(result, 0);
    // Stars never take the keyboard focus.
    EXPECT_EQ(kiv_focus_id(ctx), 0u);
}

class Breadcrumb : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The part from ## on belongs to the id but is not shown, so this segment reads "Projects"
    // while its id hashes the whole string.
    const char* path[3] = {"Home", "Projects##p", "kiv"};
    // The start value is neither an index nor the -1 that means no click, so a call that did not
    // happen cannot pass for either.
    int result = -2;

    void SetUp() override { kiv_ctx_set_display(ctx, 400, 300, 1); }
    // Separators are drawn in the icon font, so leaving out that font and empty items keeps just
    // the labels.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->font != KIV_FONT_ICON && !kivtest::text_of(it).empty()) out.push_back(kivtest::text_of(it));
        return out;
    }
};

TEST_F(Breadcrumb, SegmentsLeadBackAndTheLastIsTheCurrentPlace) {
    // Each frame overwrites result, so the index 1 checked below comes from the last frame the
    // click ran.
    ui.click_through(kiv_id_hash(ctx, "Projects##p"), [&] { result = kiv_breadcrumb(ctx, path, 3); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Home", "Projects", "kiv"}));
    ui.frame([&] { result = kiv_breadcrumb(ctx, path, 3); });
    EXPECT_EQ(result, -1) << "only the clicking frame reports it";
    // Three segments have two gaps, and a separator stands in each.
    int separators = 0;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->font == KIV_FONT_ICON) separators++;
    EXPECT_EQ(separators, 2);
    const kiv_item* current = kivtest::items(ctx).back();
    EXPECT_EQ(kivtest::text_of(current), "kiv");
    EXPECT_EQ(current->font, KIV_FONT_MEDIUM);
    // Without the hit flag the current place takes no pointer input, so it cannot be clicked.
    EXPECT_EQ(current->flags & KIV_ITEM_HIT, 0u);
}

// A single label is also the last one and thus the current place, so a full press and release on
// it still yields -1. A null path and a count of 0 give the same.
TEST_F(Breadcrumb, OneLabelOrNoneNeverReportsAClick) {
    const char* one[1] = {"Home"};
    ui.frames(3, [&] { result = kiv_breadcrumb(ctx, one, 1); });
    EXPECT_EQ(texts(), (std::vector<std::string>{"Home"}));
    const kiv_item* home = kivtest::items(ctx).back();
    ui.move(home->x + 2, home->y + 2);
    ui.press();
    ui.frame([&] { result = kiv_breadcrumb(ctx, one, 1); });
    ui.release();
    ui.frame([&] { result = kiv_breadcrumb(ctx, one, 1); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(kiv_breadcrumb(ctx, nullptr, 3), -1);
    ui.frame([&] { result = kiv_breadcrumb(ctx, one, 0); });
    EXPECT_EQ(result, -1);
}

TEST(SectionHeading, LinesUpWithNavEntriesInMutedSmallText) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    for (const char* text : {"Workspace", (const char*)nullptr}) {
        ui.frame([&] { kiv_section_heading(ctx, text); });
        // The heading adds a padded box and then its line of text, so they are the last two items.
        // A null text still adds both, with an empty line.
        const auto all = kivtest::items(ctx);
        const kiv_item* box = all[all.size() - 2];
        const kiv_item* line = all.back();
        EXPECT_EQ(box->pad_top, 14.0f);
        EXPECT_EQ(box->pad_bottom, 4.0f);
        EXPECT_EQ(box->pad_left, 10.0f);
        EXPECT_EQ(kivtest::text_of(line), text ? text : "");
        EXPECT_EQ(line->font, KIV_FONT_MEDIUM);
        EXPECT_EQ(line->text_color, kivtest::slot(ctx, KIV_PAL_TEXT_MUTED));
    }
}

} // namespace
