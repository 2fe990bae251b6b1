// Pickers and overlays: toasts queued from buttons, one of each tone, one with an
// action and one with its countdown bar; the stack gathers in the bottom-right corner
// and fans out under the pointer.
#include "gallery.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace {

struct Toasts {
    int32_t undo = -1; // sequence number of the toast whose action is waited for
    int32_t undone = 0;
    int32_t lasting = -1;
};

Toasts state;

void tone_buttons(kiv_ctx* ctx) {
    struct Tone {
        const char* button;
        const char* title;
        const char* description;
        int32_t tone;
    };
    static const Tone tones[] = {
        {"Neutral", "Settings saved", nullptr, KIV_TONE_NEUTRAL},
        {"Info", "Update available", "Version 2.4 is ready to install.", KIV_TONE_INFO},
        {"Success", "Upload complete", "3 files were added to Reports.", KIV_TONE_SUCCESS},
        {"Warning", "Storage almost full", "92 % of your quota is in use.", KIV_TONE_WARNING},
        {"Danger", "Sync failed", "The server could not be reached.", KIV_TONE_DANGER},
    };
    open_row(ctx, 8);
    for (const Tone& t : tones) {
        if (kiv_button(ctx, t.button, nullptr)) {
            kiv_toast_options o{};
            o.description = t.description;
            o.tone = t.tone;
            kiv_toast_push(ctx, t.title, &o);
        }
    }
    kiv_item_close(ctx);
}

void toasts_card(kiv_ctx* ctx) {
    open_card(ctx, "Toasts", grow());
    caption(ctx, "Each button queues a toast. Hover the stack to fan it out and pause the countdowns; "
                 "drag a card to the right to dismiss it.");
    tone_buttons(ctx);
    open_row(ctx, 8);
    if (kiv_button(ctx, "With an action", nullptr)) {
        kiv_toast_options o{};
        o.description = "The message was moved to Archive.";
        o.action = "Undo";
        state.undo = kiv_toast_push(ctx, "Message archived", &o);
    }
    if (kiv_button(ctx, "With the timer", nullptr)) {
        kiv_toast_options o{};
        o.description = "Closes by itself in six seconds.";
        o.tone = KIV_TONE_INFO;
        o.show_timer = 1;
        kiv_toast_push(ctx, "Reminder", &o);
    }
    if (kiv_button(ctx, "Until dismissed", nullptr)) {
        kiv_toast_options o{};
        o.description = "Stays until closed, swiped or dismissed.";
        o.duration = -1;
        state.lasting = kiv_toast_push(ctx, "Connection lost", &o);
    }
    kiv_button_options ghost{};
    ghost.variant = KIV_BUTTON_GHOST;
    if (kiv_button(ctx, "Dismiss it", &ghost) && state.lasting >= 0) kiv_toast_dismiss(ctx, state.lasting);
    kiv_item_close(ctx);
    if (state.undo >= 0 && kiv_toast_action_clicked(ctx, state.undo)) state.undone++;
    char line[64];
    snprintf(line, sizeof line, "Undo clicked %d times", (int)state.undone);
    caption(ctx, line);
    kiv_item_close(ctx);
}

} // namespace

void page_pickers(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx, KIV_COLUMN);
    toasts_card(ctx);
    kiv_item_close(ctx);
}
