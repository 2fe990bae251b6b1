// The timeline item: its rail, marker, connector and paddings, last or not, and the
// marker's tint by tone.
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::slot;
using kivtest::text_of;

namespace {

// The parts of one entry, found from its row (the first item it pushed).
struct TimelineParts {
    const kiv_item* entry = nullptr;
    const kiv_item* rail = nullptr;
    const kiv_item* marker = nullptr;
    const kiv_item* icon = nullptr;
    const kiv_item* connector = nullptr; // null when last
    const kiv_item* body = nullptr;
    std::vector<const kiv_item*> body_items; // the header row, then the description
};

TimelineParts timeline_parts(kiv_ctx* ctx, int32_t entry_index) {
    TimelineParts p;
    p.entry = kiv_item_at(ctx, entry_index);
    std::vector<const kiv_item*> columns = children(ctx, p.entry);
    if (columns.size() != 2) return p;
    p.rail = columns[0];
    p.body = columns[1];
    std::vector<const kiv_item*> rail = children(ctx, p.rail);
    p.marker = rail[0];
    if (rail.size() > 1) p.connector = rail[1];
    p.icon = children(ctx, p.marker)[0];
    p.body_items = children(ctx, p.body);
    return p;
}

// Two entries, the second last: the first's connector runs from under its marker
// down to the second entry, and paddings separate them; the last has neither.
TEST(TimelineItem, GeometryLastAndNotLast) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 480, 400, 1.0f);
    int32_t first = -1, second = -1;
    auto body = [&] {
        kiv_timeline_item_options a{};
        a.time = "09:41";
        a.description = "The build finished and was published to the staging server.";
        first = kiv_kit_item_count(ctx);
        kiv_timeline_item(ctx, "Deployed", &a);
        kiv_timeline_item_options b{};
        b.last = 1;
        second = kiv_kit_item_count(ctx);
        kiv_timeline_item(ctx, "Opened", &b);
    };
    ui.frames(3, body);
    const TimelineParts p = timeline_parts(ctx, first);
    const TimelineParts q = timeline_parts(ctx, second);
    ASSERT_NE(p.marker, nullptr);
    ASSERT_NE(q.marker, nullptr);

    EXPECT_EQ(p.rail->w, 28.0f);
    EXPECT_EQ(p.marker->w, 28.0f);
    EXPECT_EQ(p.marker->h, 28.0f);
    EXPECT_EQ(p.marker->radii[0], 14.0f);
    EXPECT_EQ(p.body->x, p.rail->x + 28.0f + 14.0f) << "the gap between rail and body";

    ASSERT_NE(p.connector, nullptr);
    EXPECT_EQ(p.connector->w, 1.0f);
    EXPECT_NEAR(p.connector->x, p.rail->x + 13.5f, 0.5f) << "centred under the marker";
    EXPECT_EQ(p.connector->y, p.marker->y + 28.0f + 4.0f);
    EXPECT_EQ(p.connector->y + p.connector->h, p.entry->y + p.entry->h - 4.0f) << "down to the rail's padding";
    EXPECT_EQ(p.connector->bg_color, slot(ctx, KIV_PAL_BORDER));
    EXPECT_EQ(p.body->pad_bottom, 18.0f);
    EXPECT_EQ(p.rail->pad_bottom, 4.0f);
    EXPECT_EQ(q.entry->y, p.entry->y + p.entry->h) << "entries follow each other without a gap";

    EXPECT_EQ(q.connector, nullptr);
    EXPECT_EQ(q.rail->pad_bottom, 0.0f);
    EXPECT_EQ(q.body->pad_bottom, 0.0f);

    // The header holds the title, growing, and the time; then the description.
    ASSERT_EQ(p.body_items.size(), 2u);
    const std::vector<const kiv_item*> header = children(ctx, p.body_items[0]);
    ASSERT_EQ(header.size(), 2u);
    EXPECT_EQ(text_of(header[0]), "Deployed");
    EXPECT_EQ(text_of(header[1]), "09:41");
    EXPECT_EQ(header[1]->text_color, slot(ctx, KIV_PAL_TEXT_MUTED));
    EXPECT_EQ(header[1]->x + header[1]->w, p.body->x + p.body->w) << "the time on the right";
    EXPECT_EQ(text_of(p.body_items[1]), "The build finished and was published to the staging server.");
    EXPECT_EQ(q.body_items.size(), 1u) << "no description, no item";
    EXPECT_EQ(children(ctx, q.body_items[0]).size(), 1u) << "no time, no item";
    EXPECT_EQ(text_of(q.icon), "\xEE\x91\x8F") << "the default icon";
}

// The marker's fill, border and icon colour for each tone, light and dark; the
// connector's colour in dark mode.
TEST(TimelineItem, TonesTintTheMarker) {
    struct Case {
        int32_t tone;
        int dark;
    };
    const Case cases[] = {{KIV_TONE_NEUTRAL, 0}, {KIV_TONE_NEUTRAL, 1}, {KIV_TONE_SUCCESS, 0},
                          {KIV_TONE_SUCCESS, 1}, {KIV_TONE_DANGER, 0},  {KIV_TONE_ACCENT, 1}};
    for (const Case& c : cases) {
        kiv_ctx_options o{};
        o.dark = (uint8_t)c.dark;
        Ui ui(&o);
        kiv_ctx* ctx = ui.ctx();
        ui.frames(2, [&] {
            kiv_timeline_item_options t{};
            t.tone = c.tone;
            t.icon = "\xEE\x80\x80";
            kiv_timeline_item(ctx, "Step", &t);
        });
        const TimelineParts p = timeline_parts(ctx, 1);
        ASSERT_NE(p.marker, nullptr);
        const kiv_color border = slot(ctx, KIV_PAL_BORDER);
        if (c.tone == KIV_TONE_NEUTRAL) {
            EXPECT_EQ(p.marker->bg_color, slot(ctx, KIV_PAL_SURFACE_MUTED));
            EXPECT_EQ(p.marker->border_color, border);
            EXPECT_EQ(p.icon->text_color, slot(ctx, KIV_PAL_TEXT_SECONDARY));
        } else {
            const kiv_color a = kiv_theme_tone_color(ctx, c.tone);
            EXPECT_EQ(p.marker->bg_color, kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), a, c.dark ? 0.22f : 0.12f));
            EXPECT_EQ(p.marker->border_color, kiv_color_mix(border, a, 0.25f));
            EXPECT_EQ(p.icon->text_color, a);
        }
        EXPECT_EQ(p.marker->border_width, 1.0f);
        EXPECT_EQ(text_of(p.icon), "\xEE\x80\x80");
        EXPECT_EQ(p.icon->font, KIV_FONT_ICON);
        EXPECT_EQ(p.connector->bg_color,
                  c.dark ? kiv_color_mix(border, slot(ctx, KIV_PAL_BORDER_STRONG), 0.45f) : border);
    }
}

// No title and no options: an empty title, the default icon, a connector below.
TEST(TimelineItem, WithoutTitleOrOptions) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frames(2, [&] { kiv_timeline_item(ctx, nullptr, nullptr); });
    const TimelineParts p = timeline_parts(ctx, 1);
    ASSERT_NE(p.marker, nullptr);
    EXPECT_NE(p.connector, nullptr);
    EXPECT_EQ(text_of(p.icon), "\xEE\x91\x8F");
    EXPECT_EQ(p.marker->bg_color, slot(ctx, KIV_PAL_SURFACE_MUTED));
}

} // namespace
