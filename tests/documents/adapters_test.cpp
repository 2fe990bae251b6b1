// The adapters of the wired kinds, driven through kiv_doc_emit in real frames: the
// containers leave the stacks as they found them, bound values work without a store,
// and each leaf calls its widget with the node's shown text, id and block.

#include "emitted.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

#include <string>

using doctest::emitted;
using doctest::load;
using kivtest::Ui;

namespace {

// The text items of the last frame whose text is exactly `text`.
const kiv_item* text_item(kiv_ctx* ctx, const std::string& text) {
    // If several items show the same text, the first in item order is returned. A null result
    // means that nothing shows it, which the tests use to check that content is closed or
    // replaced.
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return it;
    return nullptr;
}

TEST(DocAdapters, EveryWiredContainerLeavesTheStacksAsItFoundThem) {
    for (const char* type : {"box", "row", "column", "scroll", "button_group"}) {
        for (const char* extra : {"", R"(,"scroll_y":true)"}) {
            // The scroll_y variant applies to the box alone, so the five types make six cases.
            if (extra[0] && strcmp(type, "box") != 0) continue;
            std::string json = std::string(R"({"type":")") + type + "\"" + extra +
                               R"(,"children":[{"type":"button","text":"A"},{"type":"label","text":"inside"}]})";
            doctest::tree doc = load(json).node;
            ASSERT_NE(doc, nullptr) << json;
            Ui ui;
            kiv_ctx* ctx = ui.ctx();
            // The start value of -1 makes the zero checks below fail if the frame body never runs.
            int32_t parents = -1, ids = -1, groups = -1;
            ui.frame([&] {
                // The depths are read just before and after the emission, inside the same frame,
                // and only their difference is kept. What the frame already has open therefore
                // does not matter: a container that is not closed gives a positive number, one
                // closed twice a negative one.
                const int32_t p = kiv_kit_parent_depth(ctx), i = ctx->id_depth, g = kiv_kit_button_group_depth(ctx);
                kiv_doc_emit(ctx, doc.get(), nullptr);
                parents = kiv_kit_parent_depth(ctx) - p;
                ids = ctx->id_depth - i;
                groups = kiv_kit_button_group_depth(ctx) - g;
            });
            EXPECT_EQ(parents, 0) << json;
            EXPECT_EQ(ids, 0) << json;
            EXPECT_EQ(groups, 0) << json;
            // The children went inside the container, not beside it.
            const kiv_item* inside = text_item(ctx, "inside");
            ASSERT_NE(inside, nullptr) << json;
            // Parents are item indices, and 0 is the frame's outermost item, which would be the
            // label's parent if the label had landed beside the container.
            EXPECT_NE(inside->parent, 0) << json;
        }
    }
}

TEST(DocAdapters, ARowIsARowWhateverItsDocumentSays) {
    // The "dir" property contradicts the type on purpose: the type has to win.
    emitted doc(R"({"type":"row","dir":"KIV_COLUMN","children":[{"type":"label","text":"x"},{"type":"separator"}]})");
    doc.frame();
    const kiv_item* x = text_item(doc.ctx(), "x");
    ASSERT_NE(x, nullptr);
    const kiv_item* row = kiv_item_at(doc.ctx(), x->parent);
    EXPECT_EQ(row->dir, KIV_ROW);
    // A separator inside a row is a vertical line.
    std::vector<const kiv_item*> kids = kivtest::children(doc.ctx(), row);
    ASSERT_EQ(kids.size(), 2u);
    // Vertical means a fixed width of 1 and a height that grows with the row; in a column the two
    // would be swapped.
    EXPECT_EQ(kids[1]->width.mode, KIV_SIZE_FIXED);
    EXPECT_EQ(kids[1]->width.value, 1.0f);
    EXPECT_EQ(kids[1]->height.mode, KIV_SIZE_GROW);
}

TEST(DocAdapters, ANullStoreGivesBindingKindsFrameValues) {
    // Typing into unbound fields edits a value that lives for the frame: nothing
    // crashes, nothing is recorded, and the field is there from the first frame.
    emitted doc(R"({"type":"column","children":[{"type":"input","id":"name"},{"type":"search","id":"find"},
        {"type":"textarea","id":"notes"},{"type":"input"}]})",
                false);
    doc.frames(2);
    // The fourth field has no id and is left out here; it only has to be emitted without a store.
    for (const char* id : {"name", "find", "notes"}) {
        kiv_vec2 c = kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), id));
        doc.ui.click_at(c.x, c.y);
        doc.frame(); // the press
        doc.frame();
        // The text goes to the field that has focus, so it is entered only after the frames that
        // handle the click.
        kiv_input_text(doc.ctx(), "typed");
        doc.frame();
        // The change is still reported through the return value, although no store exists to
        // record which node it came from.
        EXPECT_GT(doc.events, 0) << id;
    }
}

