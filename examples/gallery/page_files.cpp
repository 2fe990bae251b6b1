// Files: the file browser over a small made-up folder tree (so the page looks the same
// on every machine), with its places, sortable columns, type-ahead and the path bar;
// and the file picker opened to open a file, save one or choose a folder.
#include "gallery.h"

#include "widgets/shell/kiv_shell.h"

#include <stdio.h>
#include <string.h>

namespace {

// One row per entry of a flat table: folder holds the full path of the parent and name the last
// part only, so the tree exists through matching strings. A row with dir set carries size 0.
struct FilesFake {
    const char* folder;
    const char* name;
    uint8_t dir;
    uint64_t size;
    int64_t mtime;
};

// 2024-06-13 and around it, seconds since 1970.
constexpr int64_t kFilesDay = 1718236800;
// Rows of one folder are handed to the browser in this order, which is deliberately not name
// order: song10.mp3 stands before song9.mp3. Every row of a folder must spell its path the same
// way, as the lookups compare with strcmp, case included.
constexpr FilesFake kFilesTree[] = {
    {"C:\\Users\\ada", "Documents", 1, 0, kFilesDay - 86400 * 3},
    {"C:\\Users\\ada", "Pictures", 1, 0, kFilesDay - 86400 * 40},
    {"C:\\Users\\ada", "Projects", 1, 0, kFilesDay - 86400 * 400},
    {"C:\\Users\\ada", "notes.txt", 0, 1536, kFilesDay + 3600 * 9},
    {"C:\\Users\\ada", "budget.db", 0, 4200000, kFilesDay - 86400 * 12},
    {"C:\\Users\\ada", "song10.mp3", 0, 5300000, kFilesDay - 86400 * 90},
    {"C:\\Users\\ada", "song9.mp3", 0, 4900000, kFilesDay - 86400 * 91},
    {"C:\\Users\\ada", "archive.zip", 0, 150000000, kFilesDay - 86400 * 700},
    {"C:\\Users\\ada", "readme.md", 0, 999, kFilesDay - 86400 * 2},
    {"C:\\Users\\ada\\Documents", "letter.pdf", 0, 81000, kFilesDay - 86400 * 5},
    {"C:\\Users\\ada\\Documents", "plan.json", 0, 2300, kFilesDay - 86400 * 6},
    {"C:\\Users\\ada\\Pictures", "img_9.png", 0, 2400000, kFilesDay - 86400 * 30},
    {"C:\\Users\\ada\\Pictures", "IMG_10.png", 0, 2600000, kFilesDay - 86400 * 29},
    {"C:\\Users\\ada\\Pictures", "clip.mov", 0, 91000000, kFilesDay - 86400 * 28},
    {"C:\\Users\\ada\\Projects", "main.cpp", 0, 12000, kFilesDay - 86400 * 1},
    {"C:\\Users\\ada\\Projects", "build", 1, 0, kFilesDay - 86400 * 1},
    {"C:\\Users", "ada", 1, 0, kFilesDay - 86400 * 3},
    {"C:\\", "Users", 1, 0, kFilesDay - 86400 * 900},
    {"C:\\", "Windows", 1, 0, kFilesDay - 86400 * 300},
};

// A folder of the tree: one that holds entries, or a listed folder that holds none.
bool files_known(const char* path) {
    char joined[1024];
    for (const FilesFake& f : kFilesTree) {
        // A folder with entries is found here, by its path standing as the parent in a row.
        if (strcmp(f.folder, path) == 0) return true;
        const size_t n = strlen(f.folder);
        // The root already ends in a backslash and the other folders do not, so the separator is
        // added only where it is missing: "C:\\" and "Users" join without a second one,
        // "C:\\Users" and "ada" get one.
        snprintf(joined, sizeof joined, "%s%s%s", f.folder, n > 0 && f.folder[n - 1] == '\\' ? "" : "\\", f.name);
        // Catches folders that hold no rows, such as Windows and build. Testing dir keeps a file's
        // path, such as that of notes.txt, from passing as a folder.
        if (f.dir && strcmp(joined, path) == 0) return true;
    }
    return false;
}

// Fills entries with the rows of one folder and returns their number: 0 for a known folder that is
// empty, -1 for a path that is not in the tree. The names are packed one after another into the
// caller's buffer.
int32_t files_list(void*, const char* path, kiv_file_entry* entries, int32_t max, char* names, uint64_t size,
                   uint8_t) {
    if (!files_known(path)) return -1;
    int32_t n = 0;
    uint64_t used = 0;
    for (const FilesFake& f : kFilesTree) {
        if (strcmp(f.folder, path) != 0) continue;
        // Counts the terminating zero, which is copied with the name.
        const uint64_t length = strlen(f.name) + 1;
        // Stops at the first entry that does not fit either buffer; those already written stay and
        // are counted. A name that fills the buffer to its last byte still fits.
        if (n >= max || used + length > size) break;
        memcpy(names + used, f.name, length);
        // The entry points into the caller's names buffer, so it must be filled before used moves
        // past this name.
        entries[n++] = {names + used, f.dir, f.size, f.mtime};
        used += length;
    }
    return n;
}

const char* const kFilesPlaces[] = {"C:\\Users\\ada", "C:\\Users\\ada\\Documents", "C:\\Users\\ada\\Pictures",
                                    "C:\\Users\\ada\\Projects", "C:\\"};

// What the page keeps from frame to frame; the two widgets get its folder and chosen buffers
// together with their sizes.
struct FilesPage {
    char folder[1024] = "C:\\Users\\ada";
    char chosen[1024] = "";
    // Points at a literal until a file is opened, then at opened_path beside it.
    const char* opened = "nothing yet";
    char opened_path[1024] = "";
    uint8_t picker_open = 0;
    kiv_file_picker_options picker{};
};

FilesPage files;

// Draws one button and, only in the frame it is pressed, sets up the shared picker options and
// raises the open flag. The picker itself is run by page_files.
void picker_button(kiv_ctx* ctx, const char* label, uint8_t save, uint8_t folders) {
    if (!kiv_button(ctx, label, nullptr)) return;
    // One options struct serves all three buttons, so it is cleared before each use and nothing of
    // the previous mode is left in it.
    memset(&files.picker, 0, sizeof files.picker);
    files.picker.save = save;
    files.picker.folders = folders;
    files.picker.start = "C:\\Users\\ada";
    files.picker.name = save ? "report.txt" : nullptr;
    // The condition reads as (folders || save): only opening a file gets a filter, and its label
    // below follows the same test.
    files.picker.filter = folders || save ? nullptr : "*.txt; *.md; *.pdf; *.png";
    files.picker.filter_label = folders || save ? nullptr : "Documents and pictures";
    files.picker.list_fn = files_list;
    files.picker_open = 1;
}

} // namespace

