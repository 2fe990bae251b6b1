// Overlays: toasts queued from buttons, one of each tone, one with an action and one
// with its countdown bar, gathering in the bottom-right corner and fanning out under
// the pointer; tooltips on buttons, shown once the pointer rests.
#include "gallery.h"

#include <stdio.h>

namespace {

// The numbers that kiv_toast_push returned, kept so that later frames can refer to those toasts;
// -1 means none was pushed yet.
struct Toasts {
    int32_t undo = -1; // sequence number of the toast whose action is waited for
    int32_t undone = 0;
    int32_t lasting = -1;
};

Toasts toasts;

void tone_buttons(kiv_ctx* ctx) {
    struct Tone {
        const char* button;
        const char* title;
        const char* description;
        int32_t tone;
    };
    // The table holds only constants, so it is built once and not in every frame. A null
    // description leaves the toast with its title alone.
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
            // Starts from zeroed options for each press, so only the description and tone differ
            // from the defaults.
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
        // Each press overwrites the number, so only the latest of these toasts is watched for its
        // Undo.
        toasts.undo = kiv_toast_push(ctx, "Message archived", &o);
    }
    if (kiv_button(ctx, "With the timer", nullptr)) {
        kiv_toast_options o{};
        o.description = "Closes by itself in six seconds.";
        o.tone = KIV_TONE_INFO;
        o.show_timer = 1;
        // The returned number is dropped, since nothing on the page refers to this toast again.
        kiv_toast_push(ctx, "Reminder", &o);
    }
    if (kiv_button(ctx, "Until dismissed", nullptr)) {
        kiv_toast_options o{};
        o.description = "Stays until closed, swiped or dismissed.";
        // A negative duration turns the automatic closing off. The number is kept for the "Dismiss
        // it" button.
        o.duration = -1;
        toasts.lasting = kiv_toast_push(ctx, "Connection lost", &o);
    }
    kiv_button_options ghost{};
    ghost.variant = KIV_BUTTON_GHOST;
    // The button comes first in the condition so that it is drawn in every frame; the second test
    // keeps -1 from being passed on before any such toast exists.
    if (kiv_button(ctx, "Dismiss it", &ghost) && toasts.lasting >= 0) kiv_toast_dismiss(ctx, toasts.lasting);
    kiv_item_close(ctx);
    // Stands outside the button's branch because the click on Undo comes frames after the toast
    // was pushed, so it has to be asked for in each frame.
    if (toasts.undo >= 0 && kiv_toast_action_clicked(ctx, toasts.undo)) toasts.undone++;
    char line[64];
    snprintf(line, sizeof line, "Undo clicked %d times", (int)toasts.undone);
    caption(ctx, line);
    kiv_item_close(ctx);
}

void tooltips_card(kiv_ctx* ctx) {
    open_card(ctx, "Tooltips", grow());
    caption(ctx, "Rest the pointer on a button to see its tooltip.");
    open_row(ctx, 8);
    kiv_button(ctx, "Save", nullptr);
    // Names no button: it belongs to the one drawn just before, so each pair must stay together
    // and in this order.
    kiv_tooltip(ctx, "Saves the document (Ctrl+S)");
    kiv_button(ctx, "Share", nullptr);
    kiv_tooltip(ctx, "Copies a link to the clipboard");
    kiv_button(ctx, "Delete", nullptr);
    kiv_tooltip(ctx, "Moves the document to the bin");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

} // namespace

void page_overlays(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    toasts_card(ctx);
    tooltips_card(ctx);
    kiv_item_close(ctx);
}
