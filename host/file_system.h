// The file-system port: what the file browser asks of the platform beyond the listing
// hook (kiv_list_directory, public in kiv_host.h), the drives and what they are.
// Windows answers from the kernel (host/win32/files.cpp); the native build has no
// drive letters (host/file_list_posix.cpp). Tests install their own answers.
#pragma once

#include "kiv.h"

enum kiv_file_drive_kind : int32_t {
    KIV_FILE_DRIVE_LOCAL = 0,
    KIV_FILE_DRIVE_REMOVABLE = 1,
    KIV_FILE_DRIVE_OPTICAL = 2,
    KIV_FILE_DRIVE_NETWORK = 3,
};

struct kiv_file_drives {
    uint32_t (*present)(void);          // bit n: the drive of letter 'A' + n exists
    int32_t (*kind)(char letter);       // kiv_file_drive_kind
    // The volume's name in UTF-8 into out (size bytes); false when it has none or it
    // cannot be read (an empty removable drive shows no system error box meanwhile).
    bool (*volume_name)(char letter, char* out, int32_t size);
};

// The platform's answers (defined by the platform's listing file).
const kiv_file_drives* kiv_file_drives_platform(void);
// The answers the places read: the platform's unless a test installed its own
// (host/file_system.cpp).
const kiv_file_drives* kiv_file_drives_current(void);
// Installs `drives` in place of the platform's, process-wide (null: the platform's again).
void kiv_file_drives_set(const kiv_file_drives* drives);