TEST(DocAdapters, FieldsEditTheStoreByNodeIdFromTheirFirstFrame) {
    emitted doc(R"({"type":"column","children":[{"type":"input","id":"name","text":"Shown"},
        {"type":"search","id":"find"}]})");
    doc.frame();
    // The host has bound nothing, so the first emission itself has made the 256-byte buffer under
    // the node's id.
    EXPECT_EQ(kiv_bind_text_capacity(doc.store, "name"), 256u);
    doc.frame();
    // The id is the node id's, not the shown text's.
    kiv_vec2 c = kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), "name"));
    doc.ui.click_at(c.x, c.y);
    doc.frame(); // the press
    doc.frame();
    kiv_input_text(doc.ctx(), "Ada");
    doc.frame();
    // The result is masked because a field may report other bits in the same frame.
    EXPECT_EQ(doc.events & KIV_FIELD_CHANGED, KIV_FIELD_CHANGED);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "name");
    // The buffer holds the typed text alone: the node's "Shown" is not its starting content, and
    // the placeholder list below proves that it is not a placeholder either.
    EXPECT_STREQ(kiv_bind_get_text(doc.store, "name"), "Ada");
    // A search field without a placeholder reads "Search".
    std::vector<std::string> placeholders;
    // The draw function tells which type draw_data points to, so it has to be compared before the
    // cast; other items carry other data there.
    for (const kiv_item* it : kivtest::items(doc.ctx()))
        if (it->draw == kiv_text_field_draw && ((const kiv_text_field_draw_data*)it->draw_data)->placeholder)
            placeholders.push_back(((const kiv_text_field_draw_data*)it->draw_data)->placeholder);
    EXPECT_EQ(placeholders, std::vector<std::string>{"Search"});
}

TEST(DocAdapters, FieldsEditAHostBufferWithinItsSize) {
    emitted doc(R"({"type":"input","id":"code"})");
    // Four bytes hold three characters and the terminator, so typing "abcdef" must stop at "abc".
    // The buffer is bound before the first frame, so the field edits the host's memory from the
    // start.
    char host[4] = "";
    kiv_bind_text(doc.store, "code", host, sizeof host);
    doc.frames(2);
    kiv_vec2 c = kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), "code"));
    doc.ui.click_at(c.x, c.y);
    doc.frame(); // the press
    doc.frame();
    kiv_input_text(doc.ctx(), "abcdef");
    doc.frame();
    EXPECT_STREQ(host, "abc");
}

