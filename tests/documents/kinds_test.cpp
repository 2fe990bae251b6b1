// The widget-kind registry: its rows, totals, lookups, descriptors and enum tables.

#include "documents/internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stream extraction splits at whitespace, so several spaces count as one break and an empty text
// gives an empty vector. The tables below are built from adjacent string literals, which the
// language joins with nothing between them. A literal that lost its closing space would therefore
// fuse two names into one, such as "aspect_pickeravatar"-style words that match no row.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Every kind name in registry order: three runs, each alphabetical.
const char* const leaves_with_block =
    "activity_rings agent_plan agent_status alert api_explorer aspect_picker avatar badge banner bar_chart "
    "bar_list blame board_begin board_item_begin board_link button calendar_heatmap candlestick canvas "
    "canvas_controls chat_composer chat_message checkbox checklist chip code_block code_editor comment "
    "commit_graph confirm_button confirm_popover context_meter control_tile countdown counter coverage "
    "cropper curve_editor data_grid_begin date_picker date_range_picker diff_view doc_tabs dock_item "
    "dock_panel_begin dockspace_begin donut_chart dot_chart dot_display dropzone empty_state event_track "
    "expandable_text fader feature_flags file_browser file_picker flame_graph format_bar funnel gantt "
    "gradient_editor gradient_slider gradient_text graph_view heatmap hex_view histogram_slider hold_button "
    "icon_button image image_compare image_viewer inline_edit input inspector_begin json_view "
    "kanban_column_begin keymap knob kv_editor level_meter line_chart list_item live_cursors loader log_view "
    "markdown menu_item metric model_picker money_input month_calendar multi_select nav_item node_begin "
    "node_editor_begin node_input node_output now_playing number number_roll option_action palette_strip "
    "path_bar pattern_meter pipeline presence_pill problems progress prompt_suggestions prop_bool prop_color "
    "prop_enum prop_float prop_int prop_text prop_vec query_builder radar_chart radial_gauge radio "
    "radio_cards ratio_slider readout regex_tester request_bar response_actions result_card ruler_slider "
    "sankey scatter_chart schedule_picker scrub search seed_field segmented select selection_bar "
    "selection_ring shimmer_text shortcut_recorder signature_pad skeleton_group_begin slider speed_dial "
    "spinner split_bar split_button stack_trace status_bar_item status_bar_progress status_bar_text "
    "status_button status_spinner status_tag step_slider switch tab_bar table_begin table_group_row tabs "
    "tag_input terminal test_explorer text text_reveal textarea ticker time_histogram time_picker "
    "timeline_editor timeline_item toast toggle_group tool_call toolbar_button toolbar_cycle toolbar_primary "
    "toolbar_radio tour trace_view tree_table_begin treemap typewriter uptime veil_begin voice_note voice_orb "
    "voice_session voice_wave waffle waterfall waveform week_calendar wheel_picker word_rotate";
// These 41 names fill indices 197 to 237, straight after the 197 leaves with a block: accordion is
// 197 and virtual_list is 237.
const char* const containers =
    "accordion board_menu box button_group card card_stack card_stack_item carousel carousel_slide column "
    "context_menu dialog dialog_footer dock expandable_card hover_card kanban kanban_card menu menu_bar "
    "menu_bar_menu node_content path_bar_menu popover reasoning reorder reorder_item row scroll sheet split "
    "spotlight status_bar swipe_item title_bar toolbar toolbar_group tree tree_table_menu user_menu "
    "virtual_list";
// These 53 names fill indices 238 to 290. Having no block means an args_size of 0, and so no
// property descriptors either.
const char* const leaves_without_block =
    "chat_divider code code_editor_find code_editor_goto code_editor_select copy_button data_grid_cell "
    "data_grid_cell_text data_grid_row dock_load dock_separator emoji emoji_font_load_file "
    "emoji_font_load_system flyout_mark gauge heading input_file_hover kbd label link menu_label "
    "menu_separator meter muted nav_section node_link password_strength popover_close popover_open "
    "popover_toggle progress_ring response_status secondary separator signature_clear spacer "
    "status_bar_spacer table_cell table_cell_text table_reveal_row table_row theme_toggle time "
    "toast_action_clicked toc_anchor toolbar_separator toolbar_spacer tooltip tree_clicked tree_table_name "
    "tree_table_row typing_indicator";

