// The pipeline: stage statuses from their jobs, duration texts (hostile ones included),
// the wide and stacked layouts with their connectors, card ids, clicks and the
// selected card's border, tooltips, and arguments that name nothing.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// The default duration of -1 means that none is known: the card and the tooltip then leave the
// duration out.
kiv_pipeline_job job(const char* name, int32_t stage, int32_t status, float duration = -1.0f, uint8_t allowed = 0) {
    kiv_pipeline_job j{};
    j.name = name;
    j.stage = stage;
    j.status = status;
    j.duration = duration;
    j.allowed_to_fail = allowed;
    return j;
}

TEST(Pipeline, StageStatusFromItsJobs) {
    enum { P = KIV_PIPELINE_PENDING, R = KIV_PIPELINE_RUNNING, OK = KIV_PIPELINE_PASSED, F = KIV_PIPELINE_FAILED,
           S = KIV_PIPELINE_SKIPPED, C = KIV_PIPELINE_CANCELED };
    struct Case {
        const char* what;
        std::vector<int32_t> statuses; // of stage 0's jobs; 100 + s: s allowed to fail
        int32_t expect;
        bool warn;
    };
    // The order of strength is failed, running, canceled, pending, passed. Only a stage without
    // jobs is skipped; one with nothing but skipped jobs passes. An allowed failure counts as
    // passed, and its warning is given only when the stage as a whole passes, so a running stage
    // reports none.
    const Case cases[] = {
        {"no jobs", {}, S, false},
        {"a failure beats running", {R, F, OK}, F, false},
        {"running beats canceled", {R, C}, R, false},
        {"canceled beats pending", {C, P}, C, false},
        {"pending beats passed", {P, OK}, P, false},
        {"all passed", {OK, OK}, OK, false},
        {"an allowed failure passes with a warning", {OK, OK, 100 + F}, OK, true},
        {"an allowed failure does not hide running", {R, 100 + F}, R, false},
        {"skipped jobs alone pass", {S, S}, OK, false},
        {"status 9 counts as passed", {9}, OK, false},
        {"a negative status counts as passed", {-1, OK}, OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kiv_pipeline_job> jobs;
        // The remainder takes off the 100 that marks an allowed failure. Status 9 stays 9, and -1
        // stays -1 because the remainder keeps the sign of the dividend.
        for (int32_t s : c.statuses) jobs.push_back(job("j", 0, s % 100, -1.0f, s >= 100 ? 1 : 0));
        jobs.push_back(job("elsewhere", 1, F)); // another stage's failure never counts
        // Starts as true so that the cases expecting false show that the call writes it.
        bool warn = true;
        EXPECT_EQ(kiv_pipeline_stage_status(jobs.data(), (int32_t)jobs.size(), 0, &warn), c.expect);
        EXPECT_EQ(warn, c.warn);
    }
}

TEST(Pipeline, DurationTexts) {
    struct Case {
        float seconds;
        const char* text;
    };
    // The seconds are rounded before they are split, so 59.6 becomes 60 and reads "1m 00s". From
    // an hour on the seconds are dropped: 3725 is 1 h 2 min 5 s and reads "1h 02m". Too large
    // values stop at the 32-bit limit, 2147483647 s, which is 596523 h and 14 min; minus infinity
    // stops at the lower limit, and NaN counts as 0.
    const Case cases[] = {
        {0.0f, "0s"},
        {59.4f, "59s"},
        {59.6f, "1m 00s"},
        {61.0f, "1m 01s"},
        {3599.4f, "59m 59s"},
        {3725.0f, "1h 02m"},
        {86400.0f * 3.0f, "72h 00m"},
        {NAN, "0s"},
        {INFINITY, "596523h 14m"},
        {1e20f, "596523h 14m"},
        {-INFINITY, "-2147483648s"},
    };
    for (const Case& c : cases) {
        char out[32];
        kiv_pipeline_duration_text(c.seconds, out);
        EXPECT_STREQ(out, c.text) << c.seconds;
    }
}

// Holds one pipeline's arguments between frames. A test changes the fields, runs frames and then
// reads `result` or the item tree, both of which describe the last frame.
struct PipelineHarness {
    Ui ui;
    std::vector<const char*> stages{"Build", "Test", "Deploy"};
    std::vector<kiv_pipeline_job> jobs;
    int32_t selected = -1;
    bool give_selected = true;
    float width = 800.0f;
    kiv_pipeline_result result{-1, -1};
    // The display is wider than the widest pipeline used here (800) and tall enough that (5, 650)
    // is a free spot to move the pointer to.
    PipelineHarness() { kiv_ctx_set_display(ui.ctx(), 1000.0f, 700.0f, 1.0f); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void body() {
        kiv_pipeline_options o{};
        o.width = kiv_size_spec{KIV_SIZE_FIXED, width};
        // With a null slot the widget has nowhere to keep a selection, and `selected` must stay at
        // -1.
        o.selected = give_selected ? &selected : nullptr;
        // Overwritten in each frame, so a click has to be read before the next frame runs.
        result = kiv_pipeline(ctx(), "ci", stages.data(), (int32_t)stages.size(), jobs.data(), (int32_t)jobs.size(), &o);
    }
    void frame() { ui.frame([&] { body(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "ci"); }
    // Works out the card's id apart from the widget, from the pipeline's id and the job's index in
    // `jobs`, not its place within the stage. A change to the way the widget forms its ids shows
    // up here.
    uint32_t card(int32_t i) { return kivtest::index_id_oracle(id() ^ 0x811ced70u ^ 0x811C9DC5u, i); }
    int count_text(const std::string& text) {
        int n = 0;
        for (const kiv_item* it : kivtest::items(ctx())) n += kivtest::text_of(it) == text;
        return n;
    }
    // The texts of the card's children in order: the status icon, the name and, if there is one,
    // the duration. The result is empty when the card was not shown.
    std::vector<std::string> card_texts(int32_t i) {
        std::vector<std::string> out;
        const kiv_item* it = kivtest::item_with_id(ctx(), card(i));
        if (it)
            for (const kiv_item* c : kivtest::children(ctx(), it)) out.push_back(kivtest::text_of(c));
        return out;
    }
};

TEST(Pipeline, WideAndStackedLayouts) {
    struct Case {
        float width;
        int32_t dir;
        const char* glyph;
        const char* other;
    };
    // The two glyphs swap roles between the layouts, so each case checks that its own arrow is
    // there and that the other one is not.
    const Case cases[] = {{800.0f, KIV_ROW, "\xee\x81\xaf", "\xee\x81\xad"}, {500.0f, KIV_COLUMN, "\xee\x81\xad", "\xee\x81\xaf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PipelineHarness p;
        p.width = c.width;
        // Only the first stage has a job; the other two must still take their places and keep
        // their connectors.
        p.jobs = {job("compile", 0, KIV_PIPELINE_PASSED, 30.0f)};
        p.frames(3);
        const kiv_item* root = kivtest::item_with_id(p.ctx(), p.id());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->dir, c.dir);
        EXPECT_EQ(p.count_text(c.glyph), 2) << "a connector between each two stages";
        EXPECT_EQ(p.count_text(c.other), 0);
        const std::vector<const kiv_item*> kids = kivtest::children(p.ctx(), root);
        // Three stages with two connectors between them, taking turns, so index 1 is the first
        // connector.
        ASSERT_EQ(kids.size(), 5u);
        const kiv_item* connector = kids[1];
        // Checked before `draw_data` is cast to the connector's record below.
        ASSERT_NE(connector->draw, nullptr);
        EXPECT_EQ(((const kiv_pipeline_connector_data*)connector->draw_data)->vertical, c.dir == KIV_COLUMN);
        if (c.dir == KIV_ROW) {
            EXPECT_EQ(connector->w, 28.0f);
            EXPECT_EQ(connector->h, 64.0f);
            EXPECT_GE(kids[0]->w, 120.0f);
        } else {
            EXPECT_EQ(connector->h, 22.0f);
            EXPECT_NEAR(kids[0]->w, 500.0f, 0.5f) << "stacked stages stretch";
        }
    }
}

TEST(Pipeline, CardsShowStatusNameAndDuration) {
    PipelineHarness p;
    // With three stages, the valid stage indices are 0 to 2, so the jobs at 7 and -1 belong to
    // none of them.
    p.jobs = {job("compile", 0, KIV_PIPELINE_PASSED, 61.0f), job("lint", 0, KIV_PIPELINE_SKIPPED),
              job(nullptr, 1, KIV_PIPELINE_RUNNING, 5.0f), job("lost", 7, KIV_PIPELINE_FAILED, 1.0f),
              job("lost too", -1, KIV_PIPELINE_FAILED)};
    p.frames(3);
    EXPECT_EQ(p.card_texts(0)[1], "compile");
    EXPECT_EQ(p.card_texts(0)[2], "1m 01s");
    ASSERT_EQ(p.card_texts(1).size(), 2u) << "no duration shown";
    // `first_child` is an index into the items, and a card's first child is its icon.
    const kiv_item* lint = kiv_item_at(p.ctx(), kivtest::item_with_id(p.ctx(), p.card(1))->first_child);
    EXPECT_EQ(lint->text_color, kivtest::slot(p.ctx(), KIV_PAL_TEXT_MUTED)) << "the skipped icon";
    EXPECT_EQ(p.card_texts(2)[1], "") << "a null name reads as empty";
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), p.card(3)), nullptr) << "a stage outside the list is never shown";
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), p.card(4)), nullptr);
    // One is the card of "compile" and the other its stage's header; "lint" has no duration and
    // adds nothing to the maximum.
    EXPECT_EQ(p.count_text("1m 01s"), 2) << "the stage header shows its longest job";
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), p.card(0))->h, 34.0f);
}