TEST(DocAdapters, TextKindsShowTheShownText) {
    struct text_case {
        const char* json;
        const char* shown; // the text of the one item the kind shows
        // The expected font, or -1 where the case leaves it unchecked.
        int32_t font;
    };
    // In "Name##hidden" the part from "##" on is not shown, so the item has to read just "Name".
    const text_case cases[] = {
        {R"({"type":"label","text":"Name##hidden"})", "Name", KIV_FONT_MEDIUM},
        {R"({"type":"heading","text":"Seven","level":7})", "Seven", -1},
        {R"({"type":"muted","text":"quiet"})", "quiet", KIV_FONT_REGULAR},
        {R"({"type":"secondary","text":"second"})", "second", KIV_FONT_REGULAR},
        {R"({"type":"code","text":"x = 1"})", "x = 1", KIV_FONT_MONO},
        {R"({"type":"menu_label","text":"Edit"})", "Edit", KIV_FONT_MEDIUM},
        {R"({"type":"nav_section","text":"Places"})", "Places", KIV_FONT_MEDIUM},
        {R"({"type":"text","text":"Body","size":20})", "Body", KIV_FONT_REGULAR},
        {R"({"type":"link","text":"More"})", "More", -1},
    };
    for (const text_case& c : cases) {
        emitted doc(c.json);
        doc.frame();
        const kiv_item* it = text_item(doc.ctx(), c.shown);
        ASSERT_NE(it, nullptr) << c.json;
        if (c.font >= 0) {
            EXPECT_EQ(it->font, c.font) << c.json;
        }
    }
    // A heading above level 4 is an h4; without a level an h1.
    emitted h7(R"({"type":"heading","text":"H"})");
    h7.frame();
    // The size is copied out before the next frame, since the item describes only the frame just
    // emitted.
    const float h1 = text_item(h7.ctx(), "H")->font_size;
    // The same node is changed in place and emitted again, so both sizes come from one context
    // with the same metrics and text scale.
    kiv_doc_node_set_number(h7.tree.get(), "level", 7);
    h7.frame();
    const float h4 = text_item(h7.ctx(), "H")->font_size;
    // The expected sizes are taken from the kit's metrics through the text scaling instead of
    // fixed numbers, so the check holds when those change.
    EXPECT_EQ(h1, kiv_text_scaled(h7.ctx(), kiv_kit_metrics(h7.ctx()).h1));
    EXPECT_EQ(h4, kiv_text_scaled(h7.ctx(), kiv_kit_metrics(h7.ctx()).h4));
    // A caption's box pads its line: 8 on top for menus, 14 for navigation.
    for (const char* type : {"menu_label", "nav_section"}) {
        emitted cap(std::string(R"({"type":")") + type + R"(","text":"C"})");
        cap.frame();
        // The caption's padding sits on the box around the text, so the parent of the text item is
        // examined.
        const kiv_item* box = kiv_item_at(cap.ctx(), text_item(cap.ctx(), "C")->parent);
        EXPECT_EQ(box->pad_top, strcmp(type, "menu_label") == 0 ? 8.0f : 14.0f) << type;
        EXPECT_EQ(box->pad_bottom, 4.0f);
        EXPECT_EQ(box->pad_left, 10.0f);
    }
}

TEST(DocAdapters, AChangedOverrideShowsAtTheNextEmission) {
    emitted doc(R"({"type":"label","id":"l","text":"Before"})");
    doc.frame();
    // The node is found by its id "l", not by the text being replaced.
    kiv_doc_set_text(doc.tree.get(), "l", "After");
    doc.frame();
    // The old text must be gone as well, which shows that the label's text is read again at each
    // emission.
    EXPECT_EQ(text_item(doc.ctx(), "Before"), nullptr);
    EXPECT_NE(text_item(doc.ctx(), "After"), nullptr);
}

TEST(DocAdapters, ButtonIdsComeFromTheShownTextAndIconTooltips) {
    emitted doc(R"({"type":"row","children":[{"type":"button","text":"Save"},
        {"type":"icon_button","text":"\uE0A0","tooltip":"Copy"},{"type":"icon_button","text":"\uE0A0","tooltip":"Cut"}]})");
    doc.frame();
    kiv_ctx* ctx = doc.ctx();
    EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Save")), nullptr);
    // These three bytes are the UTF-8 form of U+E0A0, the character that the document writes as an
    // escape.
    const char glyph[] = "\xEE\x82\xA0";
    // The tooltip's hash is the seed for the glyph's hash. Both buttons show the same glyph, so
    // ids made from the glyph alone would be equal.
    for (const char* tip : {"Copy", "Cut"})
        EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash_str(glyph, kiv_id_hash(ctx, tip))), nullptr) << tip;
}