// Joins the three lists into one sequence and compares it with the registry row by row, so a
// name's place in the joined list is its expected index. Adding a kind means putting its name in
// the right run at its alphabetical place, then moving the run sizes, the total and the boundaries
// 197 and 238 used in the loop, as well as the indices in the lookup test.
TEST(DocKinds, RowsFollowTheRegistryOrderInThreeRuns) {
    std::vector<std::string> expected = words(leaves_with_block);
    // The run sizes are asserted before the lists are joined, so a name dropped or fused in a
    // literal fails here as a wrong count and not later as a long row of shifted names.
    ASSERT_EQ(expected.size(), 197u);
    std::vector<std::string> c = words(containers), bare = words(leaves_without_block);
    ASSERT_EQ(c.size(), 41u);
    ASSERT_EQ(bare.size(), 53u);
    // The containers must be appended before the bare leaves, because the loop takes its
    // expectations from the index alone.
    expected.insert(expected.end(), c.begin(), c.end());
    expected.insert(expected.end(), bare.begin(), bare.end());

    // 197 + 41 + 53 = 291. This has to stop the test on a mismatch: the loop runs to the
    // registry's own count and would read past the end of the expected list if the registry were
    // longer.
    ASSERT_EQ(kiv_kind_count(), 291);
    for (int32_t i = 0; i < kiv_kind_count(); i++) {
        const kiv_kind& row = kiv_kind_rows[i];
        // Stops at the first difference, since one row inserted or removed shifts all the names
        // after it. The streamed index shows where the shift begins.
        ASSERT_STREQ(kiv_kind_name(i), expected[i].c_str()) << i;
        // A dock panel keeps its place among the leaves with a block, yet holds its
        // content as children and closes after them, so a dockspace's panels are tabs.
        const bool panel = strcmp(row.name, "dock_panel_begin") == 0;
        // The panel is picked out by name, so it stays right if rows before it are added or
        // removed. It still falls under the index check below and must have a block like its
        // neighbours.
        bool container = (i >= 197 && i < 238) || panel;
        EXPECT_EQ(kiv_kind_is_container(i), container ? 1 : 0) << row.name;
        // Leaves before 238 have a block; leaves after it have none.
        if (i < 197) {
            EXPECT_GT(row.args_size, 0u) << row.name;
        }
        // Indices 197 to 237 fall between the two checks, so a container may have a block or do
        // without one.
        if (i >= 238) {
            EXPECT_EQ(row.args_size, 0u) << row.name;
        }
        // A null descriptor array and a count of zero go together. Loops over prop_count elsewhere
        // rely on this and index props without a null check.
        EXPECT_EQ(row.props == nullptr, row.prop_count == 0) << row.name;
        // Descriptors hold offsets into the block, so they need one. The reverse is not required:
        // a block may exist with nothing in it described.
        if (row.prop_count) {
            EXPECT_GT(row.args_size, 0u) << row.name;
        }
        // Every leaf has an emit handler only; every container begin and end only.
        EXPECT_EQ(row.emit != nullptr, !container) << row.name;
        EXPECT_EQ(row.begin != nullptr, container) << row.name;
        EXPECT_EQ(row.end != nullptr, container) << row.name;
    }
}

