// The board: notes in tones on a snapping grid, connectors curved, straight and
// elbowed, dashed and dotted, with arrows, dots and labels (one editable in place),
// new connections drawn from the notes' handles, a context menu, and the minimap. The
// page keeps the notes and connectors and applies the board's reports to them.
#include "gallery.h"
#include "widgets/canvas/kiv_canvas.h"

#include <stdio.h>

#include <vector>

namespace {

// A note as the page keeps it. The id is what connectors and board reports refer to, and it is
// unrelated to the array position. The rect is lent to the board by pointer, so a moved note keeps
// its place. The texts are borrowed pointers and have to outlive the note; string literals do.
struct Note {
    uint32_t id;
    const char* title;
    const char* body;
    int32_t tone;
    kiv_board_rect rect;
    bool locked;
    bool alive;
};

// The ends, from and to, are note ids, not indices into the notes. An editable connector takes its
// label from the one buffer in Wall, so a second editable one would share its text.
struct Connector {
    uint32_t id, from, to;
    int32_t path, dash, end_cap;
    const char* label;
    bool editable;
    bool alive;
};

// The whole state of the page, in fixed arrays of which the first note_count and link_count
// entries are in use. Removing clears alive and keeps the slot, so the counts only go up: from 6
// of 16 notes there is room for 10 more.
struct Wall {
    kiv_canvas_view view{30, 20, 1};
    Note notes[16] = {
        {1, "Research", "Interviews with five teams.", KIV_TONE_INFO, {0, 0, 0, 0}, false, true},
        {2, "Sketches", "Three layouts for the editor.", KIV_TONE_VIOLET, {260, -20, 0, 0}, false, true},
        {3, "Prototype", "Clickable flow, week two.", KIV_TONE_SUCCESS, {520, 60, 190, 0}, false, true},
        {4, "Risks", "Offline sync is unproven.", KIV_TONE_WARNING, {260, 170, 0, 0}, false, true},
        {5, "Launch", "Locked: the date is set.", KIV_TONE_ROSE, {560, 260, 0, 0}, true, true},
        {6, "Notes", "Plain card, no tone.", KIV_TONE_NEUTRAL, {0, 200, 0, 90}, false, true},
    };
    // Has to equal the number of notes written out above. The entries behind it are zeroed and not
    // yet in use.
    int32_t note_count = 6;
    Connector links[32] = {
        {100, 1, 2, KIV_BOARD_CURVE, KIV_BOARD_SOLID, KIV_BOARD_CAP_ARROW, "informs", false, true},
        {101, 2, 3, KIV_BOARD_ELBOW, KIV_BOARD_SOLID, KIV_BOARD_CAP_ARROW, nullptr, true, true},
        {102, 4, 3, KIV_BOARD_STRAIGHT, KIV_BOARD_DASHED, KIV_BOARD_CAP_DOT, "blocks", false, true},
        {103, 3, 5, KIV_BOARD_CURVE, KIV_BOARD_DOTTED, KIV_BOARD_CAP_ARROW, nullptr, false, true},
        {104, 1, 6, KIV_BOARD_ELBOW, KIV_BOARD_DASHED, KIV_BOARD_CAP_NONE, nullptr, false, true},
    };
    int32_t link_count = 5;
    char label[32] = "feeds";
    // Both continue after the highest id given above, 6 and 104, so a new note or connector cannot
    // share an id with an existing one.
    uint32_t next_note = 7, next_link = 105;
    bool snap = true;
    char last[120] = "Drag a note's side handle onto another note to connect them.";
};

// Lives outside Gallery for the whole run, so the wall is unchanged when the reader opens another
// page and comes back.
Wall wall;

void add_note(float x, float y) {
    // A full array ignores the request. The test has to come before the write, which would
    // otherwise land past the last slot.
    if (wall.note_count >= (int32_t)(sizeof wall.notes / sizeof wall.notes[0])) return;
    wall.notes[wall.note_count++] =
        Note{wall.next_note++, "New note", "Double-click opened it.", KIV_TONE_TEAL, {x, y, 0, 0}, false, true};
}

void add_link(uint32_t from, uint32_t to) {
    if (wall.link_count >= (int32_t)(sizeof wall.links / sizeof wall.links[0])) return;
    wall.links[wall.link_count++] =
        Connector{wall.next_link++, from, to, KIV_BOARD_CURVE, KIV_BOARD_SOLID, KIV_BOARD_CAP_ARROW, nullptr, false, true};
}

// Marks the note instead of shifting the array, and declare_notes passes over it from then on. An
// id that is not found changes nothing.
void remove_note(uint32_t id) {
    for (int32_t i = 0; i < wall.note_count; i++)
        if (wall.notes[i].id == id) wall.notes[i].alive = false;
}

void remove_link(uint32_t id) {
    for (int32_t i = 0; i < wall.link_count; i++)
        if (wall.links[i].id == id) wall.links[i].alive = false;
}

// Reports of the previous frame and of this one, read while the board is open.
void read_reports(kiv_ctx* ctx) {
    uint32_t a, b;
    int32_t id;
    float x, y;
    // Each kind of report is drained in a loop, since several can be waiting in one frame. This
    // runs before the notes are declared, so additions and removals show in the same frame.
    while (kiv_board_deleted_item(ctx, &a)) {
        remove_note(a);
        snprintf(wall.last, sizeof wall.last, "Note %u deleted.", a);
    }
    while (kiv_board_deleted_link(ctx, &a)) remove_link(a);
    while (kiv_board_edited_label(ctx, &a)) snprintf(wall.last, sizeof wall.last, "Label of %u: \"%s\".", a, wall.label);
    while (kiv_board_created_link(ctx, &a, &b)) {
        add_link(a, b);
        snprintf(wall.last, sizeof wall.last, "Connected %u to %u.", a, b);
    }
    while (kiv_board_dropped_link(ctx, &a, &x, &y)) {
        add_note(x, y - 20);
        add_link(a, wall.next_note - 1);
        snprintf(wall.last, sizeof wall.last, "Dropped on the canvas: a new note joined to %u.", a);
    }
    while (kiv_board_activated(ctx, &id, &x, &y)) {
        // A negative id stands for the empty canvas, anything else for a note. The new note is
        // moved left and up so that the point falls inside it and not on its corner: 300, 200 puts
        // the corner at 220, 180. The message reports the point itself.
        if (id < 0) {
            add_note(x - 80, y - 20);
            snprintf(wall.last, sizeof wall.last, "New note at %.0f, %.0f.", x, y);
        } else {
            snprintf(wall.last, sizeof wall.last, "Opened note %d.", id);
        }
    }
}

void declare_notes(kiv_ctx* ctx) {
    for (int32_t i = 0; i < wall.note_count; i++) {
        // Has to be a reference: the board gets the address of n.rect, and changes made to a copy
        // would be lost at the end of the pass.
        Note& n = wall.notes[i];
        if (!n.alive) continue;
        kiv_board_item_options o{};
        o.tone = n.tone;
        o.locked = n.locked ? 1 : 0;
        // When this returns false the note's content is skipped, and so is kiv_board_item_end,
        // which belongs to a successful begin.
        if (!kiv_board_item_begin(ctx, n.id, &n.rect, &o)) continue;
        text(ctx, n.title, 14, KIV_FONT_MEDIUM);
        caption(ctx, n.body);
        kiv_board_item_end(ctx);
    }
    for (int32_t i = 0; i < wall.link_count; i++) {
        Connector& c = wall.links[i];
        if (!c.alive) continue;
        kiv_board_link_options o{};
        o.path = c.path;
        o.dash = c.dash;
        o.end_cap = c.end_cap;
        o.label = c.label;
        if (c.editable) {
            o.label_buffer = wall.label;
            o.label_capacity = sizeof wall.label;
        }
        kiv_board_link(ctx, c.id, c.from, c.to, &o);
    }
}

// The stress wall: 71 x 71 notes, each joined to its right neighbour by a solid,
// dashed or dotted connector and to the one below by a dotted one.
void declare_stress_notes(kiv_ctx* ctx) {
    constexpr int32_t kSide = 71;
    // Filled once, 71 x 71 or 5041 rects, and kept. Rebuilding it in each frame would put moved
    // notes back on the grid, and a vector that grew later could move the rects whose addresses
    // the board was given.
    static std::vector<kiv_board_rect> rects;
    if (rects.empty())
        for (int32_t i = 0; i < kSide * kSide; i++)
            rects.push_back(kiv_board_rect{(float)(i % kSide) * 220.0f, (float)(i / kSide) * 120.0f, 0, 0});
    char title[24];
    for (int32_t i = 0; i < kSide * kSide; i++) {
        kiv_board_item_options o{};
        o.tone = KIV_TONE_INFO + i % 4;
        if (!kiv_board_item_begin(ctx, (uint32_t)i + 1, &rects[(size_t)i], &o)) continue;
        snprintf(title, sizeof title, "Note %d", (int)i + 1);
        text(ctx, title, 14, KIV_FONT_MEDIUM);
        caption(ctx, "A line of text.");
        kiv_board_item_end(ctx);
    }
    for (int32_t i = 0; i < kSide * kSide; i++) {
        kiv_board_link_options o{};
        o.dash = i % 3;
        o.end_cap = KIV_BOARD_CAP_ARROW;
        // Ids are odd for the link to the right and even for the one below: note index 0 uses 1
        // and 2, index 1 uses 3 and 4, so none repeats. The last column has no right neighbour (70
        // + 1 is not below 71), and the last row has none beneath it.
        if (i % kSide + 1 < kSide) kiv_board_link(ctx, 2 * (uint32_t)i + 1, (uint32_t)i + 1, (uint32_t)i + 2, &o);
        // Overwrites the style once the first link has used it; the arrow cap stays for both.
        o.dash = KIV_BOARD_DOTTED;
        if (i + kSide < kSide * kSide)
            kiv_board_link(ctx, 2 * (uint32_t)i + 2, (uint32_t)i + 1, (uint32_t)(i + kSide) + 1, &o);
    }
}

void board_menu(kiv_ctx* ctx) {
    kiv_board_menu_target target;
    if (!kiv_board_menu_begin(ctx, "Planning wall", &target)) return;
    // The target is tested as note, then connector, then empty canvas, so one of the first three
    // entries appears. The snap entry below is offered in each case.
    if (target.item >= 0) {
        if (kiv_menu_item(ctx, "Delete note", nullptr)) remove_note((uint32_t)target.item);
    } else if (target.link >= 0) {
        if (kiv_menu_item(ctx, "Delete connector", nullptr)) remove_link((uint32_t)target.link);
    } else if (kiv_menu_item(ctx, "New note here", nullptr)) {
        add_note(target.x, target.y);
    }
    // The label names what a click will do, not the present state. The board is already declared
    // by now, so the new setting counts from the next frame.
    if (kiv_menu_item(ctx, wall.snap ? "Snap off" : "Snap on", nullptr)) wall.snap = !wall.snap;
    kiv_board_menu_end(ctx);
}

} // namespace

