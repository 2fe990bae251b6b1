// The file browser: a toolbar (back, forward, up, the path bar, a filter field,
// reload), a column of places, and a sortable, keyboard-driven list of the current
// folder. The folder is the caller's buffer, rewritten when the user navigates; the
// listing, its order, the selection, the history and the places live in the block at
// the browser's id. The folder is read only when the path changes or a reload is asked,
// and the order is rebuilt only when what it depends on changes; a frame walks just
// the rows in view.
#include "internal.h"
#include "widgets/basic/kiv_buttons.h"
#include "widgets/basic/kiv_display.h"
#include "widgets/basic/kiv_fields.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string.h>

namespace {

constexpr float kBrowserNarrowBelow = 560.0f;     // px of last frame's width: no places, no date
constexpr float kBrowserVeryNarrowBelow = 380.0f; // no size column, no filter field
// Serves twice: as the fixed height when the options give none, and as the height Page Up and Page
// Down reckon with before the browser has been laid out.
constexpr float kBrowserDefaultHeight = 380.0f;
constexpr float kBrowserRowHeight = 30.0f;
constexpr float kBrowserHeaderHeight = 30.0f;
// The date and size widths below are used by both the header cells and the row cells, which is
// what keeps the columns in line.
constexpr float kBrowserPlacesWidth = 180.0f;
constexpr float kBrowserPlaceHeight = 28.0f;
constexpr float kBrowserDateWidth = 150.0f;
constexpr float kBrowserSizeWidth = 76.0f;
constexpr float kBrowserFirstView = 300.0f; // px of list assumed before it was laid out
constexpr float kBrowserChrome = 80.0f;     // px of the browser that are not rows, for Page Up and Down
constexpr int32_t kBrowserDefaultEntries = 20000;
// A larger max_entries is cut to this in browser_read, which bounds the entry, order and names
// buffers.
constexpr int32_t kBrowserMostEntries = 1000000;
// With the default of 20000 entries the names buffer is 20000 * 40 = 800000 bytes. It is one
// shared pool, so a long name may use more than 40 bytes if others use less.
constexpr uint64_t kBrowserNameBytes = 40; // names buffer bytes per entry
constexpr double kBrowserTypeGap = 1.0;    // seconds after which type-ahead starts afresh
// Counted in bytes, not characters, without the terminator that browser_type_ahead writes after
// them.
constexpr int32_t kBrowserTypedMax = 31;

constexpr const char* kGlyphBack = KIV_ICON_ARROW_LEFT;
constexpr const char* kGlyphForward = KIV_ICON_ARROW_RIGHT;
constexpr const char* kGlyphUp = KIV_ICON_ARROW_UP;
constexpr const char* kGlyphDown = KIV_ICON_ARROW_DOWN;
constexpr const char* kGlyphFilter = KIV_ICON_SEARCH;
constexpr const char* kGlyphReload = KIV_ICON_REFRESH;
constexpr const char* kGlyphFolder = KIV_ICON_FOLDER;
constexpr const char* kGlyphFile = KIV_ICON_FILE;
constexpr const char* kBrowserDash = "\xE2\x80\x94";   // an em dash

// File icons by extension (compared whole, ASCII letters without case).
struct BrowserExtensionIcon {
    // Nine is the length of the longest row, the source code one. Shorter rows leave null pointers
    // at the end, which browser_file_glyph has to skip.
    const char* extensions[9];
    const char* glyph;
};
// Rows are tried from top to bottom and the first match wins, so an extension belongs in one row
// only. Extensions are written without the dot.
constexpr BrowserExtensionIcon kBrowserExtensionIcons[] = {
    {{"png", "jpg", "jpeg", "gif", "webp", "svg", "bmp"}, KIV_ICON_IMAGE},
    {{"c", "h", "cpp", "js", "ts", "py", "rs", "go", "json"}, KIV_ICON_CODE},
    {{"txt", "md", "pdf"}, KIV_ICON_FILE_TEXT},
    {{"zip", "gz", "tar", "7z"}, KIV_ICON_ARCHIVE},
    {{"mp3", "wav", "flac"}, KIV_ICON_MUSIC},
    {{"mp4", "mov"}, KIV_ICON_VIDEO},
    {{"db", "sqlite"}, KIV_ICON_DATABASE},
};

// Whether a name begins with the prefix, ASCII letters without case.
bool browser_begins_with(const char* name, const char* prefix, int32_t length) {
    // Only the prefix length bounds the loop. A name shorter than the prefix stops at its
    // terminator and fails, so nothing past its end is read. Bytes outside A to Z compare exactly,
    // so accented letters keep their case.
    for (int32_t i = 0; i < length; i++) {
        unsigned char a = (unsigned char)name[i], b = (unsigned char)prefix[i];
        if (a == 0) return false;
        if (a >= 'A' && a <= 'Z') a = (unsigned char)(a + 32);
        if (b >= 'A' && b <= 'Z') b = (unsigned char)(b + 32);
        if (a != b) return false;
    }
    return true;
}

// Whether two names are the same, ASCII letters without case.
bool browser_same_nocase(const char* a, const char* b) {
    const int32_t n = kiv_kit_text_length(b);
    // Reading a[n] stays inside the string because the prefix test has just found n bytes before
    // its terminator.
    return browser_begins_with(a, b, n) && a[n] == '\0';
}

// Only the text after the last dot counts: "a.tar.gz" is looked up as "gz" and gets the archive
// icon. A name with no dot, or with nothing after it, gets the plain file icon.
const char* browser_file_glyph(const char* name) {
    const char* dot = strrchr(name, '.');
    if (!dot) return kGlyphFile;
    for (const BrowserExtensionIcon& row : kBrowserExtensionIcons)
        for (const char* ext : row.extensions)
            if (ext && browser_same_nocase(dot + 1, ext)) return row.glyph;
    return kGlyphFile;
}

// Handed to the state store as the release callback of the browser's block, so it frees the four
// buffers the block owns but not the block itself.
void browser_release(kiv_ctx* ctx, void* block) {
    kiv_file_browser_state* st = (kiv_file_browser_state*)block;
    kiv_mem_free(ctx, st->entries);
    kiv_mem_free(ctx, st->names);
    kiv_mem_free(ctx, st->order);
    kiv_mem_free(ctx, st->places);
    st->entries = nullptr;
    st->names = nullptr;
    st->order = nullptr;
    st->places = nullptr;
    // Capacities go to zero with the pointers, since browser_read allocates only when a recorded
    // size is too small and would otherwise write through a null pointer.
    st->entry_capacity = st->place_count = st->place_capacity = 0;
    st->names_size = 0;
}

// What one call asks for, gathered while the frame is built and applied at its end.
struct BrowserFrame {
    // The list has an id of its own, derived from the browser's, because it holds the keyboard
    // focus on behalf of its rows.
    uint32_t id, list;
    kiv_file_browser_state* st;
    kiv_file_browser_options o;
    // The caller's buffer, not a copy: browser_navigate rewrites it through the history functions,
    // within the capacity below.
    char* path;
    int32_t capacity;
    // The two width flags come from last frame's rectangle. list_focused is set by browser_list
    // before its rows are built, because browser_row picks the selection colour from it.
    bool narrow, very_narrow, list_focused;
    float height; // last frame's height of the browser
    kiv_clock_time now;
    bool now_known;
    // Fetched once in browser_list and shared by the rows in view.
    kiv_kit_row_fills fills;
    // An index into the entries, not a position in the shown order. Zero is a real entry, so the
    // zeroed record must have this set to -1.
    int32_t open_entry;      // entry index to open, -1 none
    const char* goto_path;   // a folder asked for by a segment, the path bar or a place
    // Requests only. The toolbar and the keys both set them, and nothing moves until
    // browser_navigate looks at them after the whole browser is built.
    bool up, back, forward, reload;
    bool entered; // the folder is read for another path this call
};

// The folder the listing was read from, compared with the path; a path too long for
// the record compares by what the record holds, so it is not read again every frame.
bool browser_listed(const kiv_file_browser_state* st, const char* path) {
    const size_t n = strlen(path);
    if (n < KIV_FILE_PATH_MAX) return strcmp(path, st->listed_path) == 0;
    // Both sides are compared over the part that browser_read keeps of an overlong path. Two
    // overlong paths that differ only after that part count as the same folder.
    return strlen(st->listed_path) == KIV_FILE_PATH_MAX - 1 && memcmp(path, st->listed_path, KIV_FILE_PATH_MAX - 1) == 0;
}

// Refills the listing from the folder in f.path and drops all that was tied to the old one.
// Buffers grow when the limit rises and are otherwise reused. The browser_order call that follows
// must rebuild the order before a row is shown.
void browser_read(kiv_ctx* ctx, BrowserFrame& f) {
    kiv_file_browser_state* st = f.st;
    // Zero or a negative limit means the default of 20000, and 5000000 is cut to 1000000.
    const int32_t most = f.o.max_entries <= 0                 ? kBrowserDefaultEntries
                         : f.o.max_entries > kBrowserMostEntries ? kBrowserMostEntries
                                                                 : f.o.max_entries;
    // The old contents are about to be overwritten, so the buffers are freed and allocated anew
    // rather than copied. Entries and order share one capacity, since each entry can appear in the
    // order once at most.
    if (st->entry_capacity < most) {
        kiv_mem_free(ctx, st->entries);
        kiv_mem_free(ctx, st->order);
        st->entries = (kiv_file_entry*)kiv_mem_alloc(ctx, sizeof(kiv_file_entry) * (size_t)most);
        st->order = (int32_t*)kiv_mem_alloc(ctx, sizeof(int32_t) * (size_t)most);
        st->entry_capacity = most;
    }
    const uint64_t bytes = (uint64_t)most * kBrowserNameBytes;
    if (st->names_size < bytes) {
        kiv_mem_free(ctx, st->names);
        st->names = (char*)kiv_mem_alloc(ctx, (size_t)bytes);
        st->names_size = bytes;
    }
    const kiv_file_list_fn list = f.o.list_fn ? f.o.list_fn : kiv_list_directory;
    // The current limit is passed, not the capacity, so lowering max_entries takes effect at the
    // next read although the larger buffers stay.
    const int32_t n = list(f.o.list_user, f.path, st->entries, most, st->names, st->names_size, f.o.hidden);
    // A negative count is the failure signal. It leaves an empty listing with the error set, which
    // browser_list shows as a message in place of rows.
    st->error = n < 0 ? 1 : 0;
    // A hook that claims more entries than the table holds is held to the table.
    st->entry_count = n < 0 ? 0 : n > most ? most : n;
    // Recorded even when the read failed, so a folder that cannot be read is tried once and not
    // again every frame. A reload tries it again.
    const size_t length = strlen(f.path);
    const size_t kept = length < KIV_FILE_PATH_MAX ? length : KIV_FILE_PATH_MAX - 1;
    memcpy(st->listed_path, f.path, kept);
    st->listed_path[kept] = '\0';
    st->refresh = 0;
    // Zero is a key browser_order never stores, so the next call there is sure to rebuild, even if
    // the sort, the filters and the entry count are all as before.
    st->order_key = 0;
    // The selection is an index into the entries just replaced, so keeping it would point at some
    // unrelated file.
    st->selected_index = -1;
    st->order_count = 0;
}

// Builds the list of entry indices to show, filtered and then sorted. The entries themselves never
// move: an order of {2, 0} shows entry 2 in the first row and entry 0 in the second. That is why a
// selection kept as an entry index survives a new sort.
void browser_order(kiv_ctx* ctx, BrowserFrame& f) {
    kiv_file_browser_state* st = f.st;
    // Everything that shapes the order has to be in this hash. An option that changes which rows
    // show, or their sequence, and is left out would have no effect until the next read.
    const int32_t keys[4] = {st->sort_key, st->sort_desc, st->entry_count, f.o.folders_only};
    uint32_t key = kiv_id_hash_ints(0, keys, 4);
    key = kiv_id_hash_str(st->search, key);
    // The flipped bit gives no filter and an empty filter different keys.
    key = kiv_id_hash_str(f.o.filter ? f.o.filter : "", key ^ (f.o.filter ? 1u : 0u));
    // Zero is kept for "rebuild needed", so a hash that happens to be zero is moved to 1.
    if (key == 0) key = 1;
    if (key == st->order_key) return;
    st->order_key = key;
    st->order_count = 0;
    bool selection_shown = false;
    for (int32_t i = 0; i < st->entry_count; i++) {
        const kiv_file_entry& e = st->entries[i];
        const char* name = e.name ? e.name : "";
        // The caller's filter applies to files alone; folders pass it, so the user can still walk
        // into them. The search text on the next line hides folders too.
        if (!e.is_dir && (f.o.folders_only || !kiv_file_filter_match(f.o.filter, name))) continue;
        if (st->search[0] && !kiv_text_contains_nocase(name, st->search)) continue;
        st->order[st->order_count++] = i;
        selection_shown |= i == st->selected_index;
    }
    // A selection the filter now hides is let go, so nothing unseen is reported.
    if (!selection_shown) st->selected_index = -1;
    kiv_file_sort(ctx, st->entries, st->order, st->order_count, st->sort_key, st->sort_desc != 0);
}

// Turns the selected entry index into its row in the shown order by a linear search. With no
// selection it gives -1, as the order holds no negative index.
int32_t browser_position(const kiv_file_browser_state* st) {
    for (int32_t p = 0; p < st->order_count; p++)
        if (st->order[p] == st->selected_index) return p;
    return -1;
}

const char* browser_entry_path(kiv_ctx* ctx, const BrowserFrame& f, int32_t entry) {
    const char* name = f.st->entries[entry].name;
    // The two extra bytes are for a separator and the terminator: "/home" and "a.txt" need 5 + 5 +
    // 2 = 12 bytes for "/home/a.txt".
    const int32_t size = kiv_kit_text_length(f.path) + kiv_kit_text_length(name) + 2;
    char* out = (char*)kiv_arena_alloc(ctx, (uint64_t)size);
    // Null when the arena has no room or the join fails, so callers must be ready for it. The path
    // itself lives in the arena and has to be copied to be kept beyond it.
    if (!out || kiv_file_path_join(out, size, f.path, name ? name : "") < 0) return nullptr;
    return out;
}

kiv_button_options browser_icon_options(const char* tooltip, bool disabled) {
    kiv_button_options o;
    memset(&o, 0, sizeof o);
    o.variant = KIV_BUTTON_GHOST;
    o.size = KIV_SIZE_SM;
    o.tooltip = tooltip;
    o.disabled = disabled ? 1 : 0;
    return o;
}

// Builds the top row and turns its clicks into requests in f. The filter field is the exception:
// it edits st->search directly, and browser_list runs browser_order again afterwards, so the rows
// follow the typed text in the same frame.
void browser_toolbar(kiv_ctx* ctx, BrowserFrame& f) {
    kiv_file_browser_state* st = f.st;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f, .width = kiv_grow});
    // With three history entries and the index at 2, Back works and Forward is disabled, since 2
    // >= 3 - 1. An empty history at index 0 disables both.
    kiv_button_options bo = browser_icon_options("Back", st->history_index < 1);
    if (kiv_icon_button(ctx, kGlyphBack, &bo)) f.back = true;
    bo = browser_icon_options("Forward", st->history_index >= st->history_count - 1);
    if (kiv_icon_button(ctx, kGlyphForward, &bo)) f.forward = true;
    bo = browser_icon_options("Up", false);
    if (kiv_icon_button(ctx, kGlyphUp, &bo)) f.up = true;

    kiv_file_segment segments[kiv_file_segments_max];
    const int32_t count = kiv_file_path_segments(f.path, segments);
    // At least one slot is asked for, so null means only that the arena failed. In that case the
    // path bar is given no segments at all.
    const char** texts = (const char**)kiv_arena_alloc(ctx, sizeof(char*) * (uint64_t)(count > 0 ? count : 1));
    for (int32_t i = 0; texts && i < count; i++)
        texts[i] = kiv_arena_strndup(ctx, f.path + segments[i].start, segments[i].length);
    kiv_path_bar_options po;
    memset(&po, 0, sizeof po);
    po.text = f.path;
    po.size = KIV_SIZE_SM;
    const kiv_path_bar_result pr = kiv_path_bar(ctx, "path", texts, texts ? count : 0, &po);
    // The last segment is the folder already open, so a click on it asks for nothing. For an
    // earlier one the target is the path cut at that segment's end: the "home" segment of
    // "/home/me/docs" gives "/home".
    if (pr.clicked >= 0 && pr.clicked < count - 1)
        f.goto_path = kiv_arena_strndup(ctx, f.path, segments[pr.clicked].end);
    else if (pr.submitted)
        f.goto_path = pr.submitted;

    // Hiding the field does not clear its text, so a filter typed while the browser was wider goes
    // on applying.
    if (!f.very_narrow) {
        kiv_input_options io;
        memset(&io, 0, sizeof io);
        io.placeholder = "Filter";
        io.icon = kGlyphFilter;
        io.clearable = 1;
        io.size = KIV_SIZE_SM;
        io.width = kiv_fixed(f.narrow ? 120.0f : 180.0f);
        kiv_input(ctx, "filter", st->search, (int32_t)sizeof st->search, &io);
    }
    bo = browser_icon_options("Reload (F5)", false);
    if (kiv_icon_button(ctx, kGlyphReload, &bo)) f.reload = true;
    kiv_item_parent_pop(ctx);
}