TEST(DocAdapters, TimeReportsWholeSecondsAndBecomesTheLastEvent) {
    emitted doc(R"({"type":"time","id":"clock"})");
    doc.frame(0.25f);
    EXPECT_EQ(doc.events, 0);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "");
    // At most 1.5 s have passed after six frames of 0.25 s. The full second was reached before the
    // last of them, and that frame still returns 1, so the result is the number of whole seconds
    // and not a signal for the one frame that completes them.
    doc.frames(5, 0.25f);
    EXPECT_EQ(doc.events, 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "clock");
}

TEST(DocAdapters, AnImageHoldsItsPlace) {
    struct image_case {
        const char* json;
        float w, h, radius;
    };
    // Without any properties the image takes 64 by 64 with square corners.
    const image_case cases[] = {
        {R"({"type":"image"})", 64.0f, 64.0f, 0.0f},
        {R"({"type":"image","width":120,"height":30,"radius":5})", 120.0f, 30.0f, 5.0f},
    };
    for (const image_case& c : cases) {
        emitted doc(c.json);
        doc.frames(2);
        const kiv_item* img = nullptr;
        // An image has no text to search for, so it is recognised by its draw function.
        for (const kiv_item* it : kivtest::items(doc.ctx()))
            if (it->draw == kiv_image_draw) img = it;
        ASSERT_NE(img, nullptr) << c.json;
        EXPECT_EQ(img->w, c.w) << c.json;
        EXPECT_EQ(img->h, c.h) << c.json;
        EXPECT_EQ(img->radii[2], c.radius) << c.json;
        EXPECT_EQ(img->align_self, KIV_ALIGN_NATURAL);
        // The draw data begins with the texture's 64-bit handle, and 0 stands for no texture.
        EXPECT_EQ(*(const uint64_t*)img->draw_data, 0u) << "a document names no texture";
    }
}

TEST(DocAdapters, FileHoverFollowsTheNodesCheckedValue) {
    emitted doc(R"({"type":"input_file_hover","checked":1})");
    doc.frame();
    EXPECT_EQ(kiv_input_dragging_over(doc.ctx()), 1);
    // The value is changed on the node between two frames, which proves that the node also clears
    // the state and does not only set it.
    kiv_doc_node_set_number(doc.tree.get(), "checked", 0);
    doc.frame();
    EXPECT_EQ(kiv_input_dragging_over(doc.ctx()), 0);
}

TEST(DocAdapters, ATooltipNodeAttachesToTheWidgetBeforeIt) {
    emitted doc(R"({"type":"column","children":[{"type":"button","text":"Save"},{"type":"tooltip","text":"Saves it"}]})");
    doc.frames(2);
    kiv_vec2 c = kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), "Save"));
    doc.ui.move(c.x, c.y);
    // The pointer rests on the button for eight frames of 0.1 s, 0.8 s in all, so that the tooltip
    // has time to appear.
    doc.frames(8, 0.1f);
    EXPECT_EQ(kivtest::tooltip_text(doc.ctx()), "Saves it");
}

} // namespace

namespace {

TEST(DocAdapters, ADatePickerKeepsItsDateInTheNodesScratchBlock) {
    emitted doc(R"({"type":"date_picker","id":"due","label":"Due","placeholder":"When?"})");
    doc.frames(2);
    EXPECT_NE(text_item(doc.ctx(), "Due"), nullptr);
    EXPECT_NE(text_item(doc.ctx(), "When?"), nullptr);
    // The host sets the date through the same block; the field is the node id's.
    auto* date = (kiv_date*)kiv_bind_scratch(doc.store, "due", (int32_t)sizeof(kiv_date));
    ASSERT_NE(date, nullptr);
    *date = kiv_date{2024, 3, 5};
    // The date 2024, 3, 5 reads "Mar 5, 2024", so months count from 1.
    doc.frame();
    EXPECT_NE(text_item(doc.ctx(), "Mar 5, 2024"), nullptr);
    EXPECT_NE(kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "due")), nullptr);

    // Without a store and without a placeholder the picker still draws and falls back to its own
    // prompt.
    emitted unbound(R"({"type":"date_picker","id":"due"})", false);
    unbound.frames(2);
    EXPECT_NE(text_item(unbound.ctx(), "Pick a date"), nullptr);
}

