// Reads documents from standard input, each as its byte length on a line and then
// its bytes, and writes one line for each: "ok " and the canonical text of the value,
// or "error " and the reader's message. The differential script drives it.
#include "json_canon.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

int main() {
    unsigned long length;
    std::vector<char> text;
    while (scanf("%lu", &length) == 1 && getchar() == '\n') {
        text.resize(length + 1);
        if (fread(text.data(), 1, length, stdin) != length) return 1;
        char message[256] = "";
        kiv_doc_json_reader r = {text.data(), text.data() + length, text.data(), message, sizeof message, 0, 0};
        kiv_doc_json_value* v = kiv_doc_json_parse(&r);
        if (!v) {
            printf("error %s\n", message);
            continue;
        }
        std::string canon;
        json_canon(v, &canon);
        kiv_doc_json_free(v);
        printf("ok %s\n", canon.c_str());
    }
    return 0;
}