// Counts the registry in four ways: descriptors once per kind that has them, names by their text,
// enum properties once per use, and enum tables by address. A property name shared by many kinds,
// such as "size", thus adds one to the names but one per kind to the descriptors. An intended
// change to the kind table has to update these totals.
TEST(DocKinds, TotalsOfDescriptorsAndNames) {
    uint64_t descriptors = 0, enum_props = 0;
    std::set<std::string> names;
    // The set compares addresses, not contents, so two equal tables stored apart would count
    // twice. The total of 24 therefore also shows that kinds share their tables.
    std::set<const kiv_enum_item*> tables;
    for (const kiv_kind& row : kiv_kind_rows) {
        descriptors += row.prop_count;
        for (uint32_t p = 0; p < row.prop_count; p++) {
            const kiv_prop_desc& d = row.props[p];
            names.insert(d.name);
            // Treats KIV_PROP_ENUM as the highest type number. A property type numbered above it
            // would fail here until the limit is raised.
            EXPECT_LE(d.type, (uint32_t)KIV_PROP_ENUM);
            // Checks both directions: an enum property needs a table to look its names up in, and
            // a property of another type must not carry one.
            EXPECT_EQ(d.enum_table != nullptr, d.type == KIV_PROP_ENUM) << row.name << "." << d.name;
            // A property's field lies inside the block (checked at compile time too).
            EXPECT_LE(d.offset + kiv_prop_field_size(d.type), row.args_size) << row.name << "." << d.name;
            if (d.enum_table) {
                enum_props++;
                tables.insert(d.enum_table);
            }
        }
    }
    EXPECT_EQ(descriptors, 1233u);
    EXPECT_EQ(names.size(), 407u);
    // The same 85 is the number of kind.property words in enum_tables below, for example 14 that
    // use the size table and 18 that use the tone table. A new enum property has to be entered in
    // both places.
    EXPECT_EQ(enum_props, 85u);
    EXPECT_EQ(tables.size(), 24u);
    // toolbar_radio has a block but no descriptors.
    const kiv_kind* radio = kiv_kind_find("toolbar_radio");
    ASSERT_NE(radio, nullptr);
    EXPECT_GT(radio->args_size, 0u);
    EXPECT_EQ(radio->prop_count, 0u);
    EXPECT_EQ(radio->props, nullptr);
}

// One expected table and its users. The constants are compared as one whole string, so their
// order, values and single spaces all matter. The properties are split into words, so there only
// the words themselves count.
struct enum_table_case {
    const char* constants; // NAME=VALUE in table order
    const char* properties; // kind.property that use the table
};

