// Every numeric property of every kind at a huge value: a document may carry any
// number, and the frame must still end (no abort, no loop bounded by the number, no
// allocation sized by it, no float conversion past an integer's range). What a frame
// costs is measured in bench/doc_huge_bench.cpp; here each document is emitted for two
// frames under the sanitizers.
#include "doc_test_support.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The value a property is given, as JSON.
const char* const kHugeValues[] = {"1e9", "3.4e38"};

bool numeric(uint32_t type) { return type == KIV_PROP_FLOAT || type == KIV_PROP_INT || type == KIV_PROP_SIZE; }

TEST(DocHugeNumbers, EveryNumericPropertyOfEveryKindEmitsAFrame) {
    kivtest::Harness h;
    kiv_ctx_set_display(h.ctx(), 1200, 900, 1);
    for (int32_t k = 0; k < KIV_KIND_COUNT; k++) {
        const kiv_kind& kind = kiv_kind_rows[k];
        for (uint32_t p = 0; p < kind.prop_count; p++) {
            if (!numeric(kind.props[p].type)) continue;
            for (const char* value : kHugeValues) {
                SCOPED_TRACE(std::string(kind.name) + "." + kind.props[p].name + " = " + value);
                const std::string text = std::string("{\"type\":\"column\",\"children\":[{\"type\":\"") + kind.name +
                                         "\",\"id\":\"huge\",\"" + kind.props[p].name + "\":" + value + "}]}";
                doctest::loaded doc = doctest::load(text);
                ASSERT_NE(doc.node, nullptr) << doc.message;
                for (int frame = 0; frame < 2; frame++) {
                    h.begin();
                    kiv_doc_emit(h.ctx(), doc.node.get(), nullptr);
                    h.end();
                }
            }
        }
    }
}

} // namespace
