// Every pair of document kinds under one id, in both orders: two nodes that name the
// same id (and show the same text, which some kinds hash into their ids) are emitted
// side by side for a few frames, then the context is destroyed. Under the sanitizers
// any block read, grown or freed as another kind's shows up here.
#include "doc_test_support.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> emitting_kinds() {
    std::vector<std::string> names;
    for (const kiv_kind& row : kiv_kind_rows) names.push_back(row.name);
    return names;
}

std::string node(const std::string& kind, const std::string& id) {
    return "{\"type\":\"" + kind + "\",\"id\":\"" + id + "\",\"text\":\"" + id + "\"}";
}

// A column holding, for each first kind of the batch and every second kind, the two
// nodes under an id of their own.
std::string pairs_document(const std::vector<std::string>& kinds, size_t first, size_t last) {
    std::string text = "{\"type\":\"column\",\"children\":[";
    bool comma = false;
    for (size_t a = first; a < last; a++)
        for (size_t b = 0; b < kinds.size(); b++) {
            const std::string id = "n" + std::to_string(a) + "_" + std::to_string(b);
            text += (comma ? "," : "") + node(kinds[a], id) + "," + node(kinds[b], id);
            comma = true;
        }
    return text + "]}";
}

TEST(DocKindPairs, EveryPairOfKindsUnderOneIdIsEmittedAndDestroyed) {
    const std::vector<std::string> kinds = emitting_kinds();
    ASSERT_GT(kinds.size(), 100u);
    // A batch of first kinds per context: a crash names its batch, and a context's
    // set-up is paid a dozen times rather than once per kind.
    const size_t batch = 10;
    for (size_t first = 0; first < kinds.size(); first += batch) {
        const size_t last = first + batch < kinds.size() ? first + batch : kinds.size();
        SCOPED_TRACE("first kinds " + kinds[first] + " to " + kinds[last - 1]);
        doctest::loaded doc = doctest::load(pairs_document(kinds, first, last));
        ASSERT_NE(doc.node, nullptr) << doc.message;
        kiv_bind_store* store = kiv_bind_store_create();
        {
            kivtest::Harness h;
            kiv_ctx_set_display(h.ctx(), 1200, 900, 1);
            for (int frame = 0; frame < 3; frame++) {
                h.begin();
                kiv_doc_emit(h.ctx(), doc.node.get(), store);
                h.end();
            }
        }
        kiv_bind_store_free(store);
    }
}

} // namespace
