// Code views: code blocks in several languages, with line numbers, a band over the
// lines that matter, a header with the language and a copy button, and a scroll area
// past a maximum height.
#include "gallery.h"

#include "widgets/textviews/kiv_textviews.h"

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

} // namespace

void page_code(kiv_ctx* ctx, Gallery*) {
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
}
