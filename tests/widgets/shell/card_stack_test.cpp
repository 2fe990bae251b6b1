// The card stack driven through the pointer and the keys: slow drags that spring back
// or throw, a quick flick, the arrow keys under focus, an empty stack, the cards
// behind the top one, nesting, and ends without their stack.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <math.h>

#include <vector>

using kivtest::Ui;

namespace {

// A host holding `count` cards; it drops the top card whenever the stack throws it.
struct Deck {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t count = 4;
    kiv_card_stack_options options{};
    std::vector<int32_t> results; // every non-zero result, in order
    int32_t last = 0;             // the last frame's result

    Deck() { kiv_ctx_set_display(ctx, 800.0f, 600.0f, 1.0f); }
    void build() {
        kiv_card_stack_begin(ctx, "deck", count, &options);
        for (int32_t i = 0; i < count; i++) {
            kiv_card_stack_item_begin(ctx, i);
            kiv_label(ctx, "Card");
            kiv_card_stack_item_end(ctx);
        }
        last = kiv_card_stack_end(ctx);
        if (last != 0) {
            results.push_back(last);
            count--;
        }
    }
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame([&] { build(); }, dt);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; i++) frame(dt);
    }
    uint32_t top_id() { return kiv_id_hash(ctx, "deck") ^ 0x70Bu; }
    const kiv_item* top() { return kivtest::item_with_id(ctx, top_id()); }
    // Presses the top card's centre, moves `dx` in `steps` frames of `dt` each, releases.
    void drag(float dx, int steps, float dt) {
        const kiv_vec2 c = kivtest::centre_of(ctx, top_id());
        ui.move(c.x, c.y);
        frame(dt);
        ui.press();
        frame(dt);
        for (int i = 1; i <= steps; i++) {
            ui.move(c.x + dx * (float)i / (float)steps, c.y);
            frame(dt);
        }
        ui.release();
        frame(dt);
    }
};

TEST(CardStack, ASlowDragSpringsBackOrThrowsByItsLength) {
    struct Case {
        float share; // of the top card's width
        std::vector<int32_t> results;
    };
    const Case cases[] = {{0.3f, {}}, {0.4f, {1}}, {-0.4f, {-1}}};
    for (const Case& c : cases) {
        Deck d;
        d.frames(3);
        const float w = kiv_state_rect(d.ctx, d.top_id()).w;
        ASSERT_GT(w, 0.0f);
        d.drag(c.share * w, 60, 1.0f / 60.0f);
        float lowest = 0.0f, highest = 0.0f;
        float lag = 0.0f; // the new top card's lag right after a throw
        for (int i = 0; i < 90; i++) {
            const size_t before = d.results.size();
            d.frame();
            if (d.results.size() > before) {
                d.frame();
                lag = d.top()->offset_y;
            }
            lowest = fminf(lowest, d.top()->offset_x);
            highest = fmaxf(highest, d.top()->offset_x);
        }
        EXPECT_EQ(d.results, c.results) << c.share;
        if (c.results.empty()) {
            // Back with a small overshoot past its place.
            EXPECT_LT(lowest, -0.05f) << c.share;
            EXPECT_GT(lowest, -0.15f * w) << c.share;
            EXPECT_EQ(d.top()->offset_x, 0.0f);
            EXPECT_EQ(d.count, 4);
        } else {
            // The second card takes the top place from one place back.
            EXPECT_GT(lag, 10.0f) << c.share;
            EXPECT_EQ(d.count, 3);
            EXPECT_EQ(d.top()->offset_y, 0.0f);
        }
    }
}

TEST(CardStack, AShortQuickFlickThrowsTheCard) {
    Deck d;
    d.frames(3);
    // 20 px in five steps of 1/384 s: 1,536 px/s.
    d.drag(-20.0f, 5, 1.0f / 384.0f);
    d.frames(60);
    EXPECT_EQ(d.results, std::vector<int32_t>{-1});
}

TEST(CardStack, ArrowKeysThrowTheFocusedTopCard) {
    struct Case {
        std::vector<int32_t> keys;
        bool focused;
        std::vector<int32_t> results;
    };
    const Case cases[] = {
        {{KIV_KEY_LEFT}, true, {-1}},
        {{KIV_KEY_RIGHT}, true, {1}},
        // The input takes one arrow press a frame: Right comes while the card flies left.
        {{KIV_KEY_LEFT, KIV_KEY_RIGHT}, true, {-1}},
        {{KIV_KEY_LEFT}, false, {}},
    };
    for (const Case& c : cases) {
        Deck d;
        d.frames(3);
        if (c.focused) {
            // A click on the card gives it the focus and leaves it in place.
            const kiv_vec2 p = kivtest::centre_of(d.ctx, d.top_id());
            d.ui.click_point(p.x, p.y, [&] { d.build(); });
            EXPECT_EQ(kiv_focus_id(d.ctx), d.top_id());
        }
        for (int32_t k : c.keys) d.ui.key(k);
        d.frames(60);
        EXPECT_EQ(d.results, c.results) << c.keys.size() << c.focused;
    }
}