void browser_heading(kiv_ctx* ctx, const char* text) {
    kiv_kit_box_open(ctx, 0, {.pad = kiv_pad_xy(8.0f, 6.0f), .width = kiv_grow});
    kiv_kit_text(ctx, text,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)});
    kiv_item_parent_pop(ctx);
}

// One place: a click or a key activation asks for its folder.
void browser_place_row(kiv_ctx* ctx, BrowserFrame& f, const char* path, const char* label, const char* icon,
                       bool current) {
    // The id comes from the path and not from the row's index, so a place keeps its id when others
    // are added or removed above it.
    const uint32_t id = kiv_id_hash_str(path, f.id ^ kiv_salt_file_browser_places);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    const kiv_color fill = current      ? kiv_palette_get(ctx, KIV_PAL_PRESSED)
                           : in.hovered ? kiv_palette_get(ctx, KIV_PAL_HOVER)
                                        : 0;
    const int32_t row = kiv_kit_box_open(ctx, id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .gap = 8.0f,
                                          .pad = kiv_pad_xy(8.0f, 0.0f),
                                          .width = kiv_grow,
                                          .height = kiv_fixed(kBrowserPlaceHeight),
                                          .fill = fill,
                                          .radius = kiv_kit_metrics(ctx).radius_control,
                                          .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    kiv_icon(ctx, icon, 15.0f, current ? fg : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    const int32_t text = kiv_kit_text(ctx, label,
                                      {.font = current ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                                       .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                       .color = fg,
                                       .line_height = 1.3f});
    kiv_item_set_width(kiv_item_at(ctx, text), kiv_grow, 0.0f);
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, row, in.focus_visible ? 1.0f : 0.0f);
    // Only noted here, as a copy in the arena. The path buffer must not change yet, because the
    // rest of the frame still shows the old folder.
    if (in.clicked) f.goto_path = kiv_arena_strdup(ctx, path);
}

// Shows the caller's places if there are any in the options, otherwise the ones the browser
// collects itself. The caller's list replaces the collected one; the two are never mixed.
void browser_places(kiv_ctx* ctx, BrowserFrame& f) {
    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_fixed(kBrowserPlacesWidth);
    box.height = kiv_grow;
    box.gap = 1.0f;
    kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "places"), &box, 0);
    if (f.o.places) {
        browser_heading(ctx, "Places");
        for (int32_t i = 0; i < f.o.place_count; i++) {
            const char* path = f.o.places[i];
            if (!path || !*path) continue;
            // The last component names the place; a path ending in a separator keeps its whole text.
            const char* label = kiv_file_path_last(path);
            // A caller's place is marked current only on an exact match of the text, so "/home" is
            // not marked while the path reads "/home/".
            browser_place_row(ctx, f, path, *label ? label : path, kGlyphFolder, strcmp(path, f.path) == 0);
        }
    } else {
        kiv_file_browser_state* st = f.st;
        // The collected places are kept between frames. A reload clears the flag in
        // kiv_file_browser, so they are gathered again along with the folder.
        if (!st->places_built) kiv_file_places_build(ctx, st);
        const int32_t current = kiv_file_place_current(st, f.path);
        // The headings rely on the folders coming before the drives. If the first place is a
        // drive, "Places" is left out and the list starts with "Drives".
        if (st->place_count > 0 && !st->places[0].is_drive) browser_heading(ctx, "Places");
        bool drives = false;
        for (int32_t i = 0; i < st->place_count; i++) {
            const kiv_file_place& p = st->places[i];
            if (p.is_drive && !drives) {
                browser_heading(ctx, "Drives");
                drives = true;
            }
            browser_place_row(ctx, f, p.path, p.label, p.icon, i == current);
        }
    }
    kiv_scroll_end(ctx);
}