// The 24 tables in full, with the properties that name them.
const enum_table_case enum_tables[] = {
    {"KIV_TOOLBAR_PLAIN=0 KIV_TOOLBAR_GROUPED=1 KIV_TOOLBAR_FLOATING=2", "toolbar.style"},
    {"KIV_SIDE_RIGHT=0 KIV_SIDE_LEFT=1 KIV_SIDE_BOTTOM=2 KIV_SIDE_TOP=3", "sheet.side"},
    {"KIV_ELEVATION_NONE=0 KIV_ELEVATION_RESTING=1 KIV_ELEVATION_RAISED=2 KIV_ELEVATION_FLOATING=3",
     "box.elevation column.elevation row.elevation"},
    {"KIV_JUSTIFY_START=0 KIV_JUSTIFY_CENTER=1 KIV_JUSTIFY_END=2 KIV_JUSTIFY_BETWEEN=3 KIV_JUSTIFY_AROUND=4",
     "box.justify column.justify row.justify"},
    {"KIV_ALIGN_DEFAULT=0 KIV_ALIGN_START=1 KIV_ALIGN_CENTER=2 KIV_ALIGN_END=3 KIV_ALIGN_STRETCH=4",
     "box.align card.align column.align row.align"},
    {"KIV_COLUMN=0 KIV_ROW=1 KIV_STACK=2 KIV_GRID=3", "box.dir card.dir column.dir row.dir"},
    {"KIV_VOICE_YOU=0 KIV_VOICE_REPLY=1", "voice_session.speaker voice_wave.owner"},
    {"KIV_DIRECTION_INHERIT=0 KIV_DIRECTION_LTR=1 KIV_DIRECTION_RTL=2 KIV_DIRECTION_AUTO=3",
     "text.direction box.direction column.direction row.direction"},
    {"KIV_TABS_UNDERLINE=0 KIV_TABS_PILL=1", "tabs.variant"},
    {"KIV_SPINNER_ARC=0 KIV_SPINNER_COMET=1 KIV_SPINNER_DOT_MATRIX=2 KIV_SPINNER_FILL_DRAIN=3 "
     "KIV_SPINNER_RADAR=4 KIV_SPINNER_RIPPLE=5 KIV_SPINNER_UPLOAD=6 KIV_SPINNER_DOWNLOAD=7 "
     "KIV_SPINNER_TRANSFER=8 KIV_SPINNER_ORBIT=9 KIV_SPINNER_BOUNCE=10 KIV_SPINNER_SCAN=11 "
     "KIV_SPINNER_PULSE=12 KIV_SPINNER_SPIRAL=13 KIV_SPINNER_PLASMA=14",
     "spinner.style"},
    {"KIV_GAUGE_AUTO=0 KIV_GAUGE_ARC=1 KIV_GAUGE_SEGMENTS=2 KIV_GAUGE_RING=3", "radial_gauge.style"},
    {"KIV_LOADER_DOTS=0 KIV_LOADER_BARS=1 KIV_LOADER_PULSE=2 KIV_LOADER_ORBIT=3 KIV_LOADER_GRID=4",
     "loader.style"},
    {"KIV_GRADIENT_HUE=0 KIV_GRADIENT_TEMPERATURE=1 KIV_GRADIENT_OPACITY=2", "gradient_slider.track"},
    {"KIV_TEXT_START=0 KIV_TEXT_CENTER=1 KIV_TEXT_RIGHT=2 KIV_TEXT_LEFT=3 KIV_TEXT_END=4",
     "dot_display.align readout.align text.align"},
    {"KIV_AXIS_NUMBER=0 KIV_AXIS_HOURS=1", "dot_chart.x_units event_track.units"},
    {"KIV_DIFF_SPLIT=0 KIV_DIFF_INLINE=1", "diff_view.mode"},
    {"KIV_PLACE_BOTTOM_START=0 KIV_PLACE_BOTTOM=1 KIV_PLACE_BOTTOM_END=2 KIV_PLACE_TOP_START=3 KIV_PLACE_TOP=4 "
     "KIV_PLACE_TOP_END=5 KIV_PLACE_RIGHT_START=6 KIV_PLACE_LEFT_START=7 KIV_PLACE_RIGHT=8 KIV_PLACE_LEFT=9",
     "confirm_popover.placement model_picker.placement speed_dial.placement hover_card.placement "
     "menu.placement popover.placement user_menu.placement"},
    {"KIV_BUTTON_DEFAULT=0 KIV_BUTTON_SECONDARY=1 KIV_BUTTON_PRIMARY=2 KIV_BUTTON_OUTLINE=3 KIV_BUTTON_GHOST=4 "
     "KIV_BUTTON_DANGER=5 KIV_BUTTON_LINK=6",
     "button.variant confirm_button.variant hold_button.variant icon_button.variant split_button.variant "
     "status_button.variant menu.variant"},
    {"KIV_BOARD_CAP_NONE=0 KIV_BOARD_CAP_ARROW=1 KIV_BOARD_CAP_DOT=2", "board_link.start_cap board_link.end_cap"},
    {"KIV_BOARD_SOLID=0 KIV_BOARD_DASHED=1 KIV_BOARD_DOTTED=2", "board_link.dash"},
    {"KIV_BOARD_CURVE=0 KIV_BOARD_STRAIGHT=1 KIV_BOARD_ELBOW=2", "board_link.path"},
    {"KIV_SIZE_MD=0 KIV_SIZE_SM=1 KIV_SIZE_LG=2",
     "badge.size button.size confirm_button.size icon_button.size input.size path_bar.size readout.size "
     "search.size segmented.size split_button.size status_button.size status_tag.size textarea.size "
     "toggle_group.size"},
    {"KIV_TONE_NEUTRAL=0 KIV_TONE_INFO=1 KIV_TONE_SUCCESS=2 KIV_TONE_WARNING=3 KIV_TONE_DANGER=4 "
     "KIV_TONE_VIOLET=5 KIV_TONE_TEAL=6 KIV_TONE_ROSE=7 KIV_TONE_ACCENT=8",
     "alert.tone badge.tone banner.tone board_item_begin.tone board_link.tone progress.tone ratio_slider.tone "
     "readout.tone status_bar_item.tone status_bar_text.tone status_tag.tone timeline_item.tone toast.tone "
     "toolbar_button.tone toolbar_cycle.tone toolbar_primary.tone result_card.badge_tone "
     "expandable_card.badge_tone"},
    {"KIV_TASK_PENDING=0 KIV_TASK_RUNNING=1 KIV_TASK_DONE=2 KIV_TASK_FAILED=3 KIV_TASK_SKIPPED=4",
     "agent_status.status tool_call.status"},
};

// Writes a table in the form used by enum_table_case, so the two tabs constants become
// "KIV_TABS_UNDERLINE=0 KIV_TABS_PILL=1". The walk has no length to go by and stops at the entry
// whose name is null, so a table must end with such an entry and the pointer must not be null.
std::string table_text(const kiv_enum_item* table) {
    std::string out;
    for (const kiv_enum_item* e = table; e->name; e++)
        out += (out.empty() ? "" : " ") + std::string(e->name) + "=" + std::to_string(e->value);
    return out;
}

