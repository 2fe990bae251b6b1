// Input at any frame rate: each sequence of host events is fed one a frame, two,
// three and all before one frame, and must end the same way every time. Clicks on
// tracks, clicks close together on buttons and grid rows, Shift and Ctrl clicks, typing
// with a click between fields, keys through the dispatch path, and a pointer that
// leaves the window during a drag.
#include "support/feed.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/kiv_chat.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/data/kiv_data.h"
#include "widgets/pickers/kiv_pickers.h"
#include "widgets/salts.h"

#include <math.h>

#include <functional>
#include <string>
#include <vector>

using kivtest::HostEvent;
using kivtest::Ui;

namespace {

// A point at fraction f along a rectangle's width, `inset` px in from each end, at
// its middle height.
kiv_vec2 along(kiv_rect r, float f, float inset = 0.0f) {
    // Insetting both ends makes f match the value on tracks whose range stops short of the edges:
    // f = 0.8 with an inset of 9 aims at 80 on a slider from 0 to 100.
    return {r.x + inset + f * (r.w - 2.0f * inset), r.y + r.h * 0.5f};
}

// The rectangle comes from a layout that has already run, so a frame must have built the widget
// before this is called.
kiv_rect rect_of(kiv_ctx* ctx, uint32_t id) { return kiv_state_rect(ctx, id); }

// One run of a widget: the frame body, and what the test reads from it afterwards.
struct Run {
    // Called once in each frame. It refers to the Ui and to values outside itself, so a Run must
    // not outlive them.
    std::function<void()> body;
    // Outcomes are all doubles, so floats, step counts, packed colours and scroll offsets go
    // through the same comparison.
    std::function<double()> outcome;
};

// Builds a fresh widget in `ui` and tells the test how to run and read it.
using Rig = std::function<Run(Ui& ui)>;

// Lays the widget out, gives it the setup events one a frame, then the sequence at
// the rate; the outcome afterwards.
double outcome_at(const Rig& rig, int per_frame, const std::function<std::vector<HostEvent>(kiv_ctx*)>& setup,
                  const std::function<std::vector<HostEvent>(kiv_ctx*)>& sequence) {
    // Every run gets a new context, so no focus, scroll or popup state carries over from one rate
    // to the next.
    Ui ui;
    kiv_ctx_set_display(ui.ctx(), 1300, 800, 1.0f);
    // The rig also puts the edited values back to their start. They live in statics shared between
    // runs, so a rig that skipped this would begin from the previous run's outcome.
    Run run = rig(ui);
    const auto frame = [&] { ui.frame(run.body); };
    // The events are built from widget rectangles, which exist only once the widget has been laid
    // out.
    for (int i = 0; i < 3; i++) frame();
    kivtest::feed(ui.ctx(), setup(ui.ctx()), 1, frame);
    // sequence is called only after the setup has been fed, so it can aim at things the setup made
    // appear, such as the parts of an opened popup.
    kivtest::feed(ui.ctx(), sequence(ui.ctx()), per_frame, frame);
    return run.outcome();
}

std::vector<HostEvent> nothing(kiv_ctx*) { return {}; }

// ---- A click on a track ----------------------------------------------------------------------

struct TrackCase {
    const char* name;
    // Compared only when `want` is NAN. Otherwise the exact target value is the stronger check.
    double before;                             // the outcome without the click
    double want;                               // NAN: any value but `before`
    Rig rig;                                   // the widget
    // Evaluated after the setup events have run, against the layout of that moment.
    std::function<kiv_vec2(kiv_ctx*)> target;  // where the click lands
    std::function<std::vector<HostEvent>(kiv_ctx*)> setup = nothing;
};

// A widget that edits *v, starting from `start`; the outcome is *v.
template <typename T, typename Body>
Run value_run(T* v, T start, Body body) {
    *v = start;
    // The pointer is kept by the outcome and usually by the body too, so *v must live as long as
    // the Run. The callers here pass statics. A double holds a 32-bit colour exactly, so the cast
    // loses nothing.
    return {body, [v] { return (double)*v; }};
}

Run slider_run(Ui& ui, float* v) {
    return value_run(v, 10.0f, [&ui, v] { kiv_slider(ui.ctx(), "Volume", v, 0, 100, nullptr); });
}

// Only the high end is reported. With the ends at 20 and 50, a click at 80 is nearer the high one,
// which should move there.
Run range_run(Ui& ui, float* lo, float* hi, bool histogram) {
    // Static, because the body runs long after this function has returned.
    static const float samples[] = {1, 4, 2, 8, 5, 7, 3, 6};
    return {[&ui, lo, hi, histogram] {
                if (histogram)
                    kiv_histogram_slider(ui.ctx(), "Price", samples, 8, lo, hi, 0, 100, nullptr);
                else
                    kiv_range(ui.ctx(), "Price", lo, hi, 0, 100);
            },
            [hi] { return (double)*hi; }};
}

// The column a picker or a card sits in, with room around it.
template <typename Body>
void padded(kiv_ctx* ctx, Body body) {
    // The popup's parts are looked up by id, so this margin does not enter into where the tests
    // click.
    const kiv_box_options page = kivtest::page_box(20);
    kiv_column_begin(ctx, &page);
    body();
    kiv_item_parent_pop(ctx);
}

uint32_t picker_part(kiv_ctx* ctx, const char* part) {
    // Rebuilds the id scope of the popup: the trigger's hash combined with the popup's salt is
    // pushed, and the part's name is hashed inside it. The pop puts the id stack back for later
    // lookups.
    kiv_id_push_int(ctx, (int32_t)(kiv_id_hash(ctx, "Tint") ^ kiv_salt_color_picker_popup));
    const uint32_t id = kiv_id_hash(ctx, part);
    kiv_id_pop(ctx);
    return id;
}

// The colour picker's popup opened by a click on its trigger.
std::vector<HostEvent> open_picker(kiv_ctx* ctx) {
    std::vector<HostEvent> out;
    kivtest::append_click_at(out, kivtest::centre_of(ctx, kiv_id_hash(ctx, "Tint")));
    // Setup events are fed one a frame, so twenty moves to the same point amount to twenty frames
    // in which the popup can open and settle. The pointer stays on the trigger meanwhile.
    for (int i = 0; i < 20; i++) out.push_back(kivtest::move_to(kivtest::centre_of(ctx, kiv_id_hash(ctx, "Tint"))));
    return out;
}

// A 400-px image compare over no images.
void image_compare(kiv_ctx* ctx, float* split) {
    kiv_image_compare_options o{};
    o.width = {KIV_SIZE_FIXED, 400};
    kiv_image_compare(ctx, "compare", 0, 0, split, &o);
}

// A fixed id given straight to the scroll box, so the tests can find its item and rectangle
// without hashing a label.
const uint32_t kListId = 0x5c011;

// A 200 x 100 list over 500 px of content.
void scroll_list(kiv_ctx* ctx) {
    kiv_box_options box{};
    box.width = {KIV_SIZE_FIXED, 200};
    box.height = {KIV_SIZE_FIXED, 100};
    kiv_scroll_box_begin(ctx, kListId, &box, 0);
    // The content must be taller than the box for there to be anything to scroll: 500 px in 100 px
    // leaves 400 px of travel.
    kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, 200}, {KIV_SIZE_FIXED, 500});
    kiv_scroll_end(ctx);
}

