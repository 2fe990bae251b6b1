// The window: its size, state and placement, backdrops, the light and dark theme and
// the system's, the title, the file and folder dialogs, and opening a URL. Every call
// takes a null app: the gallery's app is the current one.
#include "gallery.h"

#include <stdio.h>

namespace {

// The default branch covers the normal state and also any value not named here.
const char* state_name(kiv_window_state state) {
    switch (state) {
    case KIV_WINDOW_STATE_MAXIMIZED: return "maximised";
    case KIV_WINDOW_STATE_MINIMIZED: return "minimised";
    default: return "normal";
    }
}

kiv_button_options outline(int selected = 0) {
    kiv_button_options o{};
    o.variant = KIV_BUTTON_OUTLINE;
    o.selected = selected;
    return o;
}

// Asks the app for size, state and placement anew in each frame and keeps no copy, so changes made
// with the mouse show up as well as those made by the buttons.
void size_card(kiv_ctx* ctx) {
    open_card(ctx, "Size and state", grow());
    kiv_vec2 size = kiv_app_size(nullptr);
    kiv_textf(ctx, "Client area %.0f x %.0f at scale %.2f, %s", size.x, size.y, (double)kiv_ctx_scale(ctx),
              state_name(kiv_app_window_state(nullptr)));
    kiv_window_placement p{};
    // The placement is shown only if the call succeeds and the struct is also marked valid;
    // otherwise the line is left out.
    if (kiv_app_placement(nullptr, &p) && p.valid)
        kiv_textf(ctx, "Placement: %d, %d, %d x %d%s", p.x, p.y, p.width, p.height, p.maximised ? ", maximised" : "");
    open_row(ctx, 8);
    // One options value serves the buttons of both rows, since they differ only in label and
    // action.
    kiv_button_options o = outline();
    if (kiv_button(ctx, "800 x 600", &o)) kiv_app_set_size(nullptr, 800, 600);
    if (kiv_button(ctx, "1080 x 720", &o)) kiv_app_set_size(nullptr, 1080, 720);
    if (kiv_button(ctx, "Move to 40, 40", &o)) kiv_app_set_position(nullptr, 40, 40);
    kiv_item_close(ctx);
    open_row(ctx, 8);
    if (kiv_button(ctx, "Maximise", &o)) kiv_app_maximize(nullptr);
    if (kiv_button(ctx, "Minimise", &o)) kiv_app_minimize(nullptr);
    if (kiv_button(ctx, "Restore", &o)) kiv_app_restore(nullptr);
    // Closes the row; the next call closes the card. Each open needs its own close, innermost
    // first.
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void backdrop_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Backdrop", grow());
    // Indexed by the backdrop type itself, so the names must stay in the order of the type values.
    // Extending the loop's range needs a name added here too.
    constexpr const char* kNames[] = {"Opaque", "Transparent", "Acrylic", "Blur", "Mica", "Mica Alt", "Acrylic 2"};
    const int32_t current = kiv_app_backdrop(nullptr);
    open_row(ctx, 8);
    kiv_button_group_begin(ctx);
    for (int32_t type = KIV_BACKDROP_OPAQUE; type <= KIV_BACKDROP_ACRYLIC_ALT; type++) {
        kiv_button_options o{};
        // The highlight follows the backdrop in effect, not the one asked for, so a refused choice
        // does not look selected.
        o.selected = type == current;
        if (kiv_button(ctx, kNames[type], &o)) {
            // Remembers the request, which lets the text below compare it with what the app
            // reports.
            g->backdrop_asked = type;
            kiv_app_set_backdrop(nullptr, type);
        }
    }
    kiv_button_group_end(ctx);
    kiv_item_close(ctx);
    // A negative backdrop_asked means nothing was asked yet; it is tested first, as the value is
    // then used as an index into the names.
    if (g->backdrop_asked >= 0 && g->backdrop_asked != current)
        kiv_textf(ctx, "%s is not available here: %s is in effect.", kNames[g->backdrop_asked], kNames[current]);
    else
        caption(ctx, "What the system cannot give falls back to opaque.");
    kiv_item_close(ctx);
}

void theme_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Theme", grow());
    const int32_t dark = kiv_theme_dark(ctx);
    open_row(ctx, 8);
    kiv_button_group_begin(ctx);
    kiv_button_options light_o{}, dark_o{}, system_o{};
    // The three flags exclude each other. While following the system only the third is set,
    // whatever the theme; otherwise dark decides between the first two.
    light_o.selected = !g->follow_system && !dark;
    dark_o.selected = !g->follow_system && dark;
    system_o.selected = g->follow_system;
    // Gives 0 for Light, 1 for Dark and -1 for no press. The number doubles as the argument of
    // kiv_theme_set_dark, so 0 is a real choice and the test below has to be >= 0.
    const int32_t pick = kiv_button(ctx, "Light", &light_o) ? 0 : kiv_button(ctx, "Dark", &dark_o) ? 1 : -1;
    if (pick >= 0) {
        g->follow_system = 0;
        // Following is switched off before the theme is set, so the system no longer decides when
        // the user's pick is applied.
        kiv_app_follow_system_theme(nullptr, 0);
        kiv_theme_set_dark(ctx, pick);
    }
    if (kiv_button(ctx, "Follow the system", &system_o)) {
        g->follow_system = 1;
        // Sets no theme itself: from here on the app takes it from the system.
        kiv_app_follow_system_theme(nullptr, 1);
    }
    kiv_button_group_end(ctx);
    kiv_item_close(ctx);
    int32_t system = kiv_app_system_dark();
    // Three outcomes in one number: negative for unreadable, zero for light, anything else for
    // dark. The negative case must be tested first, as it would otherwise count as dark.
    caption(ctx, system < 0 ? "The system's app theme cannot be read."
                 : system  ? "The system's app theme is dark."
                           : "The system's app theme is light.");
    kiv_item_close(ctx);
}