// Builds one map from the registry and one from the list above, both keyed by kind.property, and
// compares them whole. That catches a property missing on either side, a property moved to another
// table, and a constant that was renamed, renumbered or reordered.
TEST(DocKinds, EnumTablesAndThePropertiesThatUseThem) {
    // Every enum property of the registry, with the full text of its table.
    std::map<std::string, std::string> used;
    // The pointer goes to table_text without a null check, which relies on each enum property
    // having a table, as the totals test requires.
    for (const kiv_kind& row : kiv_kind_rows)
        for (uint32_t p = 0; p < row.prop_count; p++)
            if (row.props[p].type == KIV_PROP_ENUM)
                used[std::string(row.name) + "." + row.props[p].name] = table_text(row.props[p].enum_table);
    std::map<std::string, std::string> expected;
    // Gives each property of a case the same text: "voice_session.speaker voice_wave.owner" makes
    // two entries. A property listed under two cases would keep only the later text, so it should
    // appear once.
    for (const enum_table_case& t : enum_tables)
        for (const std::string& prop : words(t.properties)) expected[prop] = t.constants;
    EXPECT_EQ(used, expected);
}

// Looks up the first and last row of each run by index and by name, and checks that both ways
// agree. A boundary off by one shows at the pairs 196 and 197 or 237 and 238, where the container
// answer flips.
TEST(DocKinds, LookupsAtBothEndsOfEachRun) {
    struct end_case {
        int32_t index;
        const char* name;
        int32_t container;
    };
    const end_case ends[] = {{0, "activity_rings", 0}, {196, "word_rotate", 0}, {197, "accordion", 1},
                             {237, "virtual_list", 1}, {238, "chat_divider", 0}, {290, "typing_indicator", 0}};
    for (const end_case& e : ends) {
        EXPECT_STREQ(kiv_kind_name(e.index), e.name);
        const kiv_kind* row = kiv_kind_find(e.name);
        ASSERT_NE(row, nullptr) << e.name;
        // Compares addresses: the lookup returns a pointer into the registry itself and no copy,
        // so a kind can be identified by its row pointer.
        EXPECT_EQ(row, &kiv_kind_rows[e.index]);
        EXPECT_EQ(kiv_kind_is_container(e.index), e.container);
        EXPECT_EQ(kiv_kind_is_container_named(e.name), e.container);
    }
    // A row from inside a run, counted from the list: activity_rings is 0, board_link is 14 and
    // button is 15.
    EXPECT_EQ(kiv_kind_find("button"), &kiv_kind_rows[15]);
    // 291 is one past the last row. Together with the negative indices, down to the smallest one,
    // it must give null and not touch the table.
    EXPECT_EQ(kiv_kind_name(291), nullptr);
    EXPECT_EQ(kiv_kind_name(-1), nullptr);
    EXPECT_EQ(kiv_kind_name(INT32_MIN), nullptr);
    // Out of range gives 0, the same answer as for a leaf, so a 0 does not prove that the index
    // names a kind.
    EXPECT_EQ(kiv_kind_is_container(291), 0);
    EXPECT_EQ(kiv_kind_is_container(-1), 0);
}

// Tries near misses of real names: other case, a space at either end, one letter short, one letter
// long, and the empty string. A lookup that compared only a prefix would accept "butto" or
// "buttons".
TEST(DocKinds, NamesAreCaseSensitiveAndExact) {
    const char* misses[] = {"Button", "BUTTON", "button ", " button", "butto", "buttons", "", "Row"};
    for (const char* name : misses) {
        EXPECT_EQ(kiv_kind_find(name), nullptr) << name;
        EXPECT_EQ(kiv_kind_is_container_named(name), 0) << name;
    }
    // A null name is an ordinary miss for both lookups, giving null here and 0 below.
    EXPECT_EQ(kiv_kind_find(nullptr), nullptr);
    EXPECT_EQ(kiv_kind_is_container_named("row"), 1);
    EXPECT_EQ(kiv_kind_is_container_named("label"), 0);
    EXPECT_EQ(kiv_kind_is_container_named(nullptr), 0);
}

