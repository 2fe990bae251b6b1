// Who else is here: a person's identity colour, the presence pill of overlapping
// avatars with its activity bars, and the avatar group that springs apart on hover.
#include "internal.h"
#include "widgets/overlays/kiv_overlays.h" // kiv_tooltip, kiv_tooltip_id

#include <math.h>
#include <stdio.h>

namespace {

// Lays out two kinds of avatar row, each showing up to a set number of people and summing up the
// rest in a "+n" chip. Both hash their label into an id and derive a sub id for each shown place,
// so hit tests and tooltips belong to the place in the row and not to the person. The pill works
// out its featured person and bar phase anew on each call and hands them to its draw callbacks in
// frame records. The group instead keeps a spring under its id, which turns hovering into the gap
// between its discs. Person colours serve the pill; the group picks its borders by a rule of its
// own.
constexpr uint32_t kPresencePersonHashBasis = 0x811C9DC2u; // one off the ids' basis: colours never track ids
// The name's hash picks an entry by its index, so reordering the tones gives people other colours,
// and a change in their number must also reach the modulo in kiv_person_color.
constexpr int32_t kPresencePersonTones[6] = {KIV_TONE_INFO,    KIV_TONE_VIOLET, KIV_TONE_TEAL,
                                     KIV_TONE_WARNING, KIV_TONE_ROSE,   KIV_TONE_SUCCESS};

constexpr float kPillDiameter = 26.0f;   // avatar diameter without a size
constexpr int32_t kPillMaxVisible = 5;   // avatars before the chip
// Used as a negative gap: discs of 26 px start 21 px apart.
constexpr float kPillOverlap = 5.0f;     // neighbours overlap by this much
constexpr float kPillPad = 5.0f;         // every side, the right one grown while someone is featured
constexpr float kPillPadFeatured = 10.0f;
constexpr float kPresenceAwayOpacity = 0.55f;
constexpr float kPillInitials = 0.365f;  // initials size, share of the diameter
constexpr float kPresenceChipText = 0.36f;       // "+n" size, share of the diameter
constexpr float kPresenceActivitySize = 12.0f;
constexpr float kPresenceRingCut = 2.0f;         // the surface ring that cuts the neighbour
constexpr float kPresenceFeaturedRing = 2.75f;   // the featured outline's radius beyond the disc
constexpr float kPresenceFeaturedStroke = 1.5f;
// Activity bars: levels at rest, width, step, and height range 3..12 px.
constexpr float kPresenceStillLevels[3] = {0.45f, 1.0f, 0.3f};
constexpr float kPresenceBarWidth = 2.5f;
// Three bars take 2 * 4.5 + 2.5 = 11.5 px, just inside the 12 px activity box.
constexpr float kPresenceBarStep = 4.5f;
constexpr float kPresenceBarBase = 3.0f;
// A level of 0 to 1 is scaled by this and added to the base, so a full bar is 12 px, the height of
// the activity box.
constexpr float kPresenceBarRange = 9.0f;
constexpr float kPresenceBarLag = 0.3f; // of a period, each bar behind the one before

constexpr float kGroupSize = 30.0f;
constexpr int32_t kGroupMaxVisible = 5;
constexpr float kGroupSpringPeriod = 0.26f;
constexpr float kGroupSpringBounce = 0.12f;
// Negative, so the discs overlap at rest: a 36 px ring gives a gap of -8.64 px.
constexpr float kGroupOverlapShare = -0.24f; // gap at rest, share of the ring
constexpr float kGroupSpreadGap = 4.0f;      // gap when spread
// A default group member is three nested sizes: a 36 px ring, a 34 px bordered disc and an avatar
// of 28 px, 2 px less than the nominal 30.
constexpr float kGroupRing = 6.0f;           // ring beyond the avatar
constexpr float kGroupInner = 4.0f;          // bordered disc beyond the avatar

// The name of a person, or "name (away)"; null without a name.
const char* presence_tooltip(kiv_ctx* ctx, const char* name, bool away) {
    // Gives back either the caller's own string or arena text, so the result is not the receiver's
    // to free.
    if (!name) return nullptr;
    return away ? kiv_arena_printf(ctx, "%s (away)", name) : name;
}

// A fixed square box with every corner round and its children centred, opened.
int32_t open_presence_disc(kiv_ctx* ctx, uint32_t id, float side, kiv_color fill, float border, kiv_color border_color,
                       float opacity) {
    // The box is left open as the current parent, so each call needs its own kiv_item_parent_pop.
    // Discs that take no input pass an id of 0.
    return kiv_kit_box_open(ctx, id,
                            {.dir = KIV_STACK,
                             .align = KIV_ALIGN_CENTER,
                             .justify = KIV_JUSTIFY_CENTER,
                             .width = kiv_fixed(side),
                             .height = kiv_fixed(side),
                             .fill = fill,
                             .border = border,
                             .border_color = border_color,
                             .radius = side * 0.5f,
                             .opacity = opacity});
}

// The "+n" of the people past the shown ones.
void push_presence_rest(kiv_ctx* ctx, int32_t rest, float size) {
    // The longest count, "+2147483647", takes 12 bytes with its terminator.
    char text[16];
    snprintf(text, sizeof text, "+%d", (int)rest);
    kiv_kit_text(ctx, text,
                 {.font = KIV_FONT_MEDIUM,
                  .size = size,
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.0f});
}

void push_pill_avatar(kiv_ctx* ctx, uint32_t pill, int32_t i, const kiv_presence_user& u, bool featured, float c) {
    // The id follows the place in the row, so when the list is reordered the hover stays with the
    // place.
    const uint32_t id = kiv_sub_id(pill, i);
    const kiv_color color = kiv_person_color(ctx, &u);
    // Registered for hit-testing, so the tooltip follows the avatar under the pointer.
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    // The box has no fill, because the draw callback paints the ring and the disc. The opacity is
    // set on the item, which dims someone who is away.
    const int32_t index = open_presence_disc(ctx, id, c, 0, 0.0f, 0, u.away ? kPresenceAwayOpacity : 1.0f);
    kiv_item_at(ctx, index)->flags |= KIV_ITEM_HIT;
    kiv_presence_avatar_data* d = kiv_frame_record<kiv_presence_avatar_data>(ctx);
    d->color = color;
    d->ring = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    d->texture = u.avatar_image;
    d->featured = featured ? 1 : 0;
    d->diameter = c;
    kiv_item_attach_draw(ctx, index, kiv_presence_avatar_draw, d, false);
    // The same test as in the draw callback: with a picture there are no initials, without one the
    // callback paints a plain disc under them.
    if (u.avatar_image == 0) {
        char initials[9];
        kiv_avatar_initials(u.name ? u.name : "", initials);
        kiv_kit_text(ctx, initials,
                     {.font = KIV_FONT_MEDIUM,
                      .size = kPillInitials * c,
                      .color = kiv_color_readable_on(kiv_color_r(color), kiv_color_g(color), kiv_color_b(color)),
                      .line_height = 1.0f});
    }
    kiv_item_parent_pop(ctx);
    // Tied to the avatar by id, so it does not matter that the item is already closed. People
    // without a name get no tooltip.
    if (u.name && in.hovered) kiv_tooltip_id(ctx, id, presence_tooltip(ctx, u.name, u.away != 0));
}

// The border of a group member: strong while away, else its own colour, else the accent.
kiv_color avatar_group_border(kiv_ctx* ctx, const kiv_avatar_group_user& u) {
    if (u.away) return kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    // The last argument is the fallback for a member without a colour; a theme without an accent
    // uses the primary colour there.
    return kiv_widget_color(ctx, u.color,
                            kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_PRIMARY));
}

} // namespace