// A timeline editor over 0..10 s with one empty track, 1204 px wide.
struct Timeline {
    // Owns everything the editor reads or edits between frames. The playhead starts at 2 s, which
    // is the case's `before` value.
    kiv_timeline_track track{};
    kiv_timeline_view view = {0, 10, 0};
    kiv_timeline_editor_options o{};
    float time = 2.0f;
    Timeline() {
        track.name = "A";
        o.start = 0;
        o.end = 10;
        o.fps = 30;
    }
    void body(kiv_ctx* ctx) {
        // The pointer is set on each call rather than in the constructor because the rig assigns a
        // new Timeline over the static one. A pointer copied from that temporary would refer to a
        // view that no longer exists.
        o.view = &view;
        kiv_box_options col{};
        col.width = {KIV_SIZE_FIXED, 1204};
        kiv_column_begin(ctx, &col);
        kiv_timeline_editor(ctx, "timeline", &track, 1, &time, &o);
        kiv_item_parent_pop(ctx);
    }
    // The ruler at time t.
    kiv_vec2 ruler_at(kiv_ctx* ctx, double t) const {
        // The layout is computed from the editor's rectangle, so the click follows the geometry
        // instead of a fixed pixel. Ten seconds span time_width, which puts t = 7 at 0.7 of it.
        const kiv_timeline_geometry g = kiv_timeline_layout(rect_of(ctx, kiv_id_hash(ctx, "timeline")), 26.0f, 0, 0);
        return {(float)(g.time_x + t * g.time_width / 10.0), g.y + 14};
    }
};