void page_board(kiv_ctx* ctx, Gallery*) {
    caption(ctx, "Drag notes (they snap to the grid), resize them from an edge, drag the empty canvas to pan, "
                 "Shift or Ctrl to draw a marquee, a side handle to connect, right-click or Shift+F10 for the menu, "
                 "Alt+arrows to walk along connectors, the wheel to zoom, F to fit, Delete to remove.");
    kiv_board_options o{};
    o.minimap = 1;
    // Read anew in each frame, so the menu's switch works without further steps; a step of 0 turns
    // snapping off.
    o.snap = wall.snap ? 20.0f : 0.0f;
    o.height = fixed(480);
    // Reports, notes and the closing call all depend on a successful begin. The menu and the
    // status line come after the board and are reached either way.
    if (kiv_board_begin(ctx, "Planning wall", &wall.view, &o)) {
        read_reports(ctx);
        if (gallery_stress()) declare_stress_notes(ctx);
        else declare_notes(ctx);
        kiv_board_end(ctx);
    }
    board_menu(ctx);
    char status[200];
    // Built last, so it includes what this frame's reports wrote. The message holds at most 119
    // characters, which leaves room in 200 for the zoom; a zoom of 1 reads as 100%.
    snprintf(status, sizeof status, "%s  Zoom %.0f%%.", wall.last, wall.view.zoom * 100.0f);
    caption(ctx, status);
}
