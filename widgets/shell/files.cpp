// The data side of the file browser: the order of a listing, wildcard filters, the
// places column, the back/forward history, and the path arithmetic the toolbar needs.
// Everything here is plain text work, the same on every platform; the listing itself
// and the drives are the platform's (host/file_list_posix.cpp, host/win32/files.cpp).
#include "internal.h"
#include "widgets/pickers/kiv_pickers.h" // kiv_date_today_name, kiv_date_month_short_name

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The places array starts at this many entries and doubles from there: 16, 32, 64.
constexpr int32_t kFilePlacesFirst = 16;
constexpr const char* kFileIconHome = KIV_ICON_HOUSE;
constexpr const char* kFileIconFolder = KIV_ICON_FOLDER;
constexpr const char* kFileIconDownload = KIV_ICON_DOWNLOAD;
constexpr const char* kFileIconDrive = KIV_ICON_MONITOR;
constexpr const char* kFileIconNetwork = KIV_ICON_LINK;

// Only ASCII letters fold ('A' is 65, 65 + 32 = 97, 'a'); bytes of 0x80 and above pass through, so
// names in UTF-8 compare by byte value.
unsigned char file_fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c; }
bool file_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool file_separator(char c) { return c == '/' || c == '\\'; }

// Natural name order: runs of digits compare as numbers, ASCII letters without case,
// other bytes by value, and the name that ends first sorts first.
int file_name_compare(const char* a, const char* b) {
    // A null name counts as an empty one and so sorts before any other.
    const unsigned char* x = (const unsigned char*)(a ? a : "");
    const unsigned char* y = (const unsigned char*)(b ? b : "");
    for (;;) {
        if (!*x || !*y) return *x ? 1 : *y ? -1 : 0;
        if (file_digit(*x) && file_digit(*y)) {
            while (*x == '0') x++;
            while (*y == '0') y++;
            // With the leading zeros skipped, x and y stand at the first significant digit, so
            // "a007" and "a7" compare as equal here. A run made of zeros alone has length 0.
            const unsigned char* xs = x;
            const unsigned char* ys = y;
            while (file_digit(*x)) x++;
            while (file_digit(*y)) y++;
            const ptrdiff_t lx = x - xs, ly = y - ys;
            // Without leading zeros the longer run is the larger number: "file9" comes before
            // "file10" because 1 digit is fewer than 2. No number is ever built, so a run of any
            // length cannot overflow.
            if (lx != ly) return lx < ly ? -1 : 1;
            for (ptrdiff_t i = 0; i < lx; i++)
                if (xs[i] != ys[i]) return xs[i] < ys[i] ? -1 : 1;
            continue;
        }
        const unsigned char fx = file_fold(*x), fy = file_fold(*y);
        if (fx != fy) return fx < fy ? -1 : 1;
        x++;
        y++;
    }
}

// Copies a whole path into a buffer of `capacity`; false (the buffer untouched) when
// it does not fit, as a cut path names another folder.
bool file_copy_whole(char* out, int32_t capacity, const char* text) {
    const size_t length = strlen(text);
    if (capacity <= 0 || length >= (size_t)capacity) return false;
    memcpy(out, text, length + 1);
    return true;
}

// Whether the separator at index i of the path is its root ("/" or "X:\").
bool file_root_separator(const char* path, int32_t i) {
    // "/usr" has its root separator at 0, "C:\dir" at 2 after a letter and a colon. Setting bit
    // 0x20 folds the letter to lower case for the range test.
    if (i == 0) return true;
    const unsigned char c = (unsigned char)path[0];
    return i == 2 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && path[1] == ':';
}

// Makes room for one more place. The array may move, so a pointer into st->places taken before
// this call must not be used after it.
void file_places_grow(kiv_ctx* ctx, kiv_file_browser_state* st) {
    if (st->place_count < st->place_capacity) return;
    const int32_t capacity = st->place_capacity > 0 ? st->place_capacity * 2 : kFilePlacesFirst;
    kiv_file_place* grown = (kiv_file_place*)kiv_mem_alloc(ctx, sizeof(kiv_file_place) * (size_t)capacity);
    if (st->place_count > 0) memcpy(grown, st->places, sizeof(kiv_file_place) * (size_t)st->place_count);
    // The old block is released only after its entries have been copied over.
    kiv_mem_free(ctx, st->places);
    st->places = grown;
    st->place_capacity = capacity;
}