// A header cell; a click sorts by its column, again flips the direction.
void browser_header_cell(kiv_ctx* ctx, BrowserFrame& f, int32_t column, const char* text, kiv_size_spec width,
                         bool end) {
    // The column number is both part of the id and the value stored as the sort key, so it must
    // stay in step with what kiv_file_sort expects.
    const uint32_t id = f.id ^ (kiv_salt_file_browser_header + (uint32_t)column);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    kiv_file_browser_state* st = f.st;
    const bool sorted = st->sort_key == column;
    const int32_t cell = kiv_kit_box_open(ctx, id,
                                          {.dir = KIV_ROW,
                                           .align = KIV_ALIGN_CENTER,
                                           .justify = end ? KIV_JUSTIFY_END : KIV_JUSTIFY_START,
                                           .gap = 4.0f,
                                           .width = width,
                                           .flags = KIV_ITEM_HIT | kiv_item_clickable});
    // Stretched to the full height of the header row, so a click above or below the text still
    // hits the cell.
    kiv_item_at(ctx, cell)->align_self = KIV_ALIGN_STRETCH;
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    kiv_kit_text(ctx, text,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  .color = in.hovered || sorted ? fg : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.3f});
    if (sorted) kiv_icon(ctx, st->sort_desc ? kGlyphDown : kGlyphUp, 12.0f, fg);
    kiv_item_parent_pop(ctx);
    if (!in.clicked) return;
    // Clicking "Size" while sorted by name sorts by size ascending, and a second click turns it
    // descending. Only the state changes here; browser_list rebuilds the order right after the
    // header.
    if (sorted) {
        st->sort_desc = st->sort_desc ? 0 : 1;
    } else {
        st->sort_key = column;
        st->sort_desc = 0;
    }
}