extern "C" {

// The first source that is set wins: the user's own colour, a theme token, a tone, then the name.
// No user or an empty name gives violet.
kiv_color kiv_person_color(kiv_ctx* ctx, const kiv_presence_user* user) {
    if (!user) return kiv_theme_tone_color(ctx, KIV_TONE_VIOLET);
    if (kiv_color_a(user->color) != 0) return user->color;
    // Reached only with an alpha of 0, so a token is told from a missing colour here, before the
    // tone gets its turn.
    if (kiv_color_is_token(user->color)) return kiv_widget_color(ctx, user->color, 0);
    if (user->tone != 0) return kiv_theme_tone_color(ctx, user->tone);
    const int32_t length = kiv_kit_text_length(user->name);
    if (length == 0) return kiv_theme_tone_color(ctx, KIV_TONE_VIOLET);
    // The ids' finaliser never answers 0, so every name picks one of the six.
    const uint32_t h = kiv_id_mix(kPresencePersonHashBasis, user->name, length);
    // The same name gives the same tone wherever it appears, and two names may share one. A hash
    // of 20 leaves 2, which is teal. The tone is looked up in the theme on each call, so it
    // follows a theme change.
    return kiv_theme_tone_color(ctx, kPresencePersonTones[h % 6u]);
}

void kiv_presence_pill(kiv_ctx* ctx, const char* label, const kiv_presence_user* users, int32_t count,
                       const kiv_presence_pill_options* options) {
    const kiv_presence_pill_options o = kiv_kit_options(options);
    const float c = o.size > 0.0f ? o.size : kPillDiameter;
    const int32_t max_visible = o.max_visible >= 1 ? o.max_visible : kPillMaxVisible;
    // A null list counts as empty, so the pill is still drawn and no later loop touches the
    // pointer.
    if (!users || count < 0) count = 0;
    const int32_t n = count < max_visible ? count : max_visible;
    const uint32_t id = kiv_id_hash(ctx, label);
    const kiv_presence_user* featured = nullptr;
    // Searches the whole list and not just the shown part, so someone counted in the chip can
    // still be named beside the bars. The first active person who is not away wins.
    for (int32_t i = 0; i < count && !featured; i++)
        if (users[i].active && !users[i].away) featured = &users[i];

    // The 12 in the radius matches two 5 px pads and two 1 px borders: with 26 px avatars the pill
    // is 38 px tall and a radius of 19 rounds its ends fully.
    const int32_t pill = kiv_kit_box_open(ctx, id,
                                          {.dir = KIV_ROW,
                                           .align = KIV_ALIGN_CENTER,
                                           .align_self = KIV_ALIGN_NATURAL,
                                           .gap = 8.0f,
                                           .pad = {.top = kPillPad,
                                                   .right = featured ? kPillPadFeatured : kPillPad,
                                                   .bottom = kPillPad,
                                                   .left = kPillPad},
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = (12.0f + c) * 0.5f});
    // The avatars sit in a row of their own, so that their negative gap stays apart from the 8 px
    // between them, the bars and the name.
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = -kPillOverlap});
    // The featured person is matched by address, so of two equal entries only one gets the
    // outline.
    for (int32_t i = 0; i < n; i++) push_pill_avatar(ctx, id, i, users[i], &users[i] == featured, c);
    // The chip comes on top of the shown avatars: 8 people with a limit of 5 make five avatars and
    // a "+3".
    if (max_visible < count) {
        open_presence_disc(ctx, 0, c, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), kPresenceRingCut,
                       kiv_palette_get(ctx, KIV_PAL_SURFACE), 1.0f);
        push_presence_rest(ctx, count - n, kPresenceChipText * c);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);

    if (featured) {
        const int32_t bars = kiv_kit_box(ctx, 0, {.width = kiv_fixed(kPresenceActivitySize), .height = kiv_fixed(kPresenceActivitySize)});
        kiv_presence_activity_data* d = kiv_frame_record<kiv_presence_activity_data>(ctx);
        d->color = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
        // The wave repeats after 1, so only the fraction is needed. Taking it before the cast to
        // float keeps the motion smooth when the clock has grown large.
        d->phase = (float)fmod(kiv_ctx_time(ctx), 1.0);
        d->still = kiv_kit_animations_on(ctx) ? 0 : 1;
        kiv_item_attach_draw(ctx, bars, kiv_presence_activity_draw, d, false);
        // Moving bars need a new frame each time. With animations off they hold fixed levels and
        // ask for none.
        if (!d->still) kiv_ctx_request_frame(ctx);
        kiv_kit_text(ctx, featured->name ? featured->name : "",
                     {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.3f});
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, pill);
}

