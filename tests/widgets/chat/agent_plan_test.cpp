// Agent plan and agent status: the counter and the eased bar, the connecting line in
// the progress and border colours (none before the rows have places, mirrored right to
// left), failed steps, empty and null plans, clicks; the status pill's lead widget,
// label and elapsed time.
#include "support/draw_probe.h"
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// The fixture tells the line's pieces from other boxes of the same colour by this width alone. If
// the drawn width changes and this doesn't, line() finds nothing, and the checks that expect an
// empty result still pass.
constexpr float kPlanLine = 1.5f;

// Rebuilds a row's id from outside the widget: the label's hash, two fixed constants, then the row
// index. It has to follow the widget's own derivation step by step, or the rect lookups below ask
// for a row that doesn't exist.
uint32_t plan_row_id(kiv_ctx* ctx, const char* label, int32_t i) {
    return kivtest::index_id_oracle(kiv_id_hash(ctx, label) ^ 0x811cca2cu ^ 0x811C9DC5u, i);
}

// Runs one plan per context. Call frame() before line(), since line() reads the draw data of the
// latest frame. A test may change elements of steps in place between frames, because array points
// into the vector. Growing the vector would leave array dangling.
struct PlanFixture {
    Ui ui;
    std::vector<kiv_plan_step> steps;
    const kiv_plan_step* array = nullptr;
    int32_t count = 0;
    // Starts at -2, which is neither a row index nor the -1 returned for no click, so a body that
    // never ran can't pass for an unclicked plan.
    int32_t clicked = -2;
    uint32_t last = 0; // the context's last widget after the call
    bool rtl = false;
    const kiv_draw_data* dd = nullptr;
    explicit PlanFixture(std::vector<kiv_plan_step> s) : steps(std::move(s)) {
        kiv_ctx_set_display(ui.ctx(), 420, 600, 1.0f);
        array = steps.data();
        count = (int32_t)steps.size();
    }
    void body() {
        // The direction goes on the current parent before the plan is added beneath it, and is set
        // again in each frame's build.
        if (rtl) kiv_item_at(ui.ctx(), kiv_item_parent_top(ui.ctx()))->text_direction = KIV_DIRECTION_RTL;
        clicked = kiv_agent_plan(ui.ctx(), "plan", array, count, nullptr);
        last = kiv_last_item_id(ui.ctx());
    }
    void frame() {
        dd = ui.frame([&] { body(); });
    }
    // The eased fraction is read as the first float of the state kept under the plan's id, so two
    // finished steps of four settle at 0.5.
    float shown() { return *(float*)kivtest::state_block(ui.ctx(), kiv_id_hash(ui.ctx(), "plan"), sizeof(float)); }
    // The line's pieces (1.5 px wide boxes) in one colour, top to bottom.
    std::vector<kivtest::DrawnQuad> line(kiv_color color) {
        std::vector<kivtest::DrawnQuad> out;
        for (const kivtest::DrawnQuad& q : kivtest::boxes_with_color(kivtest::drawn_quads(dd), color))
            if (fabsf(q.w - kPlanLine) < 0.01f) out.push_back(q);
        return out;
    }
    // The height where the line's pieces start and end beside row i: a row whose top is at 100
    // gives 119. It needs a row that already has a place.
    float icon_y(int32_t i) { return kiv_state_rect(ui.ctx(), plan_row_id(ui.ctx(), "plan", i)).y + 19.0f; }
    bool has_text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ui.ctx()))
            if (kivtest::text_of(it) == s) return true;
        return false;
    }
    const kiv_item* text_item(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ui.ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
};

// Done and skipped both count as finished, giving 2 of 4. The running third step is where the lit
// piece ends, and the pending fourth leaves a stretch for the border colour.
std::vector<kiv_plan_step> typical_plan() {
    return {{"Read the issue", nullptr, KIV_TASK_DONE},
            {"Skip the docs", nullptr, KIV_TASK_SKIPPED},
            {"Write the code", "parser and tests", KIV_TASK_RUNNING},
            {"Open a pull request", nullptr, KIV_TASK_PENDING}};
}