// Covers the calls that give no list, then the contents, the closing null and the shared storage
// of the lists that exist.
TEST(DocKinds, PropertyNameLists) {
    // Starts at -1 so that the 0 expected afterwards must have been written by the call. It is
    // reset before the unknown kind for the same reason.
    int32_t count = -1;
    EXPECT_EQ(kiv_kind_prop_names("label", &count), nullptr);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(kiv_kind_prop_names("no_such_kind", &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kiv_kind_prop_names(nullptr, nullptr), nullptr);
    // A block without descriptors gives null too, so null does not mean that the kind is unknown
    // or has no block.
    EXPECT_EQ(kiv_kind_prop_names("toolbar_radio", &count), nullptr);

    const char** list = kiv_kind_prop_names("button", &count);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> expected = words("variant size icon icon_right disabled loading full_width selected "
                                              "tooltip shortcut width color");
    // Must stop on a mismatch, because the loop below uses this count to index the twelve expected
    // words.
    ASSERT_EQ(count, 12);
    for (int32_t i = 0; i < count; i++) EXPECT_EQ(list[i], expected[i]);
    // A null follows the last name, so a caller can walk the list without asking for the count.
    EXPECT_EQ(list[12], nullptr);
    // The list is one shared buffer: the next call overwrites it.
    const char** again = kiv_kind_prop_names("checkbox", nullptr);
    // The old pointer now shows checkbox's names, so a caller that needs a list beyond the next
    // call has to copy it. Entry 3 held button's "icon_right" before. The null expected there
    // shows that a shorter list gets its own end and does not run on into leftovers.
    EXPECT_EQ(again, list);
    EXPECT_STREQ(list[0], "description");
    EXPECT_STREQ(list[2], "indeterminate");
    EXPECT_EQ(list[3], nullptr);
    // The largest list: box's 35 properties.
    EXPECT_NE(kiv_kind_prop_names("box", &count), nullptr);
    // With a closing null, 35 names take 36 entries, which the shared buffer must have room for. A
    // kind with more properties raises that need.
    EXPECT_EQ(count, 35);
}

// Spot checks of property blocks against their widgets' options records: the offsets
// the loader uses are those of the records' own fields.
TEST(DocKinds, DescriptorsPointAtTheirRecordFields) {
    // The expected offset comes from offsetof, so it follows the record when a field moves, and
    // the test fails only if the descriptor does not follow as well.
    struct field_case {
        const char* kind;
        const char* prop;
        uint64_t offset;
        uint32_t type;
    };
    const field_case fields[] = {
        {"box", "id", offsetof(kiv_box_options, id), KIV_PROP_STRING},
        {"row", "direction", offsetof(kiv_box_options, direction), KIV_PROP_ENUM},
        {"column", "wrap", offsetof(kiv_box_options, wrap), KIV_PROP_BOOL},
        {"box", "width", offsetof(kiv_box_options, width), KIV_PROP_SIZE},
        {"box", "bg", offsetof(kiv_box_options, bg), KIV_PROP_COLOR},
        {"box", "columns", offsetof(kiv_box_options, columns), KIV_PROP_INT},
        {"box", "opacity", offsetof(kiv_box_options, opacity), KIV_PROP_FLOAT},
    };
    for (const field_case& f : fields) {
        const kiv_kind* row = kiv_kind_find(f.kind);
        ASSERT_NE(row, nullptr);
        // Box, row and column share kiv_box_options, so one size serves all the cases. A case for
        // a kind with another record would need its own size here.
        EXPECT_EQ(row->args_size, sizeof(kiv_box_options));
        const kiv_prop_desc* d = nullptr;
        for (uint32_t p = 0; p < row->prop_count; p++)
            if (strcmp(row->props[p].name, f.prop) == 0) d = &row->props[p];
        // The search leaves the pointer null when no descriptor has the name, so this check has to
        // come before the offset and type are read.
        ASSERT_NE(d, nullptr) << f.kind << "." << f.prop;
        EXPECT_EQ(d->offset, f.offset) << f.prop;
        EXPECT_EQ(d->type, f.type) << f.prop;
    }
    // A block that begins with a reserved word leaves it out of every descriptor.
    const kiv_kind* button = kiv_kind_find("button");
    ASSERT_NE(button, nullptr);
    // Button's first descriptor is "variant", as its name list shows. An offset of 0 here would
    // mean that the reserved word had become a property.
    EXPECT_GT(button->props[0].offset, 0u);
}

// The options records of the widgets that hosts already call keep their layout. The
// kind generator writes them from the kind table, so a field moved or retyped there
// would change the programming interface without any other test noticing. Offsets
// and sizes for 8-byte and 4-byte pointers, worked by hand.
TEST(DocKinds, PublishedOptionsRecordsKeepTheirLayout) {
    // Holds what the compiler gives beside the expected number for each pointer width. The text
    // names the field in a failure message.
    struct layout_case {
        const char* what;
        uint64_t actual, with_8_byte_pointers, with_4_byte_pointers;
    };
// The macros turn the record and field names into the message text as well as the offset, so the
// label cannot differ from what is measured.
#define KIV_FIELD_AT(record, field, at8, at4) {#record "." #field, offsetof(record, field), at8, at4}
#define KIV_SIZE_IS(record, at8, at4) {"sizeof " #record, sizeof(record), at8, at4}
    // In kiv_button_options, size ends at 12. An 8-byte pointer must be aligned to 8, so icon
    // starts at 16, while a 4-byte one fits at 12. The four bytes from disabled to selected end at
    // 36, which puts tooltip at 40 or, with small pointers, directly at 24. The colour ends at 68,
    // padded to a size of 72, or at 44 with no padding.
    const layout_case cases[] = {
        KIV_FIELD_AT(kiv_text_options, font, 4, 4),
        KIV_FIELD_AT(kiv_text_options, color, 12, 12),
        KIV_FIELD_AT(kiv_text_options, selectable, 22, 22),
        KIV_FIELD_AT(kiv_text_options, width, 24, 24),
        KIV_FIELD_AT(kiv_text_options, direction, 36, 36),
        KIV_SIZE_IS(kiv_text_options, 40, 40),
        KIV_FIELD_AT(kiv_button_options, size, 8, 8),
        KIV_FIELD_AT(kiv_button_options, icon, 16, 12),
        KIV_FIELD_AT(kiv_button_options, disabled, 32, 20),
        KIV_FIELD_AT(kiv_button_options, selected, 35, 23),
        KIV_FIELD_AT(kiv_button_options, tooltip, 40, 24),
        KIV_FIELD_AT(kiv_button_options, width, 56, 32),
        KIV_FIELD_AT(kiv_button_options, color, 64, 40),
        KIV_SIZE_IS(kiv_button_options, 72, 44),
        KIV_FIELD_AT(kiv_input_options, label, 8, 4),
        KIV_FIELD_AT(kiv_input_options, password, 48, 24),
        KIV_FIELD_AT(kiv_input_options, read_only, 52, 28),
        KIV_FIELD_AT(kiv_input_options, size, 56, 32),
        KIV_FIELD_AT(kiv_input_options, height, 68, 44),
        KIV_FIELD_AT(kiv_input_options, suffix, 80, 52),
        KIV_SIZE_IS(kiv_input_options, 88, 56),
        KIV_FIELD_AT(kiv_scroll_options, id, 8, 4),
        KIV_FIELD_AT(kiv_scroll_options, height, 24, 16),
        KIV_FIELD_AT(kiv_scroll_options, pad, 36, 28),
        KIV_FIELD_AT(kiv_scroll_options, fade_color, 48, 40),
        KIV_SIZE_IS(kiv_scroll_options, 56, 44),
    };
#undef KIV_FIELD_AT
#undef KIV_SIZE_IS
    for (const layout_case& c : cases)
        EXPECT_EQ(c.actual, sizeof(void*) == 8 ? c.with_8_byte_pointers : c.with_4_byte_pointers) << c.what;
}

// Goes by each row's own container flag and not by index, so unlike the registry order test it
// needs no change when kinds are added.
TEST(DocKinds, EveryKindHasItsHandlers) {
    // A leaf has its emit and a container its begin and end; none is left to a stand-in.
    for (const kiv_kind& row : kiv_kind_rows) {
        SCOPED_TRACE(row.name);
        if (row.container) {
            EXPECT_NE(row.begin, nullptr);
            EXPECT_NE(row.end, nullptr);
        } else {
            EXPECT_NE(row.emit, nullptr);
        }
    }
}

} // namespace
