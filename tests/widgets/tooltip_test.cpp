// What widgets rely on of the tooltip call: it attaches to the last widget, waits for
// the pointer to rest, and keeps at most 255 bytes of whole characters.
#include "support/ui.h"

using kivtest::Ui;

namespace {

struct Rest {
    Ui ui;
    std::string tooltip;
    // A button whose tooltip is `text`; the pointer rests on it from the third frame.
    explicit Rest(std::string text) : tooltip(std::move(text)) {
        ui.frames(2, [&] { body(); });
        kiv_vec2 c = kivtest::centre_of(ui.ctx(), kiv_id_hash(ui.ctx(), "Tip"));
        ui.move(c.x, c.y);
    }
    void body() {
        kiv_button(ui.ctx(), "Tip", nullptr);
        kiv_tooltip(ui.ctx(), tooltip.c_str());
    }
    void frames(int n, float dt) {
        ui.frames(n, [&] { body(); }, dt);
    }
};

TEST(Tooltip, ShowsAfterTheRestDelay) {
    Rest r("Hello");
    r.frames(1, 0.1f); // the rest starts here
    r.frames(5, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ui.ctx()), "");
    EXPECT_NEAR(kiv_ctx_wake_delay(r.ui.ctx()), 0.05f + 0.01f, 0.002f);
    r.frames(1, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ui.ctx()), "Hello");
    EXPECT_EQ(kivtest::tooltip_owner(r.ui.ctx()), kiv_id_hash(r.ui.ctx(), "Tip"));
}

TEST(Tooltip, WaitsWhileTheButtonIsDown) {
    Rest r("Hello");
    r.ui.press();
    r.frames(10, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ui.ctx()), "");
}

TEST(Tooltip, KeepsWholeCharactersOfAtMost255Bytes) {
    Rest r(std::string(254, 'a') + "\xC3\xA9" + "tail");
    r.frames(10, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(r.ui.ctx()), std::string(254, 'a'));
}

TEST(Tooltip, NullTextDoesNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    auto body = [&] {
        kiv_button(ctx, "Tip", nullptr);
        kiv_tooltip(ctx, nullptr);
    };
    ui.frames(2, body);
    kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Tip"));
    ui.move(c.x, c.y);
    ui.frames(10, body, 0.1f);
    EXPECT_EQ(kiv_state_find(ctx, kiv_id_tooltip_state, sizeof(kiv_tooltip_state), 0), nullptr);
}

} // namespace
