// The gallery: a window that shows every widget that exists, one page per subsystem,
// chosen in a sidebar whose search field filters the page list (Enter opens the page
// when one alone is left).
#include "gallery.h"

#include <windows.h>

namespace {

// The page list: a subsystem's page joins it with one row.
constexpr GalleryPage kPages[] = {
    {"core", "Layout and drawing", "rows columns boxes grow elevation cards shadows vector shapes strokes", page_core},
    {"text", "Text and fonts", "faces glyphs icons sizes wrapping ellipsis cjk chinese japanese korean", page_text},
    {"basic", "Basic widgets",
     "text styles headings labels buttons groups links key caps fields password scroll segmented tabs badges "
     "avatars cards",
     page_basic},
    {"feedback", "Feedback and navigation",
     "progress bars meters skeletons loading alerts chips filters navigation sidebar empty state metrics",
     page_feedback},
    {"data", "Data display", "sparkline series charts line bar annotations donut gauge pattern meter radar funnel split bar dot chart time histogram brush table sort data grid tag input radio cards code input tree sort",
     page_data},
    {"emoji", "Colour emoji", "emoji inline grid sizes flags families skin tones", page_emoji},
    {"window", "Window", "size maximise minimise placement backdrop theme dark title dialogs files folder url",
     page_host},
    {"controls", "Controls and menus",
     "checkbox switch radio toggles slider range wheel picker ruler histogram dropzone image input popover menu "
     "context menu scrub money inline edit shortcut recorder",
     page_controls},
    {"pickers", "Pickers", "date picker calendar month events time picker hours minutes clock countdown schedule cron colour color hue",
     page_pickers},
    {"planning", "Week and gantt", "week calendar events hours now line gantt chart tasks bars milestones dependencies today",
     page_planning},
    {"overlays", "Toasts and tooltips", "toasts notifications tooltips hints overlays", page_overlays},
    {"dialogs", "Dialogs, sheets and selects", "dialog modal sheet drawer scrim drag resize select dropdown search multi select chips",
     page_dialogs},
    {"query", "Palette and query builder",
     "command palette launcher ctrl k search commands query builder conditions filter rules and or groups filter bar chips facets",
     page_query},
    {"navigation", "Navigation", "accordion sections tree folders files list items contents scroll spy",
     page_navigation},
    {"documents", "Layout documents", "json document kinds adapters bindings events tooltips", page_documents},
    {"ink", "Signature and toggles", "signature pad ink toggle group speed dial actions reactions chips", page_ink},
    {"code", "Code, regex and markdown",
     "code editor find go to line code block syntax highlighting languages line numbers copy regex tester pattern "
     "markdown headings lists tables tasks streaming",
     page_code},
    {"panes", "Values, panes and navigation",
     "number field split panes canvas drawing image rating stars breadcrumb section heading pagination stepper",
     page_panes},
    {"nodes", "Node editor", "node graph canvas pins links wires minimap marquee zoom pan", page_canvas},
    {"board", "Board", "board whiteboard notes cards connectors arrows snap grid resize minimap context menu", page_board},
    {"shell", "Window bars", "title bar caption menu bar alt f10 mnemonics toolbar overflow more tools status bar progress document tabs dockspace docking panels",
     page_shell},
    {"containers", "Containers",
     "launcher dock tiles magnify badges spotlight glow beam tab bar bottom navigation pill control tiles quick "
     "settings card stack deck swipe suggestions kanban board columns cards drag drop carousel slides dots arrows",
     page_containers},
    {"files", "Files", "file browser folders places drives sort natural order type ahead path bar file picker open save choose folder",
     page_files},
    {"chat", "Chat and assistant",
     "chat message bubble conversation divider reasoning thinking tool call task status shimmer gradient text "
     "response actions rating model picker voice note wave composer send attachment recording presence pill "
     "avatar group live cursors typing indicator comment thread reply like",
     page_chat},
    {"creative", "Creative editors",
     "curve editor keys handles easing bezier step linear snap playhead timeline tracks clips loop image viewer zoom "
     "pan gradient stops tool frame aspect ratio hue temperature opacity slider steps palette shuffle seed dice",
     page_creative},
    {"devtools", "Developer tools", "log view levels filter follow copy hex view dump bytes ranges offsets status icons running passed failed label drag scrub trace spans timeline markers links waterfall network problems diagnostics test explorer inspector properties sections pipeline stages jobs key value editor environment blame commits age gutter graph dependencies layers nodes edges",
     page_devtools},
    {"devpanels", "Developer panels",
     "keymap shortcuts keyboard bindings conflicts coverage tree table percent lines branches uptime status page "
     "services outage feature flags rollout environments switches",
     page_devpanels},
};
// Taken from the array itself, so a new row in kPages needs no second edit. The 27 rows give
// indices 0 to 26, the range that g->page has to stay in.
constexpr int32_t kPageCount = (int32_t)(sizeof kPages / sizeof kPages[0]);

// Looks in the title and the keywords but not in the id: "cron" finds Pickers through its
// keywords, while "devtools" finds nothing, because that page's title reads "Developer tools". A
// word that people should be able to search for has to stand in one of these two strings.
bool matches(const GalleryPage& page, const char* filter) {
    return kiv_text_contains_nocase(page.title, filter) || kiv_text_contains_nocase(page.keywords, filter);
}

// One row of the page list: a click, or Enter or Space under the keyboard focus,
// makes it the page.
void page_entry(kiv_ctx* ctx, Gallery* g, int32_t p) {
    // Hashed from the page's own id, not from its place in the list, so a row keeps its widget id
    // while the filter adds or removes rows above it.
    uint32_t id = kiv_id_hash(ctx, kPages[p].id);
    kiv_interaction in;
    // Input is read before the box is opened because the fill chosen below depends on the hover
    // state and on a click that may just have changed g->page.
    kiv_input_interact(&in, ctx, id);
    if (in.clicked) g->page = p;
    kiv_box_options entry{};
    entry.dir = KIV_ROW;
    entry.width = grow();
    entry.pad_x = 10;
    entry.pad_y = 8;
    entry.radius = 6;
    // The current page outranks hover: its row keeps the accent fill under the pointer, and hover
    // shows on the other rows.
    entry.bg = p == g->page ? slot(kAccentSubtle) : (in.hovered ? slot(kHover) : 0);
    // The index is kept because the calls that mark the hit area and set the focus ring name the
    // box by it, the second one after the box is closed.
    int32_t index = open_box(ctx, id, entry);
    kiv_item_mark_hit(ctx, index, 0);
    text(ctx, kPages[p].title, 14, p == g->page ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR);
    kiv_item_close(ctx);
    kiv_item_focus_ring(ctx, index, in.focus_visible ? 1.0f : 0.0f);
    if (in.hovered) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);
}