TEST(CardStack, AnEmptyStackTakesNoPressAndNoKey) {
    Deck d;
    d.count = 0;
    bool built = false;
    const auto body = [&] {
        kiv_card_stack_begin(d.ctx, "deck", 0, nullptr);
        // A card the host builds anyway is shown, but nothing throws it.
        kiv_card_stack_item_begin(d.ctx, 0);
        kiv_card_stack_item_end(d.ctx);
        d.last = kiv_card_stack_end(d.ctx);
        built = true;
    };
    d.ui.frames(3, body);
    ASSERT_TRUE(built);
    const kiv_vec2 c = kivtest::centre_of(d.ctx, d.top_id());
    d.ui.click_point(c.x, c.y, body);
    d.ui.move(c.x, c.y);
    d.ui.press();
    d.ui.frame(body);
    d.ui.move(c.x + 300.0f, c.y);
    d.ui.frame(body);
    EXPECT_EQ(d.top()->offset_x, 0.0f);
    d.ui.release();
    d.ui.key(KIV_KEY_RIGHT);
    for (int i = 0; i < 30; i++) {
        d.ui.frame(body);
        EXPECT_EQ(d.last, 0);
    }
    // The stack keeps its height: the default card and two places behind it.
    EXPECT_EQ(kiv_state_rect(d.ctx, kiv_id_hash(d.ctx, "deck")).h, 2 * 12.0f + 320.0f);
}

TEST(CardStack, CardsBehindAreSmallerLowerAndFainter) {
    Deck d;
    d.options.height = 200.0f;
    d.options.visible = 3;
    d.frames(3);
    const kiv_item* stack = kivtest::item_with_id(d.ctx, kiv_id_hash(d.ctx, "deck"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->h, 224.0f);
    EXPECT_EQ(stack->w, 320.0f);
    // Drawn from the back: the fourth card first, the top card last.
    const std::vector<const kiv_item*> cards = kivtest::children(d.ctx, stack);
    ASSERT_EQ(cards.size(), 4u);
    struct Expect {
        float scale, opacity, offset_y;
        int32_t elevation;
    };
    // Cards in view are opaque (a veil makes those behind fainter); the fourth is hidden.
    const Expect expect[] = {{0.85f, 0.001f, 36.0f, 1}, {0.9f, 1.0f, 24.0f, 1}, {0.95f, 1.0f, 12.0f, 1}, {1.0f, 1.0f, 0.0f, 3}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(cards[i]->scale, expect[i].scale, 1e-5f) << i;
        EXPECT_NEAR(cards[i]->opacity, expect[i].opacity, 1e-5f) << i;
        EXPECT_NEAR(cards[i]->offset_y, expect[i].offset_y, 1e-4f) << i;
        EXPECT_EQ(cards[i]->elevation, expect[i].elevation) << i;
        EXPECT_EQ(cards[i]->h, 200.0f) << i;
    }
    EXPECT_EQ((uint32_t)cards[3]->id, d.top_id());
    EXPECT_TRUE(cards[3]->flags & KIV_ITEM_HIT);
    EXPECT_FALSE(cards[2]->flags & KIV_ITEM_HIT);
    EXPECT_NEAR(cards[3]->elevation_strength, 0.6f, 1e-6f);
    EXPECT_EQ(kiv_last_item_id(d.ctx), kiv_id_hash(d.ctx, "deck"));
}

TEST(CardStack, StacksNestAndEachCardScopesItsIds) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint32_t in_first = 0, in_second = 0, outer_last = 0, inner = 0;
    int32_t inner_result = -7, outer_result = -7;
    int32_t depth_before = -1, depth_after = -1;
    ui.frames(2, [&] {
        depth_before = kiv_kit_parent_depth(ctx);
        kiv_card_stack_begin(ctx, "outer", 2, nullptr);
        kiv_card_stack_item_begin(ctx, 0);
        in_first = kiv_id_hash(ctx, "field");
        inner = kiv_id_hash(ctx, "inner");
        kiv_card_stack_begin(ctx, "inner", 1, nullptr);
        kiv_card_stack_item_begin(ctx, 0);
        kiv_card_stack_item_end(ctx);
        inner_result = kiv_card_stack_end(ctx);
        kiv_card_stack_item_end(ctx);
        kiv_card_stack_item_begin(ctx, 1);
        in_second = kiv_id_hash(ctx, "field");
        kiv_card_stack_item_end(ctx);
        outer_result = kiv_card_stack_end(ctx);
        outer_last = kiv_last_item_id(ctx);
        depth_after = kiv_kit_parent_depth(ctx);
    });
    EXPECT_EQ(inner_result, 0);
    EXPECT_EQ(outer_result, 0);
    EXPECT_NE(in_first, in_second);
    EXPECT_NE(in_first, kiv_id_hash(ctx, "field"));
    EXPECT_EQ(outer_last, kiv_id_hash(ctx, "outer"));
    EXPECT_EQ(depth_after, depth_before);
    // The inner stack sits in the outer top card, which is drawn last.
    const kiv_item* outer = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "outer"));
    const std::vector<const kiv_item*> cards = kivtest::children(ctx, outer);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ((uint32_t)cards[1]->id, kiv_id_hash(ctx, "outer") ^ 0x70Bu);
    const std::vector<const kiv_item*> inside = kivtest::children(ctx, cards[1]);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ((uint32_t)inside[0]->id, inner);
}