void kiv_presence_avatar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_presence_avatar_data* d = (const kiv_presence_avatar_data*)data;
    const float r = d->diameter * 0.5f;
    const kiv_vec2 centre = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    const kiv_color ring = kiv_color_resolved(ctx, d->ring);
    // Wider than the avatar's box, so it covers the edge of the neighbour painted before it and
    // leaves a clear cut. For a 26 px avatar the disc has a radius of 13, the ring 15 and the
    // featured outline 15.75.
    if (kiv_color_a(ring) != 0) kiv_draw_circle(ctx, centre, r + kPresenceRingCut, ring);
    if (d->featured) kiv_draw_circle_stroke(ctx, centre, r + kPresenceFeaturedRing, kPresenceFeaturedStroke, d->color);
    if (d->texture != 0) {
        const float radii[4] = {r, r, r, r};
        // Four radii of half the side turn the square picture into a circle.
        kiv_draw_image(ctx, d->texture, kiv_rect{centre.x - r, centre.y - r, 2.0f * r, 2.0f * r}, 0.0f, 0.0f, 1.0f,
                       1.0f, radii, 0xFFFFFFFFu);
    } else {
        kiv_draw_circle(ctx, centre, r, d->color);
    }
}

void kiv_presence_activity_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_presence_activity_data* d = (const kiv_presence_activity_data*)data;
    const kiv_color color = kiv_color_resolved(ctx, d->color);
    if (kiv_color_a(color) == 0) return;
    const float radii[4] = {kPresenceBarWidth * 0.5f, kPresenceBarWidth * 0.5f, kPresenceBarWidth * 0.5f, kPresenceBarWidth * 0.5f};
    for (int32_t i = 0; i < 3; i++) {
        // The cosine is shifted and halved to run from 0 to 1. At phase 0 the three levels are
        // about 0, 0.65 and 0.90, which makes bars of 3, 8.9 and 11.1 px.
        const float b = d->still ? kPresenceStillLevels[i]
                                 : 0.5f - 0.5f * cosf(2.0f * kiv_pi * (kPresenceBarLag * (float)i + d->phase));
        const float h = kPresenceBarRange * b + kPresenceBarBase;
        // Centred on the item, so a bar grows up and down alike.
        kiv_draw_rect(ctx, kiv_rect{item->x + kPresenceBarStep * (float)i, item->y + (item->h - h) * 0.5f, kPresenceBarWidth, h}, radii,
                      color);
    }
}

