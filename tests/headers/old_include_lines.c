/* A host written against the include lines of earlier releases: kiv.h with core/ on
 * the include path, and the family headers from the tree's root. The calls are those
 * whose declarations moved to another header; compiled, never run. */
#include "kiv.h"
#include "widgets/data/kiv_data.h"
#include "widgets/pickers/kiv_pickers.h"

void old_include_lines_frame(kiv_ctx* ctx);

void old_include_lines_frame(kiv_ctx* ctx) {
    static uint8_t open = 1;
    static kiv_table_sort sort = {0, 0};
    static const kiv_table_column columns[] = {{"Name", {KIV_SIZE_GROW, 1}, 0, 1, 0}};
    static const kiv_toc_section contents[] = {{"Top", "top", 0}};
    static int32_t page = 0;
    static char text[32] = "";
    int32_t length = 0;
    kiv_table_options table = {0};
    table.sort = &sort;
    kiv_tooltip(ctx, "A tooltip");
    kiv_toast_push(ctx, "A toast", NULL);
    if (kiv_accordion_begin(ctx, "Section", &open)) kiv_accordion_end(ctx);
    if (kiv_tree_begin(ctx, "Folder", &open, NULL)) kiv_tree_end(ctx);
    kiv_list_item(ctx, "Item", NULL);
    kiv_toc_anchor(ctx, "top");
    kiv_scroll_spy(ctx, "article", contents, 1);
    kiv_table_begin(ctx, "table", columns, 1, &table);
    kiv_table_row(ctx, 0);
    kiv_table_cell_text(ctx, "Cell");
    kiv_table_end(ctx);
    if (kiv_popover_begin(ctx, "Popover", NULL)) kiv_popover_end(ctx);
    kiv_pagination(ctx, "pages", &page, 3);
    kiv_edit_insert(text, &length, (int32_t)sizeof text, 0, "abc", 3, 0);
    kiv_signature_pad(ctx, "Sign", NULL);
    kiv_split_begin(ctx, "split", NULL, NULL);
    kiv_split_end(ctx);
}
