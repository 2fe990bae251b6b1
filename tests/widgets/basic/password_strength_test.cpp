// The password strength meter: scores from byte classes and length, the verdicts and
// their colours, the segments once their springs settle, and the springs' keys taken
// from the meter's place in the frame.
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::slot;
using kivtest::text_of;

namespace {

// What one meter built: its segments and its verdict.
struct StrengthMeter {
    std::vector<const kiv_item*> segments;
    const kiv_item* verdict = nullptr;
};

// The meter whose row is the index-th item of the frame.
StrengthMeter strength_meter_at(kiv_ctx* ctx, int32_t row_index) {
    StrengthMeter m;
    const kiv_item* row = kiv_item_at(ctx, row_index);
    std::vector<const kiv_item*> kids = kivtest::children(ctx, row);
    if (kids.size() != 6) return m;
    m.segments.assign(kids.begin(), kids.begin() + 4);
    m.verdict = kids[5];
    return m;
}

TEST(PasswordStrength, ScoresFromClassesAndLength) {
    struct Case {
        const char* password;
        int32_t score;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"abcdefg", 0},              // seven bytes, no class
        {"abcdef1", 1},              // seven bytes, a digit
        {"abcDEF!", 1},              // seven bytes, three classes: still too short for more
        {"abcdEFGH", 2},             // eight bytes, mixed case
        {"abcDEFg1", 3},             // eight bytes, mixed case and a digit
        {"abcdefg!", 2},             // eight bytes, other
        {"abcdefgh", 1},             // eight bytes, no class
        {"abcdefghijk", 1},          // eleven
        {"abcdefghijkl", 2},         // twelve lower-case
        {"ABCDEFGHIJKL", 2},         // twelve upper-case: one case alone is no class
        {"123456789012", 3},         // twelve digits
        {"abcDEF12345!", 4},         // twelve, three classes
        {"abcdefghij1!", 4},         // twelve, digit and other: the cap
        {"\xC3\xA9t\xC3\xA9", 1},    // "été": five bytes, multi-byte bytes are other
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2}, // nine bytes, all other
        {"\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C" "1", 4}, // "пароль1": thirteen bytes, other and a digit
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        int32_t score = -1;
        ui.frame([&] { score = kiv_password_strength(ctx, c.password); });
        EXPECT_EQ(score, c.score) << (c.password ? c.password : "(null)");
    }
}

// Each score's verdict and colour, and its segments once the springs rest: the first
// `score` in the verdict's colour, the rest the grey track. An empty password shows
// no verdict and four empty segments.
TEST(PasswordStrength, VerdictsAndSettledSegments) {
    struct Case {
        const char* password;
        const char* verdict;
        int32_t slot;
        int32_t filled;
    };
    const Case cases[] = {
        {"", "", KIV_PAL_TEXT_MUTED, 0},
        {"abcdefg", "Too short", KIV_PAL_TEXT_MUTED, 0},
        {"abcdef1", "Weak", KIV_PAL_DANGER, 1},
        {"abcdEFGH", "Fair", KIV_PAL_WARNING, 2},
        {"abcDEFg1", "Good", KIV_PAL_SUCCESS, 3},
        {"abcDEF12345!", "Strong", KIV_PAL_SUCCESS, 4},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        std::string typed;
        int32_t row = -1;
        auto body = [&] {
            row = kiv_kit_item_count(ctx);
            kiv_password_strength(ctx, typed.c_str());
        };
        ui.frames(2, body);
        typed = c.password; // typed after the meter appeared, so the fills spring
        ui.frames(90, body);
        const StrengthMeter m = strength_meter_at(ctx, row);
        ASSERT_EQ(m.segments.size(), 4u) << c.password;
        EXPECT_EQ(text_of(m.verdict), c.verdict);
        EXPECT_EQ(m.verdict->text_color, slot(ctx, c.slot)) << c.password;
        EXPECT_EQ(m.verdict->text_align, KIV_TEXT_RIGHT);
        EXPECT_GE(m.verdict->w, 60.0f);
        for (int32_t i = 0; i < 4; i++)
            EXPECT_EQ(m.segments[i]->bg_color, i < c.filled ? slot(ctx, c.slot) : slot(ctx, KIV_PAL_TRACK))
                << c.password << " segment " << i;
        EXPECT_FALSE(kiv_ctx_wants_frame(ctx)) << "the springs came to rest";
    }
}

// The fills move rather than jump, and a meter that moves in the frame (more items
// before it) starts again at its targets.
TEST(PasswordStrength, FillsSpringAndFollowTheMetersPlace) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::string typed = "abcdef1";
    int32_t before = 0, row = -1;
    auto body = [&] {
        for (int32_t i = 0; i < before; i++) kiv_item_spacer(ctx, 1.0f);
        row = kiv_kit_item_count(ctx);
        kiv_password_strength(ctx, typed.c_str());
    };
    ui.frames(30, body);
    const kiv_color danger = slot(ctx, KIV_PAL_DANGER), track = slot(ctx, KIV_PAL_TRACK);
    EXPECT_EQ(strength_meter_at(ctx, row).segments[0]->bg_color, danger);

    typed = "abcDEF12345!";
    ui.frames(3, body);
    const kiv_color moving = strength_meter_at(ctx, row).segments[3]->bg_color;
    EXPECT_NE(moving, track);
    EXPECT_NE(moving, slot(ctx, KIV_PAL_SUCCESS)) << "the fourth segment is on its way";

    typed = "";
    before = 2;
    ui.frame(body);
    for (const kiv_item* s : strength_meter_at(ctx, row).segments)
        EXPECT_EQ(s->bg_color, track) << "a meter at a new place starts at its targets";
}

// Two meters in one frame keep their own fills.
TEST(PasswordStrength, TwoMetersKeepTheirOwnFills) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t first = -1, second = -1;
    auto body = [&] {
        first = kiv_kit_item_count(ctx);
        kiv_password_strength(ctx, "abcDEF12345!");
        second = kiv_kit_item_count(ctx);
        kiv_password_strength(ctx, "abcdef1");
    };
    ui.frames(60, body);
    const kiv_color success = slot(ctx, KIV_PAL_SUCCESS), danger = slot(ctx, KIV_PAL_DANGER);
    for (const kiv_item* s : strength_meter_at(ctx, first).segments) EXPECT_EQ(s->bg_color, success);
    const StrengthMeter weak = strength_meter_at(ctx, second);
    EXPECT_EQ(weak.segments[0]->bg_color, danger);
    EXPECT_EQ(weak.segments[1]->bg_color, slot(ctx, KIV_PAL_TRACK));
}

} // namespace
