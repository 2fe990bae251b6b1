// Adapters of the text-engine and code-view kinds.

#include "internal.h"
#include "doc/generated/kind_adapters.h"
#include "widgets/text/kiv_textviews.h"

int32_t kiv_adapt_code_block(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    // A node without an id yields null here, so the block is handed an empty string instead of a
    // null pointer.
    kiv_code_block_ltr(ctx, id ? id : "", kiv_doc_node_text(node), (const kiv_code_block_options*)props);
    return 0;
}
