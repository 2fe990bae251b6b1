// The curve editor driven through the public pointer and key calls: the inert first
// frame, adding by double click on and off the curve, the selection rule, deleting
// down to two keys, a handle grab that keeps the curve, and the inspector's shapes.
#include "support/ui.h"
#include "tests/widgets/creative/curve_keys.h"
#include "widgets/creative/internal.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Real frames of kiv_curve_editor run in a test context, and both its result and the arrays it
// edits are checked. CurveRig owns the keys, count and options and passes them by pointer, so
// edits land in the rig itself while res keeps the result of the latest frame. Pointer and key
// calls made between frames are seen by the next frame(). Screen positions come from the plot rect
// stored by an earlier frame, so a test runs some frames before it asks for plot() or at().
struct CurveRig {
    Ui ui;
    std::vector<kiv_curve_key> keys;
    int32_t count = 0;
    int32_t capacity = 8;
    kiv_curve_editor_options o = {};
    float width = 0.0f;
    bool in_row = false; // the fixed-width parent lays out along the editor's width
    kiv_curve_edit_result res = {};

    CurveRig() {
        kiv_ctx_set_display(ctx(), 800, 600, 1.0f);
        o.x_max = 10;
        o.y_max = 10;
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "curve"); }
    void set(std::vector<kiv_curve_key> k, int32_t cap) {
        keys = k;
        count = (int32_t)k.size();
        capacity = cap;
        // One record more than the larger of capacity and count, so data() has storage behind it
        // even for an empty curve. Two keys with capacity 4 give five records, the last three
        // zeroed; the editor is still told 4.
        keys.resize((size_t)std::max(cap, count) + 1);
    }
    void body() {
        kiv_box_options col{};
        if (width > 0.0f) col.width = {KIV_SIZE_FIXED, width};
        if (in_row)
            kiv_row_begin(ctx(), &col);
        else
            kiv_column_begin(ctx(), &col);
        res = kiv_curve_editor(ctx(), "curve", keys.data(), &count, capacity, &o);
        kiv_item_parent_pop(ctx());
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        ui.frames(n, [&] { body(); });
    }
    kiv_curve_plot plot() {
        // Repeats the layout from the rect stored for the plot's own item, which is smaller than
        // the whole editor because the inspector is not part of it. The range and format must be
        // the ones the editor was given, or the positions drift from what it drew.
        const kiv_rect r = kiv_state_rect(ctx(), id() ^ 0x9107c0u);
        return kiv_curve_plot_layout(ctx(), r, o.x_min, o.x_max, o.y_min, o.y_max, o.y_format);
    }
    // Values to screen pixels. With the rig's 0..10 ranges, x = 5 is the middle of the plot's
    // width.
    kiv_vec2 at(float x, float y) {
        const kiv_curve_plot p = plot();
        return kiv_curve_to_screen({p.x, p.y, p.w, p.h}, o.x_min, o.x_max, o.y_min, o.y_max, x, y);
    }
    void double_click(kiv_vec2 p) {
        ui.move(p.x, p.y);
        // The move gets a frame of its own, so the pointer already rests on the target when the
        // first press arrives. Press and release then take a frame each, five frames in all.
        frame();
        for (int i = 0; i < 2; i++) {
            ui.press();
            frame();
            ui.release();
            frame();
        }
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
        return out;
    }
    // Compares whole texts, so a label that merely contains s does not count.
    bool shows(const std::string& s) {
        for (const std::string& t : texts())
            if (t == s) return true;
        return false;
    }
};

// The move and press come before anything has been laid out. Key 0 is selected and smooth, so it
// does have an outgoing handle, yet only the plot item may exist after this frame.
TEST(CurveEditor, TheFirstFrameLaysOutAndIgnoresPresses) {
    CurveRig c;
    c.set({key_at(2, 2), key_at(8, 8)}, 4);
    int32_t sel = 0;
    c.o.selected = &sel;
    c.ui.move(400, 100);
    c.ui.press();
    c.frame();
    EXPECT_EQ(c.res.selected, 0);
    EXPECT_FALSE(c.res.changed);
    EXPECT_FALSE(c.res.hovering);
    EXPECT_EQ(kivtest::item_with_id(c.ctx(), c.id() ^ 0x4a12u), nullptr) << "no handle overlay yet";
    EXPECT_NE(kivtest::item_with_id(c.ctx(), c.id() ^ 0x9107c0u), nullptr);
}

