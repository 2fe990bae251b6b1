// Every named colour draws: a widget given a tone, or choosing one itself, draws in
// that tone's palette colour, the info, teal, rose and violet tones included, whose
// slots lie past the palette tokens. Each case builds its widget as a page shows it, in
// the light and the dark theme, and looks for a drawn shape of each colour it names.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/pickers/kiv_pickers.h"

#include <functional>
#include <string>
#include <vector>

namespace tones_drawn_test {

using kivtest::Ui;

namespace {

struct Case {
    const char* name;
    std::function<void(kiv_ctx*)> build;
    std::function<std::vector<kiv_color>(kiv_ctx*)> named; // the colours it must draw
};

// One task of each tone 1..8, a week long, on the planning chart.
void gantt_of_every_tone(kiv_ctx* ctx) {
    static const char* const names[8] = {"Info", "Done", "Risk", "Late", "Docs", "Ops", "Design", "Launch"};
    kiv_gantt_task tasks[8] = {};
    for (int32_t i = 0; i < 8; i++) {
        tasks[i].name = names[i];
        tasks[i].start = i;
        tasks[i].end = i + 7;
        tasks[i].tone = i + 1;
        tasks[i].after = i;
    }
    const kiv_date start = {2026, 3, 2};
    kiv_gantt(ctx, "plan", tasks, 8, &start, 21, nullptr);
}

std::vector<kiv_color> every_tone(kiv_ctx* ctx) {
    std::vector<kiv_color> out;
    for (int32_t tone = 1; tone <= 8; tone++) out.push_back(kiv_theme_tone_color(ctx, tone));
    return out;
}

// A file's blame under the default accent, whose age bars take the info tone.
void blame_without_accent(kiv_ctx* ctx) {
    static const char* const lines[] = {"int main(void) {", "    return 0;", "}"};
    static const int32_t commit_of[] = {0, 1, 0};
    static const kiv_blame_commit commits[] = {{"3f7a6b5c4d3e", "Ada Lovelace", "Start", 1700000000},
                                               {"8e2b1a0c9d8f", "Grace Hopper", "Return", 1760000000}};
    kiv_blame_options o{};
    o.height = 120.0f;
    o.now = 1766000000;
    kiv_blame(ctx, "file", lines, 3, commit_of, commits, 2, &o);
}

bool same_rgb(kiv_color a, kiv_color b) { return (a & 0xFFFFFFu) == (b & 0xFFFFFFu); }

} // namespace

TEST(TonesDrawn, EveryNamedColourDraws) {
    const Case cases[] = {
        {"gantt tasks of tones 1..8", gantt_of_every_tone, every_tone},
        {"blame age bars", blame_without_accent,
         [](kiv_ctx* ctx) { return std::vector<kiv_color>{kiv_theme_tone_color(ctx, KIV_TONE_INFO)}; }},
    };
    for (const Case& c : cases) {
        for (int dark = 0; dark < 2; dark++) {
            Ui ui;
            kiv_ctx* ctx = ui.ctx();
            kiv_theme_init(ctx, dark, 0);
            kiv_anim_set_off(ctx, 1);
            const kiv_draw_data* dd = nullptr;
            for (int i = 0; i < 4; i++) dd = ui.frame([&] { c.build(ctx); });
            const std::vector<kivtest::DrawnQuad> quads = kivtest::drawn_quads(dd);
            for (kiv_color want : c.named(ctx)) {
                ASSERT_NE(kiv_color_a(want), 0) << c.name << ": the tone has a colour";
                bool drawn = false;
                for (const kivtest::DrawnQuad& q : quads)
                    drawn = drawn || (kiv_color_a(q.color) != 0 && same_rgb(q.color, want));
                EXPECT_TRUE(drawn) << c.name << (dark ? " dark" : " light") << ": nothing drawn in " << std::hex
                                   << want;
            }
        }
    }
}

} // namespace tones_drawn_test
