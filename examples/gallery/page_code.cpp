// Code views: the code editor and the regex tester built on it; a terminal; the format
// bar, wide and narrow; code blocks in several languages, with line numbers, a band
// over the lines that matter, a header with the language and a copy button, and a
// scroll area past a maximum height; markdown with every construct, live task boxes,
// a reply streaming in and the compact form.
#include "gallery.h"

#include "widgets/textviews/kiv_textviews.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

constexpr const char* kC =
    "#include <stdio.h>\n"
    "\n"
    "/* Sums the first n squares. */\n"
    "static long squares(int n) {\n"
    "\tlong total = 0;\n"
    "\tfor (int i = 1; i <= n; i++) total += (long)i * i;\n"
    "\treturn total;\n"
    "}\n"
    "\n"
    "int main(void) {\n"
    "    printf(\"%ld\\n\", squares(10)); // 385\n"
    "    return 0;\n"
    "}\n";

constexpr const char* kPython =
    "from dataclasses import dataclass\n"
    "\n"
    "@dataclass\n"
    "class Point:\n"
    "    x: float = 0.0\n"
    "    y: float = 0.0\n"
    "\n"
    "    def length(self) -> float:\n"
    "        # Euclidean length\n"
    "        return (self.x ** 2 + self.y ** 2) ** 0.5\n";

constexpr const char* kJson =
    "{\n"
    "  \"name\": \"kiv\",\n"
    "  \"version\": 3,\n"
    "  \"themes\": [\"light\", \"dark\"],\n"
    "  \"animated\": true,\n"
    "  \"accent\": null\n"
    "}\n";

constexpr const char* kSql =
    "SELECT name, COUNT(*) AS orders\n"
    "FROM customers c JOIN orders o ON o.customer_id = c.id\n"
    "WHERE o.placed_at >= '2026-01-01'\n"
    "GROUP BY name ORDER BY orders DESC LIMIT 10;\n";


