// Data display: the sparkline, a number series drawn as a small line.
#include "gallery.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

void page_data(kiv_ctx* ctx, Gallery*) {
    float series[3][32];
    for (int i = 0; i < 32; i++) {
        series[0][i] = sinf((float)i * 0.35f) + 0.02f * (float)i;
        series[1][i] = (float)((i * 37) % 11) - 0.2f * (float)i;
        series[2][i] = expf(-(float)((i - 16) * (i - 16)) / 40.0f);
    }
    open_card(ctx, "Sparklines", grow());
    const char* names[3] = {"Requests", "Errors", "Latency"};
    for (int k = 0; k < 3; k++) {
        open_row(ctx, 12);
        kiv_box_options label{};
        label.width = fixed(90);
        open_box(ctx, 0, label);
        text(ctx, names[k], 14);
        kiv_item_close(ctx);
        kiv_sparkline(ctx, series[k], 32, kiv_size_spec{KIV_SIZE_FIXED, 220}, 36, slot(kSeries + k));
        kiv_item_close(ctx);
    }
    caption(ctx, "Each line is scaled to its own range and ends in a dot.");
    kiv_item_close(ctx);
}