std::vector<TrackCase> track_cases() {
    // The lambdas in the returned cases use these after the function has returned, so they are
    // static. Several cases share `value`, which works because each rig resets it before its run.
    static float value, low, high;
    static int32_t step;
    static kiv_color color;
    static Timeline timeline;
    std::vector<TrackCase> c;
    // Starts at 10 and is clicked at 0.8 of its track, which on a range of 0 to 100 must give 80.
    c.push_back({"slider", 10, 80,
                 [](Ui& ui) { return slider_run(ui, &value); },
                 [](kiv_ctx* ctx) { return along(rect_of(ctx, kiv_id_hash(ctx, "Volume") ^ 0x51u), 0.8f, 9); }});
    for (bool histogram : {false, true})
        c.push_back({histogram ? "histogram slider" : "range", 50, 80,
                     [histogram](Ui& ui) {
                         // Both ends are reset for each run. Otherwise the second rate would start
                         // with the high end already at 80 and a lost click would go unnoticed.
                         low = 20;
                         high = 50;
                         return range_run(ui, &low, &high, histogram);
                     },
                     [](kiv_ctx* ctx) { return along(rect_of(ctx, kiv_id_hash(ctx, "Price") ^ 0x52u), 0.8f, 9); }});
    c.push_back({"fader", 0.5, NAN,
                 [](Ui& ui) { return value_run(&value, 0.5f, [&ui] { kiv_fader(ui.ctx(), "Gain", &value, 0, 1, nullptr); }); },
                 [](kiv_ctx* ctx) {
                     const kiv_rect r = rect_of(ctx, kiv_id_hash(ctx, "Gain") ^ kiv_salt_fader_track);
                     // The track is vertical, so the click goes 15% down from its top, well away
                     // from the middle where 0.5 starts.
                     return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.15f};
                 }});
    c.push_back({"gradient slider", 10, NAN,
                 [](Ui& ui) {
                     return value_run(&value, 10.0f, [&ui] { kiv_gradient_slider(ui.ctx(), "Tint", &value, 0, 100, nullptr); });
                 },
                 [](kiv_ctx* ctx) {
                     return along(rect_of(ctx, kiv_id_hash(ctx, "Tint") ^ kiv_salt_gradient_slider_track), 0.8f, 12);
                 }});
    c.push_back({"ratio slider", 0.5, NAN,
                 [](Ui& ui) {
                     return value_run(&value, 0.5f, [&ui] { kiv_ratio_slider(ui.ctx(), "Wide", "Tall", &value, nullptr); });
                 },
                 [](kiv_ctx* ctx) {
                     // The id chains both labels: "Tall", four bytes long, is hashed with the hash
                     // of "Wide" as its seed.
                     const uint32_t id = kiv_id_hash_bytes("Tall", 4, kiv_id_hash(ctx, "Wide"));
                     return along(rect_of(ctx, id), 0.8f);
                 }});
    c.push_back({"step slider", 1, NAN,
                 [](Ui& ui) {
                     return value_run(&step, 1, [&ui] { kiv_step_slider(ui.ctx(), "Steps", &step, 1, 10, nullptr); });
                 },
                 [](kiv_ctx* ctx) {
                     return along(rect_of(ctx, kiv_id_hash(ctx, "Steps") ^ kiv_salt_step_slider_track), 0.8f, 12);
                 }});
    for (bool square : {true, false})
        c.push_back({square ? "colour square" : "hue strip", (double)0xFF3C8CE6u, NAN,
                     [](Ui& ui) {
                         return value_run(&color, 0xFF3C8CE6u, [&ui] {
                             padded(ui.ctx(), [&] { kiv_color_picker(ui.ctx(), "Tint", &color); });
                         });
                     },
                     [square](kiv_ctx* ctx) {
                         // Both parts exist only while the popup is open, which is why this case
                         // has open_picker as its setup. One point, 80% across and 30% down,
                         // serves the square and the strip alike.
                         const char* part = square ? kiv_subid_color_picker_square : kiv_subid_color_picker_hue;
                         const kiv_rect r = rect_of(ctx, picker_part(ctx, part));
                         return kiv_vec2{r.x + r.w * 0.8f, r.y + r.h * 0.3f};
                     },
                     open_picker});
    c.push_back({"image compare", 0.5, 0.8,
                 [](Ui& ui) { return value_run(&value, 0.5f, [&ui] { image_compare(ui.ctx(), &value); }); },
                 [](kiv_ctx* ctx) { return along(rect_of(ctx, kiv_id_hash(ctx, "compare")), 0.8f); }});
    c.push_back({"scroll bar strip", 0, NAN,
                 [](Ui& ui) {
                     // The list has no caller-owned value, so the outcome is the scroll offset of
                     // its item in the latest frame. It is zero in a new context.
                     return Run{[&ui] { scroll_list(ui.ctx()); },
                                [&ui] { return (double)kivtest::item_with_id(ui.ctx(), kListId)->scroll_y; }};
                 },
                 [](kiv_ctx* ctx) {
                     const kiv_rect r = rect_of(ctx, kListId);
                     // Four pixels in from the right edge and 80% of the way down, on the strip
                     // but away from the top, where the bar rests at offset zero.
                     return kiv_vec2{r.x + r.w - 4, r.y + r.h * 0.8f};
                 }});
    c.push_back({"timeline ruler", 2, 7,
                 [](Ui& ui) {
                     // A new Timeline puts the playhead back to 2 s and the view back to 0 to 10
                     // s.
                     timeline = Timeline();
                     return Run{[&ui] { timeline.body(ui.ctx()); }, [] { return (double)timeline.time; }};
                 },
                 [](kiv_ctx* ctx) { return timeline.ruler_at(ctx, 7.0); }});
    return c;
}

