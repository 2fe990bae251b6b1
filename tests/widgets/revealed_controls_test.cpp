// A control shown because its row or track is hovered stays shown, and clickable, while
// the pointer is on it. The control's hit rectangle takes the hover from its row; a row
// that then stopped counting as hovered hid the control under the pointer (the test
// explorer's run button flickered, the carousel's arrows faded out) and the click
// reached nothing. One table over every widget that reveals a control by hover: hover
// the row, move onto the control, it stays for several frames, a click reaches it.
#include "support/ui.h"
#include "widgets/canvas/internal.h"
#include "widgets/devtools/internal.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named inside, so the unity batches can put these helpers beside other tests'.
namespace {
namespace revealed_controls {

using kivtest::Ui;

// What the scenes keep between frames and report.
struct Scene {
    int32_t run_index = -1;
    int32_t slide = 0;
    int32_t closed = -1;
    int32_t active = 1;
    int32_t dropped = 0;
    kiv_canvas_view view = {0.0f, 0.0f, 1.0f};
    kiv_board_rect item = {60.0f, 60.0f, 200.0f, 0.0f};
};

// One widget of the table: its frame, a point on the row away from the control, the
// control's id, whether its click came through, how far it shows (0 hidden .. 1 shown;
// null: the opacity of its item, 0 when it is not built), and how far the pointer moves
// between the press and the release (a handle that starts a drag).
struct RevealCase {
    const char* name;
    void (*build)(kiv_ctx* ctx, Scene& s);
    kiv_vec2 (*row_spot)(kiv_ctx* ctx);
    uint32_t (*control)(kiv_ctx* ctx);
    bool (*clicked)(const Scene& s);
    float (*shown)(kiv_ctx* ctx, uint32_t control) = nullptr;
    float drag = 0.0f;
};

// The id kiv_icon_button gives a glyph and tooltip inside the scopes: FNV-1a over the
// glyph from the tooltip's hash.
uint32_t icon_button_id(kiv_ctx* ctx, const char* glyph, const char* tooltip) {
    return kiv_id_hash_str(glyph, kiv_id_hash(ctx, tooltip));
}
kiv_rect rect_of(kiv_ctx* ctx, uint32_t id) { return kiv_state_rect(ctx, id); }

// ---- The test explorer's run button on a hovered test row ----

const kiv_test_case kTests[3] = {{"math", 0, 0, 0.0f, nullptr},
                                 {"adds", 1, KIV_TEST_PASSED, 0.2f, nullptr},
                                 {"divides", 1, KIV_TEST_PASSED, 0.3f, nullptr}};

void build_explorer(kiv_ctx* ctx, Scene& s) {
    const kiv_test_explorer_result r = kiv_test_explorer(ctx, "tests", kTests, 3, nullptr);
    if (r.run_index >= 0) s.run_index = r.run_index;
}
uint32_t explorer_row(kiv_ctx* ctx) {
    return kiv_id_hash(ctx, "tests") ^ (kiv_test_group_key(kTests, 1) * 0x9e3779b1u);
}
kiv_vec2 explorer_row_spot(kiv_ctx* ctx) {
    const kiv_rect r = rect_of(ctx, explorer_row(ctx));
    return kiv_vec2{r.x + 60.0f, r.y + r.h * 0.5f};
}
uint32_t run_button(kiv_ctx* ctx) {
    kiv_id_push(ctx, "tests");
    kiv_id_push_int(ctx, 1);
    const uint32_t id = icon_button_id(ctx, KIV_ICON_PLAY, "Run this test");
    kiv_id_pop(ctx);
    kiv_id_pop(ctx);
    return id;
}
bool ran(const Scene& s) { return s.run_index == 1; }

// ---- The carousel's arrows over a hovered track ----

void build_carousel(kiv_ctx* ctx, Scene& s) {
    kiv_carousel_begin(ctx, "photos", 3, &s.slide, nullptr);
    for (int i = 0; i < 3; i++) {
        kiv_carousel_slide_begin(ctx);
        kiv_text(ctx, "A slide", nullptr);
        kiv_carousel_slide_end(ctx);
    }
    kiv_carousel_end(ctx);
}
kiv_vec2 track_spot(kiv_ctx* ctx) {
    const kiv_rect r = rect_of(ctx, kiv_id_hash(ctx, "photos") ^ kiv_salt_carousel_track);
    return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}
uint32_t next_arrow(kiv_ctx* ctx) {
    kiv_id_push_int(ctx, (int32_t)(kiv_id_hash(ctx, "photos") + 1u));
    const uint32_t id = icon_button_id(ctx, KIV_ICON_CHEVRON_RIGHT, "Next");
    kiv_id_pop(ctx);
    return id;
}
bool moved_on(const Scene& s) { return s.slide == 1; }

// ---- A document tab's close button ----

void build_doc_tabs(kiv_ctx* ctx, Scene& s) {
    const kiv_doc_tab tabs[3] = {{"Readme", nullptr, nullptr, 0, 0}, {"Main", nullptr, nullptr, 0, 0},
                                 {"Notes", nullptr, nullptr, 0, 0}};
    const kiv_doc_tabs_result r = kiv_doc_tabs(ctx, "docs", tabs, 3, &s.active, nullptr);
    if (r.close >= 0) s.closed = r.close;
}
// A tab's id: its label hashed in the scope of the strip's label.
uint32_t notes_tab(kiv_ctx* ctx) {
    kiv_id_push(ctx, "docs");
    const uint32_t id = kiv_id_hash(ctx, "Notes");
    kiv_id_pop(ctx);
    return id;
}
kiv_vec2 tab_spot(kiv_ctx* ctx) {
    const kiv_rect r = rect_of(ctx, notes_tab(ctx));
    return kiv_vec2{r.x + 14.0f, r.y + r.h * 0.5f};
}
uint32_t close_button(kiv_ctx* ctx) { return notes_tab(ctx) ^ kiv_salt_doc_tabs_close; }
// The cross shows by the opacity of the close button's glyph.
float cross_shown(kiv_ctx* ctx, uint32_t control) {
    const kiv_item* button = kivtest::item_with_id(ctx, control);
    if (!button) return 0.0f;
    for (const kiv_item* c : kivtest::children(ctx, button))
        if (c->flags & KIV_ITEM_TEXT) return c->opacity;
    return 0.0f;
}
bool closed_notes(const Scene& s) { return s.closed == 2; }

// ---- A board item's connection handles ----

void build_board(kiv_ctx* ctx, Scene& s) {
    if (!kiv_board_begin(ctx, "board", &s.view, nullptr)) return;
    uint32_t from;
    float x, y;
    while (kiv_board_dropped_link(ctx, &from, &x, &y)) s.dropped++;
    if (kiv_board_item_begin(ctx, 1, &s.item, nullptr)) kiv_board_item_end(ctx);
    kiv_board_end(ctx);
}
uint32_t board_item(kiv_ctx* ctx) { return kiv_board_item_id(kiv_id_hash(ctx, "board"), 1); }
kiv_vec2 item_spot(kiv_ctx* ctx) {
    const kiv_rect r = rect_of(ctx, board_item(ctx));
    return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}
// The handle below the item.
uint32_t bottom_handle(kiv_ctx* ctx) {
    return kiv_canvas_id_mix(1u, board_item(ctx) ^ kiv_salt_board_item_handle_basis);
}
bool dragged_a_link(const Scene& s) { return s.dropped > 0; }

const RevealCase kRevealCases[] = {
    {"test explorer run button", build_explorer, explorer_row_spot, run_button, ran},
    {"carousel arrow", build_carousel, track_spot, next_arrow, moved_on},
    {"document tab close button", build_doc_tabs, tab_spot, close_button, closed_notes, cross_shown},
    {"board item connection handle", build_board, item_spot, bottom_handle, dragged_a_link, nullptr, 120.0f},
};

float item_opacity(kiv_ctx* ctx, uint32_t control) {
    const kiv_item* it = kivtest::item_with_id(ctx, control);
    return it ? it->opacity : 0.0f;
}

TEST(RevealedControls, StayShownAndClickableWhileThePointerIsOnThem) {
    for (const RevealCase& c : kRevealCases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 900.0f, 700.0f, 1.0f);
        kiv_anim_set_off(ctx, 1);
        Scene scene;
        auto frame = [&] { ui.frame([&] { c.build(ctx, scene); }); };
        auto shown = [&] { return (c.shown ? c.shown : item_opacity)(ctx, c.control(ctx)); };
        for (int f = 0; f < 3; f++) frame();

        const kiv_vec2 row = c.row_spot(ctx);
        ui.move(row.x, row.y);
        frame();
        frame();
        ASSERT_GT(shown(), 0.9f) << "hovering the row shows the control";

        const kiv_rect r = rect_of(ctx, c.control(ctx));
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        for (int f = 0; f < 6; f++) {
            frame();
            EXPECT_GT(shown(), 0.9f) << "frame " << f << " with the pointer on the control";
        }
        EXPECT_EQ(kiv_kit_hot(ctx), c.control(ctx)) << "the control holds the pointer";
        ui.press();
        frame();
        if (c.drag > 0.0f) {
            ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f + c.drag * 0.5f);
            frame();
            ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f + c.drag);
            frame();
        }
        ui.release();
        frame();
        frame();
        EXPECT_TRUE(c.clicked(scene)) << "the click did not reach the control";
    }
}

} // namespace revealed_controls
} // namespace
