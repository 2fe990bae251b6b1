// The file picker: a modal dialog over a file browser for a file to open, a name to
// save under, or a folder. It runs inside the frame like any widget: the caller's open
// flag shows it, and the call in which the user confirms writes the chosen path and
// clears the flag. The folder and the typed name persist in the block at its id; the
// browser keeps its own history and sort.
#include "internal.h"
#include "widgets/basic/kiv_buttons.h"
#include "widgets/basic/kiv_fields.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string.h>

namespace {

constexpr float kPickerWidest = 780.0f;
constexpr float kPickerMargin = 24.0f;    // px of window kept beside the dialog
constexpr float kPickerFallbackWidth = 440.0f;
constexpr float kPickerBrowserTallest = 400.0f;
constexpr float kPickerChrome = 260.0f;   // px of window height the dialog's other parts take
constexpr float kPickerBrowserLeast = 120.0f;
constexpr float kPickerNameLeast = 160.0f;

} // namespace

extern "C" uint8_t kiv_file_picker(kiv_ctx* ctx, const char* label, uint8_t* open, char* out, int32_t capacity,
                                   const kiv_file_picker_options* options) {
    if (!ctx || !open) return 0;
    const kiv_file_picker_options o = kiv_kit_options(options);
    const char* name = label ? label : "file-dialog";
    kiv_file_picker_state* st = kiv_kit_state_of<kiv_file_picker_state>(ctx, kiv_id_hash(ctx, name));
    kiv_id_push(ctx, name);
    const bool opening = *open && !st->was_open;
    if (opening) {
        const char* start = o.start && *o.start && strlen(o.start) < KIV_FILE_PATH_MAX ? o.start : ".";
        strcpy(st->folder, start);
        kiv_file_copy_cut(st->name, (int32_t)sizeof st->name, o.name ? o.name : "");
        st->selection_hash = 0;
    }

    const char* title = o.title ? o.title : o.save ? "Save" : o.folders ? "Choose a folder" : "Open";
    const kiv_vec2 window = kiv_ctx_display_size(ctx);
    kiv_dialog_options d;
    memset(&d, 0, sizeof d);
    d.width = window.x - kPickerMargin < kPickerWidest ? window.x - kPickerMargin : kPickerWidest;
    if (!(d.width > 0.0f)) d.width = kPickerFallbackWidth;
    if (!kiv_dialog_begin(ctx, title, open, &d)) {
        st->was_open = *open ? 1 : 0;
        kiv_id_pop(ctx);
        return 0;
    }

    // The browser lives in the dialog's id scope; it reads its folder afresh on opening.
    const uint32_t browser_id = kiv_id_hash(ctx, "browser");
    if (opening)
        if (kiv_file_browser_state* b = kiv_file_browser_state_find(ctx, browser_id)) b->refresh = 1;
    kiv_file_browser_options bo;
    memset(&bo, 0, sizeof bo);
    const float tall = window.y - kPickerChrome < kPickerBrowserTallest ? window.y - kPickerChrome : kPickerBrowserTallest;
    // A window too low for the rule still gets a usable list.
    bo.height = kiv_fixed(tall > kPickerBrowserLeast ? tall : kPickerBrowserLeast);
    bo.filter = o.filter;
    bo.list_fn = o.list_fn;
    bo.list_user = o.list_user;
    bo.folders_only = o.folders;
    const kiv_file_browser_result br = kiv_file_browser(ctx, "browser", st->folder, KIV_FILE_PATH_MAX, &bo);
    kiv_file_browser_state* browser = kiv_file_browser_state_find(ctx, browser_id);
    const bool has_selection =
        browser && browser->selected_index >= 0 && browser->selected_index < browser->entry_count;
    const bool selected_dir = has_selection && browser->entries[browser->selected_index].is_dir;

    if (o.save) {
        const uint32_t hash = br.selected ? kiv_id_hash_str(br.selected, 0) : 0u;
        if (hash != st->selection_hash && br.selected && has_selection && !selected_dir)
            kiv_file_copy_cut(st->name, (int32_t)sizeof st->name, kiv_file_path_last(br.selected));
        st->selection_hash = hash;
    }

    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 8.0f,
                      .width = kiv_grow,
                      .flags = KIV_ITEM_WRAP});
    bool confirm = false;
    if (o.save) {
        kiv_input_options io;
        memset(&io, 0, sizeof io);
        io.placeholder = "File name";
        io.width = kiv_grow;
        const int32_t bits = kiv_input(ctx, "name", st->name, (int32_t)sizeof st->name, &io);
        if (kiv_item* field = kiv_item_at(ctx, kiv_kit_last_index(ctx))) field->min_width = kPickerNameLeast;
        confirm = (bits & KIV_FIELD_SUBMITTED) && st->name[0];
    } else {
        const char* note = o.folders ? "" : o.filter_label ? o.filter_label : o.filter ? o.filter : "";
        const int32_t text = kiv_kit_text(ctx, note,
                                          {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                           .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)});
        kiv_item_set_width(kiv_item_at(ctx, text), kiv_grow, 0.0f);
    }
    if (kiv_button(ctx, "Cancel", nullptr)) *open = 0;
    kiv_button_options co;
    memset(&co, 0, sizeof co);
    co.variant = KIV_BUTTON_PRIMARY;
    co.disabled = o.save ? st->name[0] == '\0' : o.folders ? 0 : !has_selection;
    if (kiv_button(ctx, o.save ? "Save" : o.folders ? "Choose" : "Open", &co)) confirm = true;
    kiv_item_parent_pop(ctx);

    const char* result = nullptr;
    char joined[KIV_FILE_PATH_MAX + 256];
    if (br.opened && !o.folders) {
        if (o.save)
            kiv_file_copy_cut(st->name, (int32_t)sizeof st->name, kiv_file_path_last(br.opened));
        else
            result = br.opened;
    } else if (confirm && *open) {
        const char* entry = has_selection ? browser->entries[browser->selected_index].name : nullptr;
        if (o.save) {
            if (kiv_file_path_join(joined, (int32_t)sizeof joined, st->folder, st->name) >= 0) result = joined;
        } else if (o.folders) {
            result = entry && kiv_file_path_join(joined, (int32_t)sizeof joined, st->folder, entry) >= 0 ? joined
                                                                                                          : st->folder;
        } else if (entry && kiv_file_path_join(joined, (int32_t)sizeof joined, st->folder, entry) >= 0) {
            if (selected_dir)
                kiv_file_history_push(browser, st->folder, KIV_FILE_PATH_MAX, joined);
            else
                result = joined;
        }
    }
    uint8_t written = 0;
    // A path the output cannot hold whole is not written: the dialog stays open.
    if (result && out && capacity > 0 && strlen(result) < (size_t)capacity) {
        memcpy(out, result, strlen(result) + 1);
        *open = 0;
        written = 1;
    }
    kiv_dialog_end(ctx);
    kiv_id_pop(ctx);
    // The flag as this call leaves it: a dialog closed here opens afresh when set again.
    st->was_open = *open ? 1 : 0;
    return written;
}