// An empty variable counts as unset, and HOME is asked before USERPROFILE. The string belongs to
// the environment and is not for the caller to free.
const char* file_home(void) {
    const char* home = getenv("HOME");
    if (home && *home) return home;
    home = getenv("USERPROFILE");
    return home && *home ? home : nullptr;
}

// Merges the sorted index runs [lo, mid) and [mid, hi) of `from` into `to`.
void file_merge(const kiv_file_entry* e, const int32_t* from, int32_t* to, int32_t lo, int32_t mid, int32_t hi,
                int32_t key, bool desc) {
    int32_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) {
        const int c = kiv_file_compare(&e[from[i]], &e[from[j]], key, desc);
        // Equal entries keep their listing order whatever the direction.
        const bool right_first = c > 0 || (c == 0 && from[j] < from[i]);
        // Ties are settled by the entry index itself, not by position in the run, so the result
        // does not depend on how the order array was arranged before the sort.
        to[k++] = right_first ? from[j++] : from[i++];
    }
    while (i < mid) to[k++] = from[i++];
    while (j < hi) to[k++] = from[j++];
}

} // namespace

extern "C" {

// Orders two entries by the chosen key: 1 is mtime, 2 is size, anything else the name. Equal times
// or sizes fall back to the name, which then also follows the direction.
int kiv_file_compare(const kiv_file_entry* a, const kiv_file_entry* b, int32_t sort_key, int descending) {
    if (!a || !b) return a ? 1 : b ? -1 : 0;
    // This returns before the direction is applied, so folders stay ahead of files in a descending
    // list too.
    if ((a->is_dir != 0) != (b->is_dir != 0)) return a->is_dir ? -1 : 1;
    int c = 0;
    if (sort_key == 1 && a->mtime != b->mtime) c = a->mtime < b->mtime ? -1 : 1;
    if (sort_key == 2 && a->size != b->size) c = a->size < b->size ? -1 : 1;
    if (c == 0) c = file_name_compare(a->name, b->name);
    return descending ? -c : c;
}

// Matching backs up only to the last '*': a later star can stand for whatever an
// earlier one would have taken, so retrying earlier stars finds nothing new, and the
// walk stays within name length times pattern length steps.
int kiv_wildcard_match(const char* pattern, const char* pattern_end, const char* name) {
    if (!name) return 0;
    const char* p = pattern ? pattern : "";
    // A null pattern_end means the pattern runs to its terminator; a given end lets a caller match
    // one piece of a longer string without copying it. A null pattern is empty and matches only an
    // empty name.
    const char* end = pattern ? (pattern_end ? pattern_end : pattern + strlen(pattern)) : p;
    if (end < p) end = p;
    const char* star = nullptr;
    const char* star_name = nullptr;
    const char* n = name;
    while (*n) {
        // The star is tested before the literal comparison, so '*' in a pattern is a wildcard even
        // where the name itself holds a '*'. It starts out standing for nothing; star_name marks
        // where its stretch of the name ends.
        if (p < end && *p == '*') {
            star = ++p;
            star_name = n;
        } else if (p < end && (*p == '?' || file_fold((unsigned char)*p) == file_fold((unsigned char)*n))) {
            p++;
            n++;
        } else if (star) {
            // On a mismatch the last star takes one more byte and matching resumes after it. For
            // "*ab" on "aab": the first 'a' matches, 'b' fails on the second 'a', the star takes
            // the first 'a', and "ab" then matches the rest.
            p = star;
            n = ++star_name;
        } else {
            return 0;
        }
    }
    while (p < end && *p == '*') p++;
    // The name is used up, so whatever is left of the pattern must be stars: "a*" matches "a",
    // "a?" does not.
    return p == end;
}

// Adds a place unless the identical path is already listed, in which case the first label and icon
// stay. A path too long for the entry is dropped, while a long label is cut. The icon is kept as a
// pointer, so its string must outlive the place.
void kiv_file_places_add(kiv_ctx* ctx, kiv_file_browser_state* state, const char* path, const char* label,
                         const char* icon, int32_t is_drive) {
    if (!ctx || !state || !path || strlen(path) >= KIV_FILE_PATH_MAX) return;
    for (int32_t i = 0; i < state->place_count; i++)
        if (strcmp(state->places[i].path, path) == 0) return;
    // Growing comes before the entry's address is taken, since it can move the array.
    file_places_grow(ctx, state);
    kiv_file_place* place = &state->places[state->place_count++];
    memset(place, 0, sizeof *place);
    strcpy(place->path, path);
    kiv_file_copy_cut(place->label, (int32_t)sizeof place->label, label ? label : "");
    place->icon = icon;
    place->is_drive = is_drive;
}

// Moves to new_path and records the step. `path` holds the current folder on entry and the new one
// on return. An empty, unchanged or too long new_path returns 0 with path and history untouched.
int kiv_file_history_push(kiv_file_browser_state* state, char* path, int32_t capacity, const char* new_path) {
    if (!state || !path || !new_path || !*new_path || strcmp(path, new_path) == 0) return 0;
    const size_t length = strlen(new_path);
    if (length >= KIV_FILE_PATH_MAX || capacity <= 0 || length >= (size_t)capacity) return 0;
    char(*h)[KIV_FILE_PATH_MAX] = state->history;
    const int32_t last = KIV_FILE_HISTORY_MAX - 1;
    // With no usable history yet, the current folder becomes entry 0 and the new one entry 1, so
    // the first step can already be undone. This must read `path` before it is overwritten below.
    if (state->history_count <= 0 || state->history_index < 0 || state->history_index >= state->history_count) {
        // A starting folder too long for an entry is not kept: Back then has nowhere
        // to go rather than a cut path.
        state->history_index = file_copy_whole(h[0], KIV_FILE_PATH_MAX, path) ? 1 : 0;
    } else if (state->history_index >= last) {
        // The history is full: the oldest entry falls out, the rest move down one, and the new
        // folder takes the last slot.
        memmove(h[0], h[1], sizeof h[0] * (size_t)last);
        state->history_index = last;
    } else {
        state->history_index++;
    }
    memcpy(h[state->history_index], new_path, length + 1);
    // Entries beyond the new one are dropped. With A, B, C and the index at A, going to D leaves
    // A, D, and there is nothing to go forward to.
    state->history_count = state->history_index + 1;
    memcpy(path, new_path, length + 1);
    return 1;
}

} // extern "C"

