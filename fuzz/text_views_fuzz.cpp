// The diff view and the JSON view driven through public input calls: random old and
// new texts (any bytes, long lines, tabs, CR LF), random options (mode, language,
// context, folding, end-of-line option, widths, heights, a host's current hunk, JSON
// expansion depth and node capacity), keys with modifiers, clicks, drags and wheel
// turns. Rows read back must stay within the texts' lines, and the JSON view's
// selection queries must answer terminated texts or null.
#include "fuzz_context.h"
#include "fuzz_events.h"

#include "widgets/textviews/kiv_textviews.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

const char* const kViewLanguages[] = {nullptr, "c", "python", "json", "", "markdown"};

int32_t count_lines(const std::string& s) {
    int32_t n = 0;
    for (char c : s) n += c == '\n';
    return n + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    const uint32_t kind = in.u8();
    int32_t n;
    const char* p = in.text(600, &n);
    const std::string old_text(p, (size_t)n);
    p = in.text(600, &n);
    const std::string new_text(p, (size_t)n);
    int32_t current = (int32_t)(in.u8() % 8) - 2;
    kiv_diff_view_options d;
    memset(&d, 0, sizeof d);
    d.mode = (int32_t)(kind & 1);
    d.language = kViewLanguages[(kind >> 1) % 6];
    d.context = (int32_t)(in.u8() % 6) - 1;
    d.no_fold = (uint8_t)((kind >> 4) & 1);
    d.ignore_eol = (uint8_t)((kind >> 5) & 1);
    d.split_min_width = in.number(900.0f) - 100.0f;
    d.height = in.number(500.0f) - 100.0f;
    d.size = in.number(30.0f);
    d.current_hunk = (kind >> 6) & 1 ? &current : nullptr;
    d.old_title = (kind >> 7) ? "old" : nullptr;
    kiv_json_view_options j;
    memset(&j, 0, sizeof j);
    j.expand_depth = (int32_t)(in.u8() % 6) - 1;
    j.max_nodes = (int32_t)(in.u8() % 40) - 4;
    j.max_height = in.number(300.0f);
    j.plain = (uint8_t)(kind & 2);
    kiv_ctx_set_display(ctx, in.number(1200.0f) + 40.0f, 800, 1.0f);
    const int32_t old_lines = count_lines(old_text), new_lines = count_lines(new_text);

    fuzz_events events = {900.0f, 800.0f, 8, {}};
    while (!in.empty()) {
        switch (in.u8() % 8) {
        case 0:
        case 1: events.feed(ctx, in, fuzz_key); break;
        case 2: events.feed(ctx, in, fuzz_move); break;
        case 3: events.feed(ctx, in, fuzz_button); break;
        case 4: events.feed(ctx, in, fuzz_wheel); break;
        case 5: current = (int32_t)(in.u8() % 8) - 2; break;
        default: {
            kiv_ctx_begin_frame(ctx, (float)(in.u8() % 40) * 0.01f);
            kiv_diff_view(ctx, "diff", old_text.c_str(), new_text.c_str(), &d);
            kiv_json_view(ctx, "json", new_text.c_str(), &j);
            kiv_ctx_end_frame(ctx);
            kiv_diff_row rows[8];
            const int32_t count = kiv_diff_view_rows(ctx, "diff", rows, 0, 8);
            for (int32_t i = 0; i < count && i < 8; i++)
                if (rows[i].old_line >= old_lines || rows[i].new_line >= new_lines || rows[i].kind > 4) abort();
            const char* path = kiv_json_view_selected_path(ctx, "json");
            const char* value = kiv_json_view_selected_value(ctx, "json");
            if ((path == nullptr) != (value == nullptr)) abort();
            if (path && strlen(path) > new_text.size() * 4 + 16) abort();
            break;
        }
        }
    }
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_ctx_end_frame(ctx);
    }
    return 0;
}
