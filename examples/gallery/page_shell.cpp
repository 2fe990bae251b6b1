// The window bars: a window mock-up with a title bar, a menu bar (Alt, F10 and the
// mnemonics reach it), a toolbar and a status bar, the three toolbar styles side by
// side, and an editor's document tabs. Narrow the window: the toolbars hand their last
// items to "More tools", the status bar turns compact and the tabs scroll. Above them, a
// dockspace of four panels whose tabs drag to new places. Below them,
// the account button in its full and compact forms and a hover card about a person.
#include "gallery.h"

#include "widgets/pickers/kiv_pickers.h"
#include "widgets/shell/kiv_shell.h"

#include <string>
#include <vector>

namespace {

// Names for the icons this page uses in several places; kShare, for one, also marks the branch in
// the status bar and the Publish button. They point at string literals, so a Document or a toolbar
// item can keep the pointer without owning it.
constexpr const char* kPencil = KIV_ICON_PENCIL;
constexpr const char* kTrash = KIV_ICON_TRASH;
constexpr const char* kShare = KIV_ICON_UPLOAD;
constexpr const char* kSun = KIV_ICON_SUN;
constexpr const char* kMoon = KIV_ICON_MOON;
constexpr const char* kMonitor = KIV_ICON_MONITOR;
constexpr const char* kCheck = KIV_ICON_CHECK;
constexpr const char* kCircle = KIV_ICON_CIRCLE;

// The values the page's bars edit.
struct Bars {
    // Flags of 0 or 1, edited from several places at once: wrap by the toolbar, the View menu and
    // the floating strip, grid by the View menu and the grouped toolbar. A change in one shows in
    // the others.
    uint8_t wrap = 1, ruler = 0, grid = 1;
    // Index into the zoom labels in edit_tools, so 1 starts at 100%.
    int32_t zoom = 1;
    int32_t theme = 0;
    int32_t tool = 0;
    int32_t runs = 0;
    // Borrowed text that is neither copied nor freed here, so assign string literals or other text
    // that lives as long as the program.
    const char* last = "nothing yet";
};

Bars state;

// Adds one toolbar button and records its use in state.last. Either label or tooltip may be null,
// but not both, because state.last would then become null and go on to the status bar and a
// caption. A null toggle makes a plain button.
void tool(kiv_ctx* ctx, const char* icon, const char* label, const char* tooltip, uint8_t* toggle = nullptr) {
    kiv_toolbar_item item{};
    item.label = label;
    item.tooltip = tooltip;
    item.toggle = toggle;
    // The tooltip wins over the label, so the "Word wrap" button is reported as "Wrap long lines".
    if (kiv_toolbar_button(ctx, icon, &item)) state.last = tooltip ? tooltip : label;
}

void edit_tools(kiv_ctx* ctx) {
    tool(ctx, kPencil, "Edit", nullptr);
    tool(ctx, kShare, nullptr, "Share");
    tool(ctx, kTrash, nullptr, "Delete");
    kiv_toolbar_separator(ctx);
    tool(ctx, kCheck, "Word wrap", "Wrap long lines", &state.wrap);
    tool(ctx, kCircle, nullptr, "Ruler", &state.ruler);
    const char* zooms[] = {"75%", "100%", "150%"};
    kiv_toolbar_item zoom{};
    zoom.tooltip = "Zoom";
    kiv_toolbar_cycle(ctx, "zoom", zooms, 3, &state.zoom, &zoom);
    const char* themes[] = {kSun, kMoon, kMonitor};
    // Runs parallel to the icons in themes: same order and same count, with state.theme as the
    // index into both.
    const char* theme_names[] = {"Light", "Dark", "System"};
    kiv_toolbar_radio_options names{};
    names.labels = theme_names;
    kiv_toolbar_radio(ctx, "theme", themes, 3, &state.theme, &names);
}

void menus(kiv_ctx* ctx) {
    kiv_menu_bar_begin(ctx, "menus", nullptr);
    // Rows and the matching end call belong inside the if, since the menu is only there to be
    // filled when begin returns true. The other menus follow the same pattern.
    if (kiv_menu_bar_menu_begin(ctx, "File", nullptr)) {
        if (kiv_menu_item(ctx, "New", nullptr)) state.last = "File > New";
        if (kiv_menu_item(ctx, "Open...", nullptr)) state.last = "File > Open";
        kiv_menu_separator(ctx);
        if (kiv_menu_item(ctx, "Quit", nullptr)) state.last = "File > Quit";
        kiv_menu_bar_menu_end(ctx);
    }
    if (kiv_menu_bar_menu_begin(ctx, "Edit", nullptr)) {
        if (kiv_menu_item(ctx, "Undo", nullptr)) state.last = "Edit > Undo";
        if (kiv_menu_item(ctx, "Redo", nullptr)) state.last = "Edit > Redo";
        kiv_menu_bar_menu_end(ctx);
    }
    kiv_menu_bar_menu_options disabled{};
    disabled.disabled = 1;
    // The disabled menu has no rows, yet its end call is still tied to what begin returns.
    if (kiv_menu_bar_menu_begin(ctx, "Run", &disabled)) kiv_menu_bar_menu_end(ctx);
    if (kiv_menu_bar_menu_begin(ctx, "View", nullptr)) {
        kiv_menu_item_options check{};
        // The row only displays this value, so the flag itself is flipped below when the row is
        // chosen. The options are reused for the next row, which is why checked is set again
        // before it.
        check.checked = state.wrap;
        if (kiv_menu_item(ctx, "Word wrap", &check)) state.wrap ^= 1;
        check.checked = state.grid;
        if (kiv_menu_item(ctx, "Grid", &check)) state.grid ^= 1;
        kiv_menu_bar_menu_end(ctx);
    }
    if (kiv_menu_bar_menu_begin(ctx, "Help", nullptr)) {
        if (kiv_menu_item(ctx, "About", nullptr)) state.last = "Help > About";
        kiv_menu_bar_menu_end(ctx);
    }
    kiv_menu_bar_end(ctx);
}

void status(kiv_ctx* ctx) {
    kiv_status_bar_begin(ctx, "status", nullptr);
    kiv_status_item_options branch{};
    branch.icon = kShare;
    kiv_status_bar_item(ctx, "main", &branch);
    kiv_status_item_options ok{};
    ok.icon = kCheck;
    ok.tone = KIV_TONE_SUCCESS;
    kiv_status_bar_text(ctx, "No problems", &ok);
    // window_card runs this after the menus and the toolbar, so their choices show in the same
    // pass. Choices made in the cards that follow it show here on the next one.
    kiv_status_bar_text(ctx, state.last, nullptr);
    kiv_status_bar_spacer(ctx);
    kiv_status_progress_options indexing{};
    indexing.label = "Indexing";
    kiv_status_bar_progress(ctx, 0.62f, &indexing);
    kiv_status_bar_text(ctx, "Ln 12, Col 4", nullptr);
    kiv_status_bar_item(ctx, "UTF-8", nullptr);
    kiv_status_bar_end(ctx);
}

void window_card(kiv_ctx* ctx) {
    open_card(ctx, "A window's bars", grow());
    // Starts from the shared card look, then drops padding and gaps so that the bars sit edge to
    // edge and fill the frame's width.
    kiv_box_options frame = card_style();
    frame.pad = 0;
    frame.gap = 0;
    frame.width = grow();
    frame.bg = slot(kSurface);
    open_box(ctx, kiv_id_hash(ctx, "window"), frame);
    kiv_title_bar_options title{};
    title.icon = kPencil;
    title.title = "notes.txt - Notes";
    kiv_title_bar_begin(ctx, "title", &title);
    kiv_title_bar_end(ctx);
    menus(ctx);
    kiv_toolbar_begin(ctx, "tools", nullptr);
    edit_tools(ctx);
    kiv_toolbar_spacer(ctx);
    kiv_toolbar_item run{};
    run.label = "Run";
    run.tooltip = "Run the script";
    // Counted before the body text below is formatted, so a press is already included in the
    // number shown.
    if (kiv_toolbar_primary(ctx, kCircle, &run)) state.runs++;
    kiv_toolbar_end(ctx);
    kiv_box_options body{};
    body.pad = 16;
    body.height = fixed(90);
    body.width = grow();
    open_box(ctx, kiv_id_hash(ctx, "body"), body);
    kiv_textf(ctx, "Runs: %d. Word wrap %s, grid %s.", state.runs, state.wrap ? "on" : "off", state.grid ? "on" : "off");
    caption(ctx, "Alt or F10 highlights the menus; the arrows, Enter and the underlined letters work them.");
    kiv_item_close(ctx);
    // Has to come after the body is closed and before the frame is, which places the bar last
    // inside the mock-up window.
    status(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void styles_card(kiv_ctx* ctx) {
    open_card(ctx, "Toolbar styles", grow());
    kiv_toolbar_options grouped{};
    grouped.style = KIV_TOOLBAR_GROUPED;
    kiv_toolbar_begin(ctx, "grouped", &grouped);
    // Each group is closed before the next opens, and both are closed before the primary action,
    // which stands outside them.
    kiv_toolbar_group_begin(ctx);
    tool(ctx, kPencil, nullptr, "Draw");
    tool(ctx, kTrash, nullptr, "Erase");
    kiv_toolbar_group_end(ctx);
    kiv_toolbar_group_begin(ctx);
    tool(ctx, kCheck, nullptr, "Snap to grid", &state.grid);
    kiv_toolbar_item shapes{};
    shapes.tooltip = "Shapes";
    shapes.flyout = 1;
    kiv_toolbar_button(ctx, kCircle, &shapes);
    kiv_toolbar_group_end(ctx);
    kiv_toolbar_item publish{};
    publish.label = "Publish";
    kiv_toolbar_primary(ctx, kShare, &publish);
    kiv_toolbar_end(ctx);
    caption(ctx, "Grouped: framed groups and a large primary action.");

    kiv_toolbar_options floating{};
    floating.style = KIV_TOOLBAR_FLOATING;
    kiv_toolbar_begin(ctx, "floating", &floating);
    // state.tool is an index into this array, so reordering the icons changes which one a stored
    // value selects.
    const char* tools[] = {kPencil, kCircle, kTrash};
    kiv_toolbar_radio(ctx, "tool", tools, 3, &state.tool, nullptr);
    kiv_toolbar_separator(ctx);
    tool(ctx, kShare, "Share", nullptr);
    tool(ctx, kCheck, nullptr, "Wrap", &state.wrap);
    kiv_toolbar_end(ctx);
    caption(ctx, "Floating: a raised strip whose dividers span its height.");
    kiv_item_close(ctx);
}

// The editor's open documents, in tab order.
struct Document {
    // Owned here; tabs_card lends its characters to the tab strip.
    std::string name;
    const char* icon;
    uint8_t dirty;
};

// Builds a fresh list on each call, used both for the editor's first state and to undo every
// close, move and changed order when the documents are reopened.
std::vector<Document> all_documents() {
    return {{"main.cpp", kPencil, 1},    {"notes.txt", nullptr, 0},   {"README.md", kCheck, 0},
            {"build.sh", kShare, 1},     {"theme.json", kCircle, 0},  {"layout.txt", nullptr, 0},
            {"server.py", kPencil, 0},   {"changes.diff", kTrash, 1}, {"todo.md", kCheck, 0}};
}

struct Editor {
    std::vector<Document> docs = all_documents();
    // Index into docs. It drops to -1 when the last remaining document is closed, so check it
    // before indexing.
    int32_t active = 0;
    const char* last = "nothing yet";
};

Editor editor;

void tabs_card(kiv_ctx* ctx) {
    open_card(ctx, "Document tabs", grow());
    kiv_box_options frame = card_style();
    frame.pad = 0;
    frame.gap = 0;
    frame.width = grow();
    frame.bg = slot(KIV_PAL_BACKGROUND);
    open_box(ctx, kiv_id_hash(ctx, "editor"), frame);
    // Rebuilt on every pass. The entries point into the names in editor.docs, so that list must
    // stay untouched until kiv_doc_tabs has returned.
    std::vector<kiv_doc_tab> tabs;
    for (const Document& d : editor.docs) tabs.push_back(kiv_doc_tab{d.name.c_str(), d.icon, nullptr, d.dirty, 0});
    // The tooltip goes to whichever document is first at the moment, and the test covers a list
    // with every tab closed.
    if (!tabs.empty()) tabs[0].tooltip = "A tab may carry a tooltip of its own";
    kiv_doc_tabs_options options{};
    options.shortcuts = 1;
    const kiv_doc_tabs_result r =
        kiv_doc_tabs(ctx, "documents", tabs.data(), (int32_t)tabs.size(), &editor.active, &options);
    // The strip only asks: the list is the editor's to change.
    if (r.move_from >= 0) {
        // Copied out first because erasing destroys the element. move_to is applied to the list
        // after the removal: moving 1 to 3 in A B C D E leaves A C D E, then gives A C D B E, with
        // B at index 3.
        const Document moved = editor.docs[(size_t)r.move_from];
        editor.docs.erase(editor.docs.begin() + r.move_from);
        editor.docs.insert(editor.docs.begin() + r.move_to, moved);
        editor.last = "moved a tab";
    }
    if (r.close >= 0) {
        editor.docs.erase(editor.docs.begin() + r.close);
        // Closing a tab before the active one shifts it down: active 4 with 2 closed becomes 3,
        // the same document. Closing the active last tab steps back to the new last, and closing
        // the only tab gives -1. Closing the active tab elsewhere keeps the index, which now names
        // the document that followed.
        if (editor.active > r.close || editor.active >= (int32_t)editor.docs.size()) editor.active--;
        editor.last = "closed a tab";
    }
    kiv_box_options body{};
    body.pad = 16;
    body.gap = 8;
    body.width = grow();
    body.bg = slot(kSurface);
    open_box(ctx, kiv_id_hash(ctx, "document"), body);
    // Guards the index before the cast, since -1 converted to size_t would be a huge position.
    if (editor.active >= 0 && editor.active < (int32_t)editor.docs.size())
        kiv_textf(ctx, "Editing %s; last: %s.", editor.docs[(size_t)editor.active].name.c_str(), editor.last);
    else
        kiv_textf(ctx, "No document open; last: %s.", editor.last);
    caption(ctx, "Drag a tab or use Shift with the arrows to reorder it; Ctrl Tab and Ctrl Page Down move on, "
                 "Ctrl W, Delete or a middle click close. A dot marks unsaved changes.");
    if (kiv_button(ctx, "Reopen all", nullptr)) {
        // Replaces the whole list, so the original order and the unsaved marks come back too. The
        // strip has already been laid out in this pass and takes up the new list on the next.
        editor.docs = all_documents();
        editor.last = "reopened";
    }
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// The dockspace's closable panels and what the host last heard from them.
struct DockPanels {
    // Whether each panel is open. dock_card hands over the addresses of these flags, while Files
    // and Editor pass null and have no such flag.
    bool preview = true, log = true;
    // Text of the last saved layout; an empty first character means nothing has been saved yet.
    char layout[256] = "";
};

DockPanels docked;

// Wraps a panel's text in a padded column. Call it between a panel's begin and end, and only when
// begin returned true.
void dock_panel_body(kiv_ctx* ctx, const char* text) {
    kiv_box_options body{};
    body.pad = 12;
    body.gap = 6;
    body.width = grow();
    kiv_column_begin(ctx, &body);
    kiv_text(ctx, text, nullptr);
    kiv_container_end(ctx);
}

void dock_card(kiv_ctx* ctx) {
    open_card(ctx, "Dockspace", grow());
    kiv_dockspace_options o{};
    // Names the same four panels that are begun below, so keep the titles in step when renaming
    // one.
    o.layout = "dock1 h0.28([*Files],v0.62([*Editor,Preview],[*Log]))";
    o.height = fixed(360);
    o.shortcuts = 1;
    kiv_dockspace_begin(ctx, "gallery", &o);
    kiv_dock_panel_options folder{};
    folder.icon = KIV_ICON_FOLDER;
    if (kiv_dock_panel_begin(ctx, "Files", nullptr, &folder)) {
        dock_panel_body(ctx, "src/\n  main.cpp\n  dock.cpp\nREADME.md");
        kiv_dock_panel_end(ctx);
    }
    kiv_dock_panel_options unsaved{};
    unsaved.dirty = 1;
    if (kiv_dock_panel_begin(ctx, "Editor", nullptr, &unsaved)) {
        dock_panel_body(ctx, "Drag a tab out of its strip: the buttons over a panel split it or join its tabs, "
                             "the ones at the edges split the whole area, a strip takes the tab between its own.");
        kiv_dock_panel_end(ctx);
    }
    if (kiv_dock_panel_begin(ctx, "Preview", &docked.preview, nullptr)) {
        dock_panel_body(ctx, "Close this tab with its button; Reopen brings it back where it was.");
        kiv_dock_panel_end(ctx);
    }
    if (kiv_dock_panel_begin(ctx, "Log", &docked.log, nullptr)) {
        // The Save layout button comes later in this function, so newly saved text appears here on
        // the next pass.
        dock_panel_body(ctx, docked.layout[0] ? docked.layout : "Save the layout to see its text here.");
        kiv_dock_panel_end(ctx);
    }
    kiv_dockspace_end(ctx);
    open_row(ctx, 8, grow());
    // Sets both flags at once; the panels read them when they are begun on the next pass.
    if (kiv_button(ctx, "Reopen panels", nullptr)) docked.preview = docked.log = true;
    // Uses the id given to kiv_dockspace_begin to say which dockspace to save, and passes the
    // buffer's size along with it.
    if (kiv_button(ctx, "Save layout", nullptr)) kiv_dock_save_layout(ctx, "gallery", docked.layout, sizeof docked.layout);
    kiv_item_close(ctx);
    caption(ctx, "Narrow the window below two panels side by side and one strip lists them all; Esc drops a "
                 "dragged tab where it came from.");
    kiv_item_close(ctx);
}

// The account menu's rows, the same under both triggers.
void account_rows(kiv_ctx* ctx) {
    // Call this only between a user menu's begin and end. The choice lands in state.last, which
    // people_card prints below both triggers and the window's status bar prints on the following
    // pass.
    if (kiv_menu_item(ctx, "Profile", nullptr)) state.last = "Profile";
    if (kiv_menu_item(ctx, "Settings", nullptr)) state.last = "Settings";
    kiv_menu_separator(ctx);
    if (kiv_menu_item(ctx, "Sign out", nullptr)) state.last = "Sign out";
}

void people_card(kiv_ctx* ctx) {
    open_card(ctx, "User menu and hover card", grow());
    open_row(ctx, 24, grow());
    // Gives the full trigger a column of fixed width. The column is popped before the compact
    // trigger, so that one and the link are placed directly in the row.
    kiv_box_options sidebar_foot{};
    sidebar_foot.width = fixed(240);
    kiv_column_begin(ctx, &sidebar_foot);
    kiv_user_menu_options full{};
    full.detail = "ada@example.com";
    full.status = "online";
    if (kiv_user_menu_begin(ctx, "Ada Lovelace", &full)) {
        account_rows(ctx);
        kiv_user_menu_end(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_user_menu_options compact{};
    compact.detail = "grace@example.com";
    compact.status = "busy";
    compact.compact = 1;
    if (kiv_user_menu_begin(ctx, "Grace Hopper", &compact)) {
        account_rows(ctx);
        kiv_user_menu_end(ctx);
    }
    kiv_link(ctx, "@katherine");
    if (kiv_hover_card_begin(ctx, "katherine-card", nullptr)) {
        kiv_box_options person{};
        person.gap = 12;
        person.align = KIV_ALIGN_START;
        kiv_row_begin(ctx, &person);
        kiv_avatar_options face{};
        face.size = 40;
        kiv_avatar(ctx, "Katherine Johnson", &face);
        kiv_box_options lines{};
        lines.width = grow();
        lines.gap = 4;
        kiv_column_begin(ctx, &lines);
        kiv_label(ctx, "Katherine Johnson");
        kiv_secondary(ctx, "Flight paths and orbits. Rest the pointer on the name to see this card.");
        // The two container ends close the column of lines and then the row; the hover card itself
        // is ended last.
        kiv_container_end(ctx);
        kiv_container_end(ctx);
        kiv_hover_card_end(ctx);
    }
    kiv_item_close(ctx);
    caption(ctx, state.last);
    kiv_item_close(ctx);
}

// Path bars: the full trail with an icon, one whose separators open a menu of the
// folder before them, and a narrow one that folds its middle into "more". A click on
// the empty part of a bar, on its last segment, or Ctrl+L types a path instead.
struct PathBars {
    // Shared by all three bars, so going somewhere in one changes the others: those drawn later
    // follow in the same pass, those drawn earlier on the next.
    std::vector<std::string> segments = {"C:", "Users", "ada", "Documents", "Reports", "2026"};
    // Owns its text, unlike the last fields above, because messages are put together from segments
    // and typed paths.
    std::string last = "Click a segment, or press Ctrl+L";
};
PathBars paths;

// Draws one bar over the shared path and applies its result. The segments are changed only after
// kiv_path_bar has returned, because segs points into their strings and any change could leave
// those pointers dangling.
void path_bar_row(kiv_ctx* ctx, const char* label, const kiv_path_bar_options* options) {
    const char* segs[8];
    // Capped at the size of segs, so a path of ten segments shows its first eight.
    const int32_t n = (int32_t)paths.segments.size() < 8 ? (int32_t)paths.segments.size() : 8;
    for (int32_t i = 0; i < n; i++) segs[i] = paths.segments[(size_t)i].c_str();
    const kiv_path_bar_result r = kiv_path_bar(ctx, label, segs, n, options);
    if (r.clicked >= 0) {
        // Keeps everything up to and including the clicked segment: clicking index 2 in the
        // initial path leaves "C:", "Users" and "ada".
        paths.segments.resize((size_t)r.clicked + 1);
        paths.last = "Went to " + paths.segments.back();
    }
    if (r.submitted) {
        paths.segments.clear();
        std::string piece;
        // The loop has no condition of its own because the terminating zero must also pass through
        // the separator branch; otherwise the last piece would be lost.
        for (const char* c = r.submitted;; c++) {
            if (*c == '/' || *c == '\\' || *c == '\0') {
                // Skipping empty pieces absorbs leading, doubled and trailing separators:
                // "/home//ada/" becomes "home" and "ada". Text made of separators alone leaves the
                // path empty.
                if (!piece.empty()) paths.segments.push_back(piece);
                piece.clear();
                if (*c == '\0') break;
            } else {
                piece += *c;
            }
        }
        paths.last = std::string("Typed ") + r.submitted;
    }
}

void path_bars_card(kiv_ctx* ctx) {
    open_card(ctx, "Path bar", grow());
    kiv_path_bar_options with_icon{};
    with_icon.icon = KIV_ICON_FOLDER;
    path_bar_row(ctx, "path-icon", &with_icon);
    kiv_path_bar_options menus{};
    menus.menus = 1;
    path_bar_row(ctx, "path-menus", &menus);
    int32_t segment = -1;
    // Takes the same label as the bar drawn just above, which ties the menu to it, and reports
    // through segment which folder was opened.
    if (kiv_path_bar_menu_begin(ctx, "path-menus", &segment)) {
        for (const char* sub : {"Desktop", "Downloads", "Pictures"})
            if (kiv_menu_item(ctx, sub, nullptr) && segment >= 0 && segment < (int32_t)paths.segments.size()) {
                // Cuts the path back to the folder whose menu was opened, then adds the choice:
                // segment 1 with "Downloads" gives "C:", "Users", "Downloads". The range test
                // comes first because resizing with a stale index could pad the path with empty
                // segments.
                paths.segments.resize((size_t)segment + 1);
                paths.segments.push_back(sub);
                paths.last = std::string("Went to ") + sub;
            }
        kiv_popup_end(ctx);
    }
    kiv_path_bar_options narrow{};
    narrow.width = fixed(240);
    narrow.size = KIV_SIZE_SM;
    path_bar_row(ctx, "path-narrow", &narrow);
    caption(ctx, paths.last.c_str());
    kiv_item_close(ctx);
}

} // namespace

// Lays the cards out in one column. The order carries meaning beyond looks, since window_card
// reads state.last before styles_card and people_card can change it.
void page_shell(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx, KIV_COLUMN);
    dock_card(ctx);
    path_bars_card(ctx);
    tabs_card(ctx);
    window_card(ctx);
    styles_card(ctx);
    people_card(ctx);
    kiv_item_close(ctx);
}