// The gap, the side padding and the fixed widths repeat those of browser_row. Change them in both
// places, or the headings no longer stand over their columns. The same two width flags must also
// hide the same columns.
void browser_header(kiv_ctx* ctx, BrowserFrame& f) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 12.0f,
                      .pad = kiv_pad_xy(12.0f, 0.0f),
                      .width = kiv_grow,
                      .height = kiv_fixed(kBrowserHeaderHeight),
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    browser_header_cell(ctx, f, 0, "Name", kiv_grow, false);
    if (!f.narrow) browser_header_cell(ctx, f, 1, "Date modified", kiv_fixed(kBrowserDateWidth), false);
    if (!f.very_narrow) browser_header_cell(ctx, f, 2, "Size", kiv_fixed(kBrowserSizeWidth), true);
    kiv_item_parent_pop(ctx);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}

void browser_cell(kiv_ctx* ctx, const char* text, float width, bool end) {
    // An unknown text becomes an empty cell instead of being skipped, so the cells after it stay
    // in their columns.
    const int32_t cell = kiv_kit_text(ctx, text ? text : "",
                                      {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                                       .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                       .flags = KIV_ITEM_TABULAR});
    kiv_item* it = kiv_item_at(ctx, cell);
    kiv_item_set_width(it, kiv_fixed(width), 0.0f);
    if (end) it->text_align = KIV_TEXT_END;
}