// Steps to the older entry and writes it to `path`. The count stays as it is, which is what lets
// the forward step return.
bool kiv_file_history_back(kiv_file_browser_state* st, char* path, int32_t capacity) {
    if (st->history_index <= 0 || st->history_index >= st->history_count) return false;
    // The index moves only once the path has been copied, so on failure it still points at the
    // folder being shown.
    if (!file_copy_whole(path, capacity, st->history[st->history_index - 1])) return false;
    st->history_index--;
    return true;
}

bool kiv_file_history_forward(kiv_file_browser_state* st, char* path, int32_t capacity) {
    // An empty history fails here as well, because count - 1 is then -1.
    if (st->history_index < 0 || st->history_index >= st->history_count - 1) return false;
    if (!file_copy_whole(path, capacity, st->history[st->history_index + 1])) return false;
    st->history_index++;
    return true;
}

// The filter is a list split at commas and semicolons, and one matching pattern is enough: "*.png;
// *.jpg" takes either. Spaces around a pattern are ignored, but those inside belong to it, so a
// space does not separate patterns.
bool kiv_file_filter_match(const char* filter, const char* name) {
    if (!filter) return true;
    bool any = false;
    const char* p = filter;
    for (;;) {
        while (*p == ' ' || *p == ',' || *p == ';') p++;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ',' && *p != ';') p++;
        const char* end = p;
        while (end > start && end[-1] == ' ') end--;
        any = true;
        if (kiv_wildcard_match(start, end, name)) return true;
    }
    // A filter without a single pattern, such as "" or " ; ", lets every name through.
    return !any;
}

