// Text and fonts: the five built-in faces, sizes, wrapping, the ellipsis of a line
// that does not fit, and Chinese, Japanese and Korean text through the CJK fallback;
// the code editor and the regex tester built on it; markdown with every construct, live
// task boxes, a reply streaming in and the compact form.
#include "gallery.h"
#include "widgets/textviews/kiv_textviews.h"

#include <initializer_list>
#include <string.h>

namespace {

constexpr const char* kPangram = "The quick brown fox jumps over the lazy dog. 0123456789";

void faces_card(kiv_ctx* ctx) {
    open_card(ctx, "Built-in faces", grow());
    text(ctx, "Inter Regular, the body text", 14);
    text(ctx, "Inter Medium, for labels", 14, KIV_FONT_MEDIUM);
    text(ctx, "Geist Medium, for display", 22, KIV_FONT_DISPLAY);
    text(ctx, "Geist Mono: 0123456789 {}[]()", 14, KIV_FONT_MONO);
    open_row(ctx, 10);
    for (const char* glyph : {"\xEE\x85\x91", "\xEE\x86\xB2", "\xEE\x82\xBA", "\xEE\x82\xBB"})
        kiv_icon(ctx, glyph, 20, 0);
    caption(ctx, "Lucide icons");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void sizes_card(kiv_ctx* ctx) {
    open_card(ctx, "Sizes", grow());
    for (float size : {11.0f, 13.0f, 16.0f, 20.0f, 28.0f}) {
        kiv_text_options o{};
        o.size = size;
        o.nowrap = 1;
        kiv_text(ctx, kPangram, &o);
    }
    kiv_item_close(ctx);
}

void breaking_card(kiv_ctx* ctx) {
    open_card(ctx, "Wrapping and ellipsis", grow());
    kiv_text_options wrapped{};
    wrapped.width = fixed(280);
    kiv_text(ctx, "A long paragraph wraps at the width it is given, breaking between words and keeping "
                  "its lines balanced.",
             &wrapped);
    kiv_text_options cut{};
    cut.width = fixed(280);
    cut.nowrap = 1;
    kiv_text(ctx, "One line that does not fit is cut with an ellipsis, and shows itself on hover.", &cut);
    kiv_item_close(ctx);
}

void cjk_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "CJK fallback", grow());
    // Looked for once: the font is then attached behind the text roles.
    if (g->cjk < 0) g->cjk = kiv_font_cjk_auto(ctx);
    if (g->cjk) {
        text(ctx, "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C", 18);
        text(ctx, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBC\x9A\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", 18);
        text(ctx, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4: \xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94", 18, KIV_FONT_MEDIUM);
        caption(ctx, kiv_font_cjk_path());
    } else {
        caption(ctx, "No CJK font found: ZOR_CJK_FONT names one, or the Windows font folder holds one.");
    }
    kiv_item_close(ctx);
}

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
    // Marks over the first "squares", "long" and "printf", sorted by start.
    static kiv_code_editor_mark marks[3];
    if (!bars_opened) {
        const char* words[] = {"squares", "long", "printf"};
        for (int32_t i = 0; i < 3; i++) {
            const int32_t at = (int32_t)(strstr(source, words[i]) - source);
            marks[i] = kiv_code_editor_mark{at, at + (int32_t)strlen(words[i]), i * 2};
        }
        kiv_code_editor_find(ctx, "gallery-code", "total");
        kiv_code_editor_goto(ctx, "gallery-read-only", 2, 5)->bar_mode = 2;
        bars_opened = true;
    }
    open_card(ctx, "Code editor", grow());
    kiv_code_editor_options c{};
    c.lang = "c";
    c.height = 300;
    c.marks = marks;
    c.mark_count = 3;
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

} // namespace

void page_text(kiv_ctx* ctx, Gallery* g) {
    open_cards(ctx);
    markdown_card(ctx);
    markdown_stream_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    code_editor_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    regex_tester_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    faces_card(ctx);
    breaking_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    sizes_card(ctx);
    cjk_card(ctx, g);
    kiv_item_close(ctx);
}