void browser_row(kiv_ctx* ctx, BrowserFrame& f, int32_t entry) {
    kiv_file_browser_state* st = f.st;
    const kiv_file_entry& e = st->entries[entry];
    // Hashed from the entry index rather than the row position, so a row keeps its id when the
    // list is sorted another way.
    const uint32_t id = kiv_id_hash_int(f.id ^ kiv_salt_file_browser_entries, entry);
    kiv_interaction in;
    kiv_input_interact_keep_focus(&in, ctx, id);
    // Selects as soon as the button goes down rather than at the release. The click is tested as
    // well, so an activation with no such press in this frame still selects.
    const bool pressed_now = in.held && kiv_input_button_pressed(ctx, 0);
    if (in.clicked || pressed_now) {
        st->selected_index = entry;
        // The focus goes to the list and not to the row, because browser_keys acts only when the
        // list id has it and rows come and go with scrolling.
        kiv_kit_focus_take(ctx, f.list);
    }
    // The second click of a double click asks for the entry; browser_navigate decides later
    // whether that means entering a folder or reporting a file.
    if (in.clicked && kiv_kit_click_count(ctx) >= 2) f.open_entry = entry;
    const bool selected = st->selected_index == entry;
    const kiv_color fill = selected     ? (f.list_focused ? f.fills.selected_focused : f.fills.selected_idle)
                           : in.hovered ? f.fills.hover
                                        : 0;
    kiv_kit_box_open(ctx, id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 12.0f,
                      .pad = kiv_pad_xy(12.0f, 0.0f),
                      .width = kiv_grow,
                      .height = kiv_fixed(kBrowserRowHeight),
                      .fill = fill,
                      .flags = KIV_ITEM_HIT});
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const char* name = e.name ? e.name : "";
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});
    kiv_icon(ctx, e.is_dir ? kGlyphFolder : browser_file_glyph(name), 15.0f,
             e.is_dir ? fg : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    const int32_t text =
        kiv_kit_text(ctx, name, {.size = kiv_text_scaled(ctx, m.text_sm), .color = fg, .line_height = 1.3f});
    kiv_item_set_width(kiv_item_at(ctx, text), kiv_grow, 0.0f);
    kiv_item_parent_pop(ctx);
    if (!f.narrow) browser_cell(ctx, f.now_known ? kiv_file_date_text(ctx, e.mtime, f.now) : nullptr, kBrowserDateWidth, false);
    if (!f.very_narrow)
        browser_cell(ctx, e.is_dir ? kBrowserDash : kiv_format_bytes(ctx, (double)e.size), kBrowserSizeWidth, true);
    kiv_item_parent_pop(ctx);
}

