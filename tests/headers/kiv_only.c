/* A host that puts only core/ on its include path, as the README's first app does:
 * kiv.h alone must bring every call of the core, the basic widgets and the overlays.
 * Compiled, never run: a declaration missing from kiv.h fails the build. */
#include "kiv.h"

void kiv_only_frame(kiv_ctx* ctx);

void kiv_only_frame(kiv_ctx* ctx) {
    static char name[64] = "world";
    static bool on = false;
    static float level = 0.5f;
    static int32_t tab = 0;
    static const char* const tabs[] = {"One", "Two"};
    kiv_box_options page = {0};
    page.pad = 24;
    kiv_column_begin(ctx, &page);
    kiv_heading(ctx, "Hello", 1);
    if (kiv_button(ctx, "Count", NULL)) kiv_tooltip(ctx, "Counts");
    kiv_input(ctx, "name", name, (int32_t)sizeof name, NULL);
    kiv_checkbox(ctx, "On", &on, NULL);
    kiv_slider(ctx, "Level", &level, 0.0f, 1.0f, NULL);
    kiv_tabs(ctx, "tabs", tabs, 2, &tab, NULL);
    kiv_progress(ctx, level, NULL);
    if (kiv_menu_begin(ctx, "Menu", NULL)) {
        kiv_menu_item(ctx, "Open", NULL);
        kiv_menu_end(ctx);
    }
    if (kiv_popup_is_open(ctx, "Menu")) kiv_toast_push(ctx, "Menu open", NULL);
    kiv_item_parent_pop(ctx);
}
