// The dock layout text on any bytes: a rejected text leaves the state exactly as it
// was; an accepted one saves to a text that loads again and saves the same, and every
// buffer size stores a prefix of that text with the full length returned.
#include "widgets/shell/kiv_shell.h"
#include "fuzz_context.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

std::string saved(kiv_ctx* ctx, const char* name) {
    const uint64_t n = kiv_dock_save_layout(ctx, name, nullptr, 0);
    std::string out(n + 1, '\x7f');
    require(kiv_dock_save_layout(ctx, name, out.data(), out.size()) == n);
    require(out[n] == '\0');
    out.resize(n);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kiv_ctx* ctx = fuzz_context_create(0);
    const std::string text((const char*)data, size); // a NUL byte ends the text early
    kiv_dock_state* first = kiv_dock_state_get(ctx, "first");
    std::vector<uint8_t> before((const uint8_t*)first, (const uint8_t*)first + sizeof *first);
    if (!kiv_dock_load_layout(ctx, first, text.c_str())) {
        require(memcmp(before.data(), first, sizeof *first) == 0);
        return 0;
    }
    const std::string once = saved(ctx, "first");
    require(kiv_dock_load_layout_by_name(ctx, "second", once.c_str()) == 1);
    require(saved(ctx, "second") == once);

    char buf[16];
    for (uint64_t cap = 0; cap <= sizeof buf; cap++) {
        memset(buf, '\x7f', sizeof buf);
        require(kiv_dock_save_layout(ctx, "first", buf, cap) == once.size());
        if (cap == 0) continue;
        const size_t stored = once.size() < cap - 1 ? once.size() : (size_t)cap - 1;
        require(memcmp(buf, once.data(), stored) == 0 && buf[stored] == '\0');
    }
    return 0;
}
