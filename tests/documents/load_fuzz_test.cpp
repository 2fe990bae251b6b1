// The loader over mangled documents: seeds cut, spliced and sprinkled with the
// document format's own tokens by a fixed pseudo-random sequence. Each text sits in a
// buffer of exactly its length, so the sanitizers catch any read past it; every load
// must fail with a message or give a tree whose every string can be read, and the
// leak checker at the end of the process sees every tree freed.

#include "doc_test_support.h"
#include "support/draw_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const seeds[] = {
    R"({"meta":{"theme":"Nord"},"root":{"type":"column","id":"main","gap":"@md","kids":[{"type":"button","id":"ok",)"
    R"("text":"OK","variant":"KIV_BUTTON_PRIMARY","width":"50%","color":"#3b82f6"}]}})",
    R"({"type":"box","width":"fill","height":"12px","bg":"3b82f680","wrap":true,"columns":2.9,"children":[{"type":)"
    R"("no_kind","title":"x","kids":[{"type":"label","label":"\u00e9\ud83d\ude00"}]}]})",
    R"(/* comment */ {"type":"alert","tone":4,"description":"d","description":null,"icon":"@lg", // end
    "kids":[]})",
};

const char* const tokens[] = {
    "{", "}", "[", "]", ":", ",", "\"", "\\", "\"type\"", "\"id\"", "\"kids\"", "\"children\"", "\"root\"",
    "\"meta\"", "\"theme\"", "\"text\"", "\"row\"", "\"button\"", "\"@md\"", "\"@\"", "\"%\"", "\"#abc\"",
    "NaN", "1e20", "-0", "0x1p3", "null", "true", "\\u0000", "\\ud800", "/*", "//", "\n",
};

size_t below(kivtest::Random& r, size_t n) { return n ? r.next() % n : 0; }

std::string mutate(std::string text, kivtest::Random& r) {
    int edits = 1 + (int)below(r, 4);
    for (int e = 0; e < edits; e++) {
        size_t at = below(r, text.size() + 1);
        switch (below(r, 5)) {
        case 0: text.insert(at, tokens[below(r, std::size(tokens))]); break;
        case 1: text.erase(at, below(r, 12)); break;
        case 2:
            if (at < text.size()) text[at] = (char)r.next();
            break;
        case 3: text.resize(at); break;
        default: { // splice in a piece of another seed
            std::string other = seeds[below(r, std::size(seeds))];
            size_t from = below(r, other.size());
            text.insert(at, other.substr(from, below(r, 40)));
            break;
        }
        }
    }
    return text;
}

TEST(DocLoadFuzz, MangledDocumentsFailCleanlyOrLoadWhole) {
    kivtest::Random r{0x9E3779B9u};
    int loaded = 0;
    for (int i = 0; i < 4000; i++) {
        std::string text = mutate(seeds[i % std::size(seeds)], r);
        if (text.empty()) continue; // length 0 would mean a terminated text
        std::unique_ptr<char[]> exact(new char[text.size()]);
        memcpy(exact.get(), text.data(), text.size());
        char message[96];
        kiv_doc_node* node = kiv_doc_load(exact.get(), text.size(), message, sizeof message);
        if (node) {
            loaded++;
            EXPECT_STREQ(message, "") << text;
            EXPECT_FALSE(doctest::dump(node).empty());
            kiv_doc_free(node);
        } else {
            EXPECT_STRNE(message, "") << text;
        }
    }
    // The mutations leave enough documents whole for the success path to be exercised.
    EXPECT_GT(loaded, 100);
}

} // namespace