// A document flame graph has no spans: a stale bound selection reads -1 after the
// first frame, and the host's view in the scratch block is left as it was.
TEST(DocAdapters, AFlameGraphResetsItsBoundSelectionAndKeepsItsViewBlock) {
    emitted doc(R"({"type":"flame_graph","id":"cpu","height":120})");
    // The host takes the block before the first frame, so its values are already in place when the
    // node is first emitted and any reset by the node would show.
    auto* view = (kiv_flame_view*)kiv_bind_scratch(doc.store, "cpu", (int32_t)sizeof(kiv_flame_view));
    ASSERT_NE(view, nullptr);
    *view = kiv_flame_view{1.0, 2.0, 5.0f};
    // The selection and the view share the name "cpu" but are separate values: one is a bound
    // integer, the other a scratch block. Resetting the first must not touch the second.
    int32_t* selected = kiv_bind_int_ptr(doc.store, "cpu");
    ASSERT_NE(selected, nullptr);
    *selected = 4;
    doc.frames(2);
    EXPECT_EQ(*selected, -1);
    EXPECT_EQ(view->start, 1.0);
    EXPECT_EQ(view->scroll, 5.0f);
    // The "height" property must reach the laid-out graph, even with nothing to draw in it.
    EXPECT_FLOAT_EQ(kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "cpu")).h, 120.0f);
}

TEST(DocAdapters, AccordionAndTreeOpenFromTheirBoundFlagAndLeaveTheStacksAsTheyFoundThem) {
    struct Case {
        const char* json;
        const char* header; // the label whose id, salted, is the clickable row
        uint32_t salt;
    };
    const Case cases[] = {
        {R"({"type":"accordion","id":"faq","text":"Questions","children":[{"type":"label","text":"inside"}]})",
         "Questions", kiv_salt_accordion_header},
        {R"({"type":"tree","id":"faq","text":"src","children":[{"type":"label","text":"inside"}]})", "src",
         kiv_salt_tree_row},
    };
    for (const Case& c : cases) {
        emitted doc(c.json);
        // The flag is the host's own and starts closed, so the first frames must not build the
        // children.
        uint8_t open = 0;
        kiv_bind_bool(doc.store, "faq", &open);
        int32_t parents = -1, ids = -1;
        // This replaces doc.frame() because the stack depths have to be read directly around the
        // emission, within the same frame.
        auto frame = [&] {
            doc.ui.frame([&] {
                const int32_t p = kiv_kit_parent_depth(doc.ctx()), i = doc.ctx()->id_depth;
                doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store);
                parents = kiv_kit_parent_depth(doc.ctx()) - p;
                ids = doc.ctx()->id_depth - i;
            });
        };
        for (int i = 0; i < 3; i++) frame();
        EXPECT_EQ(text_item(doc.ctx(), "inside"), nullptr) << c.header;
        // The clickable row's id comes from the shown text and a salt for the kind of widget,
        // while the open flag is bound to the node id "faq".
        const kiv_vec2 at = kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), c.header) ^ c.salt);
        doc.ui.click_at(at.x, at.y);
        // The three frames give the press, the release and the newly opened content a frame each.
        for (int i = 0; i < 3; i++) frame();
        // The value 1 also shows that the click toggled the flag once and not a second time in the
        // frames after it.
        EXPECT_EQ(open, 1) << c.header;
        EXPECT_NE(text_item(doc.ctx(), "inside"), nullptr) << c.header;
        // The depths belong to the last frame, when the container was open and its child was
        // emitted.
        EXPECT_EQ(parents, 0) << c.header;
        EXPECT_EQ(ids, 0) << c.header;
    }
}

