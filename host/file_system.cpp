// The file-system port's one switch: the drives the file browser's places read are
// the platform's (host/win32/files.cpp, host/file_list_posix.cpp) unless a test
// installed its own.
#include "file_system.h"

namespace {

const kiv_file_drives* file_drives_installed = nullptr;

} // namespace

const kiv_file_drives* kiv_file_drives_current(void) {
    return file_drives_installed ? file_drives_installed : kiv_file_drives_platform();
}

void kiv_file_drives_set(const kiv_file_drives* drives) { file_drives_installed = drives; }