// Rebuilds the list from the start, keeping the array already allocated. Home and its folders come
// first, then the drives in letter order. Without a home folder only drives are added.
void kiv_file_places_build(kiv_ctx* ctx, kiv_file_browser_state* st) {
    st->place_count = 0;
    st->places_built = 1;
    if (const char* home = file_home()) {
        kiv_file_places_add(ctx, st, home, "Home", kFileIconHome, 0);
        struct Folder {
            const char* name;
            const char* icon;
        };
        static constexpr Folder folders[3] = {
            {"Desktop", kFileIconFolder}, {"Documents", kFileIconFolder}, {"Downloads", kFileIconDownload}};
        char path[KIV_FILE_PATH_MAX];
        for (const Folder& f : folders)
            if (kiv_file_path_join(path, KIV_FILE_PATH_MAX, home, f.name) >= 0)
                kiv_file_places_add(ctx, st, path, f.name, f.icon, 0);
    }
    const kiv_file_drives* drives = kiv_file_drives_current();
    const uint32_t present = drives->present ? drives->present() : 0u;
    for (int32_t n = 0; n < 26; n++) {
        // Bit 0 stands for drive A, so bit 2 gives 'C'.
        if (!(present & (1u << n))) continue;
        const char letter = (char)('A' + n);
        const int32_t kind = drives->kind ? drives->kind(letter) : KIV_FILE_DRIVE_LOCAL;
        char volume[256] = "";
        const char* name = "Local disk";
        const char* icon = kFileIconDrive;
        // A network drive is handled first, so its volume name is never asked for. For the others
        // a non-empty volume name wins over the generic ones.
        if (kind == KIV_FILE_DRIVE_NETWORK) {
            name = "Network";
            icon = kFileIconNetwork;
        } else if (drives->volume_name && drives->volume_name(letter, volume, (int32_t)sizeof volume) && volume[0]) {
            name = volume;
        } else if (kind == KIV_FILE_DRIVE_REMOVABLE) {
            name = "Removable drive";
        } else if (kind == KIV_FILE_DRIVE_OPTICAL) {
            name = "Optical drive";
        }
        char root[4] = {letter, ':', '\\', '\0'};
        // Holds the longest volume name, 255 bytes, with " (C:)" and the terminator: 261 bytes.
        char label[320];
        snprintf(label, sizeof label, "%s (%c:)", name, letter);
        kiv_file_places_add(ctx, st, root, label, icon, 1);
    }
}

// Finds the place that contains the folder, or -1. The longest path wins: inside
// /home/u/Documents/x, the place /home/u/Documents beats /home/u.
int32_t kiv_file_place_current(const kiv_file_browser_state* st, const char* folder) {
    int32_t best = -1;
    size_t best_length = 0;
    const size_t folder_length = strlen(folder);
    for (int32_t i = 0; i < st->place_count; i++) {
        const char* p = st->places[i].path;
        const size_t n = strlen(p);
        if (n == 0 || n > folder_length || (best >= 0 && n <= best_length)) continue;
        bool same = true;
        for (size_t k = 0; k < n && same; k++) {
            const char a = p[k], b = folder[k];
            // Either kind of separator equals the other, and ASCII letters match without case.
            same = (file_separator(a) && file_separator(b)) ||
                   file_fold((unsigned char)a) == file_fold((unsigned char)b);
        }
        if (!same) continue;
        // The prefix must end at a whole name, or /home/ab would count as inside /home/a. A root
        // such as "C:\" already ends in a separator and needs no further test.
        if (!file_separator(p[n - 1]) && folder[n] != '\0' && !file_separator(folder[n])) continue;
        best = i;
        best_length = n;
    }
    return best;
}

// Returns the length of the joined path, or -1 with `out` left empty when it does not fit. `out`
// is cleared before the inputs are read, so it must not overlap them.
int32_t kiv_file_path_join(char* out, int32_t size, const char* folder, const char* name) {
    if (size <= 0) return -1;
    out[0] = '\0';
    const size_t fl = strlen(folder), nl = strlen(name);
    const bool ends = fl > 0 && file_separator(folder[fl - 1]);
    const char sep = strchr(folder, '/') ? '/' : '\\';
    // "/" and "usr" give 1 + 0 + 3 = 4 since the folder brings its own separator. The total leaves
    // out the terminator, so it has to stay below size.
    const size_t total = fl + (ends ? 0 : 1) + nl;
    if (total >= (size_t)size) return -1;
    memcpy(out, folder, fl);
    size_t at = fl;
    if (!ends) out[at++] = sep;
    memcpy(out + at, name, nl);
    out[total] = '\0';
    return (int32_t)total;
}

// Returns how many bytes of the path name its parent, or -1 when there is none; the caller cuts
// the path there. Trailing separators do not count: "/usr/lib/" gives 4, "/usr".
int32_t kiv_file_path_up(const char* path) {
    int32_t n = kiv_kit_text_length(path);
    while (n > 1 && file_separator(path[n - 1])) n--;
    int32_t last = n - 1;
    while (last >= 0 && !file_separator(path[last])) last--;
    if (last < 0) return -1;                                 // no separator
    // A root keeps its separator: "C:\dir" gives 3 for "C:\", as "C:" alone would not name the
    // root.
    if (file_root_separator(path, last)) return last + 1 < n ? last + 1 : -1; // at the root already when nothing follows
    return last;
}