TEST(DocAdapters, ListItemsTreeClicksAndAnchors) {
    emitted doc(R"({"type":"column","children":[{"type":"list_item","id":"ada","text":"Ada","subtitle":"Notes"},
        {"type":"tree","id":"leaf","text":"README","leaf":true},{"type":"tree_clicked","id":"readme_clicked"},
        {"type":"toc_anchor","text":"usage"}]})");
    doc.frames(3);
    const kiv_item* row = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "Ada") ^ kiv_salt_list_item_row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->min_height, 52.0f) << "the block's subtitle";
    // The id is copied because the row pointer belongs to the frame just built, and the clicks
    // below run more frames before the id is used.
    const uint32_t row_id = (uint32_t)row->id;
    // The anchor's id comes from its text alone.
    const uint32_t anchor = kiv_id_hash_str("usage", kiv_salt_toc_anchor_basis ^ kiv_fnv_basis);
    EXPECT_NE(kivtest::item_with_id(doc.ctx(), anchor), nullptr);

    // A press and a release over the row, a frame each; whether the node fired.
    auto click_reports = [&](uint32_t id, const char* node) {
        const kiv_vec2 at = kivtest::centre_of(doc.ctx(), id);
        doc.ui.move(at.x, at.y);
        doc.frame();
        bool reported = false;
        // The press and the release are checked separately and the results are joined, so a node
        // counts as fired whichever of the two frames reports it.
        for (bool press : {true, false}) {
            if (press)
                doc.ui.press();
            else
                doc.ui.release();
            doc.frame();
            const char* last = kiv_bind_last_event(doc.store);
            // The event has to be nonzero as well as carry the node's name, since a name left from
            // an earlier event would prove nothing. The null test keeps strcmp from reading a
            // missing name.
            reported = reported || (doc.events != 0 && last && strcmp(last, node) == 0);
        }
        return reported;
    };
    // The click lands on the tree row, but the event looked for is that of the "tree_clicked" node
    // right after it, under that node's own id.
    EXPECT_TRUE(click_reports(kiv_id_hash(doc.ctx(), "README") ^ kiv_salt_tree_row, "readme_clicked"));
    EXPECT_TRUE(click_reports(row_id, "ada"));
}

} // namespace

namespace {

// The cron text is the node's bound text: the picker works its mode out from a host's
// buffer and writes back into it; its result is no event.
TEST(DocAdapters, ASchedulePickerEditsTheBoundText) {
    emitted doc(R"({"type":"schedule_picker","id":"backup","next_count":2,"utc":true})");
    // The cron fields are minute, hour, day of month, month and day of week, so this text means
    // 09:00 every day, which the caption below spells out.
    char cron[32] = "0 9 * * *";
    kiv_bind_text(doc.store, "backup", cron, sizeof cron);
    doc.frames(2);
    EXPECT_EQ(doc.events, 0);
    EXPECT_NE(text_item(doc.ctx(), "Every day at 09:00"), nullptr);
    EXPECT_NE(text_item(doc.ctx(), "Every day at"), nullptr) << "the Daily row";
    // The mode control's id is hashed inside the picker's own scope, so the node id must be on the
    // stack here and is popped before the click frames run. Index 4 selects the monthly mode.
    kiv_id_push(doc.ctx(), "backup");
    const uint32_t monthly = kiv_sub_id(kiv_id_hash(doc.ctx(), "mode"), 4);
    kiv_id_pop(doc.ctx());
    // The click needs several frames, and the document must be emitted in them for the picker to
    // see the input and write the text back.
    doc.ui.click_through(monthly, [&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
    // Changing the mode keeps the time of 09:00 and sets the day of the month to 1, written into
    // the host's own buffer.
    EXPECT_STREQ(cron, "0 9 1 * *");

    emitted unbound(R"({"type":"schedule_picker","id":"backup"})", false);
    unbound.frames(2);
    EXPECT_NE(text_item(unbound.ctx(), "Custom"), nullptr) << "the mode control of an empty text";
}

} // namespace