void kiv_avatar_group_users(kiv_ctx* ctx, const char* label, const kiv_avatar_group_user* users, int32_t count,
                            int32_t max_visible, float size) {
    const float c = size > 0.0f ? size : kGroupSize;
    // A limit below 1 means the default, so a group cannot be asked to show the chip alone.
    if (max_visible < 1) max_visible = kGroupMaxVisible;
    if (!users || count < 0) count = 0;
    const int32_t n = count < max_visible ? count : max_visible;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    // The rings lie over the group's own hit rectangle: the pointer on any of them is
    // over the group.
    bool over = in.hovered;
    // Compares the hot id with the sub ids the loop below gives its members, so both must be
    // derived the same way.
    for (int32_t i = 0; i < n && !over; i++) over = kiv_kit_hot(ctx) == kiv_sub_id(id, i);
    kiv_spring* spring = kiv_kit_state_of<kiv_spring>(ctx, id);
    // The spring may overshoot to 1.2, which is the visible bounce, but not below 0, so the discs
    // never overlap more than at rest. With the default size the gap runs from -8.64 at 0 through
    // 4 at 1 to about 6.5 at 1.2.
    const float t =
        kiv_clampf(kiv_anim_spring(ctx, spring, over ? 1.0f : 0.0f, kGroupSpringPeriod, kGroupSpringBounce),
                   0.0f, 1.2f);
    const float ring = c + kGroupRing, inner = c + kGroupInner;
    const float rest_gap = kGroupOverlapShare * ring;

    const int32_t group = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .align_self = KIV_ALIGN_NATURAL,
                                            .gap = rest_gap + (kGroupSpreadGap - rest_gap) * t,
                                            .flags = KIV_ITEM_HIT});
    const kiv_color background = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    kiv_avatar_options avatar;
    // One options record serves all members. Only the image differs, so it must be set on every
    // pass, even to 0, or the previous member's picture would carry over.
    memset(&avatar, 0, sizeof avatar);
    avatar.size = c - 2.0f;
    for (int32_t i = 0; i < n; i++) {
        const kiv_avatar_group_user& u = users[i];
        const uint32_t aid = kiv_sub_id(id, i);
        kiv_interaction member;
        kiv_input_interact_nofocus(&member, ctx, aid);
        // Filled with the background colour, this ring cuts into the neighbour under it. It also
        // takes the pointer, while the bordered disc inside has no id.
        const int32_t outer = open_presence_disc(ctx, aid, ring, background, 0.0f, 0, 1.0f);
        kiv_item_at(ctx, outer)->flags |= KIV_ITEM_HIT;
        open_presence_disc(ctx, 0, inner, 0, 2.0f, avatar_group_border(ctx, u), 1.0f);
        avatar.image = u.avatar_image;
        // kiv_avatar's result is not used, so the item count before the call serves as the index
        // of the item it pushes first. This lets the face alone be dimmed, while the ring stays
        // opaque and keeps hiding the neighbour.
        const int32_t face = kiv_kit_item_count(ctx);
        kiv_avatar(ctx, u.name, &avatar);
        if (u.away) kiv_item_at(ctx, face)->opacity = kPresenceAwayOpacity;
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
        if (u.name && (member.hovered || over)) {
            // kiv_tooltip takes no id and goes by the last widget, so the member's ring has to be
            // named just before it.
            kiv_kit_set_last(ctx, aid, outer);
            kiv_tooltip(ctx, presence_tooltip(ctx, u.name, u.away != 0));
        }
    }
    // The chip repeats the two nested discs of a member so that it lines up with the row, which is
    // why it needs two pops.
    if (max_visible < count) {
        open_presence_disc(ctx, 0, ring, background, 0.0f, 0, 1.0f);
        open_presence_disc(ctx, 0, inner, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), 1.0f,
                       kiv_palette_get(ctx, KIV_PAL_BORDER), 1.0f);
        push_presence_rest(ctx, count - n, kiv_text_scaled(ctx, kPresenceChipText * c));
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    // The loop may have left a member as the last widget. This makes it the group again, for
    // whatever the caller attaches next.
    kiv_kit_set_last(ctx, id, group);
}

} // extern "C"
