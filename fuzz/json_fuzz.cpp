// The layout documents' JSON reader. Any text: the reader stays inside it, a document it
// accepts, written out canonically and read again, gives the same canonical text, and a
// text it refuses gets a message that, cut to a small buffer, still ends on a whole
// character.
#include "json_canon.h"

#include <stdlib.h>
#include <string.h>

namespace {

kiv_doc_json_value* parse(const char* text, size_t length, char* message, size_t size) {
    kiv_doc_json_reader r = {text, text + length, text, message, size, 0, 0};
    return kiv_doc_json_parse_document(&r);
}

// Whether the bytes are whole UTF-8 characters: no lead byte without its continuations.
bool whole_characters(const char* text) {
    for (const unsigned char* p = (const unsigned char*)text; *p;) {
        const int n = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
        if (n == 0) return false;
        for (int i = 1; i < n; i++)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char message[128];
    kiv_doc_json_value* v = parse((const char*)data, size, message, sizeof message);
    if (!v) {
        char small[8];
        if (parse((const char*)data, size, small, sizeof small) || !whole_characters(small)) abort();
        return 0;
    }
    std::string first;
    json_canon(v, &first);
    kiv_doc_json_free(v);
    kiv_doc_json_value* again = parse(first.data(), first.size(), message, sizeof message);
    if (!again) abort();
    std::string second;
    json_canon(again, &second);
    kiv_doc_json_free(again);
    if (first != second) abort();
    return 0;
}
