// The toast overlay, as far as the frame end needs it today: the stack of cards comes
// with the toasts themselves.
#include "core/upcalls_internal.h"

void kiv_toast_render(kiv_ctx*) {}
