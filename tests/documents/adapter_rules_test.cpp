// Rules the adapters keep across kinds, checked in one table each: numbers that
// are no number or lie beyond the integer range never reach an integer
// conversion (the sanitizers of the native build stop the run when one does).

#include "emitted.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using doctest::emitted;

namespace {

// The kinds whose adapters read numeric members of the node and turn them into
// counts, indices or values their widgets convert.
const char *const kNumberKinds[] = {
    "heading",    "gauge",           "radial_gauge",        "heatmap",
    "card_stack", "card_stack_item", "status_bar_progress", "response_status",
    "counter",    "voice_orb",       "table_row",           "time"};

// The numeric members the adapters read by name.
const char *const kMembers[] = {"value", "size",  "level",   "rows",   "cols",
                                "count", "depth", "seconds", "checked"};

std::string rule_number_text(double v) {
  char text[64];
  snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Moves the pointer over the middle of the window and presses there, so hover
// and drag paths run with the numbers too.
void frames_with_pointer(emitted &doc) {
  doc.frame();
  doc.ui.move(200.0f, 120.0f);
  doc.frame();
  doc.ui.press();
  doc.frame();
  doc.ui.move(230.0f, 140.0f);
  doc.frame();
  doc.ui.release();
  doc.frame();
}

TEST(DocAdapterRules, NumericMembersThatAreNoNumberOrHugeReachNoConversion) {
  const double values[] = {NAN, INFINITY, -INFINITY, 1e20, -1e20, 2.9, -2.0};
  for (const char *type : kNumberKinds) {
    for (double v : values) {
      SCOPED_TRACE(std::string(type) + " " + rule_number_text(v));
      emitted doc(
          std::string(R"({"type":"column","children":[{"type":")") + type +
          R"(","id":"n","text":"A|B","children":[{"type":"label","text":"inside"}]}]})");
      kiv_doc_node *node = kiv_doc_find(doc.tree.get(), "n");
      ASSERT_NE(node, nullptr);
      for (const char *member : kMembers)
        ASSERT_EQ(kiv_doc_node_set_number(node, member, v), 1);
      frames_with_pointer(doc);
    }
  }
}

// The kinds whose widgets answer with the index of the item acted on, or -1 for none:
// a click anywhere over them is one event at most (an index of 0 is one event, an index
// of 2 is not two), and a frame in which nothing was acted on is none.
TEST(DocAdapterRules, IndexResultsAreOneEventAtMost) {
    const char* const kinds[] = {"candlestick", "calendar_heatmap", "heatmap",      "sankey",      "pattern_meter",
                                 "activity_rings", "funnel",         "radar_chart",  "scatter_chart", "bar_list",
                                 "split_bar",     "treemap",         "waffle",       "agent_plan",  "prompt_suggestions",
                                 "selection_bar"};
    for (const char* type : kinds) {
        SCOPED_TRACE(type);
        emitted doc(std::string(R"({"type":")") + type + R"(","id":"n","text":"A|B|C","rows":3,"cols":4,"cell":24})");
        doc.frames(2);
        EXPECT_EQ(doc.events, 0);
        int32_t clicks_fired = 0;
        for (float y = 8.0f; y < 320.0f; y += 24.0f) {
            for (float x = 8.0f; x < 480.0f; x += 48.0f) {
                doc.ui.move(x, y);
                doc.ui.press();
                doc.frame();
                EXPECT_TRUE(doc.events == 0 || doc.events == 1) << x << "," << y << ": " << doc.events;
                doc.ui.release();
                doc.frame();
                EXPECT_TRUE(doc.events == 0 || doc.events == 1) << x << "," << y << ": " << doc.events;
                clicks_fired += doc.events;
                const std::string fired = kiv_bind_last_event(doc.store);
                EXPECT_TRUE(fired.empty() || fired == "n") << fired;
            }
        }
        // The heatmap's cells, the sankey's nodes and the radar's axes are there to
        // click; the other kinds have nothing a click can act on.
        const bool clickable =
            strcmp(type, "heatmap") == 0 || strcmp(type, "sankey") == 0 || strcmp(type, "radar_chart") == 0;
        if (clickable) EXPECT_GT(clicks_fired, 0);
        else EXPECT_EQ(clicks_fired, 0);
    }
}

// A donut of more slices than its block has floats takes the first 64 from the block
// and counts the rest as 0; a small donut reads the same one block.
TEST(DocAdapterRules, ADonutReadsNoFurtherThanItsBlock) {
    for (int32_t pieces : {3, 64, 70}) {
        SCOPED_TRACE(pieces);
        std::string label = "s0";
        for (int32_t i = 1; i < pieces; i++) label += "|s" + std::to_string(i);
        emitted doc(R"({"type":"donut_chart","id":"n","text":")" + label + "\"}");
        doc.frame();
        float* block = (float*)kiv_bind_scratch(doc.store, "n", 0);
        ASSERT_NE(block, nullptr);
        for (int32_t i = 0; i < 64; i++) block[i] = 1.0f;
        doc.frame();
        const kiv_donut_data* d = nullptr;
        for (const kiv_item* it : kivtest::items(doc.ctx()))
            if (it->draw == kiv_donut_draw) d = (const kiv_donut_data*)it->draw_data;
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->count, pieces);
        EXPECT_FLOAT_EQ(d->total, (float)(pieces < 64 ? pieces : 64));
        for (int32_t i = 64; i < pieces; i++) EXPECT_EQ(d->values[i], 0.0f) << i;
    }
}

// What a "_begin" leaf opens holds the nodes after it: a label after the leaf lands
// deeper than a label before it, yet still inside the container around both.
TEST(DocAdapterRules, BeginLeavesHoldTheNodesAfterThem) {
    const struct {
        const char* container;
        const char* opener; // a node that must come first, or ""
        const char* leaf;
    } cases[] = {
        {"column", "", "node_editor_begin"},
        {"column", R"({"type":"node_editor_begin","id":"ed"},)", "node_begin"},
        {"column", "", "data_grid_begin"},
        {"column", "", "tree_table_begin"},
        {"column", "", "table_begin"},
        {"column", "", "dockspace_begin"},
        {"column", "", "inspector_begin"},
        {"kanban", "", "kanban_column_begin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        emitted doc(std::string(R"({"type":"column","children":[{"type":")") + c.container + R"(","children":[)" +
                    c.opener + R"({"type":"label","text":"before"},{"type":")" + c.leaf +
                    R"(","id":"n","text":"N"},{"type":"label","text":"after"}]}]})");
        doc.frames(2);
        const kiv_item* before = nullptr;
        const kiv_item* after = nullptr;
        for (const kiv_item* it : kivtest::items(doc.ctx())) {
            if (kivtest::text_of(it) == "before") before = it;
            if (kivtest::text_of(it) == "after") after = it;
        }
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after->parent, before->parent);
        bool inside = false;
        for (int32_t p = after->parent; p >= 0 && !inside; p = kiv_item_at(doc.ctx(), p)->parent)
            inside = p == before->parent;
        EXPECT_TRUE(inside);
    }
}

} // namespace
