// The password strength meter: a score 0..4 from the password's byte classes and
// length, shown as four segments whose fills spring toward the score and a coloured
// verdict. The meter keeps no id of its own: its segments' springs are keyed by its
// place in the frame, so two meters in one frame never share them.
#include "widgets/kit.h"

namespace {

constexpr float kStrengthPeriod = 0.4f; // seconds
constexpr int32_t kStrengthSegments = 4;
constexpr float kStrengthSegmentHeight = 4.0f;
constexpr float kStrengthLabelMinWidth = 60.0f;

// Verdicts and their palette slots, indexed by the score.
constexpr const char* kStrengthLabels[5] = {"Too short", "Weak", "Fair", "Good", "Strong"};
constexpr int32_t kStrengthSlots[5] = {KIV_PAL_TEXT_MUTED, KIV_PAL_DANGER, KIV_PAL_WARNING, KIV_PAL_SUCCESS,
                                       KIV_PAL_SUCCESS};

// Byte classes: every byte of a multi-byte character counts as "other", so a
// non-Latin password is scored by its length and its other classes.
int32_t strength_score(const char* password) {
    if (!password || !*password) return 0;
    bool lower = false, upper = false, digit = false, other = false;
    uint64_t n = 0;
    for (const unsigned char* p = (const unsigned char*)password; *p; p++, n++) {
        if (*p >= 'a' && *p <= 'z')
            lower = true;
        else if (*p >= 'A' && *p <= 'Z')
            upper = true;
        else if (*p >= '0' && *p <= '9')
            digit = true;
        else
            other = true;
    }
    const int32_t classes = (other ? 1 : 0) + (digit ? 1 : 0) + (lower && upper ? 1 : 0);
    if (n < 8) return classes > 0 ? 1 : 0;
    if (n < 12) return classes + 1;
    return classes > 2 ? 4 : classes + 2;
}

} // namespace

extern "C" {

int32_t kiv_password_strength(kiv_ctx* ctx, const char* password) {
    const int32_t score = strength_score(password);
    const bool empty = !password || !*password;
    const kiv_color color = kiv_palette_get(ctx, kStrengthSlots[score]);

    // Keyed by the items pushed before the meter: the fills restart (at their targets,
    // without moving) when that count changes.
    const uint32_t place = kiv_sub_id(kiv_id_hash(ctx, kiv_subid_password_strength_id), kiv_kit_item_count(ctx));

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f});
    const kiv_color track = kiv_palette_get(ctx, KIV_PAL_TRACK);
    for (int32_t i = 0; i < kStrengthSegments; i++) {
        const float target = i < score && !empty ? 1.0f : 0.0f;
        const float fill = kiv_anim_spring_id(ctx, place + (uint32_t)i, target, kStrengthPeriod, 0.0f);
        kiv_kit_box(ctx, 0,
                    {.width = kiv_grow,
                     .height = kiv_fixed(kStrengthSegmentHeight),
                     .fill = kiv_color_mix(track, color, fill),
                     .radius = kStrengthSegmentHeight * 0.5f});
    }
    kiv_item_spacer(ctx, 6.0f);
    const int32_t label = kiv_kit_text(ctx, empty ? "" : kStrengthLabels[score],
                                       {.font = KIV_FONT_MEDIUM,
                                        .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                        .color = color,
                                        .line_height = 1.3f});
    kiv_item* l = kiv_item_at(ctx, label);
    l->min_width = kStrengthLabelMinWidth;
    l->text_align = KIV_TEXT_RIGHT;
    kiv_item_parent_pop(ctx);
    return score;
}

} // extern "C"
