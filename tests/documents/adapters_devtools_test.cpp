// The developer-tool kinds through kiv_doc_emit: the hex view shows as many zero bytes
// as the text bound under its id holds, never more than its own block, and keeps its
// selection apart from the bytes.

#include "emitted.h"
#include "support/ui.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The frame record the hex view's body was given this frame.
const kiv_hex_view_draw* hex_draw(kiv_ctx* ctx, const char* id) {
    const kiv_item* body = kivtest::item_with_id(ctx, kiv_id_hash(ctx, id) ^ kiv_salt_hex_view_body);
    return body ? (const kiv_hex_view_draw*)body->draw_data : nullptr;
}

TEST(DocDevtoolsKinds, HexViewShowsTheBoundLengthOfZeroBytes) {
    struct Case {
        const char* name;
        uint64_t bound; // 0: nothing bound
        uint64_t shown;
    };
    const Case cases[] = {
        {"nothing bound shows the empty state", 0, 0},
        {"a 16-byte host buffer shows 16 bytes", 16, 16},
        {"a larger buffer is cut at the block", 100000, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doctest::emitted doc(R"({"type":"hex_view","id":"dump"})");
        std::vector<char> host(c.bound > 0 ? c.bound : 1, 'x');
        if (c.bound > 0) kiv_bind_text(doc.store, "dump", host.data(), c.bound);
        doc.frames(3);
        const kiv_hex_view_draw* d = hex_draw(doc.ctx(), "dump");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->length, c.shown);
        EXPECT_EQ(d->no_data, c.shown == 0 ? 1 : 0);
        for (uint64_t i = 0; i < d->row_count * (uint64_t)d->layout.bytes_per_row && i < c.shown; i++)
            ASSERT_EQ(d->bytes[i], 0) << "the host's text is not shown as bytes";
    }
}

} // namespace