TEST(Pipeline, ClickSelectsACardAndKeepsItsAccentBorder) {
    for (bool give : {true, false}) {
        SCOPED_TRACE(give ? "with a selected slot" : "without one");
        PipelineHarness p;
        p.give_selected = give;
        p.jobs = {job("a", 0, KIV_PIPELINE_PASSED, 1.0f), job("b", 1, KIV_PIPELINE_PASSED, 2.0f)};
        p.frames(3);
        // The centre can only be taken once the frames above have laid the card out.
        const kiv_vec2 at = kivtest::centre_of(p.ctx(), p.card(1));
        p.ui.move(at.x, at.y);
        p.frame();
        EXPECT_EQ(p.result.hovered, 1);
        EXPECT_EQ(p.ctx()->cursor, KIV_CURSOR_HAND);
        // The press and the release go into separate frames, and the click is reported in the
        // frame of the release.
        p.ui.press();
        p.frame();
        p.ui.release();
        p.frame();
        EXPECT_EQ(p.result.clicked, 1);
        EXPECT_EQ(p.selected, give ? 1 : -1);
        // Takes the pointer off the cards, so that the borders checked below come from the
        // selection and not from hovering. It also shows that a click is reported once.
        p.ui.move(5.0f, 650.0f);
        p.frames(2);
        EXPECT_EQ(p.result.clicked, -1);
        EXPECT_EQ(p.result.hovered, -1);
        const kiv_item* b = kivtest::item_with_id(p.ctx(), p.card(1));
        const kiv_item* a = kivtest::item_with_id(p.ctx(), p.card(0));
        // The selected card's border is 1.5 px wide; without a slot nothing is selected and the
        // clicked card keeps the plain 1 px.
        EXPECT_EQ(b->border_width, give ? 1.5f : 1.0f);
        if (give) {
            EXPECT_EQ(b->border_color, kiv_kit_accent_or_foreground(p.ctx()));
        }
        EXPECT_EQ(a->border_width, 1.0f);
        EXPECT_EQ(a->border_color, kivtest::slot(p.ctx(), KIV_PAL_BORDER));
    }
}

