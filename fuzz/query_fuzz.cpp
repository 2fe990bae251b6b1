// Condition trees are stored by hosts and come back as outside input: any nodes (depths
// that jump or fall, any flags, fields and operators, values without a NUL) and any
// record texts. The text must come out the same at every buffer size, a prefix of the
// whole within the buffer, and evaluation must finish without a fault; the editor
// builds over the same tree, read only and editable, and keeps its count in bounds.
#include "widgets/pickers/kiv_pickers.h"
#include "fuzz_context.h"
#include "fuzz_input.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

const char* kPlans[] = {"pro", "free", nullptr};
const kiv_query_field kFields[] = {
    {"Name", KIV_QUERY_TEXT, nullptr, 0},
    {"Age", KIV_QUERY_NUMBER, nullptr, 0},
    {"Active", KIV_QUERY_BOOL, nullptr, 0},
    {"Plan", KIV_QUERY_ENUM, kPlans, 3},
    {nullptr, 7, nullptr, 0},
};
constexpr int32_t kFieldCount = 5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    // The record: one text per field, a null now and then.
    std::string texts[kFieldCount];
    const char* values[kFieldCount];
    for (int32_t i = 0; i < kFieldCount; i++) {
        int32_t length = 0;
        const char* t = in.text(24, &length);
        texts[i].assign(t, (size_t)length);
        values[i] = length == 1 && t[0] == 0 ? nullptr : texts[i].c_str();
    }
    const bool null_values = in.u8() == 0xff;
    std::vector<kiv_query_node> nodes;
    while (!in.empty() && nodes.size() < 4096) {
        kiv_query_node n;
        const uint32_t shape = in.u8();
        n.depth = (shape & 0x80) ? (int32_t)in.u32() : (int32_t)(shape & 0x3f); // mostly small, now and then any
        n.is_group = (uint8_t)in.u8();
        n.join_any = (uint8_t)in.u8();
        n.field = (int32_t)(int8_t)in.u8();
        n.op = (int32_t)(int8_t)in.u8();
        int32_t length = 0;
        const char* v = in.text(64, &length);
        memset(n.value, 'v', sizeof n.value); // no NUL unless the input brings one
        memcpy(n.value, v, (size_t)length);
        if (length < 64 && (shape & 0x40)) n.value[length] = 0;
        nodes.push_back(n);
    }
    const int32_t count = (int32_t)nodes.size();
    const kiv_query_node* tree = nodes.empty() ? nullptr : nodes.data();

    const uint64_t whole = kiv_cond_tree_text(kFields, kFieldCount, tree, count, nullptr, 0);
    std::vector<char> full((size_t)whole + 1);
    require(kiv_cond_tree_text(kFields, kFieldCount, tree, count, full.data(), full.size()) == whole);
    require(strlen(full.data()) == whole); // values end at their first NUL
    char small[17];
    for (uint64_t cut : {uint64_t(1), uint64_t(7), uint64_t(17)}) {
        memset(small, 'x', sizeof small);
        require(kiv_cond_tree_text(kFields, kFieldCount, tree, count, small, cut) == whole);
        const uint64_t kept = whole < cut - 1 ? whole : cut - 1;
        require(memcmp(small, full.data(), (size_t)kept) == 0 && small[kept] == 0);
    }
    kiv_cond_tree_eval(kFields, kFieldCount, tree, count, null_values ? nullptr : values);
    kiv_cond_tree_eval(kFields, 2, tree, count, values);

    // The editor, on a tree small enough to build every frame.
    static kiv_ctx* ctx = fuzz_context_create(0);
    std::vector<kiv_query_node> edited(nodes.begin(), nodes.begin() + (count < 256 ? count : 256));
    const int32_t capacity = (int32_t)edited.size() + 2;
    edited.resize((size_t)capacity);
    int32_t edited_count = count < 256 ? count : 256;
    kiv_query_options read_only = {};
    read_only.read_only = 1;
    for (int frame = 0; frame < 2; frame++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_query_builder(ctx, "q", kFields, kFieldCount, edited.data(), &edited_count, capacity, &read_only);
        kiv_query_builder(ctx, "e", kFields, kFieldCount, edited.data(), &edited_count, capacity, nullptr);
        kiv_ctx_end_frame(ctx);
        require(edited_count >= 1 && edited_count <= capacity);
    }
    return 0;
}
