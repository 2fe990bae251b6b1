// Navigation: accordion sections, a file tree, list items, an article with its
// contents rail following the scrolled text, and a virtual list of 100,000 rows.
#include "gallery.h"
#include "widgets/navigation/kiv_navigation.h"

#include <stdio.h>

namespace {

// Open flags and selections that outlive a frame; the widgets get pointers to the flags, while the
// page updates most selections itself.
struct Navigation {
    uint8_t sections[3] = {1, 0, 0};
    // In the order kiv, core, widgets, pickers: the first two start unfolded.
    uint8_t folders[4] = {1, 1, 0, 0};
    int32_t selected_file = 2;
    int32_t selected_contact = 0;
    int32_t read_section = 0;
    // Counted from zero, so the row picked at the start reads "Row 42000".
    int32_t picked_row = 41999;
};

Navigation nav;

void accordions_card(kiv_ctx* ctx) {
    open_card(ctx, "Accordions", grow());
    const char* titles[] = {"What is kiv?", "Which platforms does it run on?", "Can sections nest?"};
    const char* bodies[] = {"An immediate-mode toolkit: every frame builds the interface again from your data.",
                            "Windows, in 64-bit and 32-bit builds.",
                            "Yes: open the inner one below."};
    for (int i = 0; i < 3; i++) {
        // A closed section returns false, and both its body and the matching end call are skipped.
        // The end belongs only to a begin that returned true.
        if (!kiv_accordion_begin(ctx, titles[i], &nav.sections[i])) continue;
        caption(ctx, bodies[i]);
        if (i == 2) {
            // Static because the flag has to survive from one frame to the next, as the interface
            // is built again each time.
            static uint8_t inner = 0;
            if (kiv_accordion_begin(ctx, "Inner section", &inner)) {
                kiv_button(ctx, "A button inside", nullptr);
                kiv_accordion_end(ctx);
            }
        }
        kiv_accordion_end(ctx);
    }
    kiv_item_close(ctx);
}

// Draws one leaf of the tree. The index is the file's identity for the selection, so it must be
// unique across all folders, not just within one.
void file(kiv_ctx* ctx, const char* name, int32_t index) {
    kiv_tree_options o{};
    o.leaf = 1;
    o.selected = nav.selected_file == index;
    // A leaf has nothing to unfold, so it passes no open flag and, unlike the folders in
    // tree_card, is not followed by kiv_tree_end.
    kiv_tree_begin(ctx, name, nullptr, &o);
    // Asks about the row just begun, so it must directly follow it. The selected flag was already
    // set above, so a click shows as the highlight in the next frame.
    if (kiv_tree_clicked(ctx)) nav.selected_file = index;
}

void tree_card(kiv_ctx* ctx) {
    open_card(ctx, "File tree", grow());
    // Children are built only while their folder is open, and each open folder is ended inside its
    // own if, which keeps the begin and end calls paired at every depth.
    if (kiv_tree_begin(ctx, "kiv", &nav.folders[0], nullptr)) {
        if (kiv_tree_begin(ctx, "core", &nav.folders[1], nullptr)) {
            file(ctx, "arena.cpp", 0);
            file(ctx, "solver.cpp", 1);
            file(ctx, "walk.cpp", 2);
            kiv_tree_end(ctx);
        }
        if (kiv_tree_begin(ctx, "widgets", &nav.folders[2], nullptr)) {
            if (kiv_tree_begin(ctx, "pickers", &nav.folders[3], nullptr)) {
                file(ctx, "accordion.cpp", 3);
                file(ctx, "tree.cpp", 4);
                kiv_tree_end(ctx);
            }
            file(ctx, "kit.h", 5);
            kiv_tree_end(ctx);
        }
        file(ctx, "README.md", 6);
        kiv_tree_end(ctx);
    }
    kiv_item_close(ctx);
}

void list_card(kiv_ctx* ctx) {
    open_card(ctx, "List items", grow());
    struct Contact {
        const char* name;
        const char* subtitle;
        const char* trailing;
    };
    const Contact contacts[] = {{"Ada Lovelace", "Notes on the engine", "09:14"},
                                {"Grace Hopper", "Compiler ready", "Yesterday"},
                                {"Alan Turing", nullptr, "Mon"}};
    for (int32_t i = 0; i < 3; i++) {
        kiv_list_item_options o{};
        // The name serves twice, as the row's label and as the source of its avatar.
        o.avatar = contacts[i].name;
        o.subtitle = contacts[i].subtitle;
        o.trailing = contacts[i].trailing;
        o.selected = nav.selected_contact == i;
        if (kiv_list_item(ctx, contacts[i].name, &o)) nav.selected_contact = i;
    }
    kiv_list_item_options inbox{};
    inbox.icon = KIV_ICON_FILE;
    inbox.trailing = "128";
    // The result is ignored: this row can be shown but does not take part in the selection above.
    kiv_list_item(ctx, "Archive", &inbox);
    kiv_item_close(ctx);
}

// Title, anchor and depth of each heading. The article and its contents rail both read this table,
// so their anchors cannot drift apart.
constexpr kiv_toc_section kArticle[] = {
    {"Frames", "frames", 0},       {"Ids", "ids", 1},        {"State", "state", 1},
    {"Layout", "layout", 0},       {"Items", "items", 1},    {"The solver", "solver", 2},
    {"Drawing", "drawing", 0},
};

void article_card(kiv_ctx* ctx) {
    open_card(ctx, "Article with contents", grow());
    open_row(ctx, 24, grow());
    kiv_box_options page{};
    page.width = grow();
    page.height = fixed(320);
    page.gap = 8;
    page.pad_right = 12;
    // The name "article" hashed here is the one given to kiv_scroll_spy below; change both
    // together, or the rail loses its scroll box.
    kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "article"), &page, 0);
    for (const kiv_toc_section& s : kArticle) {
        kiv_toc_anchor(ctx, s.anchor);
        // Top-level headings get size 18; levels 1 and 2 share size 15.
        text(ctx, s.title, s.level == 0 ? 18.0f : 15.0f, KIV_FONT_MEDIUM);
        // The same paragraph three times under each heading makes the text longer than its 320
        // high box, so there is something to scroll.
        for (int p = 0; p < 3; p++)
            caption(ctx, "Every frame the host feeds input, the widgets push items, the solver lays them out "
                         "and the render walk turns them into draw commands; nothing is kept but the "
                         "small per-id state the widgets ask for.");
    }
    kiv_scroll_end(ctx);
    kiv_box_options rail{};
    rail.width = fixed(170);
    kiv_column_begin(ctx, &rail);
    // Called after the scroll box is closed and inside the rail's column, where the contents are
    // to appear. The count is taken from the table.
    nav.read_section = kiv_scroll_spy(ctx, "article", kArticle, (int32_t)(sizeof kArticle / sizeof kArticle[0]));
    kiv_container_end(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// Only the rows in view (and two beyond each end) are built, whatever the count.
void virtual_list_card(kiv_ctx* ctx) {
    open_card(ctx, "Virtual list", grow());
    caption(ctx, "100,000 rows; a frame builds only those in view.");
    int32_t first = 0, last = 0;
    // Gives back the range to build, with last not included. The 36 is the row height the list
    // reckons with and has to agree with the slot height below.
    kiv_virtual_list_begin(ctx, "100k rows", 100000, 36, fixed(320), &first, &last);
    for (int32_t i = first; i < last; i++) {
        char name[32], trailing[16];
        snprintf(name, sizeof name, "Row %d", (int)(i + 1));
        // Made-up but repeatable: the index is multiplied as unsigned, where overflow wraps, and
        // the low 20 bits become five hex digits. Row 0 gives #00000, row 1 gives #779B1.
        snprintf(trailing, sizeof trailing, "#%05X", (unsigned)(i * 2654435761u) & 0xFFFFFu);
        kiv_list_item_options o{};
        o.trailing = trailing;
        o.selected = nav.picked_row == i;
        kiv_box_options slot{};
        slot.width = grow();
        slot.height = fixed(36); // every row the height the list was given
        kiv_column_begin(ctx, &slot);
        // Puts the row's index into the ids, so a row's state goes with its number and not with
        // its place in view. The pop comes before the slot is closed, undoing the steps in
        // reverse.
        kiv_id_push_int(ctx, i);
        if (kiv_list_item(ctx, name, &o)) nav.picked_row = i;
        kiv_id_pop(ctx);
        kiv_container_end(ctx);
    }
    kiv_virtual_list_end(ctx);
    kiv_item_close(ctx);
}

} // namespace

void page_navigation(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    accordions_card(ctx);
    tree_card(ctx);
    list_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    article_card(ctx);
    virtual_list_card(ctx);
    kiv_item_close(ctx);
}
