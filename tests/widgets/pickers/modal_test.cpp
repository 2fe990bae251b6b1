// Dialogs and sheets: Esc and clicks on the scrim and the panel, persistent dialogs,
// two dialogs at once, the focus handed back to the opener, dragging and resizing with
// the clamps that keep a dialog in the window, a sheet sliding in from its side, the
// edge hit test, nesting past the stacks, and a dialog a frame leaves open.
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Drives dialogs and sheets frame by frame with keys and the pointer, then checks the caller's
// open flag, the modal's stored state and its laid-out panel. The caller owns the flag: the widget
// clears it on Esc, on a scrim click or by its close button, and keeps returning non-zero from
// begin while it fades out, so tests run some 30 to 60 frames before they expect a settled
// picture. Modal ids are the title's hash with a salt, and ids inside a modal are hashed in its
// scope. The nesting tests check that begin and end leave the parent and disabled levels balanced.
uint32_t dialog_id(kiv_ctx* ctx, const char* title) { return kiv_id_hash(ctx, title) ^ kiv_salt_modal_dialog; }
// The salt differs from the dialog's, so a sheet and a dialog with the same title keep separate
// state.
uint32_t sheet_id(kiv_ctx* ctx, const char* title) { return kiv_id_hash(ctx, title) ^ kiv_salt_modal_sheet; }

// Meant for a modal that has been built in an earlier frame. The record can still be read after
// the modal has faded out, which the focus test uses to see the position back at 0.
const kiv_modal_state* modal_state(kiv_ctx* ctx, uint32_t id) {
    return (const kiv_modal_state*)kiv_state_find(ctx, id, sizeof(kiv_modal_state), 0);
}

// An id hashed inside a modal's own scope.
uint32_t in_modal(kiv_ctx* ctx, uint32_t modal, const char* label) {
    // Controls in a modal's body are hashed under the modal's id, so the plain hash of their label
    // would miss them. The pop restores the caller's scope.
    kiv_id_push_int(ctx, (int32_t)modal);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_id_pop(ctx);
    return id;
}