void title_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Title", grow());
    kiv_input_options o{};
    o.label = "Window title";
    o.hint = "Set as you type; cut at 255 bytes";
    // The result is a set of flags, so the change is tested with a mask. The window's title is set
    // only in frames where the text changed, not in each one.
    if (kiv_input(ctx, "window-title", g->title, (int32_t)sizeof g->title, &o) & KIV_FIELD_CHANGED)
        kiv_app_set_title(nullptr, g->title);
    kiv_item_close(ctx);
}

void dialogs_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Dialogs and links", grow());
    // One row per button. Extensions are listed without dots and parted by semicolons; the folder
    // dialog has none.
    struct Ask {
        const char* label;
        int32_t mode;
        const char* extensions;
    };
    const Ask asks[] = {{"Open an image", KIV_FILE_DIALOG_OPEN, "png;jpg;gif"},
                        {"Save as", KIV_FILE_DIALOG_SAVE, "txt"},
                        {"Choose a folder", KIV_FILE_DIALOG_FOLDER, nullptr}};
    open_row(ctx, 8);
    for (const Ask& a : asks) {
        kiv_button_options o = outline();
        // Everything below runs only for the button that was pressed.
        if (!kiv_button(ctx, a.label, &o)) continue;
        kiv_file_dialog_spec spec{};
        spec.mode = a.mode;
        // The name belongs to the image filter, so only the open dialog gets it. In the same way
        // only the save dialog starts with a suggested file name.
        spec.filter_name = a.mode == KIV_FILE_DIALOG_OPEN ? "Images" : nullptr;
        spec.extensions = a.extensions;
        spec.initial_path = a.mode == KIV_FILE_DIALOG_SAVE ? "notes.txt" : nullptr;
        // The dialog writes its choice straight into g->chosen. On a zero result the message
        // replaces whatever was there, so an earlier choice does not stay on show as if it were
        // new.
        if (!kiv_app_file_dialog(nullptr, &spec, g->chosen, (int32_t)sizeof g->chosen))
            snprintf(g->chosen, sizeof g->chosen, "%s", "Nothing chosen.");
    }
    kiv_item_close(ctx);
    // The buffer is shown in every frame while it holds text, be it a path or the message.
    if (g->chosen[0]) kiv_code(ctx, g->chosen);
    open_row(ctx, 8);
    kiv_button_options link{};
    link.variant = KIV_BUTTON_LINK;
    if (kiv_button(ctx, "Open https://example.com", &link))
        g->url_opened = kiv_app_open_url("https://example.com") ? 1 : 0;
    // url_opened has three states: negative shows no line, 0 says that nothing could open the
    // link, 1 that it was opened.
    if (g->url_opened >= 0) caption(ctx, g->url_opened ? "Opened." : "Nothing could open it.");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

} // namespace

void page_host(kiv_ctx* ctx, Gallery* g) {
    // Two cards side by side only where both keep their buttons whole (logical pixels).
    constexpr float kTwoCardsWidth = 1000;
    // Worked out anew in each frame, so the layout follows a resize: at a width of 999 the cards
    // stack, at 1000 they stand side by side.
    const int32_t dir = kiv_app_size(nullptr).x < kTwoCardsWidth ? KIV_COLUMN : KIV_ROW;
    open_cards(ctx, dir);
    size_card(ctx);
    theme_card(ctx, g);
    kiv_item_close(ctx);
    // Placed between the two groups and part of neither, so dir does not affect it.
    backdrop_card(ctx, g);
    open_cards(ctx, dir);
    title_card(ctx, g);
    dialogs_card(ctx, g);
    kiv_item_close(ctx);
}
