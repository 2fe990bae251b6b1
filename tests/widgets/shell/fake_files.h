// A listing hook over folders held in memory, for the browser and picker tests.
#pragma once

#include "widgets/shell/kiv_shell.h"

#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace kivtest {

struct FakeEntry {
    std::string name;
    bool dir;
    uint64_t size;
    int64_t mtime;
};

// Folders served from memory; a path it does not hold cannot be read.
struct FakeFs {
    std::map<std::string, std::vector<FakeEntry>> folders;
    int32_t reads = 0;
    std::string last_path;

    static int32_t list(void* user, const char* path, kiv_file_entry* entries, int32_t max, char* names,
                        uint64_t names_size, uint8_t) {
        FakeFs* fs = (FakeFs*)user;
        fs->reads++;
        fs->last_path = path;
        auto it = fs->folders.find(path);
        if (it == fs->folders.end()) return -1;
        int32_t n = 0;
        uint64_t used = 0;
        for (const FakeEntry& e : it->second) {
            if (n >= max || used + e.name.size() + 1 > names_size) break;
            memcpy(names + used, e.name.c_str(), e.name.size() + 1);
            entries[n++] = {names + used, (uint8_t)(e.dir ? 1 : 0), e.size, e.mtime};
            used += e.name.size() + 1;
        }
        return n;
    }
};

} // namespace kivtest