// Builds the title, the search field and the rows in one pass, and reports a choice by writing
// g->page. It declares its own box and closes it again, so the caller can go straight on with the
// next column.
void sidebar(kiv_ctx* ctx, Gallery* g) {
    kiv_box_options side{};
    side.dir = KIV_COLUMN;
    // A fixed width leaves the rest of the row to the growing content column: in a row 1080 wide
    // the content gets 860.
    side.width = fixed(220);
    side.height = grow();
    side.pad = 12;
    side.gap = 4;
    side.bg = slot(kSurface);
    // The page list scrolls on its own: as a plain column it would hold the whole
    // window at least as tall as the list, and a short window could then never
    // scroll to the end of a page.
    kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "sidebar"), &side, 0);
    text(ctx, "kiv gallery", 18, KIV_FONT_DISPLAY);
    kiv_item_spacer(ctx, 8);
    kiv_input_options search{};
    search.placeholder = "Find a page";
    // The field edits g->filter in place, so it has to come before the loop that reads the filter;
    // otherwise the list would trail the typing by a frame. The returned flags are kept until the
    // loop has counted the matches.
    const int32_t typed = kiv_search(ctx, "page-filter", g->filter, (int32_t)sizeof g->filter, &search);
    kiv_item_spacer(ctx, 4);
    // The -1 is never used as a page: last_shown is read when shown is 1, and by then the loop has
    // set it.
    int32_t shown = 0, last_shown = -1;
    for (int32_t p = 0; p < kPageCount; p++) {
        // Filtering hides rows and nothing more. The page on view stays open even when its own row
        // is filtered out.
        if (!matches(kPages[p], g->filter)) continue;
        page_entry(ctx, g, p);
        shown++;
        last_shown = p;
    }
    // With no match g->page is left alone, so the content column goes on showing the page that was
    // open.
    if (shown == 0) caption(ctx, "No page matches.");
    // Enter in the search field opens the page the filter left alone.
    if ((typed & KIV_FIELD_SUBMITTED) && shown == 1) g->page = last_shown;
    kiv_scroll_end(ctx);
}

// Runs for each frame with the Gallery that WinMain passed as the user pointer. The whole window
// is declared anew: an outer row, the sidebar, then the scrolling content. What has to last from
// one frame to the next belongs in Gallery, not in locals here.
void frame(kiv_ctx* ctx, void* user) {
    Gallery* g = (Gallery*)user;
    kiv_box_options shell{};
    shell.dir = KIV_ROW;
    shell.width = grow();
    shell.height = grow();
    open_box(ctx, 0, shell);
    // The sidebar goes first because it may change g->page. The title and the page below then
    // already belong to the new choice in the same frame.
    sidebar(ctx, g);
    kiv_box_options content{};
    content.dir = KIV_COLUMN;
    content.width = grow();
    content.height = grow();
    content.pad = 24;
    content.gap = 16;
    // The content has a scroll box of its own, apart from the sidebar's, so a long page and a long
    // page list move independently. Its id is the same whichever page is open.
    kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "content"), &content, 0);
    text(ctx, kPages[g->page].title, 24, KIV_FONT_DISPLAY);
    // g->page is used as an index directly, both here and for the title. The assignments in this
    // file keep it in range because they store loop indices of kPages; code that sets it elsewhere
    // has to do the same.
    kPages[g->page].build(ctx, g);
    kiv_scroll_end(ctx);
    // Closes the outer row. The content box was ended by kiv_scroll_end, so each container opened
    // in this function is closed once, innermost first.
    kiv_item_close(ctx);
}

} // namespace

// The page to open first may be named on the command line ("gallery.exe text").
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
    Gallery gallery;
    // The command line comes without the program name, so "gallery.exe text" compares "text" with
    // each id, ignoring case. The whole string has to match: "text board" selects nothing, and the
    // page stays as Gallery initialised it.
    for (int32_t p = 0; p < kPageCount; p++)
        if (command_line && lstrcmpiA(command_line, kPages[p].id) == 0) gallery.page = p;
    kiv_app_config config{};
    config.title = "kiv gallery";
    config.width = 1080;
    config.height = 720;
    // The callback receives the address of a local, so gallery has to live until kiv_app_run
    // returns. The result becomes the exit code of the process.
    return kiv_app_run(&config, frame, &gallery);
}