// Builds the header and the rows in view, and returns the list's item so that kiv_file_browser can
// name it as the last item. Header clicks, row clicks and the filter field take effect within this
// call, while key presses are handled after it.
int32_t browser_list(kiv_ctx* ctx, BrowserFrame& f) {
    kiv_file_browser_state* st = f.st;
    kiv_interaction in;
    kiv_input_interact(&in, ctx, f.list);
    f.list_focused = kiv_kit_has_focus(ctx, f.list);
    const int32_t list = kiv_kit_box_open(ctx, f.list,
                                          {.width = kiv_grow,
                                           .height = kiv_grow,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = kiv_kit_metrics(ctx).radius_control,
                                           .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    browser_header(ctx, f);
    // A header click resorts the rows this frame already.
    browser_order(ctx, f);
    // The error is looked at first because a failed read also leaves the order empty and would
    // otherwise pass for an empty folder.
    if (st->error || st->order_count == 0) {
        kiv_kit_list_empty(ctx, st->error         ? "This folder could not be read"
                                     : st->search[0] ? "Nothing matches the filter"
                                                     : "This folder is empty");
    } else {
        // Going to the top comes before any pending reveal, so a reveal still has the last word on
        // where the list stands.
        if (f.entered) kiv_kit_list_to_top(ctx);
        if (st->scroll_pending) {
            // The selection may have been filtered away since the key was pressed. The request is
            // then dropped without scrolling instead of waiting for the entry to come back.
            const int32_t position = browser_position(st);
            if (position >= 0) kiv_kit_list_reveal(ctx, position, kBrowserRowHeight, kBrowserFirstView, false);
            st->scroll_pending = 0;
        }
        f.fills = kiv_kit_row_fills_get(ctx);
        int32_t first = 0, last = 0;
        kiv_virtual_list_begin(ctx, "rows", st->order_count, kBrowserRowHeight, kiv_grow, &first, &last);
        // The range is half open, and each position p is mapped through the order to an entry
        // index.
        for (int32_t p = first; p < last; p++) browser_row(ctx, f, st->order[p]);
        kiv_virtual_list_end(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, list, in.focus_visible ? 1.0f : 0.0f);
    return list;
}

// Type-ahead: whole characters of the typed text extend the prefix, and the first name
// that begins with it is selected, searching on from the selection (past it when the
// prefix is one byte, so one letter pressed again cycles).
bool browser_type_ahead(kiv_ctx* ctx, kiv_file_browser_state* st) {
    const char* text = ctx->input.text;
    const int32_t length = kiv_kit_text_length(text);
    if (length == 0 || st->order_count == 0) return false;
    const double now = kiv_ctx_time(ctx);
    // After a pause of more than a second the old prefix is dropped, and the new text begins one
    // of its own.
    if (now - st->typed_time > kBrowserTypeGap) st->typed_len = 0;
    st->typed_time = now;
    for (int32_t i = 0; i < length;) {
        const int32_t next = kiv_utf8_next(text, length, i);
        // A character that does not fit whole is left out together with all after it, so the
        // prefix never ends in half a UTF-8 sequence.
        if (st->typed_len + (next - i) > kBrowserTypedMax) break;
        memcpy(st->typed + st->typed_len, text + i, (size_t)(next - i));
        st->typed_len += next - i;
        i = next;
    }
    st->typed[st->typed_len] = '\0';
    const int32_t position = browser_position(st);
    // With row 4 selected, typing "r" searches from row 5, and a following "e" searches "re" from
    // row 4, so the current row is kept if it still matches. Without a selection the search starts
    // at row 0.
    const int32_t start = (position < 0 ? 0 : position) + (st->typed_len == 1 && position >= 0 ? 1 : 0);
    for (int32_t k = 0; k < st->order_count; k++) {
        // Wraps past the end, so each shown row is tried once wherever the search starts. If none
        // matches, the selection stays as it was but the typed prefix is kept.
        const int32_t p = (start + k) % st->order_count;
        const char* name = st->entries[st->order[p]].name;
        if (name && browser_begins_with(name, st->typed, st->typed_len)) {
            st->selected_index = st->order[p];
            return true;
        }
    }
    return false;
}

// Runs after the list is built, so a selection moved here is drawn in the next frame. Opening and
// navigation are only requested, as with the mouse.
void browser_keys(kiv_ctx* ctx, BrowserFrame& f) {
    kiv_file_browser_state* st = f.st;
    // Asked again rather than read from f.list_focused, since a click on a row may have given the
    // list the focus after that was set.
    const bool list_focused = kiv_kit_has_focus(ctx, f.list);
    if (list_focused) {
        const int32_t count = st->order_count;
        // A browser 380 px high gives (380 - 80) / 30 = 10 rows a page. The lower bound of 1 keeps
        // the keys moving in a very low browser, where the difference may even be negative.
        const int32_t page = kiv_clampi((int32_t)((f.height - kBrowserChrome) / kBrowserRowHeight), 1, INT32_MAX);
        const int32_t down = kiv_kit_key_take(ctx, KIV_KEY_DOWN), up = kiv_kit_key_take(ctx, KIV_KEY_UP);
        const int32_t page_down = kiv_kit_key_take(ctx, KIV_KEY_PAGE_DOWN);
        const int32_t page_up = kiv_kit_key_take(ctx, KIV_KEY_PAGE_UP);
        const int32_t home = kiv_kit_key_take(ctx, KIV_KEY_HOME), end = kiv_kit_key_take(ctx, KIV_KEY_END);
        bool moved = false;
        // All the keys are taken before this test, so an empty list uses them up as well.
        if ((down | up | page_down | page_up | home | end) && count > 0) {
            // The selection's place in the shown order, looked up only when a key moves it.
            const int32_t position = browser_position(st);
            const int32_t from = position < 0 ? 0 : position;
            int32_t to = from;
            // With no selection, Down and Up both pick the first row instead of stepping from it.
            // If several keys arrive in one frame, the later test in this sequence decides.
            if (down) to = position < 0 ? 0 : position + 1;
            if (up) to = position < 0 ? 0 : position - 1;
            if (page_down) to = from + page;
            if (page_up) to = from - page;
            if (home) to = 0;
            if (end) to = count - 1;
            // The clamp stops movement at the ends: from row 8 of 10, a page of 10 gives 18, which
            // becomes row 9.
            st->selected_index = st->order[kiv_clampi(to, 0, count - 1)];
            moved = true;
        }
        // Text that comes with Ctrl or Alt held is taken as part of a shortcut and not added to
        // the prefix.
        if (!(kiv_input_mods(ctx) & (KIV_MOD_CTRL | KIV_MOD_ALT))) moved |= browser_type_ahead(ctx, st);
        // The rows of this frame are already placed, so the scrolling is left in the state for
        // browser_list to do on the next call.
        if (moved) st->scroll_pending = 1;
        // Comes after the moves and the type-ahead, so Enter opens what they have just selected.
        if (kiv_kit_key_take(ctx, KIV_KEY_ENTER) && st->selected_index >= 0) f.open_entry = st->selected_index;
        if (kiv_kit_key_take(ctx, KIV_KEY_BACKSPACE)) f.up = true;
    }
    // These also work when nothing has the focus, but not while another widget has it, such as the
    // filter field, which may want the same keys for editing.
    if (list_focused || kiv_focus_id(ctx) == 0) {
        if (kiv_input_chord_pressed(ctx, KIV_MOD_ALT, KIV_KEY_LEFT)) f.back = true;
        if (kiv_input_chord_pressed(ctx, KIV_MOD_ALT, KIV_KEY_RIGHT)) f.forward = true;
        if (kiv_kit_key_take(ctx, KIV_KEY_F5)) f.reload = true;
    }
}

// The navigation this call asked for, the first of them in order of precedence.
void browser_navigate(kiv_ctx* ctx, BrowserFrame& f, kiv_file_browser_result* r) {
    kiv_file_browser_state* st = f.st;
    // Outranks the other requests. A folder goes into the history and becomes the path, while a
    // file leaves the path alone and is handed to the caller in r->opened.
    if (f.open_entry >= 0 && f.open_entry < st->entry_count) {
        const char* full = browser_entry_path(ctx, f, f.open_entry);
        if (full && st->entries[f.open_entry].is_dir)
            kiv_file_history_push(st, f.path, f.capacity, full);
        else
            r->opened = full;
    } else if (f.goto_path) {
        kiv_file_history_push(st, f.path, f.capacity, f.goto_path);
    } else if (f.up) {
        const int32_t n = kiv_file_path_up(f.path);
        // The parent is copied to the arena first, because the push rewrites f.path, the very
        // buffer the parent is a prefix of.
        if (n > 0) kiv_file_history_push(st, f.path, f.capacity, kiv_arena_strndup(ctx, f.path, n));
    } else if (f.back) {
        kiv_file_history_back(st, f.path, f.capacity);
    } else if (f.forward) {
        kiv_file_history_forward(st, f.path, f.capacity);
    }
    // Stands outside the chain, so a reload can go with a navigation. The flag is honoured at the
    // start of the next call.
    if (f.reload) st->refresh = 1;
}

} // namespace

// Looks the block up under the same type and release callback that kiv_file_browser uses for it,
// given the browser's hashed id.
kiv_file_browser_state* kiv_file_browser_state_find(kiv_ctx* ctx, uint32_t id) {
    return kiv_kit_state_find_owned<kiv_file_browser_state>(ctx, id, browser_release);
}

extern "C" {

// One call per frame: bring the listing up to date, build the toolbar, places and list, take the
// keys, then navigate. Navigation comes last so the whole frame shows one folder; the new one is
// read at the start of the next call, when the path no longer matches the listing.
kiv_file_browser_result kiv_file_browser(kiv_ctx* ctx, const char* label, char* path, int32_t capacity,
                                         const kiv_file_browser_options* options) {
    kiv_file_browser_result r;
    memset(&r, 0, sizeof r);
    // Two bytes are the least that can hold "." and its terminator, which an empty path is
    // replaced with below. Bad arguments give a zeroed result and draw nothing.
    if (!ctx || !path || capacity < 2) return r;
    const char* name = label ? label : "files";
    BrowserFrame f;
    memset(&f, 0, sizeof f);
    f.o = kiv_kit_options(options);
    // Taken before the name is pushed as an id scope below, so this id depends on the caller's
    // scope alone.
    f.id = kiv_id_hash(ctx, name);
    f.list = f.id ^ kiv_salt_file_browser_list;
    f.path = path;
    f.capacity = capacity;
    f.open_entry = -1;
    kiv_file_browser_state* st = kiv_kit_state_owned<kiv_file_browser_state>(ctx, f.id, browser_release);
    f.st = st;
    if (!st->initialised) {
        st->initialised = 1;
        // Zero would mean that the first entry is selected, so a new block needs this set
        // explicitly.
        st->selected_index = -1;
    }
    if (!path[0]) memcpy(path, ".", 2);
    // Copied after the empty path has become ".", so that replacement is not reported as a
    // navigation at the end.
    const char* start = kiv_arena_strdup(ctx, path);

    // Must come before browser_read, which clears the refresh flag.
    if (st->refresh) st->places_built = 0;
    // Another folder starts at its first entry; a reload keeps the place in this one.
    f.entered = !browser_listed(st, path);
    if (st->refresh || f.entered) browser_read(ctx, f);
    browser_order(ctx, f);

    f.height = f.o.height.mode == KIV_SIZE_FIXED ? f.o.height.value : kBrowserDefaultHeight;
    // This frame's width is not known until layout, so last frame's decides what to show. At 500
    // px the places and the date go; at 300 px the size column and the filter field go too. On the
    // first call there is no rectangle and everything is shown.
    if (kiv_state_rect_valid(ctx, f.id)) {
        const kiv_rect was = kiv_state_rect(ctx, f.id);
        f.narrow = was.w < kBrowserNarrowBelow;
        f.very_narrow = was.w < kBrowserVeryNarrowBelow;
        f.height = was.h;
    }
    // If the local time cannot be had, the date cells stay empty, since the date text is worked
    // out relative to now.
    f.now_known = kiv_clock_current()->local(kiv_clock_current()->now(), &f.now);

    const int32_t outer = kiv_kit_box_open(ctx, f.id,
                                           {.align_self = KIV_ALIGN_STRETCH,
                                            .gap = 8.0f,
                                            .width = f.o.width.mode == 0 ? kiv_grow : f.o.width,
                                            .height = f.o.height.mode == 0 ? kiv_fixed(kBrowserDefaultHeight) : f.o.height});
    // Set only where no direction was chosen, so one already given to the item is kept.
    if (kiv_item_at(ctx, outer)->text_direction == KIV_DIRECTION_INHERIT)
        kiv_item_at(ctx, outer)->text_direction = KIV_DIRECTION_LTR;
    // Puts "path", "filter", "places" and "rows" in a scope of their own, so two browsers with
    // different labels do not share them. The pop below must match it.
    kiv_id_push(ctx, name);
    browser_toolbar(ctx, f);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_STRETCH, .gap = 8.0f, .width = kiv_grow, .height = kiv_grow});
    if (!f.narrow && !f.o.no_places) browser_places(ctx, f);
    const int32_t list = browser_list(ctx, f);
    kiv_item_parent_pop(ctx); // the body
    browser_keys(ctx, f);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the browser
    browser_navigate(ctx, f, &r);

    // Compares the text before and after, so a request that ends on the same path does not count
    // as a navigation.
    if (strcmp(path, start) != 0) {
        r.navigated = 1;
        // The filter was typed for the folder being left and would hide entries in the next one.
        st->search[0] = '\0';
    } else if (st->selected_index >= 0 && st->selected_index < st->entry_count) {
        // Reported only when the path stayed the same. After a navigation the entries still belong
        // to the old folder, and joining their names to the new path would give files that may not
        // exist.
        r.selected = browser_entry_path(ctx, f, st->selected_index);
    }
    r.error = st->error;
    // Names the list, not the outer box, as the last item, so what the caller asks about the last
    // item concerns the part that holds the focus.
    kiv_kit_set_last(ctx, f.list, list);
    return r;
}

} // extern "C"