void page_files(kiv_ctx* ctx, Gallery*) {
    open_card(ctx, "File browser", grow());
    caption(ctx, "Places, Back, Forward and Up; the path bar's segments; click a column to sort; type a name "
                 "to jump to it; Enter or a double click opens; Backspace goes up; F5 reloads.");
    kiv_file_browser_options o{};
    o.list_fn = files_list;
    o.places = kFilesPlaces;
    // The count comes from the array, so a place can be added without touching this line.
    o.place_count = (int32_t)(sizeof kFilesPlaces / sizeof kFilesPlaces[0]);
    o.height = fixed(360.0f);
    const kiv_file_browser_result r = kiv_file_browser(ctx, "gallery files", files.folder, sizeof files.folder, &o);
    if (r.opened) {
        // Copied into the page's own buffer because the line below shows it in later frames too; a
        // path over 1023 bytes is cut.
        snprintf(files.opened_path, sizeof files.opened_path, "%s", r.opened);
        files.opened = files.opened_path;
    }
    kiv_textf(ctx, "Opened: %s", files.opened);
    kiv_item_close(ctx);

    open_card(ctx, "File picker", grow());
    caption(ctx, "A dialog over the browser: open a file, name one to save, or choose a folder.");
    open_row(ctx, 8);
    picker_button(ctx, "Open a file", 0, 0);
    picker_button(ctx, "Save as", 1, 0);
    picker_button(ctx, "Choose a folder", 0, 1);
    kiv_item_close(ctx);
    // Runs in every frame, not just after a press. Standing after the buttons, it sees the flag
    // and options a press has just set in the same frame.
    if (kiv_file_picker(ctx, "gallery picker", &files.picker_open, files.chosen, sizeof files.chosen, &files.picker))
        kiv_textf(ctx, "Chosen just now");
    kiv_textf(ctx, "Chosen: %s", files.chosen[0] ? files.chosen : "nothing yet");
    kiv_item_close(ctx);
}
