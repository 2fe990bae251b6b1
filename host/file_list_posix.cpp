// The directory listing of the native build, on which the tests run: the same entries,
// limits and failures as the Windows listing (host/win32/files.cpp), read with
// opendir, readdir and stat. There are no drive letters here.
#ifndef _WIN32
#include "file_system.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

namespace {

// Units of the path as UTF-16, the measure the Windows listing limits it by; -1 when
// the bytes are not UTF-8 (a malformed or overlong sequence, a surrogate, a value past
// U+10FFFF).
int64_t file_path_units(const char* path) {
    int64_t units = 0;
    for (int64_t i = 0; path[i];) {
        const int32_t avail = path[i + 1] == 0 ? 1 : path[i + 2] == 0 ? 2 : path[i + 3] == 0 ? 3 : 4;
        uint32_t cp = 0;
        const int32_t used = kiv_utf8_decode(path + i, avail, &cp);
        const bool overlong = (used == 2 && cp < 0x80) || (used == 3 && cp < 0x800) || (used == 4 && cp < 0x10000);
        if ((used == 1 && cp == 0xFFFD) || overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
        units += cp >= 0x10000 ? 2 : 1;
        i += used;
    }
    return units;
}

// Room for the folder, a separator and the longest name a file system gives.
constexpr size_t kFileFullPath = KIV_FILE_PATH_MAX * 4 + 2 + 256 * 4;

} // namespace

extern "C" int32_t kiv_list_directory(void*, const char* path, kiv_file_entry* entries, int32_t max_entries,
                                      char* names, uint64_t names_size, uint8_t include_hidden) {
    const char* folder = path && *path ? path : ".";
    const int64_t units = file_path_units(folder);
    if (units < 0 || units > KIV_FILE_PATH_MAX - 1) return -1;
    DIR* dir = opendir(folder);
    if (!dir) return -1;
    const size_t folder_length = strlen(folder);
    const bool ends = folder[folder_length - 1] == '/' || folder[folder_length - 1] == '\\';
    char full[kFileFullPath];
    memcpy(full, folder, folder_length);
    size_t name_at = folder_length;
    if (!ends) full[name_at++] = '/';

    int32_t count = 0;
    uint64_t used = 0;
    const int32_t most = entries && max_entries > 0 ? max_entries : 0;
    while (const dirent64* d = readdir64(dir)) {
        const char* name = d->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        if (!include_hidden && name[0] == '.') continue;
        if (count >= most || !names) break;
        const size_t length = strlen(name);
        if (length + 1 > names_size - used || name_at + length + 1 > sizeof full) break;
        memcpy(full + name_at, name, length + 1);
        struct stat64 info;
        // A link that leads nowhere is listed as itself.
        if (stat64(full, &info) != 0 && lstat64(full, &info) != 0) continue;
        char* stored = names + used;
        memcpy(stored, name, length + 1);
        used += length + 1;
        kiv_file_entry* e = &entries[count++];
        e->name = stored;
        e->is_dir = S_ISDIR(info.st_mode) ? 1 : 0;
        e->size = e->is_dir || info.st_size < 0 ? 0 : (uint64_t)info.st_size;
        e->mtime = (int64_t)info.st_mtime;
    }
    closedir(dir);
    return count;
}

const kiv_file_drives* kiv_file_drives_platform(void) {
    static constexpr kiv_file_drives none = {nullptr, nullptr, nullptr};
    return &none;
}

#endif