// A page with an "Open" button that opens the "Settings" dialog, whose body may hold
// a text field or a select; a second dialog "Confirm" may open above it.
class DialogTest : public testing::Test {
protected:
    // The page comes first, so a press of "Open" sets the flag before the dialog reads it in the
    // same frame. "Confirm" is begun after "Settings" has ended, which makes them siblings rather
    // than nested.
    void body() {
        kiv_box_options col{};
        col.pad = 20;
        kiv_column_begin(ctx, &col);
        if (kiv_button(ctx, "Open", nullptr)) open = 1;
        kiv_container_end(ctx);
        // Non-zero during the fade-out as well, so shown can be 1 while open is already 0.
        shown = kiv_dialog_begin(ctx, "Settings", &open, &opts);
        if (shown) {
            // Hashed between begin and end, so in_modal finds the same id from outside.
            if (with_field) kiv_text_field(ctx, kiv_id_hash(ctx, "Name"), name, sizeof name, nullptr, 0, 0, nullptr);
            if (with_select) kiv_select(ctx, "Colour", colours, 3, &colour, nullptr);
            inert_inside = kiv_is_disabled(ctx);
            kiv_dialog_footer_begin(ctx);
            kiv_button(ctx, "OK", nullptr);
            kiv_dialog_footer_end(ctx);
            kiv_dialog_end(ctx);
        }
        if (kiv_dialog_begin(ctx, "Confirm", &second, nullptr)) kiv_dialog_end(ctx);
        // Read after both dialogs, so a disabled level left behind by either of them would show
        // here.
        disabled_after = kiv_is_disabled(ctx);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    void key(int32_t k) {
        ui.key(k);
        frames(1);
    }
    // The pointer arrives a frame before the press, so the target is already hovered when the
    // button goes down.
    void click_at(float x, float y) {
        ui.move(x, y);
        frames(1);
        ui.press();
        frames(1);
        ui.release();
        frames(1);
    }
    // Forty frames are enough for the opening animation, so the panel's rectangle is at rest when
    // a test takes aim.
    void open_settled() {
        open = 1;
        frames(40);
    }
    uint32_t id() const { return dialog_id(ctx, "Settings"); }
    kiv_rect panel() const { return kiv_state_rect(ctx, id() ^ kiv_salt_modal_panel); }
    const kiv_modal_state* state() const { return modal_state(ctx, id()); }

    Ui ui;
    // Initialised from ui, so it has to be declared after it: members are built in the order of
    // their declaration.
    kiv_ctx* const ctx = ui.ctx();
    uint8_t open = 0, second = 0;
    int shown = 0;
    int inert_inside = 0, disabled_after = 0;
    kiv_dialog_options opts{};
    bool with_field = false, with_select = false;
    char name[32] = "";
    const char* colours[3] = {"Red", "Green", "Blue"};
    int32_t colour = 0;
};

TEST_F(DialogTest, OpenedByKeyboardItTakesTheFocusAndGivesItBackOnEsc) {
    frames(2);
    key(KIV_KEY_TAB);
    const uint32_t opener = kiv_id_hash(ctx, "Open");
    ASSERT_EQ(kiv_focus_id(ctx), opener);
    key(KIV_KEY_ENTER);
    ASSERT_EQ(open, 1);
    frames(1);
    // One frame after opening the focus has already left the button, which a second Enter would
    // otherwise press again.
    EXPECT_NE(kiv_focus_id(ctx), opener) << "the opener lies under the dialog now";
    frames(30);
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(open, 0);
    frames(2);
    // The focus is back two frames after the Esc, without waiting for the fade-out to end.
    EXPECT_EQ(kiv_focus_id(ctx), opener);
    frames(30);
    EXPECT_EQ(shown, 0) << "faded out";
    EXPECT_EQ(state()->show.position, 0.0f);
}

TEST_F(DialogTest, EscClosesItUnlessAFieldOrAPopupTakesIt) {
    struct Case {
        const char* name;
        bool field, select, persistent;
        bool closes;
    };
    // Esc goes to the innermost taker first: a focused field or an open list consumes it and the
    // dialog stays. A persistent dialog ignores it altogether.
    const Case cases[] = {
        {"nothing in the way", false, false, false, true},
        {"a focused text field", true, false, false, false},
        {"an open select", false, true, false, false},
        {"persistent", false, false, true, false},
    };
    for (const Case& c : cases) {
        // The fixture is shared by the cases, so the dialog from the last one has to fade out
        // before the next is set up.
        open = 0;
        frames(30);
        with_field = c.field;
        with_select = c.select;
        opts.persistent = c.persistent ? 1 : 0;
        open_settled();
        if (c.field) {
            kiv_focus_set(ctx, in_modal(ctx, id(), "Name"));
            frames(2);
        }
        if (c.select) {
            // The select's popup has an id of its own, derived from the trigger's id, and whether
            // it is open is asked there.
            const uint32_t select = in_modal(ctx, id(), "Colour");
            const kiv_vec2 p = kivtest::centre_of(ctx, select);
            click_at(p.x, p.y);
            const kiv_popup* popup = kiv_popup_lookup(ctx, select ^ kiv_salt_select_popup, 0);
            ASSERT_TRUE(popup && popup->open) << c.name;
        }
        key(KIV_KEY_ESCAPE);
        frames(1);
        EXPECT_EQ(open == 0, c.closes) << c.name;
        if (c.select) {
            const kiv_popup* popup = kiv_popup_lookup(ctx, in_modal(ctx, id(), "Colour") ^ kiv_salt_select_popup, 0);
            EXPECT_FALSE(popup && popup->open) << "the select took the Esc";
            frames(2);
            key(KIV_KEY_ESCAPE);
            EXPECT_EQ(open, 0) << "the next Esc reaches the dialog";
        }
    }
}

TEST_F(DialogTest, AClickOnTheScrimClosesItAndOneOnThePanelDoesNot) {
    struct Case {
        bool on_panel, persistent;
        bool closes;
    };
    const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        open = 0;
        frames(30);
        opts.persistent = c.persistent ? 1 : 0;
        open_settled();
        const kiv_rect p = panel();
        if (c.on_panel)
            click_at(p.x + p.w * 0.5f, p.y + p.h - 10);
        else
            click_at(20, 20);
        EXPECT_EQ(open == 0, c.closes) << c.on_panel << c.persistent;
    }
}

