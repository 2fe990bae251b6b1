// The layout-document loader and the walk. Any text: a load fails with a message, or
// gives a tree whose every string, property block and option list reads back, that
// emits through every adapter in two frames, and whose freeing leaves nothing behind
// (the leak checker runs when the process ends).
#include "documents/internal.h"
#include "fuzz_context.h"

#include <stdlib.h>
#include <string.h>

namespace {

void touch(const char* text) {
    if (text) (void)strlen(text);
}

// Reads every field the loader wrote; the sanitizers catch a bad pointer or size.
void walk(const kiv_doc_node* node) {
    if (!node->type || (node->kind && strcmp(node->kind->name, node->type) != 0)) abort();
    touch(node->id);
    touch(node->label);
    touch(node->meta_theme);
    if ((node->props != nullptr) != (node->kind && node->kind->args_size > 0)) abort();
    for (uint32_t i = 0; node->props && i < node->kind->prop_count; i++) {
        const kiv_prop_desc& d = node->kind->props[i];
        const char* field = (const char*)node->props + d.offset;
        if (d.type == KIV_PROP_STRING) {
            const char* text;
            memcpy(&text, field, sizeof text);
            touch(text);
        }
    }
    for (int32_t i = 0; i < node->number_count; i++) touch(node->numbers[i].name);
    int32_t count = 0;
    const char* const* options = kiv_doc_node_options(const_cast<kiv_doc_node*>(node), &count);
    for (int32_t i = 0; i < count; i++)
        if (!options[i]) abort(); // an option is never null
    touch(kiv_doc_node_text(node));
    (void)kiv_doc_node_checked(node);
    for (int32_t i = 0; i < node->owned_count; i++) touch(node->owned_strings[i]);
    for (int32_t i = 0; i < node->child_count; i++) walk(node->children[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char message[128];
    // Length 0 would mean a NUL-terminated text, which fuzzer data is not.
    kiv_doc_node* node = size ? kiv_doc_load((const char*)data, size, message, sizeof message)
                              : kiv_doc_load("", 0, message, sizeof message);
    if (!node) {
        if (!message[0]) abort(); // with memory to spare every failure has a message
        return 0;
    }
    if (message[0]) abort();
    walk(node);
    kiv_ctx* ctx = fuzz_context_shared();
    kiv_bind_store* store = kiv_bind_store_create();
    for (int frame = 0; frame < 2; frame++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_doc_emit(ctx, node, store);
        touch(kiv_bind_last_event(store));
        kiv_ctx_end_frame(ctx);
    }
    kiv_bind_store_free(store);
    kiv_doc_free(node);
    return 0;
}