TEST(InputRates, AClickOnATrackActsAsASlowOne) {
    for (const TrackCase& t : track_cases()) {
        SCOPED_TRACE(t.name);
        const auto click = [&](kiv_ctx* ctx) {
            std::vector<HostEvent> ev;
            kivtest::append_click_at(ev, t.target(ctx));
            return ev;
        };
        // One event a frame is the reference. It is first checked against the case with a small
        // tolerance, then every other rate must match it exactly, since the same events may not
        // give even slightly different values.
        const double slow = outcome_at(t.rig, 1, t.setup, click);
        // NAN compares unequal to everything, itself included, so it has to be recognised with
        // isnan.
        if (isnan(t.want))
            EXPECT_NE(slow, t.before) << "one event a frame";
        else
            EXPECT_NEAR(slow, t.want, 1e-4) << "one event a frame";
        for (int rate : kivtest::kFeedRates)
            EXPECT_EQ(outcome_at(t.rig, rate, t.setup, click), slow) << kivtest::rate_name(rate);
    }
}

// ---- Clicks close together --------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    std::vector<int> clicks; // 0 Accept, 1 Back, in order
    std::vector<int> want;   // clicks each button reports in all
};

TEST(InputRates, ClicksCloseTogetherEachReachTheirButton) {
    // The third case returns to the first button after a click on the second, so a run that merged
    // or dropped the repeated click would report too few.
    const ButtonCase cases[] = {
        {"Accept then Back", {0, 1}, {1, 1}},
        {"two clicks on one button", {0, 0}, {2, 0}},
        {"Accept, Back, Accept", {0, 1, 0}, {2, 1}},
    };
    const char* labels[] = {"Accept", "Back"};
    for (const ButtonCase& c : cases) {
        for (int rate : kivtest::kFeedRates) {
            SCOPED_TRACE(std::string(c.name) + ", " + kivtest::rate_name(rate));
            Ui ui;
            std::vector<int> counts(2, 0);
            const auto frame = [&] {
                ui.frame([&] {
                    kiv_row_begin(ui.ctx(), nullptr);
                    // The returns are added up over all frames, because the frame in which a click
                    // is reported depends on the rate and only the total must agree.
                    for (int b = 0; b < 2; b++) counts[(size_t)b] += kiv_button(ui.ctx(), labels[b], nullptr);
                    kiv_item_parent_pop(ui.ctx());
                });
            };
            for (int i = 0; i < 3; i++) frame();
            std::vector<HostEvent> ev;
            // The positions are read once before feeding. The buttons stay where they are, so one
            // layout serves all the clicks.
            for (int b : c.clicks) kivtest::append_click_at(ev, kivtest::centre_of(ui.ctx(), kiv_id_hash(ui.ctx(), labels[b])));
            kivtest::feed(ui.ctx(), ev, rate, frame);
            EXPECT_EQ(counts, c.want);
        }
    }
}