TEST_F(DialogTest, APersistentDialogClosesByItsCloseButton) {
    opts.persistent = 1;
    open_settled();
    uint32_t close = 0;
    // The close button has no label to hash, so it is found through its icon: the item with that
    // text is the icon, and its parent is the button to click.
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "\xEE\x86\xB2") close = (uint32_t)kiv_item_at(ctx, it->parent)->id;
    ASSERT_NE(close, 0u);
    const kiv_vec2 p = kivtest::centre_of(ctx, close);
    ASSERT_GT(p.x, panel().x + panel().w * 0.5f) << "in the header's right end";
    click_at(p.x, p.y);
    EXPECT_EQ(open, 0);
}

TEST_F(DialogTest, OnlyTheDialogOpenedLastReactsToEscAndTheScrim) {
    open_settled();
    second = 1;
    frames(40);
    const kiv_modal_state* confirm = modal_state(ctx, dialog_id(ctx, "Confirm"));
    // The dialog opened later gets the higher z, which decides who answers to Esc and the scrim.
    ASSERT_GT(confirm->z, state()->z);
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(open, 1);
    frames(30);
    second = 1;
    frames(40);
    click_at(20, 20);
    EXPECT_EQ(second, 0) << "the scrim above takes the click";
    EXPECT_EQ(open, 1);
    frames(2);
    // Two frames are far fewer than the 30 given to a fade-out elsewhere, so a closing dialog no
    // longer holds back the one below it.
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(open, 0) << "then the one below is on top";
}

TEST_F(DialogTest, AClosingDialogsContentIsInert) {
    open_settled();
    EXPECT_EQ(inert_inside, 0);
    open = 0;
    // A single frame catches the dialog at the start of its fade-out, with its content still built
    // but disabled.
    frames(1);
    EXPECT_EQ(shown, 1) << "still fading out";
    EXPECT_EQ(inert_inside, 1);
    EXPECT_EQ(disabled_after, 0) << "its end took the level off";
}

TEST_F(DialogTest, ARightEdgeResizeKeepsTheLeftEdge) {
    opts.resizable = 1;
    open_settled();
    const kiv_rect before = panel();
    ASSERT_FLOAT_EQ(before.w, 440.0f);
    ui.move(before.x + before.w - 2, before.y + before.h * 0.5f);
    frames(1);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_SIZE_WE);
    ui.press();
    frames(1);
    // From 2 px inside the edge to 98 px outside it is 100 px of travel, so the width goes from
    // 440 to 540.
    ui.move(before.x + before.w + 98, before.y + before.h * 0.5f);
    frames(1);
    ui.release();
    frames(2);
    EXPECT_FLOAT_EQ(state()->width_override, 540.0f);
    // The dialog is laid out around the window's centre, so a width of 540 alone would put the
    // left edge at 130. Half of the growth as an offset, 50 px, brings it back to 180.
    EXPECT_FLOAT_EQ(state()->offset_x, 50.0f);
    const kiv_rect after = panel();
    EXPECT_FLOAT_EQ(after.w, 540.0f);
    EXPECT_FLOAT_EQ(after.x, before.x) << "the left edge stays";
    EXPECT_EQ(state()->grab_mode, 0);
}

TEST_F(DialogTest, ResizingStopsAtTheFloorAndTheWindow) {
    struct Case {
        float window;
        float dx; // dragging the right edge
        float width;
    };
    // The floor is 240 px and the ceiling the window's width less 32. At 250 px the ceiling is
    // 218, below the floor, and the ceiling wins: the width is 218 whichever way the edge is
    // dragged.
    const Case cases[] = {
        {800, -300, 240}, // the floor
        {800, 1000, 768}, // the window less 32
        {400, -300, 240},
        {250, -50, 218}, // a window narrower than the floor and the room
        {250, 50, 218},
    };
    for (const Case& c : cases) {
        // A new context for each case, so that the width one case has stored cannot reach the
        // next.
        Ui fresh;
        kiv_ctx* x = fresh.ctx();
        kiv_ctx_set_display(x, c.window, 600, 1);
        uint8_t on = 1;
        kiv_dialog_options o{};
        o.resizable = 1;
        auto frame_body = [&] {
            if (kiv_dialog_begin(x, "Settings", &on, &o)) kiv_dialog_end(x);
        };
        fresh.frames(40, frame_body);
        const kiv_rect r = kiv_state_rect(x, dialog_id(x, "Settings") ^ kiv_salt_modal_panel);
        fresh.move(r.x + r.w - 1, r.y + r.h * 0.5f);
        fresh.frame(frame_body);
        fresh.press();
        fresh.frame(frame_body);
        fresh.move(r.x + r.w - 1 + c.dx, r.y + r.h * 0.5f);
        fresh.frame(frame_body);
        fresh.release();
        fresh.frames(2, frame_body);
        const kiv_rect after = kiv_state_rect(x, dialog_id(x, "Settings") ^ kiv_salt_modal_panel);
        EXPECT_FLOAT_EQ(after.w, c.width) << c.window << " " << c.dx;
        EXPECT_GE(after.x, -0.01f) << "inside the window";
        EXPECT_LE(after.x + after.w, c.window + 0.01f);
    }
}