// Splits the path into pieces of start, length, and the length of the path up to the end of that
// piece. "/usr/lib" gives {0, 1, 1}, {1, 3, 4}, {5, 3, 8}. `out` needs room for
// kiv_file_segments_max entries; deeper pieces are left out.
int32_t kiv_file_path_segments(const char* path, kiv_file_segment* out) {
    const int32_t n = kiv_kit_text_length(path);
    int32_t count = 0, i = 0;
    const unsigned char c0 = n > 0 ? (unsigned char)path[0] : 0;
    if (n > 0 && file_separator(path[0])) {
        out[count++] = {0, 1, 1};
        i = 1;
    } else if (n >= 2 && (c0 | 0x20) >= 'a' && (c0 | 0x20) <= 'z' && path[1] == ':') {
        const int32_t root = n > 2 && file_separator(path[2]) ? 3 : 2;
        out[count++] = {0, root, root};
        i = root;
    }
    while (i < n && count < kiv_file_segments_max) {
        while (i < n && file_separator(path[i])) i++;
        const int32_t start = i;
        while (i < n && !file_separator(path[i])) i++;
        // Nothing is added after a trailing separator, where the piece would be empty.
        if (i > start) out[count++] = {start, i - start, i};
    }
    return count;
}

// Gives the time for today, day and time for this year, and day and year otherwise. Returns null
// when there is no positive mtime or it cannot be turned into local time.
const char* kiv_file_date_text(kiv_ctx* ctx, int64_t mtime, const kiv_clock_time& now) {
    kiv_clock_time t;
    if (mtime <= 0 || !kiv_clock_current()->local(mtime, &t)) return nullptr;
    if (t.year == now.year && t.yday == now.yday)
        return kiv_arena_printf(ctx, "%s, %d:%02d", kiv_date_today_name(ctx), (int)t.hour, (int)t.minute);
    const char* month = kiv_date_month_short_name(ctx, t.month - 1);
    if (t.year == now.year)
        return kiv_arena_printf(ctx, "%s %d, %d:%02d", month, (int)t.day, (int)t.hour, (int)t.minute);
    return kiv_arena_printf(ctx, "%s %d, %lld", month, (int)t.day, (long long)t.year);
}

// Sorts the indexes in `order` and leaves the entries where they are. Runs of 1, 2, 4 and so on
// are merged back and forth between `order` and an arena buffer.
void kiv_file_sort(kiv_ctx* ctx, const kiv_file_entry* entries, int32_t* order, int32_t count, int32_t sort_key,
                   bool descending) {
    if (count < 2) return;
    int32_t* scratch = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * (uint64_t)count);
    if (!scratch) kiv_mem_oom_abort();
    int32_t* from = order;
    int32_t* to = scratch;
    for (int32_t width = 1; width < count; width *= 2) {
        for (int32_t lo = 0; lo < count; lo += 2 * width) {
            // Both bounds stop at count. With 5 entries and width 2, the run at 4 has mid = hi = 5
            // and is simply copied across.
            const int32_t mid = lo + width < count ? lo + width : count;
            const int32_t hi = mid + width < count ? mid + width : count;
            file_merge(entries, from, to, lo, mid, hi, sort_key, descending);
        }
        int32_t* t = from;
        from = to;
        to = t;
    }
    // After an odd number of passes the result sits in the scratch buffer: 5 entries take widths
    // 1, 2 and 4, three passes, and are copied back.
    if (from != order) memcpy(order, from, sizeof(int32_t) * (size_t)count);
}

// Copies as much of the text as fits, with one byte kept for the terminator, so size must be at
// least 1. It suits labels and names; whole paths go through file_copy_whole instead.
void kiv_file_copy_cut(char* out, int32_t size, const char* text) {
    const int32_t length = kiv_kit_text_length(text);
    const int32_t n = kiv_utf8_clamp(text, length, size - 1);
    memcpy(out, text, (size_t)n);
    out[n] = '\0';
}

// Returns a pointer into `path`, not a copy. A path without separators comes back whole, and one
// ending in a separator gives an empty string.
const char* kiv_file_path_last(const char* path) {
    const char* last = path;
    for (const char* p = path; *p; p++)
        if (file_separator(*p)) last = p + 1;
    return last;
}