TEST(AgentPlan, CounterBarAndLine) {
    PlanFixture p(typical_plan());
    kiv_ctx* ctx = p.ui.ctx();
    kiv_theme_init(ctx, 0, 2);
    p.frame();
    EXPECT_TRUE(p.has_text("2 of 4"));
    EXPECT_TRUE(p.line(kiv_palette_get(ctx, KIV_PAL_BORDER)).empty()) << "no row has a place yet";
    EXPECT_FLOAT_EQ(p.shown(), 0.5f) << "the first frames snap";
    // The line is drawn from row places known from an earlier frame, so the first frame has none
    // and further frames are needed before measuring.
    for (int i = 0; i < 2; i++) p.frame();
    const kiv_color progress = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    const auto lit = p.line(progress);
    const auto rest = p.line(kiv_palette_get(ctx, KIV_PAL_BORDER));
    ASSERT_EQ(lit.size(), 1u);
    ASSERT_EQ(rest.size(), 1u);
    // The two pieces meet at the running step's icon: lit from icon 0 to icon 2, border from icon
    // 2 to icon 3, with no gap or overlap.
    EXPECT_NEAR(lit[0].y, p.icon_y(0), 0.01f);
    EXPECT_NEAR(lit[0].y + lit[0].h, p.icon_y(2), 0.01f);
    EXPECT_NEAR(rest[0].y, p.icon_y(2), 0.01f);
    EXPECT_NEAR(rest[0].y + rest[0].h, p.icon_y(3), 0.01f);
    const kiv_rect row = kiv_state_rect(ctx, plan_row_id(ctx, "plan", 0));
    // The line is centred 10 px inside the row, so its left edge is half its width less, at 9.25
    // px. The radius is the same half width, which makes the ends round.
    EXPECT_NEAR(lit[0].x, row.x + 10.0f - 0.75f, 0.01f);
    EXPECT_NEAR(lit[0].radii[0], 0.75f, 0.01f);

    // Right to left, the line runs down the icons' column from the right edge.
    p.rtl = true;
    for (int i = 0; i < 3; i++) p.frame();
    const auto mirrored = p.line(progress);
    ASSERT_EQ(mirrored.size(), 1u);
    const kiv_rect rtl_row = kiv_state_rect(ctx, plan_row_id(ctx, "plan", 0));
    // The centre is now 10 px in from the right edge, but x is still the box's left side, so 0.75
    // is subtracted again. A row at 12 that is 396 wide gives 397.25.
    EXPECT_NEAR(mirrored[0].x, rtl_row.x + rtl_row.w - 10.0f - 0.75f, 0.01f);
}

TEST(AgentPlan, BarEasesTowardTheFraction) {
    PlanFixture p({{"a", nullptr, KIV_TASK_PENDING},
            {"b", nullptr, KIV_TASK_PENDING},
            {"c", nullptr, KIV_TASK_PENDING},
            {"d", nullptr, KIV_TASK_PENDING}});
    // These frames use up the initial snap at zero. With the statuses changed any earlier, the
    // value could jump straight to 0.5 and the check for a value in between would fail.
    for (int i = 0; i < 3; i++) p.frame();
    EXPECT_FLOAT_EQ(p.shown(), 0.0f);
    p.steps[0].status = KIV_TASK_DONE;
    p.steps[1].status = KIV_TASK_SKIPPED;
    p.frame();
    const float first = p.shown();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    // While the value is still moving the context must ask for another frame, or a host that draws
    // on demand would leave the bar stuck partway.
    EXPECT_TRUE(kiv_ctx_wants_frame(p.ui.ctx()));
    for (int i = 0; i < 90; i++) p.frame();
    EXPECT_FLOAT_EQ(p.shown(), 0.5f);
}

TEST(AgentPlan, NeutralAccentDrawsProgressInSuccess) {
    PlanFixture p(typical_plan());
    kiv_ctx* ctx = p.ui.ctx();
    kiv_theme_init(ctx, 0, 0);
    for (int i = 0; i < 3; i++) p.frame();
    EXPECT_EQ(p.line(kiv_palette_get(ctx, KIV_PAL_SUCCESS)).size(), 1u);
}

