// Rules the adapters keep across kinds, checked in one table each: numbers that
// are no number or lie beyond the integer range never reach an integer
// conversion (the sanitizers of the native build stop the run when one does).

#include "emitted.h"
#include "support/ui.h"

#include <gtest/gtest.h>

#include <cmath>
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

} // namespace