TEST(CardStack, EndsWithoutTheirStackPopNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // A stack begun and never ended: the next frame's end finds none.
    ui.frame([&] { kiv_card_stack_begin(ctx, "left open", 3, nullptr); });
    ui.frame([&] {
        const int32_t depth = kiv_kit_parent_depth(ctx);
        const uint32_t scope = kiv_id_hash(ctx, "x");
        EXPECT_EQ(kiv_card_stack_end(ctx), 0);
        EXPECT_EQ(kiv_card_stack_end(ctx), 0);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
        // Outside a stack a card is an anonymous item, without an id scope.
        kiv_card_stack_item_begin(ctx, 2);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth + 1);
        EXPECT_EQ(kiv_id_hash(ctx, "x"), scope);
        EXPECT_EQ(kiv_item_at(ctx, kiv_item_parent_top(ctx))->id, 0);
        kiv_card_stack_item_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
    });
}

// A card hides what lies behind it: with the top card dragged aside, the second card's
// middle shows none of the third card's red fill, only the second's own surface under
// its veil.
TEST(CardStack, ACardHidesWhatLiesBehindIt) {
    const kiv_ctx_options options = kivtest::picture_options(0);
    Ui ui(&options);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 900.0f, 500.0f, 1.0f);
    bool red = true;
    kiv_card_stack_options o{};
    o.height = 240.0f;
    auto body = [&] {
        kiv_box_options page = kivtest::page_box(40, 0);
        page.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
        kiv_column_begin(ctx, &page);
        kiv_card_stack_begin(ctx, "deck", 3, &o);
        for (int32_t i = 0; i < 3; i++) {
            kiv_card_stack_item_begin(ctx, i);
            kiv_box_options fill{};
            fill.width = {KIV_SIZE_GROW, 1};
            fill.height = {KIV_SIZE_GROW, 1};
            fill.bg = i == 2 && red ? 0xFF0000FFu : 0;
            kiv_column_begin(ctx, &fill);
            kiv_item_parent_pop(ctx);
            kiv_card_stack_item_end(ctx);
        }
        kiv_card_stack_end(ctx);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(3, body);
    const uint32_t top = kiv_id_hash(ctx, "deck") ^ 0x70Bu;
    const kiv_vec2 c = kivtest::centre_of(ctx, top);
    ui.move(c.x, c.y);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.move(c.x + 100.0f, c.y);
    ui.frame(body);
    ui.move(c.x + 400.0f, c.y);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    const kivtest::Image with_red = kivtest::picture(ui.h.textures, dd);
    red = false;
    for (int i = 0; i < 2; i++) dd = ui.frame(body);
    const kivtest::Image without = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(with_red.width, 0);
    // The second card's middle: left of the dragged card, inside the stack.
    const int32_t x = (int32_t)(c.x - 40.0f), y = (int32_t)c.y;
    EXPECT_TRUE(kivtest::near(with_red.straight_pixel(x, y), without.straight_pixel(x, y), 2))
        << std::hex << with_red.straight_pixel(x, y) << " vs " << without.straight_pixel(x, y);
    kivtest::keep_png_on_failure(with_red, "mid_drag");
    ui.release();
    ui.frame(body);
}

} // namespace
