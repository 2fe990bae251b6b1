// Tooltips: the rest delays and the wake-up that lets an idle host show the card, the
// grace that shows the next card at once, what a press does, the byte cut, which of
// a widget's and a part's tooltips wins, and the card the frame end builds.
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;

namespace {

// Gives tests the raw tooltip state for what the text and owner helpers don't cover: the slide
// position and the stored bytes. The byte cut test asserts it is not null before reading it.
kiv_tooltip_state* tooltip_state_of(kiv_ctx* ctx) {
    return (kiv_tooltip_state*)kiv_state_find(ctx, kiv_id_tooltip_state, sizeof(kiv_tooltip_state), 0);
}

// The floating card of the last frame, or null.
const kiv_item* tooltip_card_of(kiv_ctx* ctx) { return kivtest::item_with_id(ctx, kiv_id_tooltip_layer); }

// Two buttons, "Tip" and "Next", each with its tooltip; the pointer moves onto one
// after two frames of layout.
struct Rest {
    Ui ui;
    // Kept as members because body() passes their c_str() again on each frame, so the characters
    // must live as long as the Rest does.
    std::string tip, next;
    explicit Rest(std::string text, std::string next_text = "Next tooltip", const kiv_ctx_options* o = nullptr)
        : ui(o), tip(std::move(text)), next(std::move(next_text)) {
        // Runs before point_at(), which needs the rectangles these frames lay out. No frame
        // follows the move here, so the first frame a test runs is the one that sees the pointer
        // on "Tip".
        ui.frames(2, [&] { body(); });
        point_at("Tip");
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    void body() {
        kiv_box_options row{};
        // Puts the button centres more than 40 apart, which gives the slide test a clear start
        // left of -20.
        row.gap = 40;
        // Keeps the corner at (1, 1) off both buttons, for the test that moves the pointer away.
        row.pad = 60;
        kiv_row_begin(ctx(), &row);
        kiv_button(ctx(), "Tip", nullptr);
        kiv_tooltip(ctx(), tip.c_str());
        kiv_button(ctx(), "Next", nullptr);
        kiv_tooltip(ctx(), next.c_str());
        kiv_item_parent_pop(ctx());
    }
    // Hashes the label outside any id scope, which matches the buttons only as long as body()
    // pushes no scope around them.
    void point_at(const char* label) {
        kiv_vec2 c = kivtest::centre_of(ctx(), kiv_id_hash(ctx(), label));
        ui.move(c.x, c.y);
    }
    void frames(int n, float dt) {
        ui.frames(n, [&] { body(); }, dt);
    }
};

TEST(Tooltip, ShowsAfterAWidgetsDelayAndAsksToBeWokenForIt) {
    Rest r("Hello");
    r.frames(1, 0.1f); // the pointer comes to rest here
    r.frames(5, 0.1f); // 0.5 s
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "");
    EXPECT_EQ(tooltip_card_of(r.ctx()), nullptr);
    // 0.5 s of the 0.55 s delay has passed, so 0.05 s is left. The wake comes 0.01 s after that,
    // so a host that sleeps exactly that long finds the delay over.
    EXPECT_NEAR(kiv_ctx_wake_delay(r.ctx()), 0.05f + 0.01f, 0.002f);
    r.frames(1, 0.05f); // 0.55 s
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "Hello");
    EXPECT_EQ(kivtest::tooltip_owner(r.ctx()), kiv_id_hash(r.ctx(), "Tip"));
    const kiv_item* card = tooltip_card_of(r.ctx());
    ASSERT_NE(card, nullptr);
    EXPECT_GT(card->opacity, 0.01f);
    EXPECT_LT(card->opacity, 1.0f) << "the card fades in";
}

TEST(Tooltip, APressHidesTheCardAndTheDelayStartsAgainAfterTheRelease) {
    Rest r("Hello");
    // The first frame only starts the rest; the other seven add 0.7 s, past the 0.55 s delay.
    r.frames(8, 0.1f);
    ASSERT_EQ(kivtest::tooltip_text(r.ctx()), "Hello");
    r.ui.press();
    r.frames(10, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "");
    r.ui.release();
    // The press lets go of the widget one frame after the release; the grace ran out
    // while the button was held.
    r.frames(3, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "") << "shown before the pointer rested again";
    // Nine frames after the release make 0.9 s, enough for the frame lost to letting go and then
    // the full 0.55 s.
    r.frames(6, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "Hello");
}

TEST(Tooltip, TheNextWidgetWithinTheGraceShowsAtOnceAndSlidesOver) {
    Rest r("Hello");
    r.frames(8, 0.1f);
    ASSERT_EQ(kivtest::tooltip_text(r.ctx()), "Hello");
    r.point_at("Next");
    // One sixtieth of a second is far below the 0.55 s delay, so only the grace can explain the
    // text that follows.
    r.frames(1, 1.0f / 60.0f);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "Next tooltip");
    const kiv_tooltip_state* st = tooltip_state_of(r.ctx());
    EXPECT_LT(st->slide_x.position, -20.0f) << "starts near the old card, to the left";

    // Away from both for longer than the grace: the delay applies again.
    r.ui.move(1, 1);
    r.frames(6, 0.1f);
    ASSERT_EQ(kivtest::tooltip_text(r.ctx()), "");
    r.point_at("Tip");
    // The rest frame and 0.2 s more: too short for the delay, but long enough to show the card if
    // the grace still held.
    r.frames(3, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "");
}