TEST(CurveEditor, DoubleClickAddsOnTheCurveOrAtThePointerSnapped) {
    struct Case {
        const char* name;
        std::vector<kiv_curve_key> keys;
        int32_t capacity;
        kiv_vec2 value; // where the double click lands, in values
        bool snap;
        // The index the new key takes among the sorted keys, or -1 where the editor must refuse to
        // add one.
        int32_t added;
        kiv_vec2 key; // the new key
        // Taken over from the key on the left: the linear and step cases both have a smooth right
        // key, and the new key follows the left one. An empty plot gives smooth.
        uint8_t mode;
    };
    const Case cases[] = {
        {"on the flat curve, snapping ignored",
         {key_at(0, 4, KIV_CURVE_LINEAR), key_at(10, 4)},
         4,
         {3.3f, 4.1f},
         true,
         1,
         {3.3f, 4.0f},
         KIV_CURVE_LINEAR},
        {"off the curve, snapped",
         {key_at(0, 1, KIV_CURVE_STEP), key_at(10, 1)},
         4,
         {3.3f, 7.3f},
         true,
         1,
         {3.5f, 7.5f},
         KIV_CURVE_STEP},
        {"off the curve, unsnapped",
         {key_at(0, 1), key_at(10, 1)},
         4,
         {3.3f, 7.3f},
         false,
         1,
         {3.3f, 7.3f},
         KIV_CURVE_SMOOTH},
        {"an empty plot", {}, 4, {5.0f, 5.0f}, false, 0, {5.0f, 5.0f}, KIV_CURVE_SMOOTH},
        {"a full array", {key_at(0, 1), key_at(10, 1)}, 2, {3.3f, 7.3f}, false, -1, {0, 0}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CurveRig c;
        c.set(k.keys, k.capacity);
        c.o.snap = k.snap;
        c.frames(3);
        c.double_click(c.at(k.value.x, k.value.y));
        // Two keys with capacity 2 leave no room. The count stays, and the inspector's prompt
        // shows that no key ended up selected.
        if (k.added < 0) {
            EXPECT_EQ(c.count, (int32_t)k.keys.size());
            c.frame();
            EXPECT_TRUE(c.shows("Select a key to edit it."));
            continue;
        }
        ASSERT_EQ(c.count, (int32_t)k.keys.size() + 1);
        const kiv_curve_key& n = c.keys[(size_t)k.added];
        // The tolerance covers the trip through screen pixels. It is still below the 0.2 between
        // 3.3 and its snapped 3.5, so a missing or unwanted snap fails here.
        EXPECT_NEAR(n.x, k.key.x, 0.06f);
        EXPECT_NEAR(n.y, k.key.y, 0.06f);
        // A snapped key lies exactly on the grid: 3.3 becomes 3.5 and 7.3 becomes 7.5, whatever
        // pixel was hit.
        if (k.snap && k.mode == KIV_CURVE_STEP) {
            EXPECT_FLOAT_EQ(n.x, k.key.x);
            EXPECT_FLOAT_EQ(n.y, k.key.y);
        }
        // A key added on the curve takes the curve's height, 4, and not the pointer's 4.1, so that
        // adding it leaves the flat line flat.
        if (k.snap && k.mode == KIV_CURVE_LINEAR) {
            EXPECT_FLOAT_EQ(n.y, 4.0f);
        }
        EXPECT_EQ(n.mode, k.mode);
        EXPECT_EQ(c.res.selected, k.added);
        // Each key has a focus id made from the editor's id and the key's index. Adding a key
        // focuses it; the delete and arrow tests set this same id by hand.
        EXPECT_EQ(kiv_focus_id(c.ctx()), kiv_sub_id(c.id() ^ 0x811c5d22u ^ 0x811c9dc5u, k.added));
    }
}

// Five keys allow 0 to 4, so 7 is out of range. One frame must correct both the caller's variable
// and the result.
TEST(CurveEditor, ASelectionOutOfRangeReadsAndWritesBackAsNone) {
    CurveRig c;
    c.set({key_at(1), key_at(2), key_at(3), key_at(4), key_at(5)}, 5);
    int32_t sel = 7;
    c.o.selected = &sel;
    c.frame();
    EXPECT_EQ(sel, -1);
    EXPECT_EQ(c.res.selected, -1);
    c.frame();
    EXPECT_TRUE(c.shows("Select a key to edit it."));
}

// Keys at x = 1, 5 and 9: deleting index 1 moves the 9 down into its place, and the selection
// stays at 1, now naming that key. A second Delete would leave one key and is refused, which reads
// as removed = -1.
TEST(CurveEditor, DeleteRemovesTheFocusedKeyDownToTwo) {
    CurveRig c;
    c.set({key_at(1, 1), key_at(5, 5), key_at(9, 2)}, 3);
    c.frames(3);
    kiv_focus_set(c.ctx(), kiv_sub_id(c.id() ^ 0x811c5d22u ^ 0x811c9dc5u, 1));
    c.frames(2);
    c.ui.key(KIV_KEY_DELETE);
    c.frame();
    EXPECT_EQ(c.res.removed, 1);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.res.selected, 1);
    EXPECT_FLOAT_EQ(c.keys[1].x, 9);
    c.frame();
    c.ui.key(KIV_KEY_DELETE);
    c.frame();
    EXPECT_EQ(c.count, 2) << "two keys always remain";
    EXPECT_EQ(c.res.removed, -1);
}