TEST(AgentPlan, FailedStepStopsNothingAndShowsDanger) {
    PlanFixture p({{"Fetch", nullptr, KIV_TASK_DONE},
            {"Build", "exit code 2", KIV_TASK_FAILED},
            {"Deploy", "waiting", KIV_TASK_PENDING}});
    kiv_ctx* ctx = p.ui.ctx();
    kiv_theme_init(ctx, 0, 2);
    for (int i = 0; i < 3; i++) p.frame();
    EXPECT_TRUE(p.has_text("1 of 3"));
    // Only the first step is finished and the next one failed, so the lit piece would start and
    // end at icon 0 and nothing is drawn. A running step is reached by the progress; a failed one
    // is not.
    EXPECT_TRUE(p.line(kiv_palette_get(ctx, KIV_PAL_ACCENT)).empty()) << "progress ends at the first icon";
    const auto rest = p.line(kiv_palette_get(ctx, KIV_PAL_BORDER));
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_NEAR(rest[0].y, p.icon_y(0), 0.01f);
    EXPECT_NEAR(rest[0].y + rest[0].h, p.icon_y(2), 0.01f);
    ASSERT_NE(p.text_item("exit code 2"), nullptr);
    EXPECT_EQ(p.text_item("exit code 2")->text_color, kiv_palette_get(ctx, KIV_PAL_DANGER));
    EXPECT_EQ(p.text_item("waiting")->text_color, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    EXPECT_EQ(p.text_item("Build")->text_color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    EXPECT_EQ(p.text_item("Build")->font, KIV_FONT_MEDIUM);
    EXPECT_EQ(p.text_item("Fetch")->font, KIV_FONT_REGULAR);
    EXPECT_EQ(p.text_item("Deploy")->text_color, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
}

TEST(AgentPlan, EmptyAndNullPlans) {
    struct Case {
        bool null_array;
        int32_t count;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 5}, Case{true, 0}, Case{false, -3}}) {
        PlanFixture p({});
        // An empty vector's data() may be null, so a real element supplies the non-null pointer.
        // In those cases the count alone, 0 or -3, has to make the plan empty.
        kiv_plan_step none{};
        p.array = c.null_array ? nullptr : &none;
        p.count = c.count;
        for (int i = 0; i < 3; i++) p.frame();
        EXPECT_EQ(p.clicked, -1);
        EXPECT_TRUE(p.has_text("Plan"));
        EXPECT_TRUE(p.has_text("0 of 0")) << c.count;
        // With no steps the fraction must be a plain zero. A 0 / 0 would give NaN, which fails
        // this comparison.
        EXPECT_FLOAT_EQ(p.shown(), 0.0f);
        EXPECT_TRUE(p.line(kiv_palette_get(p.ui.ctx(), KIV_PAL_BORDER)).empty());
    }
}

TEST(AgentPlan, ClickReportsTheStepOnce) {
    PlanFixture p(typical_plan());
    kiv_ctx* ctx = p.ui.ctx();
    for (int i = 0; i < 3; i++) p.frame();
    const kiv_vec2 at = kivtest::centre_of(ctx, plan_row_id(ctx, "plan", 3));
    p.ui.move(at.x, at.y);
    p.frame();
    EXPECT_EQ(p.clicked, -1);
    // Press and release are queued together but take a frame each: the first handles the press,
    // the second reports row 3, and the third is back to -1.
    p.ui.press();
    p.ui.release();
    p.frame(); // the press
    p.frame();
    EXPECT_EQ(p.clicked, 3);
    p.frame();
    EXPECT_EQ(p.clicked, -1);
    // After the call the context's last item is the plan itself, not one of its rows, so a caller
    // can query the whole widget.
    EXPECT_EQ(p.last, kiv_id_hash(ctx, "plan"));
}

// ---- Agent status -------------------------------------------------------------------------------

struct StatusFixture {
    Ui ui;
    std::vector<const kiv_item*> built; // the pill's children
    StatusFixture() {
        for (int i = 0; i < 3; i++) ui.frame();
    }
    void show(const char* text, const kiv_agent_status_options& o) {
        kiv_ctx* ctx = ui.ctx();
        int32_t pill = -1;
        ui.frame([&] {
            // The item count before the call is the index the next item gets, which is how the
            // pill is found once the frame is built.
            pill = kiv_kit_item_count(ctx);
            kiv_agent_status(ctx, text, &o);
        });
        built = kivtest::children(ctx, kiv_item_at(ctx, pill));
    }
    // The time, when shown, is the last child; otherwise the label is. The empty check keeps
    // back() off an empty vector.
    std::string last_text() const { return built.empty() ? std::string() : kivtest::text_of(built.back()); }
};

TEST(AgentStatus, ElapsedTime) {
    struct Case {
        float seconds;
        const char* shown; // null: no time
    };
    // Fractions are cut, not rounded, and minutes never roll into hours. Zero, negative and NaN
    // show no time, yet 0.5 shows "0s". The huge value is held at 2147483520, the largest float
    // below 2^31, which is exactly 35791392 minutes.
    const Case cases[] = {{59.9f, "59s"}, {61.0f, "1m 01s"}, {0.0f, nullptr},   {-4.0f, nullptr},
                          {NAN, nullptr}, {3600.0f, "60m 00s"}, {0.5f, "0s"}, {1e30f, "35791392m 00s"}};
    for (const Case& c : cases) {
        StatusFixture s;
        kiv_agent_status_options o{};
        o.status = KIV_TASK_DONE;
        o.seconds = c.seconds;
        s.show("Done", o);
        if (c.shown) {
            ASSERT_EQ(s.built.size(), 3u) << c.seconds;
            EXPECT_EQ(s.last_text(), c.shown);
            EXPECT_EQ(s.built.back()->text_color, kiv_palette_get(s.ui.ctx(), KIV_PAL_TEXT_MUTED));
        } else {
            EXPECT_EQ(s.built.size(), 2u) << c.seconds;
            EXPECT_EQ(s.last_text(), "Done");
        }
    }
}

TEST(AgentStatus, LeadAndLabelByStatus) {
    struct Case {
        int32_t status;
        const char* icon;
        kiv_item_draw_fn lead; // null: the icon-font text
        bool shimmer;
        int32_t colour; // palette slot of a plain label
    };
    // A running status keeps its loader even when an icon is given, while a skipped one gives way
    // to the icon. The unknown status 9 falls back to the task icon and the secondary colour. The
    // colour in shimmering rows isn't read.
    const Case cases[] = {
        {KIV_TASK_RUNNING, nullptr, kiv_loader_draw, true, 0},
        {KIV_TASK_RUNNING, "\xee\x80\x80", kiv_loader_draw, true, 0},
        {KIV_TASK_PENDING, nullptr, kiv_task_icon_draw, true, 0},
        {KIV_TASK_DONE, nullptr, kiv_task_icon_draw, false, KIV_PAL_TEXT_SECONDARY},
        {KIV_TASK_FAILED, nullptr, kiv_task_icon_draw, false, KIV_PAL_DANGER},
        {KIV_TASK_SKIPPED, "\xee\x80\x80", nullptr, false, KIV_PAL_TEXT_SECONDARY},
        {9, nullptr, kiv_task_icon_draw, false, KIV_PAL_TEXT_SECONDARY},
    };
    for (const Case& c : cases) {
        StatusFixture s;
        kiv_ctx* ctx = s.ui.ctx();
        kiv_theme_init(ctx, 0, 2);
        kiv_agent_status_options o{};
        o.status = c.status;
        o.icon = c.icon;
        s.show("Editing files", o);
        // The options leave seconds at zero, so no time is added and the pill holds just the lead
        // and the label. The assert also guards the indexing below.
        ASSERT_EQ(s.built.size(), 2u) << c.status;
        const kiv_item* lead = s.built[0];
        const kiv_item* label = s.built[1];
        if (c.lead) {
            EXPECT_EQ(lead->draw, c.lead) << c.status;
        } else {
            EXPECT_EQ(lead->font, KIV_FONT_ICON);
            EXPECT_FLOAT_EQ(lead->font_size, 14.0f);
        }
        // The draw data may be read as loader data only here, because running is the status whose
        // lead is the loader.
        if (c.status == KIV_TASK_RUNNING) {
            const auto* d = (const kiv_loader_data*)lead->draw_data;
            EXPECT_EQ(d->style, KIV_LOADER_DOTS);
            EXPECT_FLOAT_EQ(lead->w, 18.0f);
            EXPECT_EQ(d->color, kiv_palette_get(ctx, KIV_PAL_ACCENT));
        }
        EXPECT_EQ(kivtest::text_of(label), "Editing files");
        EXPECT_EQ(label->glyph_color == kiv_shimmer_glyph, c.shimmer) << c.status;
        if (!c.shimmer) {
            EXPECT_EQ(label->text_color, kiv_palette_get(ctx, c.colour)) << c.status;
        }
    }
}

} // namespace