TEST_F(DialogTest, DraggedByTheHeaderItStaysInsideTheWindow) {
    opts.draggable = 1;
    open_settled();
    const kiv_rect p = panel();
    const kiv_rect header = kiv_state_rect(ctx, id() ^ kiv_salt_modal_drag_header);
    ASSERT_GT(header.w, 0.0f);
    // Near the header's left end, because the close button sits at its right end.
    const float gx = header.x + 40, gy = header.y + 4;
    ui.move(gx, gy);
    frames(1);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_SIZE_ALL);
    ui.press();
    frames(1);
    ui.move(gx - 30, gy + 20);
    frames(1);
    // Offsets are measured from the centred position, so they equal the pointer's travel until a
    // clamp steps in.
    EXPECT_FLOAT_EQ(state()->offset_x, -30.0f);
    EXPECT_FLOAT_EQ(state()->offset_y, 20.0f);
    ui.move(gx - 5000, gy - 5000);
    frames(1);
    ui.release();
    frames(2);
    // For a 440 px panel this is -(800 - 440) / 2 = -180, exactly the distance from the centred
    // place to the window's edge.
    EXPECT_FLOAT_EQ(state()->offset_x, -(800.0f - p.w) * 0.5f) << "held at the window's left edge";
    EXPECT_FLOAT_EQ(state()->offset_y, -(600.0f - p.h) * 0.5f);
    EXPECT_FLOAT_EQ(panel().x, 0.0f) << "laid out where it shows";
    EXPECT_FLOAT_EQ(panel().y, 0.0f);
}

TEST(SheetTest, ALeftSheetSlidesInFromBeyondItsEdge) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t open = 0;
    kiv_sheet_options o{};
    o.side = KIV_SIDE_LEFT;
    auto body = [&] {
        if (kiv_sheet_begin(ctx, "Filters", &open, &o)) {
            for (int i = 0; i < 40; i++) kiv_text(ctx, "Line", nullptr);
            kiv_sheet_end(ctx);
        }
    };
    // Built closed first, so the next frame is the first one of the slide and not a sheet already
    // at rest.
    ui.frames(3, body);
    open = 1;
    ui.frame(body);
    const uint32_t id = sheet_id(ctx, "Filters");
    const kiv_item* panel = kivtest::item_with_id(ctx, id ^ kiv_salt_modal_panel);
    ASSERT_NE(panel, nullptr);
    const float u = modal_state(ctx, id)->show.position;
    EXPECT_LT(u, 0.2f);
    // The slide covers the 400 px of width plus 24. At rest the sheet sits 8 px in, so at position
    // 0 its right edge is at 8 + 400 - 424 = -16, wholly out of view; at 0.1 the offset would be
    // -381.6.
    EXPECT_FLOAT_EQ(panel->offset_x, -424.0f * (1.0f - u)) << "24 px beyond its own width";
    ui.frames(60, body);
    // The item is looked up again because the frames in between have rebuilt the tree.
    panel = kivtest::item_with_id(ctx, id ^ kiv_salt_modal_panel);
    EXPECT_FLOAT_EQ(panel->offset_x, 0.0f);
    const kiv_rect r = kiv_state_rect(ctx, id ^ kiv_salt_modal_panel);
    EXPECT_FLOAT_EQ(r.x, 8.0f);
    EXPECT_FLOAT_EQ(r.w, 400.0f);
    EXPECT_FLOAT_EQ(r.h, 600.0f - 16.0f);
    // Forty lines are more than the sheet can hold, so a body that grew with its content would run
    // past the panel's lower edge.
    const kiv_rect body_rect = kiv_state_rect(ctx, in_modal(ctx, id, "#sheet-body"));
    EXPECT_GT(body_rect.h, 0.0f);
    EXPECT_LT(body_rect.y + body_rect.h, r.y + r.h) << "the lines scroll inside the body";
}

