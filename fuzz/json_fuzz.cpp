// The layout documents' JSON reader. Any text: the reader stays inside it, and a value
// it reads, written out canonically and read again, gives the same canonical text.
#include "json_canon.h"

#include <stdlib.h>

namespace {

kiv_doc_json_value* parse(const char* text, size_t length) {
    char message[128];
    kiv_doc_json_reader r = {text, text + length, text, message, sizeof message, 0};
    return kiv_doc_json_parse(&r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_doc_json_value* v = parse((const char*)data, size);
    if (!v) return 0;
    std::string first;
    json_canon(v, &first);
    kiv_doc_json_free(v);
    kiv_doc_json_value* again = parse(first.data(), first.size());
    if (!again) abort();
    std::string second;
    json_canon(again, &second);
    kiv_doc_json_free(again);
    if (first != second) abort();
    return 0;
}