// ---- Grid rows -------------------------------------------------------------------------------

uint32_t grid_row(kiv_ctx* ctx, int32_t r) { return kiv_id_hash_int(kiv_id_hash(ctx, "grid") ^ 0x20Bu, r); }

struct GridCase {
    const char* name;
    // (row, modifiers held around its click)
    std::vector<std::pair<int32_t, int32_t>> clicks;
    // Rows selected at the end, in rising order, since the check collects them by scanning from
    // row 0.
    std::vector<int32_t> selection;
};

TEST(InputRates, GridClicksKeepTheirRowsAndModifiers) {
    // A plain click replaces the selection, so only row 5 is left. Shift extends from the anchor
    // set by the first click, giving 1 to 4, and Ctrl adds row 3 to row 1.
    const GridCase cases[] = {
        {"row after row", {{2, 0}, {5, 0}}, {5}},
        {"Shift+click", {{1, 0}, {4, KIV_MOD_SHIFT}}, {1, 2, 3, 4}},
        {"Ctrl+click", {{1, 0}, {3, KIV_MOD_CTRL}}, {1, 3}},
    };
    for (const GridCase& c : cases) {
        for (int rate : kivtest::kFeedRates) {
            SCOPED_TRACE(std::string(c.name) + ", " + kivtest::rate_name(rate));
            Ui ui;
            kiv_grid_column columns[2] = {};
            columns[0].title = "Name";
            columns[0].width = 200;
            columns[1].title = "Size";
            columns[1].width = 120;
            // One byte for each of the ten rows passed to the grid. The two counts must stay
            // equal, as the grid works on this array by row.
            std::vector<uint8_t> selected(10, 0);
            int32_t current = -1, anchor = -1;
            kiv_grid_options o{};
            o.width = {KIV_SIZE_FIXED, 400};
            o.height = {KIV_SIZE_FIXED, 400};
            o.selected = selected.data();
            o.current = &current;
            o.anchor = &anchor;
            std::vector<int32_t> clicked;
            const auto frame = [&] {
                ui.frame([&] {
                    int32_t first = 0, end = 0;
                    kiv_data_grid_begin_cols(ui.ctx(), "grid", columns, 2, 10, &first, &end, &o);
                    for (int32_t r = first; r < end; r++) {
                        // Reported clicks are noted in the order they arrive, so the comparison
                        // catches a wrong order as well as a missing row.
                        if (kiv_data_grid_row(ui.ctx(), r)) clicked.push_back(r);
                        kiv_data_grid_cell_text(ui.ctx(), "cell");
                        kiv_data_grid_cell_text(ui.ctx(), "1 KB");
                    }
                    kiv_data_grid_end(ui.ctx());
                });
            };
            for (int i = 0; i < 3; i++) frame();
            std::vector<HostEvent> ev;
            std::vector<int32_t> want_clicked;
            for (const auto& [row, mods] : c.clicks) {
                // The modifier is pressed and let go around its own click. When all events arrive
                // before one frame, the modifier is already up again, so the click must remember
                // what was held when it happened.
                if (mods) ev.push_back(kivtest::mods_held(mods));
                kivtest::append_click_at(ev, kivtest::centre_of(ui.ctx(), grid_row(ui.ctx(), row)));
                if (mods) ev.push_back(kivtest::mods_held(0));
                want_clicked.push_back(row);
            }
            kivtest::feed(ui.ctx(), ev, rate, frame);
            std::vector<int32_t> selection;
            for (int32_t r = 0; r < 10; r++)
                if (selected[(size_t)r]) selection.push_back(r);
            EXPECT_EQ(selection, c.selection);
            EXPECT_EQ(clicked, want_clicked) << "every row clicked reports its click";
        }
    }
}

// ---- Typing and clicks -----------------------------------------------------------------------

