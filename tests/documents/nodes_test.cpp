// Document nodes and the loader: messages, the document's shapes, the member rules and
// the decoding of every property type.

#include "doc_test_support.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using doctest::field;
using doctest::load;

namespace {

// Searches the node's number list and returns the stored name, or null if the name is absent. In
// that case *value is left as it was, which number_of depends on. The first match is returned,
// which is enough because setting a number again replaces its entry.
const char* number_named(const kiv_doc_node* node, const char* name, double* value) {
    for (int32_t i = 0; i < node->number_count; i++) {
        if (strcmp(node->numbers[i].name, name) == 0) {
            *value = node->numbers[i].value;
            return node->numbers[i].name;
        }
    }
    return nullptr;
}

// Tells a missing number from a stored 0, which the value alone cannot do when a reader such as
// kiv_doc_node_number answers 0 for both.
bool has_number(const kiv_doc_node* node, const char* name) {
    double unused = 0;
    return number_named(node, name, &unused) != nullptr;
}

// A missing name gives NaN, which equals nothing, so a comparison with an expected value fails
// instead of matching a default such as 0.
double number_of(const kiv_doc_node* node, const char* name) {
    double value = std::nan("");
    number_named(node, name, &value);
    return value;
}

// Restores the process-wide density that a test changes.
class DocDensity : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops while the density is changed does
    // not alter the token values seen by later tests.
    void TearDown() override { kiv_density_set(nullptr, KIV_DENSITY_COMFORTABLE); }
};

// One text that must fail to load, with the exact message. The texts are passed with length 0, so
// they are read up to their terminator.
struct message_case {
    const char* text; // null: a null text
    const char* message;
};

// Every loader message, and a reader message passing through with its offset.
const message_case message_cases[] = {
    {nullptr, "空输入"},
    {"", "意外结束（偏移 0）"},
    {"[{\"type\":\"row\"}]", "节点必须是 JSON 对象"},
    {"\"row\"", "节点必须是 JSON 对象"},
    {"{}", "节点缺少 \"type\""},
    {"{\"meta\":{\"theme\":\"Nord\"}}", "节点缺少 \"type\""},
    {"{\"root\":5}", "节点必须是 JSON 对象"},
    {"{\"root\":{\"type\":\"row\"},\"root\":[]}", "节点必须是 JSON 对象"},
    {"{\"root\":{}}", "节点缺少 \"type\""},
    {"{\"type\":5,\"type\":null}", "节点缺少 \"type\""},
    {"{\"type\":\"row\",\"kids\":[{\"type\":\"label\"},\"x\"]}", "节点必须是 JSON 对象"},
    {"{\"type\":\"row\",\"kids\":[{\"kids\":[]}]}", "节点缺少 \"type\""},
    {"{\"type\":\"row\",\"kids\":[{\"type\":\"row\",\"kids\":[{\"id\":\"deep\"}]}]}", "节点缺少 \"type\""},
};

// Loads each text three times: with a roomy buffer, with no buffer, and with a buffer of size 0.
// The null result must not depend on whether the message could be delivered.
TEST(DocLoad, EveryFailureWritesItsMessageAndReturnsNull) {
    for (const message_case& c : message_cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        char buffer[128];
        // The filler leaves no zero byte in the buffer, so the comparison below succeeds only if
        // the loader wrote the terminator itself.
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(kiv_doc_load(c.text, 0, buffer, sizeof buffer), nullptr);
        EXPECT_STREQ(buffer, c.message);

        // The size of 64 is deliberate: a null buffer has to be recognised by its pointer, since
        // the size claims there is room.
        EXPECT_EQ(kiv_doc_load(c.text, 0, nullptr, 64), nullptr);
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(kiv_doc_load(c.text, 0, buffer, 0), nullptr);
        EXPECT_EQ(buffer[0], 'x') << "a size-0 buffer is never written";
    }
}

