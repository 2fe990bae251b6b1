// Controls whose on state is shown only by colour: an on part and an off part of the same
// control, settled, must differ by at least 3:1 in fill (over the surface they sit on) or
// in the colour of their label, in both themes, with and without an accent.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

#include <functional>
#include <string>

namespace {

// The colour of the first text inside an item, depth first; 0 when there is none.
kiv_color label_color(kiv_ctx* ctx, const kiv_item* part) {
    for (const kiv_item* c : kivtest::children(ctx, part)) {
        if (!kivtest::text_of(c).empty()) return c->text_color;
        if (const kiv_color inner = label_color(ctx, c)) return inner;
    }
    return 0;
}

struct Control {
    const char* name;
    std::function<void(kiv_ctx*)> build;
    uint32_t (*on)(kiv_ctx*);  // the id of the part that is on
    uint32_t (*off)(kiv_ctx*); // the id of one that is off
};

TEST(OnOffContrast, OnPartsStandApartFromOffParts) {
    static const char* const labels[] = {"Follow", "Warn"};
    static uint8_t group_on[2];
    static kiv_count_chip chips[2];
    const Control controls[] = {
        {"toggle group",
         [](kiv_ctx* ctx) {
             group_on[0] = 1;
             group_on[1] = 0;
             kiv_toggle_group(ctx, "group", labels, 2, group_on, nullptr);
         },
         [](kiv_ctx* ctx) { return kivtest::index_id_oracle(kiv_id_hash(ctx, "group"), 0); },
         [](kiv_ctx* ctx) { return kivtest::index_id_oracle(kiv_id_hash(ctx, "group"), 1); }},
        {"count chips",
         [](kiv_ctx* ctx) {
             chips[0] = {nullptr, 12, 1};
             chips[1] = {nullptr, 7, 0};
             kiv_count_chips(ctx, "chips", chips, 2);
         },
         [](kiv_ctx* ctx) { return kiv_id_hash_int(kiv_id_hash(ctx, "chips"), 0); },
         [](kiv_ctx* ctx) { return kiv_id_hash_int(kiv_id_hash(ctx, "chips"), 1); }},
    };
    for (const Control& c : controls) {
        for (int dark = 0; dark < 2; dark++) {
            for (int accent : {0, 2}) {
                kiv_ctx_options o{};
                o.dark = dark;
                o.accent = accent;
                kivtest::Ui u(&o);
                kiv_ctx* ctx = u.ctx();
                for (int i = 0; i < 60; i++) u.frame([&] { c.build(ctx); });
                const kiv_item* on = kivtest::item_with_id(ctx, c.on(ctx));
                const kiv_item* off = kivtest::item_with_id(ctx, c.off(ctx));
                ASSERT_TRUE(on && off) << c.name;
                ASSERT_NE(label_color(ctx, on), 0u) << c.name << " has no label";
                const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
                const double fill = kivtest::contrast_ratio(kivtest::over(surface, on->bg_color), kivtest::over(surface, off->bg_color));
                const double label = kivtest::contrast_ratio(label_color(ctx, on), label_color(ctx, off));
                EXPECT_GE(fmax(fill, label), 3.0) << c.name << (dark ? " dark" : " light") << " accent " << accent
                                                  << ": fill " << fill << ":1, label " << label << ":1";
            }
        }
    }
}

} // namespace
