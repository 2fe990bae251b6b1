/* kiv basic widgets: popovers, dropdown menus, context menus and their items, the user
 * menu and the hover card, built on the core's popups (core/kiv_popups.h).
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_MENUS_H
#define KIV_MENUS_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Popovers, menus and context menus ---- */

/* A popover exists once something opened its label (kiv_popup_open, kiv_popup_toggle);
 * opened just now, it anchors to the widget built before it. */
KIV_API int kiv_popover_begin(kiv_ctx* ctx, const char* label, const kiv_popover_options* options);
KIV_API void kiv_popover_end(kiv_ctx* ctx);
/* A popover of the label asking to confirm (open it like any popover): true in the
 * frame the user confirms, by its Confirm button or by Enter outside a text field,
 * and it closes; Cancel closes it. The Enter of the frame that opened it is ignored. */
KIV_API int kiv_confirm_popover(kiv_ctx* ctx, const char* label, const kiv_confirm_popover_options* options);
/* A trigger button and its dropdown menu; true while the menu's content is built. */
KIV_API int kiv_menu_begin(kiv_ctx* ctx, const char* label, const kiv_menu_options* options);
KIV_API void kiv_menu_end(kiv_ctx* ctx);
/* A menu that a right press on the widget built just before opens at the pointer. */
KIV_API int kiv_context_menu_begin(kiv_ctx* ctx, const char* label);
KIV_API void kiv_context_menu_end(kiv_ctx* ctx);
/* True in the frame the item is chosen (clicked, or Enter on its highlight); choosing
 * closes every popup. */
KIV_API int kiv_menu_item(kiv_ctx* ctx, const char* label, const kiv_menu_item_options* options);
KIV_API void kiv_menu_separator(kiv_ctx* ctx);
KIV_API void kiv_menu_heading(kiv_ctx* ctx, const char* text);

/* ---- The user menu and the hover card ---- */

/* An account button (avatar, the label as the user's name, detail line, chevron; the
 * avatar alone when compact) and its menu, headed by the user; true while the menu is
 * shown: its menu items follow, then kiv_user_menu_end. */
KIV_API int kiv_user_menu_begin(kiv_ctx* ctx, const char* label, const kiv_user_menu_options* options);
KIV_API void kiv_user_menu_end(kiv_ctx* ctx);
/* A card about the widget built just before it, shown once the pointer has rested on
 * that widget for the delay, until it has left both for a moment; true while shown:
 * its content follows, then kiv_hover_card_end. False when no popup slot is free. */
KIV_API int kiv_hover_card_begin(kiv_ctx* ctx, const char* label, const kiv_hover_card_options* options);
KIV_API void kiv_hover_card_end(kiv_ctx* ctx);

#ifdef __cplusplus
}
#endif

#endif