// The events a keyboard makes for a text: each letter's key down, its character and its
// key up, with Shift held around a capital.
void append_typing(std::vector<HostEvent>& out, const char* text) {
    for (const char* p = text; *p; p++) {
        const char c = *p;
        const bool upper = c >= 'A' && c <= 'Z';
        const char lower = upper ? (char)(c - 'A' + 'a') : c;
        // Anything that is not a letter is sent as the space key, so the texts should hold only
        // letters and spaces.
        const int32_t key = lower >= 'a' && lower <= 'z' ? KIV_KEY_A + (lower - 'a') : KIV_KEY_SPACE;
        const int32_t mods = upper ? KIV_MOD_SHIFT : 0;
        // Shift is held as a separate event and also named in the key's own modifiers. For "Ada"
        // that puts a hold before the A and a release after it, so the d is typed without Shift.
        if (upper) out.push_back(kivtest::mods_held(KIV_MOD_SHIFT));
        out.push_back(kivtest::key_event(key, 1, mods));
        const char one[2] = {c, 0};
        out.push_back(kivtest::typed(one));
        out.push_back(kivtest::key_event(key, 0, mods));
        if (upper) out.push_back(kivtest::mods_held(0));
    }
}

// A step of a form: a click on a field, or a text typed.
struct FormStep {
    // Otherwise the index of the field to click, in which case `text` is null and is not read.
    int field; // -1: type `text`
    const char* text;
};

struct FormCase {
    const char* name;
    std::vector<FormStep> setup; // one event a frame
    std::vector<FormStep> steps;
    std::vector<std::string> want;
};

TEST(InputRates, TypingGoesToTheFieldFocusedWhenItWasTyped) {
    // The first case types abc, clicks the second field and types xyz. Even when all of that
    // arrives before one frame, abc belongs to the first field. The second case has no setup, so
    // its first click must also take the focus.
    const FormCase cases[] = {
        {"abc, a click on B, xyz", {{0, nullptr}}, {{-1, "abc"}, {1, nullptr}, {-1, "xyz"}}, {"abc", "xyz", ""}},
        {"a form filled",
         {},
         {{0, nullptr}, {-1, "Ada"}, {1, nullptr}, {-1, "Oslo"}, {2, nullptr}, {-1, "Blue"}},
         {"Ada", "Oslo", "Blue"}},
    };
    const char* labels[] = {"Name", "City", "Colour"};
    for (const FormCase& c : cases) {
        for (int rate : kivtest::kFeedRates) {
            SCOPED_TRACE(std::string(c.name) + ", " + kivtest::rate_name(rate));
            Ui ui;
            char fields[3][32] = {};
            const auto frame = [&] {
                ui.frame([&] {
                    for (int f = 0; f < 3; f++) kiv_input(ui.ctx(), labels[f], fields[f], 32, nullptr);
                });
            };
            for (int i = 0; i < 3; i++) frame();
            // Turns steps into events using the fields' present positions. It runs after the
            // layout frames, and again for the steps once the setup has been fed.
            const auto events = [&](const std::vector<FormStep>& steps) {
                std::vector<HostEvent> ev;
                for (const FormStep& s : steps) {
                    if (s.field < 0)
                        append_typing(ev, s.text);
                    else
                        kivtest::append_click_at(ev, kivtest::centre_of(ui.ctx(), kiv_id_hash(ui.ctx(), labels[s.field])));
                }
                return ev;
            };
            // The setup goes in one event a frame at every rate, so only the steps themselves are
            // under test.
            kivtest::feed(ui.ctx(), events(c.setup), 1, frame);
            kivtest::feed(ui.ctx(), events(c.steps), rate, frame);
            for (int f = 0; f < 3; f++) EXPECT_EQ(std::string(fields[f]), c.want[(size_t)f]) << labels[f];
        }
    }
}

// ---- Keys through both paths -----------------------------------------------------------------

struct KeyOrderCase {
    const char* name;
    bool slider; // else a text field holding "xy", caret at its end
    std::vector<HostEvent> events;
    // Text in both kinds of case: the field's contents, or the slider's value rounded to a whole
    // number.
    std::string want;
};