TEST(CurveEditor, GrabbingASmoothKeysHandleMakesItFreeWithoutChangingTheCurve) {
    CurveRig c;
    c.set({key_at(1, 1), key_at(5, 6), key_at(9, 2)}, 3);
    int32_t sel = 1;
    c.o.selected = &sel;
    c.frames(3);
    std::vector<float> before;
    // Steps of 0.5 are exact in a float, so this loop and the one after the grab visit the same 17
    // positions and the samples pair up by index.
    for (float x = 1; x <= 9; x += 0.5f) before.push_back(kiv_curve_eval(c.keys.data(), c.count, x));
    kiv_vec2 h{};
    const kiv_curve_plot p = c.plot();
    // Key 1, outgoing side. An assertion, because without a handle h would stay at 0, 0 and the
    // press would land elsewhere.
    ASSERT_TRUE(kiv_curve_handle_point(c.keys.data(), c.count, 1, 1, {p.x, p.y, p.w, p.h}, 0, 10, 0, 10, &h));
    c.ui.move(h.x, h.y);
    c.frames(2);
    c.ui.press();
    c.frame();
    // The press alone converts the key, before any movement. The handles it had automatically must
    // be stored as free ones, or the curve would jump on the grab.
    EXPECT_EQ(c.keys[1].mode, KIV_CURVE_FREE);
    EXPECT_TRUE(c.res.changed);
    size_t i = 0;
    for (float x = 1; x <= 9; x += 0.5f) EXPECT_NEAR(kiv_curve_eval(c.keys.data(), c.count, x), before[i++], 1e-4f);
    c.frames(2);
    EXPECT_FALSE(c.res.changed) << "a handle held still changes nothing";
    c.ui.move(h.x - 400, h.y); // far left of the key
    c.frame();
    EXPECT_TRUE(c.res.changed);
    // An outgoing handle may not point back in x, so dragging it past its key leaves a length of 0
    // there.
    EXPECT_EQ(c.keys[1].out_dx, 0.0f);
    c.ui.release();
    c.frame();
}

