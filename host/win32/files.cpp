// The file browser's Windows side: the directory listing through FindFirstFileW, and
// the drives with their kinds and volume names. Paths cross the boundary as UTF-16.
#include "host/app_internal.h" // kiv_utf16_to_utf8
#include "host/file_system.h"

#include <windows.h>

namespace {

// The path's units with their terminator, plus room for the "\*" the search appends.
constexpr int32_t kFilePathUnits = KIV_FILE_PATH_MAX;
// The longest path fills kFilePathUnits - 1 units; a backslash, a star and the terminator then
// need three more.
constexpr int32_t kFileSearchUnits = kFilePathUnits + 2;
constexpr int64_t kFileTimeToUnix = 11644473600LL; // seconds from 1601 to 1970
constexpr int32_t kFileVolumeUnits = 256;

// One bit per drive letter, with bit 0 for A.
uint32_t win_drives_present(void) { return (uint32_t)GetLogicalDrives(); }

// Whatever is not removable, optical or remote counts as local, including a drive Windows cannot
// identify.
int32_t win_drive_kind(char letter) {
    const wchar_t root[4] = {(wchar_t)letter, L':', L'\\', 0};
    switch (GetDriveTypeW(root)) {
    case DRIVE_REMOVABLE: return KIV_FILE_DRIVE_REMOVABLE;
    case DRIVE_CDROM: return KIV_FILE_DRIVE_OPTICAL;
    case DRIVE_REMOTE: return KIV_FILE_DRIVE_NETWORK;
    default: return KIV_FILE_DRIVE_LOCAL;
    }
}

bool win_volume_name(char letter, char* out, int32_t size) {
    const wchar_t root[4] = {(wchar_t)letter, L':', L'\\', 0};
    wchar_t volume[kFileVolumeUnits] = {0};
    // An empty removable drive would otherwise ask the user to insert a disk.
    DWORD previous = 0;
    const BOOL changed = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous);
    const BOOL ok = GetVolumeInformationW(root, volume, kFileVolumeUnits, nullptr, nullptr, nullptr, nullptr, 0);
    // The error mode belongs to the thread and outlives this call, so it is put back, but only if
    // the old value was really obtained.
    if (changed) SetThreadErrorMode(previous, nullptr);
    volume[kFileVolumeUnits - 1] = 0;
    // A drive without a label gives false, the same as one that cannot be read.
    return ok && volume[0] && kiv_utf16_to_utf8((const uint16_t*)volume, out, size) > 0;
}

} // namespace

// Returns the number of entries stored, or -1 when the path cannot be converted or searched. Entry
// names point into the caller's names buffer, which must live as long as the entries are used.
extern "C" int32_t kiv_list_directory(void*, const char* path, kiv_file_entry* entries, int32_t max_entries,
                                      char* names, uint64_t names_size, uint8_t include_hidden) {
    const char* folder = path && *path ? path : ".";
    wchar_t search[kFileSearchUnits];
    const int converted = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, folder, -1, search, kFilePathUnits);
    // The count includes the terminator, so 1 is an empty string and 0 a failed conversion, such
    // as invalid UTF-8 or a path that is too long.
    if (converted <= 1) return -1;
    int32_t n = converted - 1;
    if (search[n - 1] != L'\\' && search[n - 1] != L'/') search[n++] = L'\\';
    search[n++] = L'*';
    search[n] = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(search, &found);
    if (find == INVALID_HANDLE_VALUE) return -1;

    int32_t count = 0;
    uint64_t used = 0;
    // Without usable entry storage the limit is 0, so the loop stops at the first entry it would
    // list.
    const int32_t most = entries && max_entries > 0 ? max_entries : 0;
    do {
        const wchar_t* name = found.cFileName;
        // In a do-while loop, continue still runs FindNextFileW, so a skipped entry does not stall
        // the search.
        if ((name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0)) continue;
        // Names starting with a dot are treated as hidden even without the Windows attribute.
        if (!include_hidden && ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) || name[0] == L'.')) continue;
        if (count >= most || !names || used >= names_size) break;
        const uint64_t room = names_size - used;
        char* stored = names + used;
        const int64_t length = kiv_utf16_to_utf8((const uint16_t*)name, stored, room > INT64_MAX ? INT64_MAX : (int64_t)room);
        // A name that cannot be stored ends the listing; the entries before it stay valid and are
        // counted.
        if (length < 0) break;
        used += (uint64_t)length + 1;
        kiv_file_entry* e = &entries[count++];
        e->name = stored;
        e->is_dir = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
        e->size = e->is_dir ? 0 : ((uint64_t)found.nFileSizeHigh << 32) | found.nFileSizeLow;
        const uint64_t ticks = ((uint64_t)found.ftLastWriteTime.dwHighDateTime << 32) | found.ftLastWriteTime.dwLowDateTime;
        // Ticks are 100 nanoseconds, so ten million make a second. 116444736000000000 ticks are
        // 11644473600 seconds and give 0, the start of 1970; earlier times come out negative. Zero
        // ticks also give 0.
        e->mtime = ticks == 0 ? 0 : (int64_t)(ticks / 10000000ULL) - kFileTimeToUnix;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return count;
}

const kiv_file_drives* kiv_file_drives_platform(void) {
    static constexpr kiv_file_drives system = {win_drives_present, win_drive_kind, win_volume_name};
    return &system;
}