TEST(SheetTest, EachSideSitsAgainstItsEdge) {
    struct Case {
        int32_t side;
        kiv_rect at;
    };
    // The sheet keeps 8 px from the window's edges, here 800 by 600. On the right that gives x =
    // 800 - 8 - 400 = 392, and at the bottom y = 600 - 8 - 300 = 292 with a width of 800 - 16 =
    // 784.
    const Case cases[] = {
        {KIV_SIDE_RIGHT, {392, 8, 400, 584}},
        {KIV_SIDE_LEFT, {8, 8, 400, 584}},
        {KIV_SIDE_BOTTOM, {8, 292, 784, 300}},
        {KIV_SIDE_TOP, {8, 8, 784, 300}},
        {7, {392, 8, 400, 584}}, // no side: the right
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        uint8_t open = 1;
        kiv_sheet_options o{};
        o.side = c.side;
        o.size = 300;
        // Size is the width of a side sheet and the height of a top or bottom one. Zero asks for
        // the default, which these cases expect to be 400 px.
        if (c.side != KIV_SIDE_BOTTOM && c.side != KIV_SIDE_TOP) o.size = 0;
        ui.frames(60, [&] {
            if (kiv_sheet_begin(ctx, "Side", &open, &o)) kiv_sheet_end(ctx);
        });
        const kiv_rect r = kiv_state_rect(ctx, sheet_id(ctx, "Side") ^ kiv_salt_modal_panel);
        EXPECT_FLOAT_EQ(r.x, c.at.x) << c.side;
        EXPECT_FLOAT_EQ(r.y, c.at.y) << c.side;
        EXPECT_FLOAT_EQ(r.w, c.at.w) << c.side;
        EXPECT_FLOAT_EQ(r.h, c.at.h) << c.side;
    }
}