// The code editor: C with coloured marks and the find bar, a read-only view with the
// go-to bar, and an empty one showing its placeholder.
void code_editor_card(kiv_ctx* ctx) {
    static char source[4096] =
        "#include <stdio.h>\n"
        "\n"
        "/* Sums the squares of the first n numbers. */\n"
        "static long squares(int n) {\n"
        "    long total = 0;\n"
        "    for (int i = 1; i <= n; i++) total += (long)i * i;\n"
        "    return total;\n"
        "}\n"
        "\n"
        "int main(void) {\n"
        "    printf(\"%ld\\n\", squares(10));\n"
        "    return 0;\n"
        "}\n";
    static char shown[] = "def greet(name):\n    return \"Hello, \" + name\n\nprint(greet(\"kiv\"))\n";
    static char scratch[256] = "";
    static bool bars_opened = false;
    // Marks over the first "squares", "long" and "printf", found again every frame so
    // they follow the words while the text is edited, and sorted by start.
    kiv_code_editor_mark marks[3];
    const char* words[] = {"squares", "long", "printf"};
    int32_t mark_count = 0;
    for (int32_t i = 0; i < 3; i++) {
        const char* at = strstr(source, words[i]);
        if (!at) continue;
        const int32_t start = (int32_t)(at - source);
        int32_t k = mark_count++;
        for (; k > 0 && marks[k - 1].start > start; k--) marks[k] = marks[k - 1];
        marks[k] = kiv_code_editor_mark{start, start + (int32_t)strlen(words[i]), i * 2};
    }
    if (!bars_opened) {
        kiv_code_editor_find(ctx, "gallery-code", "total");
        kiv_code_editor_goto(ctx, "gallery-read-only", 2, 5)->bar_mode = 2;
        bars_opened = true;
    }
    open_card(ctx, "Code editor", grow());
    kiv_code_editor_options c{};
    c.lang = "c";
    c.height = 300;
    c.marks = marks;
    c.mark_count = mark_count;
    kiv_code_editor_ltr(ctx, "gallery-code", source, sizeof source, &c);
    open_row(ctx, 12);
    kiv_code_editor_options r{};
    r.lang = "python";
    r.height = 140;
    r.read_only = 1;
    kiv_code_editor_ltr(ctx, "gallery-read-only", shown, sizeof shown, &r);
    kiv_code_editor_options p{};
    p.height = 140;
    p.placeholder = "Type some code";
    kiv_code_editor_ltr(ctx, "gallery-empty", scratch, sizeof scratch, &p);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// The regex tester: a pattern with a named and a numbered group over a few addresses,
// its flags kept by the tester itself.
void regex_tester_card(kiv_ctx* ctx) {
    static char pattern[128] = "(?<user>[\\w.]+)@(\\w+)\\.\\w+";
    static char sample[1024] = "Write to ada@example.org or bob@host.net,\nbut not to @nobody.\ncarol.c@home.io";
    open_card(ctx, "Regex tester", grow());
    kiv_regex_tester_options o{};
    o.height = 120;
    kiv_regex_tester(ctx, "gallery-regex", pattern, sizeof pattern, sample, sizeof sample, &o);
    kiv_item_close(ctx);
}

// The page's answer to a command typed into the terminal.
void terminal_reply(kiv_line_buffer* buffer, const char* command, int32_t* progress) {
    if (strcmp(command, "help") == 0) {
        kiv_line_buffer_append(buffer, "help  build  colors  clear  (Ctrl+C, Ctrl+L, Up and Down work too)\n", -1);
    } else if (strcmp(command, "build") == 0) {
        *progress = 0;
    } else if (strcmp(command, "colors") == 0) {
        for (int32_t i = 0; i < 16; i++) kiv_line_buffer_printf(buffer, "\x1b[48;5;%dm  ", i);
        kiv_line_buffer_append(buffer, "\x1b[0m\n", -1);
        for (int32_t i = 16; i < 232; i += 6) kiv_line_buffer_printf(buffer, "\x1b[38;5;%dm\xE2\x96\x88", i);
        kiv_line_buffer_append(buffer, "\x1b[0m\n\x1b[1mbold\x1b[0m \x1b[2mdim\x1b[0m \x1b[4munderline\x1b[0m "
                                       "\x1b[7minverse\x1b[0m \x1b[38;2;255;128;0m24-bit\x1b[0m\n", -1);
    } else if (strcmp(command, "clear") == 0) {
        kiv_line_buffer_clear(buffer);
    } else {
        kiv_line_buffer_printf(buffer, "\x1b[31m%.60s: command not found\x1b[0m\n", command);
    }
}

// A terminal over a line buffer the page feeds: coloured output, a progress line
// rewritten in place by carriage returns, and replies to the commands typed below it
// ("help" lists them).
void terminal_card(kiv_ctx* ctx) {
    static char bytes[65536];
    static kiv_line_buffer_line lines[1024];
    static kiv_line_buffer buffer;
    static int32_t progress = -1; // percent of the running "build", -1 when idle
    if (!buffer.line_capacity) {
        kiv_line_buffer_init(&buffer, bytes, sizeof bytes, lines, 1024);
        kiv_line_buffer_append(&buffer,
                               "\x1b[1mkiv\x1b[0m shell \x1b[2m(try help, build, colors, clear)\x1b[0m\n"
                               "\x1b[32m\xE2\x9C\x93\x1b[0m 12 tests passed, \x1b[33m1 skipped\x1b[0m, "
                               "\x1b[31m0 failed\x1b[0m\n",
                               -1);
    }
    if (progress >= 0) {
        char bar[21];
        for (int32_t i = 0; i < 20; i++) bar[i] = i < progress / 5 ? '#' : '.';
        bar[20] = 0;
        kiv_line_buffer_printf(&buffer, "\r[%s] %3d%%", bar, progress);
        progress = progress >= 100 ? -1 : progress + 1;
        if (progress < 0) kiv_line_buffer_append(&buffer, "\n\x1b[32mdone\x1b[0m\n", -1);
        kiv_ctx_request_wake(ctx, 1.0f / 30.0f);
    }
    open_card(ctx, "Terminal", grow());
    kiv_terminal_options o{};
    o.height = 240;
    const kiv_terminal_result r = kiv_terminal(ctx, "gallery-terminal", &buffer, &o);
    if (r.interrupted) progress = -1;
    if (r.submitted && *r.submitted) terminal_reply(&buffer, r.submitted, &progress);
    // The smallest ring there is, at its wrap: the line of b's no longer fits after the
    // a's and moves to the start, and the blank lines between, whose bytes nothing
    // overwrites, stay above it.
    static char small_bytes[64];
    static kiv_line_buffer_line small_lines[3];
    static kiv_line_buffer small;
    if (!small.line_capacity) {
        kiv_line_buffer_init(&small, small_bytes, sizeof small_bytes, small_lines, 3);
        kiv_line_buffer_append(&small, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n\n\n", -1);
        kiv_line_buffer_append(&small, "bbbbbbbbbbbbbbbbbbbb", -1);
    }
    caption(ctx, "64 bytes and 3 lines, given 50 a's, three line feeds and 20 b's: two blank lines, then the b's");
    kiv_terminal_options small_options{};
    small_options.height = 84;
    small_options.no_input = 1;
    kiv_terminal(ctx, "gallery-terminal-ring", &small, &small_options);
    kiv_item_close(ctx);
}

// The format bar over a record it edits, with the values it shows read back below, and
// a narrow one whose tools have moved into "More tools".
void format_bar_card(kiv_ctx* ctx) {
    static kiv_format_state state = {KIV_TONE_ROSE, 1, 0, 1, 3, 16.0f, 0, 1};
    static kiv_format_state narrow = {0, 0, 0, 0, 3, 16.0f, 2, 0};
    static int32_t last = 0;
    open_card(ctx, "Format bar", grow());
    const int32_t bits = kiv_format_bar(ctx, "gallery-format", &state, nullptr);
    if (bits) last = bits;
    char line[160];
    snprintf(line, sizeof line, "colour %d, bold %d, underline %d, style %d, size %g, align %d, list %d; last bits %d",
             (int)state.color, state.bold, state.underline, (int)state.style, (double)state.size, (int)state.align,
             (int)state.list, (int)last);
    caption(ctx, line);
    kiv_box_options narrow_box{};
    narrow_box.width = kiv_size_spec{KIV_SIZE_FIXED, 190.0f};
    kiv_column_begin(ctx, &narrow_box);
    kiv_format_bar(ctx, "gallery-format-narrow", &narrow, nullptr);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// Every construct, with task boxes that rewrite the text when clicked.
void markdown_card(kiv_ctx* ctx) {
    static char document[] =
        "## Release notes\n"
        "Version **2.4** brings *emphasis*, ~~struck text~~, `inline code` and a "
        "[link](https://example.org), plus www.example.org.\n\n"
        "- [x] Pipe tables\n- [ ] Streaming replies\n  1. nested, ordered\n  2. second step\n\n"
        "| Feature | State | Size |\n|:--------|:-----:|-----:|\n"
        "| Tables | **done** | 1,024 |\n| Lists | `mdlists` | 96 |\n| Escaped \\| pipe | ok | 3 |\n\n"
        "> A quote with a *lazy*\ncontinuation line.\n\n"
        "```js\nconst answer = 42;\n```\n\n---\n###### Level six in the secondary colour\n";
    open_card(ctx, "Markdown", grow());
    const kiv_markdown_result r = kiv_markdown(ctx, "gallery-markdown", document, nullptr);
    kiv_markdown_apply_task(document, &r);
    caption(ctx, r.hovered ? r.hovered : "Hover a link; click a task box to rewrite the text");
    kiv_item_close(ctx);
}

// A reply arriving a few bytes a frame, shown without its unfinished markup, beside the
// same reply in the compact form.
void markdown_stream_card(kiv_ctx* ctx) {
    static const char reply[] = "Here is the **plan** for `kiv_markdown`:\n\n"
                                "| Step | Owner |\n| :--- | ---: |\n| Parse the *rows* | tables |\n"
                                "| Lay out the widget | widget |\n\n"
                                "- first point\n- second point with a [link](https://example.org)\n\n"
                                "Done.";
    static int32_t shown = 0;
    constexpr int32_t kTotal = (int32_t)sizeof reply - 1;
    shown = shown >= kTotal + 120 ? 0 : shown + 1; // stay complete for two seconds, then again
    open_card(ctx, "Streaming and compact", grow());
    kiv_markdown_options o{};
    o.streaming = shown < kTotal;
    o.length = shown < kTotal ? (shown > 0 ? shown : 1) : 0;
    kiv_markdown(ctx, "gallery-stream", shown > 0 ? reply : "", &o);
    kiv_item_separator(ctx);
    kiv_markdown_options compact{};
    compact.compact = 1;
    kiv_markdown(ctx, "gallery-compact", reply, &compact);
    kiv_item_close(ctx);
    kiv_ctx_request_wake(ctx, 1.0f / 30.0f);
}

// The C sample after an edit: a comment grown to two lines, a loop in main, and no
// newline at the end.
const char* diff_new_text() {
    static const std::string text = [] {
        std::string s = kC;
        auto swap = [&s](const char* from, const char* to) { s.replace(s.find(from), strlen(from), to); };
        swap("/* Sums the first n squares. */\n", "/* Sums the first n squares,\n   widening before it multiplies. */\n");
        swap("    printf(\"%ld\\n\", squares(10)); // 385\n",
             "    for (int n = 1; n <= 10; n++)\n        printf(\"%2d %ld\\n\", n, squares(n));\n");
        s.pop_back();
        return s;
    }();
    return text.c_str();
}

void diff_card(kiv_ctx* ctx) {
    static int32_t current = -1;
    open_card(ctx, "Diff: side by side when wide, N/P between hunks, E opens folds", grow());
    kiv_diff_view_options split{};
    split.language = "c";
    split.old_title = "squares.c (before)";
    split.new_title = "squares.c (after)";
    split.current_hunk = &current;
    const kiv_diff_view_result r = kiv_diff_view(ctx, "diff-split", kC, diff_new_text(), &split);
    caption(ctx, kiv_arena_printf(ctx, "%d hunks, +%d -%d, current %d", (int)r.hunk_count, (int)r.added_lines,
                                  (int)r.removed_lines, (int)r.current_hunk));
    kiv_item_close(ctx);
    open_card(ctx, "Diff: inline, one line of context", grow());
    kiv_diff_view_options in_line{};
    in_line.mode = KIV_DIFF_INLINE;
    in_line.language = "c";
    in_line.context = 1;
    kiv_diff_view(ctx, "diff-inline", kC, diff_new_text(), &in_line);
    kiv_item_close(ctx);
}

void json_view_card(kiv_ctx* ctx) {
    open_card(ctx, "JSON view: click a row to select it, a chevron row to fold it", grow());
    kiv_json_view_options o{};
    o.max_height = 260.0f;
    kiv_json_view(ctx, "json-view", kJson, &o);
    const char* path = kiv_json_view_selected_path(ctx, "json-view");
    const char* value = kiv_json_view_selected_value(ctx, "json-view");
    caption(ctx, path ? kiv_arena_printf(ctx, "path \"%s\", value %.60s", path, value ? value : "") : "Nothing selected");
    kiv_json_view_options broken{};
    kiv_json_view(ctx, "json-broken", "{\"a\": [1, 2,]}", &broken);
    kiv_item_close(ctx);
}

} // namespace

void page_code(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    code_editor_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    regex_tester_card(ctx);
    terminal_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    format_bar_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx, KIV_COLUMN);
    diff_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    json_view_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx, KIV_COLUMN);
    open_card(ctx, "C, numbered, lines 4 to 8 banded", grow());
    kiv_code_block_options c{};
    c.lang = "c";
    c.title = "squares.c";
    c.line_numbers = 1;
    c.highlight_from = 4;
    c.highlight_to = 8;
    kiv_code_block_ltr(ctx, "c", kC, &c);
    kiv_item_close(ctx);
    open_card(ctx, "Python, language header", grow());
    kiv_code_block_options py{};
    py.lang = "python";
    py.highlight_from = 8;
    kiv_code_block_ltr(ctx, "python", kPython, &py);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    open_cards(ctx, KIV_COLUMN);
    open_card(ctx, "JSON, no header", grow());
    kiv_code_block_options json{};
    json.lang = "json";
    json.no_header = 1;
    json.line_numbers = 1;
    kiv_code_block_ltr(ctx, "json", kJson, &json);
    kiv_item_close(ctx);
    open_card(ctx, "SQL, at most 90 px tall", grow());
    kiv_code_block_options sql{};
    sql.lang = "sql";
    sql.title = "top_customers.sql";
    sql.max_height = 90.0f;
    kiv_code_block_ltr(ctx, "sql", kSql, &sql);
    caption(ctx, "Past its maximum height the block scrolls; the copy button takes the whole text.");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    markdown_card(ctx);
    markdown_stream_card(ctx);
    kiv_item_close(ctx);
}
