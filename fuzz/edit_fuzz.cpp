// Random edit operations on a small buffer: typed and pasted text of any bytes (no NUL,
// as every caller passes C strings), moves, selections, deletions, undo and redo, at
// any time. The buffer must stay NUL-terminated within its capacity and the caret and
// anchor within the text, whatever the sequence.
#include "fuzz_context.h"
#include "fuzz_input.h"
#include "widgets/kit_edit.h"

#include <stdlib.h>

#include <string>

namespace {

constexpr int32_t kCapacity = 48;

void check(const kiv_edit_target& t) {
    const kiv_edit_state& s = *t.state;
    if (t.length < 0 || t.length >= t.capacity || t.text[t.length] != 0 || (int32_t)strlen(t.text) != t.length)
        abort();
    if (s.caret < 0 || s.caret > t.length || s.anchor < 0 || s.anchor > t.length) abort();
    if (s.position < 0 || s.position > s.count || s.count > 48) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kiv_ctx* ctx = fuzz_context_create(0);
    fuzz_input in = {data, size};
    char bytes[kCapacity] = {};
    kiv_edit_state state;
    memset(&state, 0, sizeof state);
    kiv_edit_target t{bytes, 0, (int32_t)(in.u8() % kCapacity) + 1, (uint8_t)(in.u8() & 1), &state};
    double time = 0.0;
    std::string text;
    while (!in.empty()) {
        kiv_edit_op op;
        memset(&op, 0, sizeof op);
        op.kind = (int32_t)(in.u8() % (KIV_EDIT_OP_ESCAPE + 2)) - 1; // one kind outside the list too
        op.repeat = (int32_t)(in.u8() % 5) - 1;
        op.extend = (uint8_t)(in.u8() & 1);
        op.by_word = (uint8_t)(in.u8() & 1);
        op.from = (int32_t)(in.u8() % 64) - 8;
        op.to = (int32_t)(in.u8() % 64) - 8;
        int32_t length;
        const char* p = in.text(12, &length);
        text.assign(p, (size_t)length);
        for (char& c : text)
            if (c == 0) c = 'x';
        op.text = text.c_str();
        op.length = length;
        time += (double)(in.u8() % 4) * 0.4;
        kiv_edit_apply(ctx, &t, op, time);
        check(t);
    }
    kiv_edit_state_release(ctx, &state);
    return 0;
}