// At 500 px the select, X and Y share a row; at 400 px the fields move below the select but stay
// side by side; at 300 px Y drops below X. Inside a row the same widths must give the same shapes.
TEST(CurveEditor, TheInspectorTakesItsShapeFromTheWidth) {
    struct Case {
        float width;
        bool in_row;
        bool fields_beside_select; // one row: select, x, y
        bool y_below_x; // the narrow column
    };
    // In a row the growing editor is narrowed below its wide inspector's content.
    const Case cases[] = {{500.0f, false, true, false}, {400.0f, false, false, false}, {300.0f, false, false, true},
                          {400.0f, true, false, false}, {300.0f, true, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE("width " + std::to_string((int)k.width) + (k.in_row ? " in a row" : ""));
        CurveRig c;
        c.width = k.width;
        c.in_row = k.in_row;
        c.set({key_at(1, 1), key_at(5, 5), key_at(9, 2)}, 3);
        int32_t sel = 1;
        c.o.selected = &sel;
        c.frames(4);
        // The inspector's widgets are hashed inside the editor's id scope, so the scope is entered
        // to get matching ids. It is left again before c.id() is used below, as that one is hashed
        // outside it.
        kiv_id_push(c.ctx(), "curve");
        const uint32_t mode = kiv_id_hash(c.ctx(), "##mode");
        const uint32_t fx = kiv_id_hash(c.ctx(), "X##cv-x");
        const uint32_t fy = kiv_id_hash(c.ctx(), "Y##cv-y");
        kiv_id_pop(c.ctx());
        const kiv_rect rm = kiv_state_rect(c.ctx(), mode), rx = kiv_state_rect(c.ctx(), fx),
                       ry = kiv_state_rect(c.ctx(), fy);
        ASSERT_GT(rm.w, 0.0f);
        ASSERT_GT(rx.w, 0.0f);
        ASSERT_GT(ry.w, 0.0f);
        // Centres are compared, since a select and a field in one row may differ in height.
        EXPECT_EQ(fabsf((rm.y + rm.h * 0.5f) - (rx.y + rx.h * 0.5f)) < 1.0f, k.fields_beside_select);
        EXPECT_EQ(ry.y >= rx.y + rx.h, k.y_below_x);
        EXPECT_LE(rx.x + rx.w, kiv_state_rect(c.ctx(), c.id()).x + k.width + 0.5f) << "inside the editor";
        EXPECT_LE(kiv_state_rect(c.ctx(), c.id()).w, k.width + 0.5f) << "inside its parent";
    }
}

TEST(CurveEditor, ArrowsNudgeTheFocusedKeyAndStopAtItsNeighbour) {
    struct Case {
        const char* name;
        int32_t key, mods;
        float x, y;
    };
    const Case cases[] = {
        {"Left", KIV_KEY_LEFT, 0, 0.49f, 0.5f},
        {"Shift+Left", KIV_KEY_LEFT, KIV_MOD_SHIFT, 0.499f, 0.5f},
        {"Up", KIV_KEY_UP, 0, 0.5f, 0.51f},
        {"Right into the neighbour", KIV_KEY_RIGHT, 0, 0.505f, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CurveRig c;
        c.o.x_max = 1;
        c.o.y_max = 1;
        // The right neighbour is only 0.005 away, half a nudge, so Right stops at 0.505 instead of
        // reaching 0.51.
        c.set({key_at(0.2f, 0.2f), key_at(0.5f, 0.5f), key_at(0.505f, 0.9f)}, 3);
        c.frames(3);
        kiv_focus_set(c.ctx(), kiv_sub_id(c.id() ^ 0x811c5d22u ^ 0x811c9dc5u, 1));
        c.frames(2);
        c.ui.key(k.key, k.mods);
        c.frame();
        EXPECT_NEAR(c.keys[1].x, k.x, 1e-5f);
        EXPECT_NEAR(c.keys[1].y, k.y, 1e-5f);
        EXPECT_TRUE(c.res.changed);
        EXPECT_EQ(c.res.selected, 1);
    }
}

TEST(CurveEditor, TheRemoveButtonDeletesTheSelectionWhileThreeKeysRemain) {
    CurveRig c;
    c.set({key_at(1, 1), key_at(5, 5), key_at(9, 2)}, 3);
    int32_t sel = 2;
    c.o.selected = &sel;
    c.frames(3);
    const kiv_item* button = nullptr;
    // The button is found by its icon text among the items of the latest frame.
    for (const kiv_item* it : kivtest::items(c.ctx()))
        if (kivtest::text_of(it) == "\xee\x86\x8e") button = it;
    ASSERT_NE(button, nullptr);
    // Kept as plain numbers because later frames build their items anew; the second click reuses
    // the same spot.
    const float x = button->x + button->w * 0.5f, y = button->y + button->h * 0.5f;
    c.ui.click_at(x, y);
    c.frame();
    c.frame();
    EXPECT_EQ(c.count, 2);
    // Index 2 no longer exists with two keys left, so the selection falls back to 1.
    EXPECT_EQ(sel, 1) << "the new last key";
    c.ui.click_at(x, y);
    c.frame();
    c.frame();
    EXPECT_EQ(c.count, 2) << "disabled below three keys";
}

} // namespace