TEST(InputRates, KeysKeepTheirOrderThroughBothPaths) {
    using kivtest::dispatched_key;
    using kivtest::dispatched_text;
    using kivtest::key_event;
    using kivtest::typed;
    // From "xy" with the caret at the end, a gives "xya", Left steps back before the a, and b
    // gives "xyba". If Left were handled after both characters, the result would be "xyab". Three
    // Right presses must each count, taking the slider from 10 to 13.
    const KeyOrderCase cases[] = {
        {"dispatched a, Left, b", false,
         {dispatched_text("a"), dispatched_key(KIV_KEY_LEFT, 1), dispatched_key(KIV_KEY_LEFT, 0), dispatched_text("b")},
         "xyba"},
        {"a, Left, b", false, {typed("a"), key_event(KIV_KEY_LEFT, 1), key_event(KIV_KEY_LEFT, 0), typed("b")}, "xyba"},
        {"three dispatched Right presses", true,
         {dispatched_key(KIV_KEY_RIGHT, 1), dispatched_key(KIV_KEY_RIGHT, 0), dispatched_key(KIV_KEY_RIGHT, 1),
          dispatched_key(KIV_KEY_RIGHT, 0), dispatched_key(KIV_KEY_RIGHT, 1), dispatched_key(KIV_KEY_RIGHT, 0)},
         "13"},
        {"three Right presses", true,
         {key_event(KIV_KEY_RIGHT, 1), key_event(KIV_KEY_RIGHT, 0), key_event(KIV_KEY_RIGHT, 1),
          key_event(KIV_KEY_RIGHT, 0), key_event(KIV_KEY_RIGHT, 1), key_event(KIV_KEY_RIGHT, 0)},
         "13"},
    };
    for (const KeyOrderCase& c : cases) {
        for (int rate : kivtest::kFeedRates) {
            SCOPED_TRACE(std::string(c.name) + ", " + kivtest::rate_name(rate));
            Ui ui;
            char text[32] = "xy";
            float value = 10;
            const auto frame = [&] {
                ui.frame([&] {
                    if (c.slider)
                        kiv_slider(ui.ctx(), "Volume", &value, 0, 100, nullptr);
                    else
                        kiv_input(ui.ctx(), "Field", text, 32, nullptr);
                });
            };
            for (int i = 0; i < 3; i++) frame();
            // The focus: Tab to the slider; a click on the field and End.
            std::vector<HostEvent> setup;
            if (c.slider) {
                kivtest::append_key(setup, KIV_KEY_TAB);
            } else {
                // The click gives the field the focus but puts the caret where it lands. End then
                // moves it behind "xy", where the cases expect it.
                kivtest::append_click_at(setup, kivtest::centre_of(ui.ctx(), kiv_id_hash(ui.ctx(), "Field")));
                kivtest::append_key(setup, KIV_KEY_END);
            }
            kivtest::feed(ui.ctx(), setup, 1, frame);
            kivtest::feed(ui.ctx(), c.events, rate, frame);
            EXPECT_EQ(c.slider ? std::to_string((int)lroundf(value)) : std::string(text), c.want);
        }
    }
}

// ---- A pointer leaving during a drag ---------------------------------------------------------

struct LeaveCase {
    const char* name;
    // The same value is wanted with and without the leave, at every rate.
    double want;
    Rig rig;
    // The point where the button goes down, found after layout.
    std::function<kiv_vec2(kiv_ctx*)> grab;
    kiv_vec2 out; // where the drag goes, outside the 1300 x 800 window
};

std::vector<LeaveCase> leave_cases() {
    // Static for the same reason as in track_cases: the stored lambdas use them later, and each
    // rig resets them.
    static float value;
    static std::vector<kiv_week_event> events;
    std::vector<LeaveCase> c;
    // An hour on Thursday at 13:00, dragged past the bottom-right corner: Sunday, as late
    // as it fits before 21:00.
    c.push_back({"week calendar", 6 * 100 + 20.0,
                 [](Ui& ui) {
                     // Day 3 counts from Monday as 0. The outcome packs day and start hour into
                     // one number: Sunday is day 6, and an hour that must end by 21:00 starts at
                     // 20 at the latest, so 6 * 100 + 20 = 620.
                     events = {kiv_week_event{"Review", nullptr, 3, 13.0f, 14.0f, 0}};
                     static const kiv_date monday = {2024, 5, 13};
                     return Run{[&ui] {
                                    kiv_week_calendar(ui.ctx(), "week", &monday, events.data(), 1, nullptr);
                                },
                                [] { return events[0].day * 100 + (double)events[0].start; }};
                 },
                 [](kiv_ctx* ctx) {
                     return kivtest::centre_of(ctx, kiv_id_hash_int(kiv_id_hash(ctx, "week") ^ 0xe7u, 0));
                 },
                 {1500, 1000}});
    // Grabbed at 0.1 of the track, where its value of 10 lies. The end point is past the right
    // edge, so the value must stop at 100.
    c.push_back({"slider", 100,
                 [](Ui& ui) { return slider_run(ui, &value); },
                 [](kiv_ctx* ctx) { return along(rect_of(ctx, kiv_id_hash(ctx, "Volume") ^ 0x51u), 0.1f, 9); },
                 {1500, 20}});
    // The dial is dragged far downwards, which lowers the value from 50 until it stops at 0.
    c.push_back({"knob below the window", 0,
                 [](Ui& ui) { return value_run(&value, 50.0f, [&ui] { kiv_knob(ui.ctx(), "Pan", &value, 0, 100, nullptr); }); },
                 [](kiv_ctx* ctx) { return kivtest::centre_of(ctx, kiv_id_hash(ctx, "Pan") ^ kiv_salt_knob_dial); },
                 {40, 1500}});
    // The pointer ends left of the window, so the split goes from the middle to 0.
    c.push_back({"image compare", 0,
                 [](Ui& ui) { return value_run(&value, 0.5f, [&ui] { image_compare(ui.ctx(), &value); }); },
                 [](kiv_ctx* ctx) { return along(rect_of(ctx, kiv_id_hash(ctx, "compare")), 0.5f); },
                 {-200, 100}});
    return c;
}

