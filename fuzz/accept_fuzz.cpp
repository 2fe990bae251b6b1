// Accept lists and dropped paths: any path against any list. The answer never depends
// on the case of the list's letters, a list naming the path's own extension accepts
// it, a list without letters or digits of the extension refuses a path whose
// extension has them, and an empty list accepts everything.
#include "kiv.h"

#include "fuzz_input.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

std::string swapped_case(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return s;
}

// The path's extension as the helper reads it, or false when it has none.
bool extension_of(const std::string& path, std::string* ext) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    *ext = path.substr(dot + 1);
    return true;
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == ';'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    int32_t path_length = 0, list_length = 0;
    const char* path_bytes = in.text(200, &path_length);
    const char* list_bytes = in.text(200, &list_length);
    const std::string path = std::string(path_bytes, (size_t)path_length).c_str();
    const std::string list = std::string(list_bytes, (size_t)list_length).c_str();

    const int accepted = kiv_accept_match(path.c_str(), list.c_str());
    if (accepted != 0 && accepted != 1) abort();
    if (kiv_accept_match(path.c_str(), swapped_case(list).c_str()) != accepted) abort();
    if (kiv_accept_match(path.c_str(), "") != 1 || kiv_accept_match(path.c_str(), nullptr) != 1) abort();
    if (kiv_accept_match(nullptr, list.c_str()) != 0) abort();

    std::string ext;
    if (!extension_of(path, &ext)) {
        if (!list.empty() && accepted) abort();
        return 0;
    }
    // An extension that is one plain token names itself.
    bool plain = !ext.empty() && ext[0] != '*' && ext[0] != '.';
    for (char c : ext) plain = plain && !is_separator(c);
    if (plain && kiv_accept_match(path.c_str(), (list + ";" + ext).c_str()) != 1) abort();
    if (plain && kiv_accept_match(path.c_str(), ("*." + swapped_case(ext)).c_str()) != 1) abort();
    // No token of the list can be as long as an extension longer than the list.
    if (!ext.empty() && ext.size() > list.size() && !list.empty() && accepted) abort();
    return 0;
}