// A longer text is cut at byte 255, moving back while the byte there continues a character. With
// 254 letters and a two-byte character, byte 255 is its second half, so the cut falls to 254. With
// "more" after 255 letters, byte 255 is 'm' and all 255 stay. Only the byte at the cut is judged,
// so 255 stray continuation bytes before an 'x' are kept.
TEST(Tooltip, KeepsWholeCharactersOfAtMost255Bytes) {
    struct cut_case {
        std::string text, kept;
    };
    const std::string a254(254, 'a'), a255(255, 'a');
    const cut_case cases[] = {
        {a254 + "\xC3\xA9" + std::string(44, 'b'), a254}, // byte 255 continues a character
        {a255, a255},
        {a255 + "more", a255},
        {a254 + "\xC3\xA9", a254},                        // 256 bytes
        {std::string(255, '\x80') + "x", std::string(255, '\x80')}, // byte 255 starts a character
        {std::string(300, '\x80'), ""},                   // no character starts at or before 255
    };
    for (const cut_case& c : cases) {
        Rest r(c.text);
        r.frames(8, 0.1f);
        const kiv_tooltip_state* st = tooltip_state_of(r.ctx());
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(std::string(st->text), c.kept) << c.text.size();
    }
}

TEST(Tooltip, AWidgetsTooltipWinsOverAPartsPostedInTheSameFrame) {
    struct order_case {
        bool part_first;
        const char* shown;
    };
    // Both orders expect the widget's text: a later widget post replaces the part's, and a later
    // part post does not replace the widget's.
    for (const order_case& c : {order_case{false, "widget"}, order_case{true, "widget"}}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        auto body = [&] {
            if (c.part_first) kiv_tooltip_id(ctx, 77, "part");
            kiv_button(ctx, "Tip", nullptr);
            kiv_tooltip(ctx, "widget");
            if (!c.part_first) kiv_tooltip_id(ctx, 77, "part");
        };
        ui.frames(2, body);
        kiv_vec2 p = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Tip"));
        ui.move(p.x, p.y);
        // 0.9 s after the rest frame is past both the widget's delay and the longer one for parts,
        // so neither text loses merely by being late.
        ui.frames(10, body, 0.1f);
        EXPECT_EQ(kivtest::tooltip_text(ctx), c.shown) << c.part_first;
    }
}

// The pointer is never moved here; posting id 77 each frame is enough to run the delay.
TEST(Tooltip, APartsTooltipWaitsLongerAndNeedsNoHotWidget) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    auto body = [&] { kiv_tooltip_id(ctx, 77, "part"); };
    ui.frames(1, body, 0.1f);
    ui.frames(6, body, 0.1f); // 0.6 s
    EXPECT_EQ(kivtest::tooltip_text(ctx), "");
    // 0.1 s left after 0.6 s puts a part's delay at 0.7 s, against 0.55 s for a widget. The 0.01 s
    // is the same margin as for widgets.
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.1f + 0.01f, 0.002f);
    ui.frames(1, body, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(ctx), "part");
    // Without a post the card fades out and is gone.
    ui.frames(10, [] {}, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(ctx), "");
    EXPECT_EQ(tooltip_card_of(ctx), nullptr);
}

TEST(Tooltip, NullTextAndNoWidgetPostNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    auto body = [&] {
        // Comes before the frame's first widget. From the second frame on it also shows that the
        // last widget of the frame before is not taken as the owner, since "Tip" is hot and would
        // show this text.
        kiv_tooltip(ctx, "no widget yet");
        kiv_button(ctx, "Tip", nullptr);
        kiv_tooltip(ctx, nullptr);
        kiv_tooltip_id(ctx, 77, nullptr);
        // Id 0 counts as no owner, so the text is dropped although it is not null.
        kiv_tooltip_id(ctx, 0, "no id");
    };
    ui.frames(2, body);
    kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Tip"));
    ui.move(c.x, c.y);
    ui.frames(10, body, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(ctx), "");
    EXPECT_EQ(tooltip_card_of(ctx), nullptr);
}

// ---- The card ---------------------------------------------------------------------------------

struct card_case {
    const char* text;
    const char* first; // the text before the key caps, or the whole text
    std::vector<std::string> keys;
    // Separate from `keys` because a separator with nothing after it still makes the row, with no
    // caps in it.
    bool has_caps_row;
};

