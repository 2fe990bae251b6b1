// Tooltip and toast overlays, as far as the frame end needs them: both push their
// floating cards before the solver runs. Until tooltips and toasts can be queued
// there is nothing to push.
#include "../../core/internal.h"

void kiv_toast_render(kiv_ctx*) {}
void kiv_tooltip_render(kiv_ctx*) {}