TEST(RectEdgeHit, NamesTheEdgesNearAPoint) {
    struct Case {
        kiv_rect r;
        float x, y, grip, margin;
        uint32_t mask;
    };
    const kiv_rect small = {0, 0, 10, 10};
    const kiv_rect wide = {100, 100, 200, 100};
    // The mask has 1 for left, 2 for right, 4 for top and 8 for bottom. Grip reaches inwards from
    // an edge and margin outwards. In a 10 px square with a 6 px grip the centre is 5 px from all
    // four edges, and the tie gives left and top instead of two opposite edges.
    const Case cases[] = {
        {small, 8, 8, 6, 3, 2 | 8},       // nearer the right and bottom edges
        {small, 5, 5, 6, 3, 1 | 4},       // the centre: a tie goes left and top
        {small, -4, 5, 6, 3, 0},          // 4 px outside, beyond the margin
        {small, -3, 5, 6, 3, 1 | 4},      // just within it
        {wide, 200, 150, 6, 3, 0},        // inside, away from the edges
        {wide, 102, 150, 6, 3, 1},
        {wide, 298, 150, 6, 3, 2},
        {wide, 200, 198, 6, 3, 8},
        {wide, 99, 99, 6, 3, 1 | 4},      // a corner, just outside
        {wide, 302, 203, 6, 3, 2 | 8},
        {wide, 304, 150, 6, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_rect_edge_hit(&c.r, c.x, c.y, c.grip, c.margin), c.mask) << c.x << "," << c.y;
    // A null rectangle hits nothing.
    EXPECT_EQ(kiv_rect_edge_hit(nullptr, 0, 0, 6, 3), 0u);
}

// Dialogs nested in each other's bodies, some of them closing: inside the innermost
// the content is inert when any of them closes, and after the ends the page goes on
// at the root, enabled, whatever the depth.
TEST(ModalNesting, EveryEndTakesOffWhatItsBeginPut) {
    struct Case {
        int depth;
        uint32_t closing; // bit k: the k-th dialog closes
    };
    // The depths go from 2 up to 10, with the closing dialog innermost, next to innermost, two at
    // once or outermost. A single closing level, wherever it lies, has to disable the innermost
    // content.
    const Case cases[] = {{2, 0}, {8, 1u << 7}, {9, 1u << 8}, {9, 1u << 7}, {10, (1u << 8) | (1u << 9)}, {10, 1}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        // One flag for each dialog. The vector keeps its size from here on, so the addresses
        // handed to begin stay valid.
        std::vector<uint8_t> open((size_t)c.depth, 1);
        std::vector<std::string> titles;
        for (int k = 0; k < c.depth; k++) titles.push_back("Level " + std::to_string(k));
        int inner_disabled = -1, after_disabled = -1, shown = 0;
        const uint32_t page = kiv_id_hash(ctx, "page"), after = kiv_id_hash(ctx, "after");
        auto body = [&] {
            // Gives the page an item of its own as parent, so that a wrong number of pops by the
            // dialogs shows in where the last item lands.
            kiv_item_parent_push(ctx, kiv_item_push(ctx, page));
            shown = 0;
            for (int k = 0; k < c.depth; k++) {
                if (!kiv_dialog_begin(ctx, titles[(size_t)k].c_str(), &open[(size_t)k], nullptr)) break;
                shown++;
            }
            if (shown == c.depth) inner_disabled = kiv_is_disabled(ctx);
            // Ends just as many dialogs as were begun, since a begin that returned 0 put nothing
            // on the stacks.
            for (int k = 0; k < shown; k++) kiv_dialog_end(ctx);
            kiv_dialog_end(ctx); // one too many: nothing is open
            after_disabled = kiv_is_disabled(ctx);
            // Its parent tells whether all the ends, with the surplus one, left the page as the
            // current parent.
            kiv_item_push(ctx, after);
            kiv_item_parent_pop(ctx);
        };
        ui.frames(30, body);
        ASSERT_EQ(shown, c.depth);
        EXPECT_EQ(inner_disabled, 0);
        for (int k = 0; k < c.depth; k++)
            if (c.closing & (1u << k)) open[(size_t)k] = 0;
        // One frame only, so that the closing dialogs are still fading and still begin.
        ui.frame(body);
        ASSERT_EQ(shown, c.depth) << "the closing ones still fade out";
        EXPECT_EQ(inner_disabled, c.closing != 0 ? 1 : 0) << c.depth;
        EXPECT_EQ(after_disabled, 0) << c.depth << " deep";
        const kiv_item* last = kivtest::item_with_id(ctx, after);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ((uint32_t)kiv_item_at(ctx, last->parent)->id, page) << c.depth << " deep";
    }
}

// A frame that begins a closing dialog and never ends it: the next frame starts
// with nothing of it open.
TEST(ModalNesting, ADialogLeftOpenDoesNotReachTheNextFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t open = 1;
    auto dialog = [&] { return kiv_dialog_begin(ctx, "Left open", &open, nullptr); };
    ui.frames(30, [&] {
        if (dialog()) kiv_dialog_end(ctx);
    });
    open = 0;
    int began = 0;
    // Begin returns 1 here because the dialog is fading, and with no end its parent, scope and
    // disabled level are left open when the frame finishes.
    ui.frame([&] { began = dialog(); });
    ASSERT_EQ(began, 1);
    uint32_t button = 0;
    int disabled = -1, clicked = 0;
    auto next = [&] {
        disabled = kiv_is_disabled(ctx);
        button = kiv_id_hash(ctx, "Below");
        kiv_dialog_end(ctx); // nothing of the last frame's is open
        // Collected over all frames, because the click is reported in just one of those that
        // click_through runs.
        clicked |= kiv_button(ctx, "Below", nullptr);
    };
    ui.frame(next);
    EXPECT_EQ(disabled, 0);
    const kiv_item* b = kivtest::item_with_id(ctx, button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent, 0) << "built in the root, not inside the panel";
    // A full click goes through the page's button, so neither a disabled level nor the scrim is
    // left over it.
    ui.click_through(button, next);
    EXPECT_EQ(clicked, 1);
}

} // namespace
