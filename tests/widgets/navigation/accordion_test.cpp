// Accordion sections: open without animation in their first frame, a click closing
// over the spring with the content still built but dead, the divider between
// sections, balanced ends at any nesting depth, and the chevron's shape.
#include "support/ui.h"
#include "widgets/navigation/kiv_navigation.h"

#include <math.h>

using kivtest::Ui;

namespace {


uint32_t header_id(kiv_ctx* ctx, const char* title) { return kiv_id_hash(ctx, title) ^ kiv_salt_accordion_header; }

const kiv_accordion_state* state_of(kiv_ctx* ctx, const char* title) {
    return (const kiv_accordion_state*)kiv_state_find(ctx, header_id(ctx, title), sizeof(kiv_accordion_state), 0);
}

// A page column holding the body's sections.
template <typename Body>
auto page(kiv_ctx* ctx, Body body) {
    return [ctx, body] {
        kiv_box_options o{};
        o.width = {KIV_SIZE_GROW, 1};
        o.pad = 10;
        kiv_column_begin(ctx, &o);
        body();
        kiv_container_end(ctx);
    };
}

TEST(Accordion, OpenInItsFirstFrameWithoutAnimation) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t open = 1;
    int shown = -1;
    ui.frame(page(ctx, [&] {
        shown = kiv_accordion_begin(ctx, "Details", &open);
        if (shown) {
            kiv_text(ctx, "Body", nullptr);
            kiv_accordion_end(ctx);
        }
    }));
    EXPECT_EQ(shown, 1);
    ASSERT_NE(state_of(ctx, "Details"), nullptr);
    EXPECT_EQ(state_of(ctx, "Details")->open.position, 1.0f);
    // The content box of the first frame leaves its height to the layout, unfaded.
    const kiv_item* content = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Details") ^ kiv_salt_accordion_content);
    ASSERT_NE(content, nullptr);
    const kiv_item* box = kiv_item_at(ctx, content->parent);
    EXPECT_EQ(box->height.mode, KIV_SIZE_FIT);
    EXPECT_FLOAT_EQ(box->opacity, 1.0f);
    EXPECT_TRUE(box->flags & KIV_ITEM_CLIP);
    EXPECT_GT(content->h, 0.0f);

    // A closed section builds nothing past its header.
    uint8_t closed = 0;
    Ui other;
    other.frame([&] { EXPECT_EQ(kiv_accordion_begin(other.ctx(), "Closed", &closed), 0); });
}

TEST(Accordion, AClickClosesItOverTheSpringWhileTheContentIsDead) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t open = 1;
    int shown = 0, inner_clicked = 0;
    auto body = page(ctx, [&] {
        shown = kiv_accordion_begin(ctx, "Section", &open);
        if (shown) {
            inner_clicked += kiv_button(ctx, "Inside", nullptr);
            kiv_accordion_end(ctx);
        }
    });
    ui.frames(3, body);
    const kiv_vec2 inside = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Inside"));
    ui.click_through(header_id(ctx, "Section"), body);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(shown, 1) << "still closing";

    // A click on the button while the section closes does nothing.
    ui.click_at(inside.x, inside.y);
    ui.frame(body);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(inner_clicked, 0);
    const kiv_item* content = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Section") ^ kiv_salt_accordion_content);
    ASSERT_NE(content, nullptr);
    const kiv_item* box = kiv_item_at(ctx, content->parent);
    EXPECT_EQ(box->height.mode, KIV_SIZE_FIXED) << "clipped to the shrinking height";
    EXPECT_LT(box->height.value, content->h);
    EXPECT_LT(box->opacity, 1.0f);

    ui.frames(60, body);
    EXPECT_EQ(shown, 0) << "settled closed";
    EXPECT_EQ(kiv_is_disabled(ctx), 0);

    // Enter on the focused header opens it again.
    ui.key(KIV_KEY_TAB);
    ui.frame(body);
    ASSERT_EQ(kiv_focus_id(ctx), header_id(ctx, "Section"));
    ui.key(KIV_KEY_ENTER);
    ui.frame(body);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(shown, 1);
}

TEST(Accordion, FollowingSectionsSitOneDividerBelowThePreviousOne) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t first = 1, second = 0;
    auto body = page(ctx, [&] {
        if (kiv_accordion_begin(ctx, "First", &first)) {
            kiv_text(ctx, "Body", nullptr);
            kiv_accordion_end(ctx);
        }
        kiv_accordion_begin(ctx, "Second", &second);
    });
    ui.frames(3, body);
    const kiv_item* first_header = kivtest::item_with_id(ctx, header_id(ctx, "First"));
    const kiv_item* second_header = kivtest::item_with_id(ctx, header_id(ctx, "Second"));
    ASSERT_NE(first_header, nullptr);
    ASSERT_NE(second_header, nullptr);
    const kiv_item* first_section = kiv_item_at(ctx, first_header->parent);
    EXPECT_EQ(kivtest::children(ctx, first_section).front(), first_header) << "no divider before the first";
    const kiv_item* second_section = kiv_item_at(ctx, second_header->parent);
    const kiv_item* line = kivtest::children(ctx, second_section).front();
    EXPECT_EQ(line->bg_color, kivtest::slot(ctx, KIV_PAL_BORDER_SUBTLE));
    EXPECT_FLOAT_EQ(line->h, 1.0f);
    EXPECT_FLOAT_EQ(second_header->y, first_section->y + first_section->h + 1.0f);
}