TEST(InputRates, ALeaveDuringADragNeverMovesIt) {
    for (const LeaveCase& t : leave_cases()) {
        for (bool leave : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (leave ? ", with a leave" : ", without a leave"));
            const auto drag = [&](kiv_ctx* ctx) {
                const kiv_vec2 from = t.grab(ctx);
                // The press is followed by a move of 8 px each way and then one jump to the
                // outside point. The optional leave comes after that jump and before the release,
                // as when a pointer crosses the window's edge with the button held.
                std::vector<HostEvent> ev = {kivtest::move_to(from), kivtest::button(1),
                                             kivtest::move_to(from.x + 8, from.y + 8), kivtest::move_to(t.out)};
                if (leave) ev.push_back(kivtest::pointer_leave());
                ev.push_back(kivtest::button(0));
                return ev;
            };
            for (int rate : kivtest::kFeedRates)
                EXPECT_NEAR(outcome_at(t.rig, rate, nothing, drag), t.want, 1e-4) << kivtest::rate_name(rate);
        }
    }
}

// A leave that comes while the button is held takes effect once it is let go: the
// pointer is where the drag left it in the release's frame, and gone in the next.
TEST(InputRates, ALeaveDuringADragWaitsForTheRelease) {
    Ui ui;
    ui.frame();
    kiv_input_mouse_move(ui.ctx(), 100, 50);
    kiv_input_mouse_button(ui.ctx(), 0, 1);
    kiv_input_mouse_leave(ui.ctx());
    kiv_input_mouse_button(ui.ctx(), 0, 0);
    // Press, leave and release were queued before this frame, yet it must still see the button
    // down. The release is held over to the next frame, so a quick press is not lost.
    ui.frame([&] { EXPECT_TRUE(kiv_input_button_down(ui.ctx(), 0)); });
    ui.frame([&] {
        EXPECT_FALSE(kiv_input_button_down(ui.ctx(), 0));
        EXPECT_EQ(kiv_input_pointer(ui.ctx()).x, 100.0f);
    });
    // The leave takes effect one frame after the release, and the far negative position stands for
    // a pointer that is nowhere in the window.
    ui.frame([&] { EXPECT_EQ(kiv_input_pointer(ui.ctx()).x, -1000000.0f); });
    // A move after the leave says where the pointer is: the leave is forgotten.
    kiv_input_mouse_move(ui.ctx(), 30, 40);
    kiv_input_mouse_button(ui.ctx(), 0, 1);
    kiv_input_mouse_leave(ui.ctx());
    // This move comes after the leave but before the release, while the leave is still waiting.
    kiv_input_mouse_move(ui.ctx(), 900, 700);
    kiv_input_mouse_button(ui.ctx(), 0, 0);
    // Four frames are more than the press, the release and a waiting leave needed above, so a
    // leave that was still pending would show by now.
    for (int i = 0; i < 4; i++) ui.frame();
    EXPECT_EQ(kiv_input_pointer(ui.ctx()).x, 900.0f);
}

} // namespace