TEST(Pipeline, TooltipsNameStatusAndDuration) {
    struct Case {
        kiv_pipeline_job job;
        const char* text;
    };
    // The second line is the status, then the duration, then the note on failing, each left out
    // when it does not apply. Status 9 has no name, so its line is empty. A NaN duration is left
    // out like a negative one, while infinity is shown at the upper limit.
    const Case cases[] = {
        {job("e2e", 0, KIV_PIPELINE_FAILED, 125.0f, 1), "e2e\nFailed \xc2\xb7 2m 05s \xc2\xb7 allowed to fail"},
        {job("unit", 0, KIV_PIPELINE_PASSED, 3.0f), "unit\nPassed \xc2\xb7 3s"},
        {job("queued", 0, KIV_PIPELINE_PENDING), "queued\nPending"},
        {job("odd", 0, 9), "odd\n"},
        {job("forever", 0, KIV_PIPELINE_RUNNING, INFINITY), "forever\nRunning \xc2\xb7 596523h 14m"},
        {job("nan", 0, KIV_PIPELINE_CANCELED, NAN), "nan\nCanceled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PipelineHarness p;
        p.jobs = {c.job};
        p.frames(3);
        const kiv_vec2 at = kivtest::centre_of(p.ctx(), p.card(0));
        p.ui.move(at.x, at.y);
        // The pointer rests on the card for 90 frames, so that the tooltip has had time to open
        // before its text is read.
        p.frames(90);
        EXPECT_EQ(kivtest::tooltip_text(p.ctx()), c.text);
    }
}

TEST(Pipeline, AllowedFailureShowsTheWarningIcon) {
    PipelineHarness p;
    // A single stage gives a single header, so the count below is exactly one card and one header.
    p.stages = {"Test"};
    p.jobs = {job("a", 0, KIV_PIPELINE_PASSED), job("b", 0, KIV_PIPELINE_PASSED), job("c", 0, KIV_PIPELINE_FAILED, -1.0f, 1)};
    p.frames(3);
    const std::string warning = "\xee\x86\x93";
    EXPECT_EQ(p.card_texts(2)[0], warning) << "the allowed failure's card";
    EXPECT_EQ(p.count_text(warning), 2) << "and the stage header";
}

TEST(Pipeline, ArgumentsThatNameNothing) {
    struct Case {
        const char* what;
        // False passes a null pointer in place of the array, while the count stays as given.
        bool names, jobs;
        int32_t stage_count, job_count;
        int32_t skipped_icons; // U+E073, one per stage without jobs
    };
    // No stage is drawn for a count of zero or less. With null names the two stages are still
    // drawn, and only the second has no job. Null jobs with a count of 5 and a job count of -1
    // both read as no jobs, so all three stages show the icon.
    const Case cases[] = {
        {"no stages", true, true, 0, 1, 0},
        {"negative stage count", true, true, -3, 1, 0},
        {"null names", false, true, 2, 1, 1},
        {"null jobs", true, false, 3, 5, 3},
        {"negative job count", true, true, 3, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ui ui;
        const char* names[] = {"A", "B", "C"};
        const kiv_pipeline_job jobs[] = {job("x", 0, KIV_PIPELINE_PASSED)};
        // Starts at 0, a valid job index, so the -1 expected below must come from the call.
        kiv_pipeline_result r{0, 0};
        ui.frames(3, [&] {
            r = kiv_pipeline(ui.ctx(), "p", c.names ? names : nullptr, c.stage_count, c.jobs ? jobs : nullptr,
                             c.job_count, nullptr);
        });
        EXPECT_EQ(r.clicked, -1);
        EXPECT_EQ(r.hovered, -1);
        int skipped = 0;
        for (const kiv_item* it : kivtest::items(ui.ctx())) skipped += kivtest::text_of(it) == "\xee\x81\xb3";
        EXPECT_EQ(skipped, c.skipped_icons);
    }
}

} // namespace
