// The document of every kind: it names each kind of the registry once, loads, and is
// emitted for a few frames in the light and the dark theme with a store and without
// one, under the sanitizers, and the context is destroyed after it.
#include "doc_test_support.h"
#include "documents/generated/all_kinds_document.h"
#include "support/harness.h"
#include "widgets/kit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DocAllKinds, TheDocumentNamesEveryKindOnce) {
    std::multiset<std::string> named;
    const std::string text = kiv_all_kinds_document;
    const std::string key = "{\"type\": \"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const size_t start = at + key.size();
        named.insert(text.substr(start, text.find('"', start) - start));
    }
    for (int32_t i = 0; i < kiv_kind_count(); i++) {
        const std::string kind = kiv_kind_name(i);
        // Each kind stands in its own column; "column" also holds them all.
        const size_t expected = kind == "column" ? 2 + (size_t)kiv_kind_count() : 1;
        EXPECT_EQ(named.count(kind), expected) << kind;
    }
    EXPECT_EQ(named.size(), 2 * (size_t)kiv_kind_count() + 1);
}

TEST(DocAllKinds, EmittedInBothThemesWithAndWithoutAStore) {
    struct Case {
        int dark;
        bool store;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE((c.dark ? "dark" : "light") + std::string(c.store ? ", a store" : ", no store"));
        doctest::loaded doc = doctest::load(kiv_all_kinds_document);
        ASSERT_NE(doc.node, nullptr) << doc.message;
        kiv_bind_store* store = c.store ? kiv_bind_store_create() : nullptr;
        {
            kiv_ctx_options o{};
            o.dark = c.dark;
            kivtest::Harness h(&o);
            kiv_ctx_set_display(h.ctx(), 1200, 900, 1);
            int32_t items = 0;
            for (int frame = 0; frame < 4; frame++) {
                h.begin();
                kiv_doc_emit(h.ctx(), doc.node.get(), store);
                items = kiv_kit_item_count(h.ctx());
                h.end();
            }
            EXPECT_GT(items, kiv_kind_count()) << "every kind's column is an item, and most kinds add their own";
        }
        kiv_bind_store_free(store);
    }
}

} // namespace