// The text splits only at a middle dot with two spaces on each side; a dot between single spaces
// stays plain text. What follows is split at spaces, and double or trailing spaces make no empty
// caps.
TEST(TooltipCard, PlainTextOrATextAndItsKeyCaps) {
    const card_case cases[] = {
        {"Saves the file", "Saves the file", {}, false},
        {"Save  \xC2\xB7  Ctrl S", "Save", {"Ctrl", "S"}, true},
        {"Save  \xC2\xB7  Ctrl  Shift S ", "Save", {"Ctrl", "Shift", "S"}, true},
        {"Save  \xC2\xB7  ", "Save", {}, true},
        {"One \xC2\xB7 space", "One \xC2\xB7 space", {}, false},
    };
    for (const card_case& c : cases) {
        Rest r(c.text);
        // The card appears at 0.6 s, and the last three frames give the fade 0.3 s to reach full
        // opacity.
        r.frames(10, 0.1f);
        kiv_ctx* ctx = r.ctx();
        const kiv_item* card = tooltip_card_of(ctx);
        ASSERT_NE(card, nullptr) << c.text;
        EXPECT_EQ(card->layer_z, 2147483632);
        EXPECT_EQ(card->attach, KIV_PLACE_TOP);
        EXPECT_EQ(card->layer_gap, 6.0f);
        EXPECT_EQ((uint32_t)card->layer_anchor, kiv_id_hash(ctx, "Tip"));
        EXPECT_EQ(card->max_width, 280.0f);
        EXPECT_EQ(card->elevation, 2) << "raised";
        EXPECT_NEAR(card->opacity, 1.0f, 0.01f);
        std::vector<const kiv_item*> kids = kivtest::children(ctx, card);
        // Must stop the test on a mismatch, since kids[0] and kids[1] are indexed below.
        ASSERT_EQ(kids.size(), c.has_caps_row ? 2u : 1u) << c.text;
        EXPECT_EQ(kivtest::text_of(kids[0]), c.first);
        EXPECT_EQ(kids[0]->font, KIV_FONT_MEDIUM);
        EXPECT_EQ(kids[0]->line_height, 1.35f);
        if (!c.has_caps_row) {
            EXPECT_EQ(card->pad_left, 9.0f);
            EXPECT_TRUE(kids[0]->flags & KIV_ITEM_WRAP_TEXT);
            continue;
        }
        EXPECT_EQ(card->dir, KIV_ROW);
        EXPECT_EQ(card->pad_left, 8.0f);
        EXPECT_EQ(card->pad_right, 5.0f);
        EXPECT_FALSE(kids[0]->flags & KIV_ITEM_WRAP_TEXT);
        std::vector<const kiv_item*> caps = kivtest::children(ctx, kids[1]);
        ASSERT_EQ(caps.size(), c.keys.size()) << c.text;
        for (size_t i = 0; i < caps.size(); i++) {
            EXPECT_EQ(caps[i]->min_width, 18.0f);
            EXPECT_EQ(kivtest::text_of(kivtest::children(ctx, caps[i])[0]), c.keys[i]) << c.text;
        }
    }
}

class TooltipPicture : public testing::TestWithParam<int> {};

// The card over a button, plain and with key caps, drawn for a person to look at.
TEST_P(TooltipPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    for (const char* text : {"Copies the selection to the clipboard", "Save  \xC2\xB7  Ctrl S"}) {
        Rest r(text, "", &o);
        kiv_ctx* ctx = r.ctx();
        kiv_ctx_set_display(ctx, 360, 160, 1.0f);
        // The constructor laid the buttons out before the display size was set, so they are laid
        // out again before the pointer is aimed anew.
        r.frames(2, 0.1f);
        r.point_at("Tip");
        const kiv_draw_data* dd = nullptr;
        // Only the last frame's draw data is kept, when the delay and the fade are over and the
        // card is opaque.
        for (int i = 0; i < 10; i++) dd = r.ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(0);
            kiv_column_begin(ctx, &page);
            r.body();
            kiv_item_parent_pop(ctx);
        }, 0.1f);
        kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(r.ui.h.textures));
        ASSERT_TRUE(renderer);
        kivtest::Image image = kivtest::rasterize(renderer.get(), dd);
        const std::string name = std::string("tooltip_") + (text[0] == 'S' ? "keys_" : "plain_") +
                                 (dark ? "dark" : "light") + ".png";
        EXPECT_TRUE(kivtest::write_png(image, name));
        // The card's middle is the opaque grey of its theme.
        const kiv_item* card = tooltip_card_of(ctx);
        ASSERT_NE(card, nullptr);
        // The card inverts its theme: light grey (0.93) on dark, near black (0.2) on light.
        const kiv_color grey = kiv_color_oklch(dark ? 0.93f : 0.2f, 0.0f, 0.0f);
        // 4 px from the left edge lies within the card's left padding, 8 or 9 px, so no glyph is
        // sampled. Layout units can serve as pixels because the display scale is 1.
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)card->x + 4, (int)(card->y + card->h * 0.5f)), grey, 3))
            << name;
        kivtest::keep_png_on_failure(image, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Tooltip, TooltipPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