TEST(DocLoad, ShortBuffersGetACutTerminatedMessageAndSuccessEmptiesTheBuffer) {
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(kiv_doc_load("{}", 0, buffer, 8), nullptr);
    // These characters take three bytes each in UTF-8. Of the 8 bytes one is kept for the
    // terminator, leaving 7: two characters use 6, and a third would need 9, so the text ends
    // after the second.
    EXPECT_EQ(std::string(buffer), "节点") << "cut at the end of a whole character";

    // Filled again so that the empty string expected after the successful load cannot be left over
    // from before.
    memset(buffer, 'x', sizeof buffer);
    kiv_doc_node* node = kiv_doc_load("{\"type\":\"row\"}", 0, buffer, sizeof buffer);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(buffer, "");
    kiv_doc_free(node);
    // Both free functions must accept null, so a caller can pass on the result of a failed load
    // without testing it.
    kiv_doc_free(nullptr);
    kiv_doc_node_free(nullptr);
}

// The first document is exactly 14 bytes long, so the lengths 14, 0 and 13 end the text just after
// it, at the terminator behind the second document, and one byte short of its closing brace.
TEST(DocLoad, LengthBoundsTheTextAndZeroMeansTerminated) {
    const char text[] = "{\"type\":\"row\"}{\"type\":\"label\"}";
    kiv_doc_node* node = kiv_doc_load(text, 14, nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->type, "row"); // the length ends the text before the second document
    kiv_doc_free(node);

    char buffer[64];
    EXPECT_EQ(kiv_doc_load(text, 0, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "文档后有多余内容（偏移 14）");
    // The brace is still there in memory at offset 13. The error at that offset shows that the
    // reader stops at the given length and does not look at the next byte.
    EXPECT_EQ(kiv_doc_load(text, 13, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "对象里期望 ',' 或 '}'（偏移 13）");
}

// Loads the same node on its own and under "root", and compares the two trees through their dumps.
// The theme is checked separately because it is the one thing meant to differ.
TEST(DocLoad, BareAndWrappedDocumentsGiveOneTree) {
    const std::string node =
        "{\"type\":\"column\",\"id\":\"main\",\"gap\":8,\"kids\":[{\"type\":\"button\",\"id\":\"ok\",\"text\":\"OK\","
        "\"variant\":\"KIV_BUTTON_PRIMARY\",\"tooltip\":\"Save\"},{\"type\":\"no_such_kind\",\"kids\":[{\"type\":"
        "\"label\",\"text\":\"inner\"}]}]}";
    doctest::loaded bare = load(node);
    doctest::loaded wrapped = load("{\"meta\":{\"theme\":\"Nord\"},\"root\":" + node + "}");
    ASSERT_NE(bare.node, nullptr) << bare.message;
    ASSERT_NE(wrapped.node, nullptr) << wrapped.message;
    EXPECT_EQ(doctest::dump(bare.node.get()), doctest::dump(wrapped.node.get()));
    EXPECT_EQ(bare.node->meta_theme, nullptr);
    EXPECT_STREQ(wrapped.node->meta_theme, "Nord");
    ASSERT_EQ(bare.node->child_count, 2);
    // The constant's name in the document has become its number in the property block.
    EXPECT_EQ(field<int32_t>(bare.node->children[0], "variant"), KIV_BUTTON_PRIMARY);
    // The unknown kind's own children are built too.
    ASSERT_EQ(bare.node->children[1]->child_count, 1);
    EXPECT_STREQ(bare.node->children[1]->children[0]->label, "inner");
}

// Duplicates follow two rules. Among "root" members and among "meta" members the last one counts,
// while inside one "meta" the first string "theme" does.
TEST(DocLoad, TheLastRootAndMetaCountAndMetaIsReadInABareNode) {
    struct theme_case {
        const char* text;
        const char* type;
        const char* theme; // null: none
    };
    // A theme of 5 is passed over, so "first" wins over "second". A later "meta" that is an array
    // still replaces the earlier object and leaves no theme. In a wrapped document the theme is
    // read beside "root", so a "meta" inside the root node has no effect.
    const theme_case cases[] = {
        {"{\"root\":{\"type\":\"row\"},\"root\":{\"type\":\"column\"}}", "column", nullptr},
        {"{\"meta\":{\"theme\":\"A\"},\"root\":{\"type\":\"row\"},\"meta\":{\"theme\":\"B\"}}", "row", "B"},
        {"{\"root\":{\"type\":\"row\"},\"meta\":{\"theme\":5,\"theme\":\"first\",\"theme\":\"second\"}}", "row",
         "first"},
        {"{\"root\":{\"type\":\"row\"},\"meta\":{\"theme\":\"A\"},\"meta\":[]}", "row", nullptr},
        {"{\"type\":\"row\",\"meta\":{\"theme\":\"Dracula\"}}", "row", "Dracula"},
        {"{\"root\":{\"type\":\"row\",\"meta\":{\"theme\":\"inner\"}}}", "row", nullptr},
    };
    for (const theme_case& c : cases) {
        doctest::loaded l = load(c.text);
        ASSERT_NE(l.node, nullptr) << c.text << ": " << l.message;
        EXPECT_STREQ(l.node->type, c.type) << c.text;
        if (c.theme)
            EXPECT_STREQ(l.node->meta_theme, c.theme) << c.text;
        else
            EXPECT_EQ(l.node->meta_theme, nullptr) << c.text;
    }
}

// With no kind there are no descriptors and no block to decode into. The width and variant
// therefore survive only in the number list, while the id, label and children are kept as for a
// known kind.
TEST(DocLoad, UnknownKindsAreGroupsThatKeepEverythingButABlock) {
    doctest::loaded l = load("{\"type\":\"Button\",\"id\":\"b\",\"title\":\"T\",\"width\":40,\"variant\":2,"
                             "\"children\":[{\"type\":\"label\",\"text\":\"a\"},{\"type\":\"??\"}]}");
    ASSERT_NE(l.node, nullptr) << l.message;
    EXPECT_EQ(l.node->kind, nullptr); // kind names are case-sensitive
    EXPECT_EQ(l.node->props, nullptr);
    EXPECT_STREQ(l.node->type, "Button");
    EXPECT_STREQ(l.node->id, "b");
    EXPECT_STREQ(l.node->label, "T");
    EXPECT_EQ(number_of(l.node.get(), "width"), 40);
    EXPECT_EQ(number_of(l.node.get(), "variant"), 2);
    ASSERT_EQ(l.node->child_count, 2);
    EXPECT_EQ(l.node->children[0]->kind, kiv_kind_find("label"));
    EXPECT_EQ(l.node->children[0]->props, nullptr); // a kind without a block
    EXPECT_EQ(l.node->children[1]->kind, nullptr);
    // The loader leaves these two fields null even though the node has a title and children.
    EXPECT_EQ(l.node->text_override, nullptr);
    EXPECT_EQ(l.node->options, nullptr);
}

// Goes through the members with special handling. For "id", "type" and the label the first string
// counts, while for the children the last array does. Values of the wrong type are passed over and
// do not end the search.
TEST(DocLoad, MemberRules) {
    // Two ids: the first string wins; a numeric id is ignored and is no number.
    doctest::loaded ids = load("{\"type\":\"row\",\"id\":5,\"id\":\"first\",\"id\":\"second\"}");
    ASSERT_NE(ids.node, nullptr);
    EXPECT_STREQ(ids.node->id, "first");
    EXPECT_FALSE(has_number(ids.node.get(), "id"));
    doctest::loaded numeric_id = load("{\"type\":\"row\",\"id\":5}");
    EXPECT_EQ(numeric_id.node->id, nullptr);

    // The first string "type" names the kind; the others are skipped, numbers too.
    doctest::loaded types = load("{\"type\":3,\"type\":\"row\",\"type\":\"button\"}");
    ASSERT_NE(types.node, nullptr);
    EXPECT_STREQ(types.node->type, "row");
    EXPECT_EQ(types.node->kind, kiv_kind_find("row"));
    EXPECT_EQ(types.node->number_count, 0);

    // The last array of "children" or "kids" counts; other values are ignored.
    const char* a = "{\"type\":\"label\",\"text\":\"a\"}";
    const char* b = "{\"type\":\"label\",\"text\":\"b\"}";
    // The labels are those of the children joined in order, so "ba" means two children, b before
    // a, and an empty text means no children.
    struct children_case {
        std::string text;
        std::string labels;
    };
    // An object after an array is ignored and the array stays, but an empty array is still an
    // array and so removes the children given earlier. "children" and "kids" are one member under
    // two names: whichever array comes later replaces the other.
    const children_case children_cases[] = {
        {std::string("{\"type\":\"row\",\"children\":3,\"kids\":[") + a + "]}", "a"},
        {std::string("{\"type\":\"row\",\"children\":[") + a + "],\"children\":{}}", "a"},
        {std::string("{\"type\":\"row\",\"children\":[") + a + "],\"kids\":[" + b + "," + a + "]}", "ba"},
        {std::string("{\"type\":\"row\",\"kids\":[") + b + "],\"children\":[]}", ""},
        {"{\"type\":\"row\",\"kids\":\"ab\"}", ""},
    };
    for (const children_case& c : children_cases) {
        doctest::loaded l = load(c.text);
        ASSERT_NE(l.node, nullptr) << c.text << ": " << l.message;
        std::string labels;
        // Appending a null label would be undefined, so each child used in these cases has a text.
        for (int32_t i = 0; i < l.node->child_count; i++) labels += l.node->children[i]->label;
        EXPECT_EQ(labels, c.labels) << c.text;
        EXPECT_FALSE(has_number(l.node.get(), "children")) << c.text;
    }

    // The first string of "text", "label" and "title" in document order is the label.
    struct label_case {
        const char* text;
        const char* label; // null: none
    };
    const label_case label_cases[] = {
        {"{\"type\":\"button\",\"title\":\"T\",\"text\":\"X\"}", "T"},
        {"{\"type\":\"button\",\"text\":7,\"label\":\"L\",\"title\":\"T\"}", "L"},
        {"{\"type\":\"button\",\"text\":7}", nullptr},
        {"{\"type\":\"button\",\"caption\":\"C\"}", nullptr},
    };
    for (const label_case& c : label_cases) {
        doctest::loaded l = load(c.text);
        ASSERT_NE(l.node, nullptr) << c.text;
        if (c.label)
            EXPECT_STREQ(l.node->label, c.label) << c.text;
        else
            EXPECT_EQ(l.node->label, nullptr) << c.text;
    }
    doctest::loaded numeric_text = load("{\"type\":\"button\",\"text\":7,\"label\":\"L\"}");
    // The number is passed over as a label but is still stored as an ordinary numeric property
    // named "text".
    EXPECT_EQ(number_of(numeric_text.node.get(), "text"), 7);

    // "id" and "type" never reach the block: a box's own id field stays null.
    doctest::loaded box = load("{\"type\":\"box\",\"id\":\"panel\",\"gap\":4}");
    ASSERT_NE(box.node, nullptr);
    EXPECT_STREQ(box.node->id, "panel");
    // The cast holds because the block of a box is a kiv_box_options record. For a kind with
    // another record it would read the wrong fields.
    const kiv_box_options* options = (const kiv_box_options*)box.node->props;
    EXPECT_EQ(options->id, nullptr);
    EXPECT_EQ(options->gap, 4);
    doctest::loaded pin = load("{\"type\":\"node_input\",\"type\":\"node_output\"}");
    ASSERT_NE(pin.node, nullptr);
    // This kind has a property of its own called "type". The second "type" member is skipped
    // entirely and must not be decoded into that field, which keeps its 0.
    EXPECT_EQ(field<int32_t>(pin.node.get(), "type"), 0);
}

// Only JSON numbers enter the list: a boolean, a numeric string, null, an array and an object are
// left out. The repeated width replaces its entry, so width and neg make a count of 2.
TEST(DocLoad, NumbersAreNumericPropertiesAndTheLastOfANameWins) {
    doctest::loaded l = load("{\"type\":\"row\",\"width\":200,\"width\":300,\"flag\":true,\"note\":\"12\","
                             "\"x\":null,\"y\":[1],\"z\":{\"a\":1},\"neg\":-2.5}");
    ASSERT_NE(l.node, nullptr);
    EXPECT_EQ(l.node->number_count, 2);
    EXPECT_EQ(number_of(l.node.get(), "width"), 300);
    EXPECT_EQ(number_of(l.node.get(), "neg"), -2.5);

    kiv_doc_node* node = l.node.get();
    // Returns 1 both for replacing a value and for adding one. The count tells them apart: width
    // keeps its entry and only "fresh" adds one, which takes it from 2 to 3.
    EXPECT_EQ(kiv_doc_node_set_number(node, "width", 1), 1);
    EXPECT_EQ(kiv_doc_node_set_number(node, "fresh", 2), 1);
    EXPECT_EQ(number_of(node, "width"), 1);
    EXPECT_EQ(number_of(node, "fresh"), 2);
    EXPECT_EQ(node->number_count, 3);
    // A null name or a null node is refused with 0.
    EXPECT_EQ(kiv_doc_node_set_number(node, nullptr, 2), 0);
    EXPECT_EQ(kiv_doc_node_set_number(nullptr, "a", 2), 0);
    // Past the first eight entries the array grows and keeps every name and value.
    for (int i = 0; i < 40; i++) kiv_doc_node_set_number(node, ("n" + std::to_string(i)).c_str(), i);
    // Read back only after all forty were added, so entries from before each growth are checked as
    // well. The strings passed as names were temporaries that are gone by now, so the node must
    // hold its own copies of them.
    for (int i = 0; i < 40; i++) EXPECT_EQ(number_of(node, ("n" + std::to_string(i)).c_str()), i);
}

// A number beyond the float range becomes no numeric property, and a column whose gap
// the document wrote as 1e999 lays all its children out where the window shows them.
TEST(DocLoad, NumbersBeyondTheFloatRangeAreLeftOut) {
    // 1e999 is too large even for a double, while -1e39 fits a double but lies beyond the float
    // limit of about 3.4e38. Both must be dropped, and the 12 shows that ordinary numbers beside
    // them stay.
    doctest::loaded l = load("{\"type\":\"column\",\"gap\":1e999,\"pad\":-1e39,\"size\":12,"
                             "\"children\":[{\"type\":\"label\",\"text\":\"one\"},{\"type\":\"label\",\"text\":\"two\"}]}");
    ASSERT_NE(l.node, nullptr) << l.message;
    EXPECT_FALSE(has_number(l.node.get(), "gap"));
    EXPECT_FALSE(has_number(l.node.get(), "pad"));
    EXPECT_EQ(number_of(l.node.get(), "size"), 12);
    // The missing number reads as 0, so the column is laid out as if it had no gap.
    EXPECT_EQ(kiv_doc_node_number(l.node.get(), "gap"), 0.0f);

    kivtest::Harness h;
    kiv_bind_store* store = kiv_bind_store_create();
    for (int i = 0; i < 3; i++) {
        h.begin();
        kiv_doc_emit(h.ctx(), l.node.get(), store);
        h.end();
    }
    kiv_bind_store_free(store);
    // Holds the lower edge of the previous label. Each label must start at or below it and end by
    // 600, so labels that overlap, run out of view or sit at an infinite position fail.
    float bottom = 0.0f;
    int32_t labels = 0;
    // kiv_item_at gives null past the last item, which ends the loop without a separate count.
    for (int32_t i = 0; const kiv_item* it = kiv_item_at(h.ctx(), i); i++) {
        if (!(it->flags & KIV_ITEM_TEXT)) continue;
        labels++;
        EXPECT_TRUE(std::isfinite(it->y) && it->y >= bottom && it->y + it->h <= 600.0f) << it->y;
        bottom = it->y + it->h;
    }
    // Without this count the test would pass if no text item had been emitted, since the checks in
    // the loop would not run.
    EXPECT_EQ(labels, 2);
}

// Sets one density before loading and another before reading. The values must still be those of
// the first, which shows that a reference is replaced by its number during the load and not looked
// up again later.
TEST_F(DocDensity, TokenReferencesTakeTheirValueAtLoadTime) {
    ASSERT_EQ(kiv_density_set(nullptr, KIV_DENSITY_COMPACT), 1);
    const float md = kiv_token_value("md", -1);
    ASSERT_EQ(md, 8.0f);
    doctest::loaded l = load("{\"type\":\"row\",\"gap\":\"@md\",\"width\":\"@MD\",\"pad\":\"@nope\",\"note\":\"@\"}");
    ASSERT_NE(l.node, nullptr);
    ASSERT_EQ(kiv_density_set(nullptr, KIV_DENSITY_SPACIOUS), 1);
    // A resolved token is stored twice, as the block's field here and as a number in the list
    // below, just as if the document had held the number.
    EXPECT_EQ(field<float>(l.node.get(), "gap"), md);
    EXPECT_EQ(number_of(l.node.get(), "gap"), md);
    // "@MD" gives the same value as "@md", so token names ignore case, although kind names do not.
    kiv_size_spec width = field<kiv_size_spec>(l.node.get(), "width");
    EXPECT_EQ(width.mode, KIV_SIZE_FIXED);
    EXPECT_EQ(width.value, md);
    EXPECT_EQ(field<float>(l.node.get(), "pad"), 0.0f);
    EXPECT_FALSE(has_number(l.node.get(), "pad"));
    EXPECT_FALSE(has_number(l.node.get(), "note"));
    // Only gap and width count. The unknown token leaves pad at 0 in the block with no number
    // stored, and a lone "@" stores none either.
    EXPECT_EQ(l.node->number_count, 2);
}

// ---- Decoding, one table per property type ------------------------------------------------

struct size_case {
    // The value is pasted into the document as it stands, so a string case carries its own quotes.
    const char* json;
    int32_t mode;
    float value;
};

TEST_F(DocDensity, SizesDecodeEveryForm) {
    const float md = kiv_token_value("md", -1);
    // A text ending in % is a percentage even when its number is unusable, which then counts as 0.
    // Otherwise the leading number is taken, so "12px" gives 12 and "0x10" gives 16. The words are
    // case-sensitive, which makes "Fill" an unknown text that falls back to fit. An unknown token
    // differs from other unusable values: it gives a fixed size of 0, not fit.
    const size_case cases[] = {
        {"200", KIV_SIZE_FIXED, 200},   {"-3.5", KIV_SIZE_FIXED, -3.5f},   {"\"50%\"", KIV_SIZE_PERCENT, 50},
        {"\"12.5%\"", KIV_SIZE_PERCENT, 12.5f}, {"\"%\"", KIV_SIZE_PERCENT, 0}, {"\"abc%\"", KIV_SIZE_PERCENT, 0},
        {"\" 7 %\"", KIV_SIZE_PERCENT, 7},      {"\"12px\"", KIV_SIZE_FIXED, 12}, {"\"0x10\"", KIV_SIZE_FIXED, 16},
        {"\"abc\"", KIV_SIZE_FIT, 0},           {"\"\"", KIV_SIZE_FIT, 0},        {"\"fill\"", KIV_SIZE_GROW, 1},
        {"\"grow\"", KIV_SIZE_GROW, 1},         {"\"Fill\"", KIV_SIZE_FIT, 0},    {"\"fit\"", KIV_SIZE_FIT, 0},
        {"\"auto\"", KIV_SIZE_FIT, 0},          {"\"@md\"", KIV_SIZE_FIXED, md},  {"\"@nope\"", KIV_SIZE_FIXED, 0},
        {"true", KIV_SIZE_FIT, 0},              {"null", KIV_SIZE_FIT, 0},        {"[200]", KIV_SIZE_FIT, 0},
        // Numbers a float cannot hold are values the loader cannot use.
        {"1e999", KIV_SIZE_FIT, 0},             {"-1e39", KIV_SIZE_FIT, 0},       {"NaN", KIV_SIZE_FIT, 0},
        {"\"1e999\"", KIV_SIZE_FIT, 0},         {"\"1e999%\"", KIV_SIZE_PERCENT, 0},
    };
    for (const size_case& c : cases) {
        doctest::loaded l = load(std::string("{\"type\":\"box\",\"width\":") + c.json + "}");
        ASSERT_NE(l.node, nullptr) << c.json << ": " << l.message;
        kiv_size_spec s = field<kiv_size_spec>(l.node.get(), "width");
        EXPECT_EQ(s.mode, c.mode) << c.json;
        EXPECT_EQ(s.value, c.value) << c.json;
    }
}

// A double holds each 32-bit integer, colour and float value exactly, so one expected column
// serves all these types.
struct scalar_case {
    const char* kind;
    const char* prop;
    const char* json;
    double expected; // the field read as its own type
};

// Finds the property's descriptor and reads the field at the width of its type. A bool is a single
// byte, so reading it as an int would take in its neighbours. Int and enum share the last return,
// which makes the function unfit for string or size properties. An unknown name gives NaN, which
// matches no expected value.
double field_as_double(const kiv_doc_node* node, const char* prop) {
    for (uint32_t i = 0; i < node->kind->prop_count; i++) {
        const kiv_prop_desc& d = node->kind->props[i];
        if (strcmp(d.name, prop) != 0) continue;
        if (d.type == KIV_PROP_BOOL) return field<uint8_t>(node, prop);
        if (d.type == KIV_PROP_FLOAT) return field<float>(node, prop);
        if (d.type == KIV_PROP_COLOR) return field<uint32_t>(node, prop);
        return field<int32_t>(node, prop);
    }
    return std::nan("");
}

TEST_F(DocDensity, ScalarsDecodeEveryForm) {
    // The same value is expected of a float and of an int property, so it must be a whole number
    // at this density, or the int case would lose the fraction.
    const double md = kiv_token_value("md", -1);
    const double int_max = std::numeric_limits<int32_t>::max(), int_min = std::numeric_limits<int32_t>::min();
    // "#3b82f6" puts red 3B in the lowest byte, then 82 and F6, with FF for the missing alpha:
    // 0xFFF6823B. Eight digits end with the alpha, and the # is optional, but three digits are
    // refused. An enum number is truncated and clamped like an int and is not checked against the
    // table, so 1e20 is stored as the largest int. The float limit case is written 3e38f because
    // the field holds the nearest float, which differs from the double 3e38.
    const scalar_case cases[] = {
        // bool
        {"box", "wrap", "true", 1},
        {"box", "wrap", "false", 0},
        {"box", "wrap", "2", 1},
        {"box", "wrap", "0", 0},
        {"box", "wrap", "NaN", 1},
        {"box", "wrap", "\"true\"", 0},
        {"box", "wrap", "null", 0},
        // float
        {"box", "gap", "2.5", 2.5},
        {"box", "gap", "\"@md\"", md},
        {"box", "gap", "\"@nope\"", 0},
        {"box", "gap", "\"3\"", 0},
        {"box", "gap", "true", 0},
        {"box", "gap", "1e999", 0}, // beyond the float range, as a value the loader cannot use
        {"box", "gap", "-1e39", 0},
        {"box", "gap", "3e38", 3e38f},
        {"box", "gap", "NaN", 0},
        // int: truncated toward zero, NaN 0, clamped to the i32 range
        {"box", "columns", "2.9", 2},
        {"box", "columns", "-2.9", -2},
        {"box", "columns", "NaN", 0},
        {"box", "columns", "1e20", int_max},
        {"box", "columns", "-1e20", int_min},
        {"box", "columns", "2147483647", int_max},
        {"box", "columns", "-2147483648", int_min},
        {"box", "columns", "\"@md\"", md},
        {"box", "columns", "\"@nope\"", 0},
        {"box", "columns", "\"5\"", 0},
        {"box", "columns", "false", 0},
        // colour: bytes R, G, B, A
        {"box", "bg", "\"#3b82f6\"", 0xFFF6823B},
        {"box", "bg", "\"#3B82F6\"", 0xFFF6823B},
        {"box", "bg", "\"3b82f680\"", 0x80F6823B},
        {"box", "bg", "\"#abc\"", 0},
        {"box", "bg", "\"##3b82f6\"", 0},
        {"box", "bg", "\"#3b82fg\"", 0},
        {"box", "bg", "\"#3b82f6801\"", 0},
        {"box", "bg", "16777215", 0},
        // enum
        {"button", "variant", "\"KIV_BUTTON_PRIMARY\"", 2},
        {"button", "variant", "2", 2},
        {"button", "variant", "2.9", 2},
        {"button", "variant", "\"PRIMARY\"", 0},
        {"button", "variant", "\"kiv_button_primary\"", 0},
        {"button", "variant", "\"KIV_TONE_DANGER\"", 0},
        {"button", "variant", "NaN", 0},
        {"button", "variant", "1e20", int_max},
        {"button", "variant", "true", 0},
        {"alert", "tone", "\"KIV_TONE_DANGER\"", 4},
    };
    for (const scalar_case& c : cases) {
        std::string text = std::string("{\"type\":\"") + c.kind + "\",\"" + c.prop + "\":" + c.json + "}";
        doctest::loaded l = load(text);
        ASSERT_NE(l.node, nullptr) << text << ": " << l.message;
        EXPECT_EQ(field_as_double(l.node.get(), c.prop), c.expected) << text;
    }
}

// Repeated members are decoded in turn into the same field, so the last one decides even when it
// is null, which clears the shortcut set before it.
TEST(DocLoad, StringPropertiesAreOwnedCopiesAndTheLastMemberWins) {
    doctest::loaded l = load("{\"type\":\"button\",\"tooltip\":\"one\",\"tooltip\":\"two\",\"icon\":5,"
                             "\"shortcut\":\"Ctrl+S\",\"shortcut\":null}");
    ASSERT_NE(l.node, nullptr);
    const kiv_button_options* o = (const kiv_button_options*)l.node->props;
    EXPECT_STREQ(o->tooltip, "two");
    EXPECT_EQ(o->icon, nullptr);
    EXPECT_EQ(o->shortcut, nullptr);
    // The three copies are "one", "two" and "Ctrl+S". The number given for icon makes none.
    ASSERT_EQ(l.node->owned_count, 3); // earlier copies stay owned until the node is freed
    // The field points at the second copy itself, so the node owns the text: it must not be freed
    // through the block or used after the node is gone.
    EXPECT_EQ(o->tooltip, l.node->owned_strings[1]);
}

// The escape decodes to a zero byte inside the string. The colour shows that decoding stops there:
// with the trailing letters counted it would have the wrong length and give 0, but the six digits
// before the zero byte are read as usual.
TEST(DocLoad, AHiddenNulEndsATextWhereverItIsRead) {
    doctest::loaded l = load("{\"type\":\"box\",\"id\":\"a\\u0000b\",\"bg\":\"#3b82f6\\u0000zz\",\"width\":"
                             "\"fill\\u0000x\"}");
    ASSERT_NE(l.node, nullptr);
    EXPECT_STREQ(l.node->id, "a");
    EXPECT_EQ(field<uint32_t>(l.node.get(), "bg"), 0xFFF6823Bu);
    EXPECT_EQ(field<kiv_size_spec>(l.node.get(), "width").mode, KIV_SIZE_GROW);
}

} // namespace
