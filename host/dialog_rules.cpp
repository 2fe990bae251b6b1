// The parts of the file dialogs that need no Windows: the file-name pattern of an
// extension list, the filter pairs the dialog shows, and the split of a save path
// into the folder the dialog opens in and the name it proposes.
#include "app_internal.h"

#include <string.h>

namespace {

constexpr int32_t kPatternStop = 392; // bytes: no further extension once the text is this long
constexpr const char* kDefaultFilterName = "Files";
constexpr const char* kAllFilesName = "All files";
constexpr const char* kAllFilesPattern = "*.*";

bool is_separator(uint16_t unit) { return unit == '\\' || unit == '/'; }

// Appends one text and its terminator at out[*used]; false when they do not fit in
// `room` units.
bool append_text(uint16_t* out, int32_t* used, int32_t room, const char* text) {
    int32_t n = kiv_utf8_to_utf16(text, out + *used, room - *used, false);
    if (n < 0) return false;
    *used += n + 1;
    return true;
}

} // namespace

int32_t kiv_dialog_pattern(const char* extensions, char* out) {
    int32_t len = 0;
    out[0] = 0;
    if (!extensions) return 0;
    for (const char* p = extensions; *p && len < kPatternStop;) {
        const char* end = strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        // A separator (after the first), "*." and the extension must fit with the
        // terminator; one that does not is left out rather than cut.
        size_t need = (len > 0 ? 1u : 0u) + 2u + n;
        if (n > 0 && (uint64_t)len + need < (uint64_t)KIV_DIALOG_PATTERN_BYTES) {
            if (len > 0) out[len++] = ';';
            out[len++] = '*';
            out[len++] = '.';
            memcpy(out + len, p, n);
            len += (int32_t)n;
            out[len] = 0;
        }
        p += n;
        if (*p == ';') p++;
    }
    return len;
}

int32_t kiv_dialog_filter(const char* name, const char* extensions, uint16_t* out) {
    char pattern[KIV_DIALOG_PATTERN_BYTES];
    kiv_dialog_pattern(extensions, pattern);
    // An empty name would read as the end of the list.
    if (!name || !name[0]) name = kDefaultFilterName;
    // One unit stays free for the final terminator.
    const int32_t room = KIV_DIALOG_FILTER_UNITS - 1;
    int32_t used = 0;
    bool fits = !pattern[0] || (append_text(out, &used, room, name) && append_text(out, &used, room, pattern));
    fits = fits && append_text(out, &used, room, kAllFilesName) && append_text(out, &used, room, kAllFilesPattern);
    if (!fits) {
        out[0] = 0;
        out[1] = 0;
        return 0;
    }
    out[used++] = 0;
    return used;
}

void kiv_dialog_split_path(uint16_t* folder, uint16_t* name) {
    int32_t len = 0, split = 0;
    for (; folder[len]; len++)
        if (is_separator(folder[len])) split = len + 1;
    memcpy(name, folder + split, (size_t)(len - split + 1) * sizeof(uint16_t));
    folder[split] = 0;
}