TEST(Accordion, EndsStayBalancedBeyondThirtyTwoClosingSections) {
    constexpr int kDepth = 40;
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t open[kDepth];
    memset(open, 1, sizeof open);
    int depth_after = -1, disabled_after = -1, opened = 0, clicked = 0;
    auto body = [&] {
        const int32_t depth = kiv_kit_parent_depth(ctx);
        opened = 0;
        for (int i = 0; i < kDepth; i++) {
            kiv_id_push_int(ctx, i);
            const int shown = kiv_accordion_begin(ctx, "Nested", &open[i]);
            kiv_id_pop(ctx);
            if (!shown) break;
            opened++;
        }
        for (int i = 0; i < opened; i++) kiv_accordion_end(ctx);
        kiv_accordion_end(ctx); // one end too many pops nothing
        depth_after = kiv_kit_parent_depth(ctx) - depth;
        disabled_after = kiv_is_disabled(ctx);
        clicked += kiv_button(ctx, "After", nullptr);
    };
    ui.frames(3, body);
    EXPECT_EQ(opened, kDepth);
    memset(open, 0, sizeof open); // every section starts closing
    ui.frame(body);
    EXPECT_EQ(opened, kDepth);
    EXPECT_EQ(depth_after, 0);
    EXPECT_EQ(disabled_after, 0);
    ui.frames(60, body); // settled closed, so the button is back on the screen
    ui.click_through(kiv_id_hash(ctx, "After"), body);
    EXPECT_EQ(clicked, 1) << "nothing the sections pushed is left disabled";
}

// The box around the vertices drawn in one colour.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Bounds bounds_of(const kiv_draw_data* dd, kiv_color color) {
    Bounds b;
    for (int32_t i = 0; i < dd->vertex_count; i++) {
        const kiv_vertex& v = dd->vertices[i];
        if ((v.color & 0x00FFFFFFu) != (color & 0x00FFFFFFu)) continue;
        b.x0 = fminf(b.x0, v.pos[0]);
        b.y0 = fminf(b.y0, v.pos[1]);
        b.x1 = fmaxf(b.x1, v.pos[0]);
        b.y1 = fmaxf(b.y1, v.pos[1]);
    }
    return b;
}

// The vertical span of the vertices of that colour within 1.5 px of x.
float y_span_near(const kiv_draw_data* dd, kiv_color color, float x) {
    float y0 = 1e9f, y1 = -1e9f;
    for (int32_t i = 0; i < dd->vertex_count; i++) {
        const kiv_vertex& v = dd->vertices[i];
        if ((v.color & 0x00FFFFFFu) != (color & 0x00FFFFFFu) || fabsf(v.pos[0] - x) > 1.5f) continue;
        y0 = fminf(y0, v.pos[1]);
        y1 = fmaxf(y1, v.pos[1]);
    }
    return y1 - y0;
}

TEST(Chevron, SpansItsSizeAndTurnsWithItsAngle) {
    constexpr kiv_color kInk = 0xFF2468ACu;
    struct Case {
        float angle;
        float wide, high; // the V's own extent, before the stroke's thickness (px)
    };
    // k = 0.22 x 16: the arms reach 1.6k sideways and 0.8k up and down.
    const Case cases[] = {{0.0f, 11.264f, 5.632f}, {-kiv_pi / 2, 5.632f, 11.264f}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_chevron_data* data = nullptr;
        const kiv_draw_data* dd = ui.frame([&] { data = kiv_chevron(ctx, c.angle, 16.0f, kInk); });
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->size, 16.0f);
        const Bounds b = bounds_of(dd, kInk);
        // The stroke adds its thickness and a fringe on every side.
        EXPECT_NEAR((b.x1 - b.x0) - (b.y1 - b.y0), c.wide - c.high, 1.0f) << c.angle;
        EXPECT_GT(b.x1 - b.x0, c.wide);
        EXPECT_LT(b.x1 - b.x0, c.wide + 5.0f);
        if (c.angle < 0.0f) {
            // Pointing right: the tip's end of the drawing is short, the open ends' tall.
            const float right = y_span_near(dd, kInk, b.x1), left = y_span_near(dd, kInk, b.x0);
            EXPECT_LT(right, 4.0f);
            EXPECT_GT(left, 9.0f);
        }
    }
}

} // namespace
