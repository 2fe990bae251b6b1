/* The smallest complete kiv app: a window with a counter button and a text field.
 * Plain C; it links against the toolkit's DLL through its import library. */
#include "kiv.h"

#include <windows.h>

typedef struct hello_state {
    int count;
    char name[64];
} hello_state;

/* Called once a frame: the widgets are declared again every frame, and the calls
 * report what the user did since the last one. */
static void frame(kiv_ctx* ctx, void* user) {
    hello_state* s = (hello_state*)user;

    kiv_box_options page = {0};
    page.pad = 24;
    page.gap = 12;
    kiv_column_begin(ctx, &page);

    kiv_heading(ctx, "Hello", 1);
    if (kiv_button(ctx, "Count", NULL)) s->count++;
    kiv_textf(ctx, "Clicked %d times", s->count);

    kiv_input_options name = {0};
    name.label = "Your name";
    kiv_input(ctx, "name", s->name, (int32_t)sizeof s->name, &name);
    kiv_textf(ctx, "Hello, %s!", s->name);

    kiv_item_parent_pop(ctx);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    hello_state state = {0, "world"};
    kiv_app_config config = {0};
    (void)instance;
    (void)previous;
    (void)command_line;
    (void)show;
    config.title = "Hello";
    config.width = 480;
    config.height = 360;
    return kiv_app_run(&config, frame, &state);
}
