// Text a user gave is kept or the user told, and what a user sees of it is whole:
// a paste past a field's buffer is cut and the field (or the composer over a bare
// field) says so until the text changes again; a composer full at six lines shows six
// whole lines, never one cut through its glyphs; the code editor's second Esc stops
// its asking for text input while it keeps the focus, and the next key asks again.
#include "support/draw_probe.h"
#include "support/edit_host.h"
#include "support/ui.h"
#include "widgets/chat/kiv_chat.h"
#include "widgets/textviews/kiv_textviews.h"

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace user_text_test {

using kivtest::Ui;

namespace {

// Every text item of the last frame, joined.
std::string shown_texts(kiv_ctx* ctx) {
    std::string out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) out += kivtest::text_of(it) + "|";
    return out;
}

void ctrl_key(Ui& ui, int32_t key) {
    kiv_input_key(ui.ctx(), key, 1, KIV_MOD_CTRL);
    kiv_input_key(ui.ctx(), key, 0, KIV_MOD_CTRL);
}

} // namespace

// A paste of 40 bytes ending in "END" into each field whose buffer holds fewer: the
// buffer keeps what fits, and the words telling the user show under the field until
// the next change.
TEST(UserText, ACutPasteIsTold) {
    struct Case {
        const char* name;
        int32_t capacity;
        // One frame of the widget over the buffer.
        std::function<void(kiv_ctx*, char*, int32_t)> build;
    };
    const Case cases[] = {
        {"input", 16, [](kiv_ctx* ctx, char* b, int32_t n) { kiv_input(ctx, "field", b, n, nullptr); }},
        {"textarea", 16, [](kiv_ctx* ctx, char* b, int32_t n) { kiv_textarea(ctx, "field", b, n, nullptr); }},
        {"chat composer", 32,
         [](kiv_ctx* ctx, char* b, int32_t n) { kiv_chat_composer(ctx, "field", b, (size_t)n, nullptr); }},
    };
    const std::string paste = std::string(37, 'x') + "END";
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kivtest::EditHost host;
        host.install(ctx);
        host.clip.text = paste;
        std::vector<char> buffer((size_t)c.capacity, 0);
        const auto body = [&] { c.build(ctx, buffer.data(), c.capacity); };
        ui.frames(3, body);
        // The user clicks into the field and pastes.
        for (const kiv_item* it : kivtest::items(ctx)) {
            if ((it->flags & KIV_ITEM_HIT) && it->w > 100.0f && it->id != 0) {
                ui.click_point(it->x + 20.0f, it->y + it->h * 0.5f, body);
                break;
            }
        }
        ctrl_key(ui, KIV_KEY_V);
        kiv_input_key(ctx, 0, 0, 0);
        ui.frame(body);
        const std::string kept(buffer.data());
        EXPECT_EQ(kept, paste.substr(0, (size_t)c.capacity - 1)) << c.name;
        ui.frames(2, body);
        const std::string notice = "Text cut to fit: this box holds " + std::to_string(c.capacity - 1) + " bytes";
        EXPECT_NE(shown_texts(ctx).find(notice), std::string::npos) << c.name << ": " << shown_texts(ctx);
        // A change that fits ends the notice.
        ui.key(KIV_KEY_BACKSPACE);
        ui.frames(2, body);
        EXPECT_EQ(shown_texts(ctx).find(notice), std::string::npos) << c.name;
    }
}

// A composer of max_lines 6 holding eight lines, its caret on the last: its text area
// holds six whole lines, and every glyph drawn in it lies inside it, none cut by its
// edge.
TEST(UserText, AFullComposerShowsWholeLines) {
    for (float scale : {1.0f, 1.5f}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        ctx->theme.live.text_scale = scale; // a larger text, past the 18 px where lines tighten
        char buffer[1024] = "\xC3\xA9t\xC3\xA9 un\nl\xC3\xA9g\xC3\xA8re\nbrise\nsur\nla\nmer\nd'\xC3\xA9t\xC3\xA9\nfin";
        kiv_chat_composer_options o{};
        o.max_lines = 6;
        const kiv_draw_data* dd = nullptr;
        const auto body = [&] { kiv_chat_composer(ctx, "chat", buffer, sizeof buffer, &o); };
        ui.frames(3, body);
        const uint32_t field = kiv_id_hash(ctx, "chat") ^ 0xf1e1du;
        ui.click_point(kivtest::centre_of(ctx, field).x, kivtest::centre_of(ctx, field).y, body);
        ui.key(KIV_KEY_END, KIV_MOD_CTRL);
        kiv_input_key(ctx, 0, 0, 0);
        for (int i = 0; i < 20; i++) dd = ui.frame(body);
        const kiv_rect area = kiv_state_rect(ctx, kiv_id_hash(ctx, "chat") ^ 0xff30au);
        const float size = ctx->theme.live.metrics.text_body * scale;
        const float line = size * (size > 18.0f ? 1.3f : 1.5f);
        EXPECT_NEAR(area.h, 6.0f * line, 0.01f) << scale;
        int inside = 0;
        const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd)) {
            if (q.mode != 0 || q.color != fg) continue;
            const bool meets = q.y < area.y + area.h && q.y + q.h > area.y;
            if (!meets) continue;
            EXPECT_GE(q.y, area.y - 0.5f) << scale << ": a glyph cut at the top";
            EXPECT_LE(q.y + q.h, area.y + area.h + 0.5f) << scale << ": a glyph cut at the bottom";
            inside++;
        }
        EXPECT_GT(inside, 10) << scale;
    }
}

// Ctrl+A, Esc, Esc: the first Esc drops the selection, the second sets the escape flag;
// the editor keeps the focus but no longer asks for text input, and the next key asks
// again.
TEST(UserText, TheCodeEditorsSecondEscape) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    char buffer[256] = "int main(void) { return 0; }";
    const auto body = [&] { kiv_code_editor(ctx, "code", buffer, sizeof buffer, nullptr); };
    ui.frames(3, body);
    const uint32_t focus = kiv_id_hash(ctx, "code") ^ 0x0ed1b0d1u;
    const kiv_vec2 at = kivtest::centre_of(ctx, focus);
    ui.click_point(at.x, at.y, body);
    ASSERT_EQ(kiv_focus_id(ctx), focus);
    EXPECT_TRUE(kiv_input_text_wanted(ctx));
    ctrl_key(ui, KIV_KEY_A);
    kiv_input_key(ctx, 0, 0, 0);
    ui.frame(body);
    EXPECT_TRUE(kiv_input_text_wanted(ctx)) << "after Ctrl+A";
    ui.key(KIV_KEY_ESCAPE);
    ui.frame(body);
    EXPECT_TRUE(kiv_input_text_wanted(ctx)) << "the first Esc only drops the selection";
    ui.key(KIV_KEY_ESCAPE);
    ui.frames(2, body);
    EXPECT_FALSE(kiv_input_text_wanted(ctx)) << "the second Esc stops the asking";
    EXPECT_EQ(kiv_focus_id(ctx), focus) << "and keeps the focus";
    ui.key(KIV_KEY_RIGHT);
    ui.frame(body);
    EXPECT_TRUE(kiv_input_text_wanted(ctx)) << "the next key asks again";
    EXPECT_EQ(kiv_focus_id(ctx), focus);
}

} // namespace user_text_test
