// The gallery's shared parts: its state, the page list's row, and the few layout
// helpers every page uses. Each page lives in page_<subsystem>.cpp and joins the
// list in main.cpp.
#pragma once

#include "kiv.h"

struct Gallery {
    int32_t page = 0;       // index into the page list
    char filter[64] = "";   // the sidebar's search text
    int32_t clicks = 0;
    int32_t span = 1;       // the segmented Day, Week, Month choice
    char name[64] = "Ada Lovelace";
    char search[64] = "";
    char password[32] = "hunter2";
    char notes[512] = "Fields edit the caller's buffer in place.\nUndo, selection and the clipboard work too.";
    // The window page.
    char title[256] = "kiv gallery";
    int32_t backdrop_asked = -1; // the backdrop last asked for, -1: none
    int follow_system = 0;
    char chosen[1024] = ""; // what the last dialog gave
    int url_opened = -1;    // -1: not tried
    // The text page: 1 when a CJK fallback font is attached, -1 before it was looked for.
    int cjk = -1;
    // The basic page: segmented controls, tab strips and cards.
    int32_t range = 1;
    int32_t view = 0;
    int32_t density = 1;
    int32_t section = 0;
    int32_t filter_tab = 0;
    int32_t plan = 0;
    int32_t picked_card = 2; // the selected one of the gallery's cards
    // The basic page's action buttons: the status button's run and the last results.
    int32_t status = 0;      // KIV_BUTTON_STATE_*
    double status_since = 0; // context time the status last changed
    int32_t status_runs = 0; // every other run fails
    int32_t theme_choice = 2;
    char action[64] = "";    // what the last action button did
    // The basic page's reorderable tasks (indexes into its task names) and the last
    // swiped mail action.
    uint32_t tasks[5] = {0, 1, 2, 3, 4};
    char mail_action[64] = "";
};

// One page: `id` names it on the command line, `keywords` are searched besides the title.
struct GalleryPage {
    const char* id;
    const char* title;
    const char* keywords;
    void (*build)(kiv_ctx* ctx, Gallery* g);
};

// Pages, one per subsystem.
void page_core(kiv_ctx* ctx, Gallery* g);
void page_text(kiv_ctx* ctx, Gallery* g);
void page_basic(kiv_ctx* ctx, Gallery* g);
void page_data(kiv_ctx* ctx, Gallery* g);
void page_emoji(kiv_ctx* ctx, Gallery* g);
void page_host(kiv_ctx* ctx, Gallery* g);
void page_controls(kiv_ctx* ctx, Gallery* g);
void page_pickers(kiv_ctx* ctx, Gallery* g);
void page_planning(kiv_ctx* ctx, Gallery* g);
void page_overlays(kiv_ctx* ctx, Gallery* g);
void page_dialogs(kiv_ctx* ctx, Gallery* g);
void page_query(kiv_ctx* ctx, Gallery* g);
void page_navigation(kiv_ctx* ctx, Gallery* g);
void page_documents(kiv_ctx* ctx, Gallery* g);
void page_feedback(kiv_ctx* ctx, Gallery* g);
void page_ink(kiv_ctx* ctx, Gallery* g);
void page_code(kiv_ctx* ctx, Gallery* g);
void page_panes(kiv_ctx* ctx, Gallery* g);
void page_canvas(kiv_ctx* ctx, Gallery* g);
void page_board(kiv_ctx* ctx, Gallery* g);
void page_shell(kiv_ctx* ctx, Gallery* g);
void page_containers(kiv_ctx* ctx, Gallery* g);
void page_files(kiv_ctx* ctx, Gallery* g);
void page_chat(kiv_ctx* ctx, Gallery* g);
void page_creative(kiv_ctx* ctx, Gallery* g);
void page_devtools(kiv_ctx* ctx, Gallery* g);
void page_devpanels(kiv_ctx* ctx, Gallery* g);

// Palette slots the pages use.
constexpr int32_t kSurface = 2, kSurfaceRaised = 3, kForeground = 5, kTextSecondary = 6, kAccentSubtle = 13;
constexpr int32_t kHover = 25;
constexpr int32_t kSeries = 29; // the first of six series colours

inline kiv_color slot(int32_t n) { return KIV_COLOR_TOKEN(n); }
// KIV_GALLERY_STRESS set (to anything): the board, creative and data pages show huge
// inputs in place of their samples (5,041 connected notes, 100,000 keys on a track,
// a million scatter points), to look at how they hold up.
bool gallery_stress();
inline kiv_size_spec fixed(float v) { return kiv_size_spec{KIV_SIZE_FIXED, v}; }
inline kiv_size_spec grow() { return kiv_size_spec{KIV_SIZE_GROW, 1}; }

// Opens a container item with the style; close it with kiv_item_close.
int32_t open_box(kiv_ctx* ctx, uint32_t id, const kiv_box_options& style);
// A plain text item; colour 0 is the foreground.
void text(kiv_ctx* ctx, const char* s, float size, int32_t font = KIV_FONT_REGULAR, kiv_color color = 0);
// A caption in the secondary colour, wrapped to the width.
void caption(kiv_ctx* ctx, const char* s);
// A row of children with a gap, centred across, wrapping when it does not fit; close it
// with kiv_item_close.
void open_row(kiv_ctx* ctx, float gap, kiv_size_spec width = kiv_size_spec{KIV_SIZE_FIT, 0});
// Cards side by side (or stacked) across the page, tops aligned; close it with
// kiv_item_close.
void open_cards(kiv_ctx* ctx, int32_t dir = KIV_ROW);
// The raised card every page groups its demos in.
kiv_box_options card_style();
// A card with a heading; close it with kiv_item_close.
void open_card(kiv_ctx* ctx, const char* title, kiv_size_spec width);
