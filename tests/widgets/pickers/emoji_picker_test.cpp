// The emoji picker: its built-in table against the line rules, skin tones against
// Unicode's modifier bases, the recent list within the host's buffer, the search, and
// the widget driven through the public input calls on a small font
// (tests/text/fonts/emoji_picker.ttf) that draws a chosen set of the table's emoji:
//
//   group 0  grinning face, grinning face with big eyes, beaming face with smiling
//            eyes, face with tears of joy, upside-down face, smiling face with
//            sunglasses, kissing cat
//   group 1  waving hand (+), raised hand (+), handshake (+)
//   group 2  cat face, bear        group 3  hamburger     group 4  airplane
//   group 5  soccer ball           group 6  light bulb
//   group 7  keycap: #, input symbols, A button (blood type)
//   group 8  chequered flag, flag: Japan
#include "support/paths.h"
#include "support/ui.h"
#include "data/emoji_table.h"
#include "text/internal.h"
#include "widgets/pickers/internal.h"

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

const char* const kFont = KIV_TEST_FONTS "/emoji_picker.ttf";

std::string unpacked_table() {
    // The buffer has one byte more than the stated size, so a stream that unpacks too long is not
    // cut to the expected length. The caller's size comparison can then fail in both directions,
    // too short and too long.
    std::string text(kiv_emoji_table_unpacked_size + 1, '\0');
    const uint64_t n = kiv_inflate(kiv_emoji_table_stream, kiv_emoji_table_stored_size, (uint8_t*)text.data(),
                                   text.size());
    text.resize(n);
    return text;
}

// The encoder returns how many bytes it put in buf, and just those are appended, since buf holds
// no NUL. Four bytes are enough for any code point in UTF-8; U+270B, for example, takes three.
std::string utf8(std::initializer_list<uint32_t> cps) {
    std::string out;
    char buf[4];
    for (uint32_t cp : cps) out.append(buf, (size_t)kiv_utf8_encode(cp, buf));
    return out;
}

// ---- The built-in table ---------------------------------------------------------------

TEST(EmojiTable, StreamUnpacksToItsConstantsAndFollowsTheLineRules) {
    const std::string text = unpacked_table();
    ASSERT_EQ(text.size(), kiv_emoji_table_unpacked_size);
    // Room for one entry more than the constant: the parser stops at the room given, so with exact
    // room a table with an extra line would still return the expected count.
    std::vector<kiv_emoji_entry> entries(kiv_emoji_table_entries + 1);
    const int32_t count = kiv_emoji_table_parse(text.data(), text.size(), entries.data(), (int32_t)entries.size());
    ASSERT_EQ(count, kiv_emoji_table_entries);

    // Headings: "#" and an ASCII byte; the keycap of "#" is an entry.
    std::vector<std::string> headings;
    int32_t keycap_lines = 0;
    // Each pass handles one line and restarts just after its newline. The assertion on the newline
    // also keeps end + 1 meaningful, because npos + 1 would wrap to 0 and start again from the
    // top.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every line ends with a newline";
        const std::string line = text.substr(start, end - start);
        // A heading and the keycap entry both start with "#", so the second byte decides: ASCII
        // for a heading, 0x80 or more for the keycap's U+FE0F. Without the cast, a signed char
        // would make 0xEF negative, and the keycap line would count as a heading.
        if (line.size() > 1 && line[0] == '#' && (uint8_t)line[1] < 0x80) headings.push_back(line.substr(1));
        if (line.size() > 1 && line[0] == '#' && (uint8_t)line[1] >= 0x80) keycap_lines++;
        start = end + 1;
    }
    const std::vector<std::string> groups = {"Smileys & Emotion", "People & Body", "Animals & Nature",
                                             "Food & Drink", "Travel & Places", "Activities", "Objects",
                                             "Symbols", "Flags"};
    EXPECT_EQ(headings, groups);
    EXPECT_EQ(keycap_lines, 1);

    // Counts of this table, worked from the packages' lists.
    const int32_t per_group[9] = {171, 388, 160, 131, 219, 85, 266, 224, 270};
    int32_t seen[9] = {0};
    int32_t toned = 0, last_group = 0;
    for (int32_t i = 0; i < count; i++) {
        const kiv_emoji_entry& e = entries[i];
        // Fatal rather than EXPECT, because the group is used as an index into seen[9] a few lines
        // down.
        ASSERT_LT(e.group, 9);
        ASSERT_GE(e.group, last_group) << "groups come in order";
        last_group = e.group;
        seen[e.group]++;
        toned += e.tone;
        // The version is the letter's distance from 'A': C gives 2 and Q, the last one allowed,
        // gives 16.
        EXPECT_LE(e.version, 16) << "letters A..Q";
        EXPECT_LE(e.emoji_length, 28);
        EXPECT_LE(e.name_length, 44);
        EXPECT_GT(e.name_length, 0);
    }
    for (int32_t g = 0; g < 9; g++) EXPECT_EQ(seen[g], per_group[g]) << "group " << g;
    EXPECT_EQ(toned, 330);

    struct known {
        std::string emoji, name;
        int32_t group, version, tone;
    };
    // Each case pins one thing the line format could get wrong: a plain entry, the tone mark, the
    // "#" that is not a heading, an emoji of two code points, and the highest version letter.
    const known cases[] = {
        {utf8({0x1F600}), "grinning face", 0, 2, 0},            // C: emoji 1.0
        {utf8({0x270B}), "raised hand", 1, 0, 1},               // "+": takes a tone
        {utf8({0x23, 0xFE0F, 0x20E3}), "keycap: #", 7, 0, 0},  // the line that starts "#\xEF"
        {utf8({0x1F1EF, 0x1F1F5}), "flag: Japan", 8, 0, 0},
        {utf8({0x1FAEA}), "distorted face", 0, 16, 0},          // Q: emoji 17.0
    };
    for (const known& k : cases) {
        bool found = false;
        for (int32_t i = 0; i < count && !found; i++) {
            const kiv_emoji_entry& e = entries[i];
            // Entries hold offsets into the table text, not strings of their own, so the same
            // unpacked text must be kept to read them. compare() takes the lengths into account
            // too, so an emoji that merely begins with the wanted code points does not match.
            if (text.compare(e.emoji_offset, e.emoji_length, k.emoji) != 0) continue;
            found = true;
            EXPECT_EQ(text.substr(e.name_offset, e.name_length), k.name);
            EXPECT_EQ(e.group, k.group) << k.name;
            EXPECT_EQ(e.version, k.version) << k.name;
            EXPECT_EQ(e.tone, k.tone) << k.name;
        }
        EXPECT_TRUE(found) << k.name;
    }
}

TEST(EmojiTable, ParserKeepsWellFormedLinesAndSkipsTheRest) {
    struct parse_case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        std::vector<int32_t> groups;
    };
    const std::string long_name(300, 'n');
    // Some literals are split after a \x escape because such an escape swallows each hex digit
    // after it: "\x80Aa" would be read as one oversized escape. "\x80Rx" needs no split, as R is
    // not a hex digit. In the first case the entry after #G2 has group 1, so the first heading,
    // #G1, keeps group 0 and each later one adds one.
    const parse_case cases[] = {
        {"entries before the first heading are group 0", "\xF0\x9F\x98\x80" "Aa\n#G1\n#G2\n\xF0\x9F\x98\x81" "Bb\n",
         {"a", "b"}, {0, 1}},
        {"a line without a letter, a letter past Q, a bare + and an empty line are skipped",
         "\xF0\x9F\x98\x80\n\xF0\x9F\x98\x80Rx\n+\n\n\xF0\x9F\x98\x80" "Cok\n", {"ok"}, {0}},
        {"an ASCII byte other than # * 0-9 cannot start an emoji", "xAname\n*\xEF\xB8\x8F\xE2\x83\xA3" "Astar\n",
         {"star"}, {0}},
        {"the last line may lack its newline", "\xF0\x9F\x98\x80" "Aend", {"end"}, {0}},
        {"a name past 255 bytes is cut", "\xF0\x9F\x98\x80" "A" + long_name + "\n", {long_name.substr(0, 255)}, {0}},
    };
    for (const parse_case& c : cases) {
        kiv_emoji_entry entries[8];
        const int32_t n = kiv_emoji_table_parse(c.text.data(), c.text.size(), entries, 8);
        // Fatal, because the loop below indexes names and groups by the returned count.
        ASSERT_EQ(n, (int32_t)c.names.size()) << c.what;
        for (int32_t i = 0; i < n; i++) {
            EXPECT_EQ(c.text.substr(entries[i].name_offset, entries[i].name_length), c.names[i]) << c.what;
            EXPECT_EQ(entries[i].group, c.groups[i]) << c.what;
        }
    }
    kiv_emoji_entry one[1];
    // Two good lines with room for one entry: the result must be 1, not the number of lines found.
    const std::string two = "\xF0\x9F\x98\x80" "Aa\n\xF0\x9F\x98\x81" "Ab\n";
    EXPECT_EQ(kiv_emoji_table_parse(two.data(), two.size(), one, 1), 1) << "parsing stops at the room given";
}

// ---- Skin tones ---------------------------------------------------------------------------

// Emoji_Modifier_Base as npm unicode-emoji-modifier-base 1.0.0 lists it (emoji 3.0).
constexpr uint32_t kOracleBases[] = {
    0x261D,  0x26F9,  0x270A,  0x270B,  0x270C,  0x270D,  0x1F385, 0x1F3C3, 0x1F3C4, 0x1F3CA, 0x1F3CB, 0x1F442,
    0x1F443, 0x1F446, 0x1F447, 0x1F448, 0x1F449, 0x1F44A, 0x1F44B, 0x1F44C, 0x1F44D, 0x1F44E, 0x1F44F, 0x1F450,
    0x1F466, 0x1F467, 0x1F468, 0x1F469, 0x1F46E, 0x1F470, 0x1F471, 0x1F472, 0x1F473, 0x1F474, 0x1F475, 0x1F476,
    0x1F477, 0x1F478, 0x1F47C, 0x1F481, 0x1F482, 0x1F483, 0x1F485, 0x1F486, 0x1F487, 0x1F4AA, 0x1F575, 0x1F57A,
    0x1F590, 0x1F595, 0x1F596, 0x1F645, 0x1F646, 0x1F647, 0x1F64B, 0x1F64C, 0x1F64D, 0x1F64E, 0x1F64F, 0x1F6A3,
    0x1F6B4, 0x1F6B5, 0x1F6B6, 0x1F6C0, 0x1F918, 0x1F919, 0x1F91A, 0x1F91B, 0x1F91C, 0x1F91D, 0x1F91E, 0x1F926,
    0x1F930, 0x1F933, 0x1F934, 0x1F935, 0x1F936, 0x1F937, 0x1F938, 0x1F939, 0x1F93C, 0x1F93D, 0x1F93E,
};
// The bases Unicode's emoji data added after emoji 3.0, up to emoji 17.0.
constexpr uint32_t kLaterBases[] = {
    0x1F3C2, 0x1F3C7, 0x1F3CC, 0x1F46B, 0x1F46C, 0x1F46D, 0x1F46F, 0x1F48F, 0x1F491, 0x1F574, 0x1F6CC, 0x1F90C,
    0x1F90F, 0x1F91F, 0x1F931, 0x1F932, 0x1F977, 0x1F9B5, 0x1F9B6, 0x1F9B8, 0x1F9B9, 0x1F9BB, 0x1F9CD, 0x1F9CE,
    0x1F9CF, 0x1F9D1, 0x1F9D2, 0x1F9D3, 0x1F9D4, 0x1F9D5, 0x1F9D6, 0x1F9D7, 0x1F9D8, 0x1F9D9, 0x1F9DA, 0x1F9DB,
    0x1F9DC, 0x1F9DD, 0x1FAC3, 0x1FAC4, 0x1FAC5, 0x1FAF0, 0x1FAF1, 0x1FAF2, 0x1FAF3, 0x1FAF4, 0x1FAF5, 0x1FAF6,
    0x1FAF7, 0x1FAF8,
};

std::string toned(const std::string& text, int32_t tone) {
    char out[64];
    // Filling with 0x7F first means the zero found at out[n] was written by the call and was not
    // there by chance. The 64 bytes are exactly enough for the longest result tested below, 63
    // bytes and the NUL.
    memset(out, 0x7F, sizeof out);
    const int32_t n = kiv_emoji_apply_tone(text.data(), (int32_t)text.size(), tone, out);
    EXPECT_EQ(out[n], 0) << "NUL-terminated";
    return std::string(out, (size_t)n);
}

TEST(EmojiTone, ModifierFollowsExactlyTheModifierBases) {
    // A flag per code point, so that the loop checks both directions: a listed base must gain the
    // modifier and any other code point must come back unchanged. The size, 0x20000, lies above
    // the highest listed base and the end of the loop.
    std::vector<bool> base(0x20000, false);
    for (uint32_t cp : kOracleBases) base[cp] = true;
    for (uint32_t cp : kLaterBases) base[cp] = true;
    for (uint32_t cp = 0x2600; cp < 0x1FB00; cp++) {
        // The scan leaves out 0x2800 to 0x1EFFF, where neither list has a base. What remains
        // covers the listed bases, from 0x261D to 0x1FAF8, and their neighbours.
        if (cp >= 0x2800 && cp < 0x1F000) continue;
        const std::string one = utf8({cp});
        // Tones 1 to 5 map to U+1F3FB to U+1F3FF, so the modifier is 0x1F3FA plus the tone; tone 2
        // gives U+1F3FC.
        const std::string want = base[cp] ? utf8({cp, 0x1F3FA + 2}) : one;
        ASSERT_EQ(toned(one, 2), want) << std::hex << cp;
    }
}

TEST(EmojiTone, SequencesAndLimits) {
    struct tone_case {
        const char* what;
        std::string text;
        int32_t tone;
        std::string want;
    };
    const std::string hand = utf8({0x270B});
    const std::string handshake = utf8({0x1F91D});
    // The cases rest on a few rules: a tone outside 1 to 5 leaves the text alone, a modifier takes
    // the place of a U+FE0F after its base, and in a joined sequence each base is toned except a
    // U+1F91D that is not first. Cut or overlong input yields what was read before the stop.
    const tone_case cases[] = {
        {"a hand with tone 3", hand, 3, utf8({0x270B, 0x1F3FD})},
        {"U+FE0F after a base is dropped", utf8({0x261D, 0xFE0F}), 1, utf8({0x261D, 0x1F3FB})},
        {"U+FE0F after a non-base stays", utf8({0x2764, 0xFE0F}), 1, utf8({0x2764, 0xFE0F})},
        {"every base of a sequence", utf8({0x1F468, 0x200D, 0x1F469}), 5,
         utf8({0x1F468, 0x1F3FF, 0x200D, 0x1F469, 0x1F3FF})},
        {"U+1F91D first takes the modifier", handshake, 4, utf8({0x1F91D, 0x1F3FE})},
        {"U+1F91D later does not", utf8({0x1F9D1, 0x200D, 0x1F91D, 0x200D, 0x1F9D1}), 1,
         utf8({0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FB})},
        {"tone 0 changes nothing", hand, 0, hand},
        {"tone 6 changes nothing", hand, 6, hand},
        {"at most 24 code points are read", std::string(30, '1'), 1, std::string(24, '1')},
        {"a cut final code point stops the reading", utf8({0x270B}) + "\xF0\x9F\x8F", 2, utf8({0x270B, 0x1F3FC})},
        {"a text cut in its first code point gives nothing", "\xF0\x9F\x98", 2, ""},
        {"the empty text gives nothing", "", 2, ""},
    };
    for (const tone_case& c : cases) EXPECT_EQ(toned(c.text, c.tone), c.want) << c.what;

    // Writing stops once more than 55 bytes are written: bases of 8 bytes each (with
    // the modifier) stop after the seventh, at 56.
    std::string bases;
    // 24 hands are just within the limit of 24 code points, so it is the byte limit that ends this
    // one: six bases make 48 bytes, which still allows a seventh.
    for (int i = 0; i < 24; i++) bases += utf8({0x1F44B});
    EXPECT_EQ(toned(bases, 3).size(), 56u);
    // The worst case: 55 bytes written, then a base and its modifier make 63.
    std::string worst;
    // 13 x 4 + 3 = 55 bytes, which is not yet more than 55, so the hand is still taken with its
    // modifier. The text up to the hand's end is 59 bytes and the modifier makes 63. Only 17 code
    // points have been read by then, so the other limit plays no part, and the final face must be
    // missing.
    for (int i = 0; i < 13; i++) worst += utf8({0x1F600});
    worst += "111" + utf8({0x1F44B, 0x1F600});
    EXPECT_EQ(toned(worst, 3), worst.substr(0, 59) + utf8({0x1F3FD}));
    // With no text there is nothing to write, so the null output must not be touched, not even for
    // a NUL.
    EXPECT_EQ(kiv_emoji_apply_tone(nullptr, 3, 1, nullptr), 0);
}

// ---- The recent list -------------------------------------------------------------------------

std::vector<std::string> words_of(const kiv_emoji_recent& r) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < r.count; i++) out.push_back(r.words[i]);
    return out;
}

// The buffer belongs to the host and may lack a NUL, so the capacity alone has to bound the
// reading. The cases cover both ways of ending, at a NUL and at the capacity, and the limits on
// word length and word count.
TEST(EmojiRecent, ReadTakesWordsWithinTheCapacityOnly) {
    struct read_case {
        const char* what;
        std::string buffer; // may hold no NUL
        uint64_t capacity;
        std::vector<std::string> words;
    };
    std::string many;
    std::vector<std::string> first24;
    for (int i = 0; i < 30; i++) {
        many += "w" + std::to_string(i) + " ";
        if (i < 24) first24.push_back("w" + std::to_string(i));
    }
    const read_case cases[] = {
        {"spaces separate, runs of them too", "a  b c", 7, {"a", "b", "c"}},
        {"an unterminated buffer ends at its capacity", "abc def", 5, {"abc", "d"}},
        {"a word of 32 bytes is skipped, 31 kept", std::string(32, 'x') + " " + std::string(31, 'y'), 65,
         {std::string(31, 'y')}},
        {"at most 24 words", many, many.size() + 1, first24},
        {"capacity 0 reads nothing", "abc", 0, {}},
    };
    for (const read_case& c : cases) {
        std::vector<char> buffer(c.buffer.begin(), c.buffer.end());
        // A text shorter than the capacity is padded with NULs up to it; a longer one is left as
        // it is, without a terminator. "abc def" with capacity 5 therefore still has "ef" in
        // memory after the limit, and the second word must come out as "d".
        buffer.resize(c.buffer.size() < c.capacity ? c.capacity : c.buffer.size(), '\0');
        kiv_emoji_recent r;
        kiv_emoji_recent_read(buffer.data(), c.capacity, &r);
        EXPECT_EQ(words_of(r), c.words) << c.what;
    }
}

TEST(EmojiRecent, RewriteMovesARepeatToTheFrontAndKeepsWithinTheBuffer) {
    auto rewrite = [](std::string before, uint64_t capacity, const std::string& picked) {
        // Eight '#' bytes follow the part the calls are told about; the loop after the write
        // checks that they are still there.
        std::vector<char> buffer(capacity + 8, '#');
        // Copies the text with its NUL if both fit, otherwise just the first capacity bytes. "aa
        // bb cc" with capacity 8 fills the buffer completely and leaves no NUL in it.
        memcpy(buffer.data(), before.c_str(), std::min<size_t>(before.size() + 1, capacity));
        kiv_emoji_recent old;
        // The old list has to be read first, because the write puts the new one into the same
        // buffer.
        kiv_emoji_recent_read(buffer.data(), capacity, &old);
        kiv_emoji_recent_write(buffer.data(), capacity, picked.data(), (int32_t)picked.size(), &old);
        for (size_t i = capacity; i < buffer.size(); i++) EXPECT_EQ(buffer[i], '#') << "written past the capacity";
        // strnlen, since a buffer that was full and then left unwritten may have no NUL within the
        // capacity.
        return std::string(buffer.data(), strnlen(buffer.data(), capacity));
    };
    EXPECT_EQ(rewrite("a b c", 64, "b"), "b a c") << "a repeat moves to the front once";
    EXPECT_EQ(rewrite("", 64, "a"), "a");
    // "d abc" and its NUL would take 6 of the 7 bytes, so it is the small capacity itself that
    // prevents the write here, not a lack of room.
    EXPECT_EQ(rewrite("abc", 7, "d"), "abc") << "capacity 7 is never written";
    // "d aa bb" has 7 bytes and its NUL makes 8, which is not below 8, so "bb" is dropped. The
    // same sum turns "toolong" away in the next case, and the old list stays.
    EXPECT_EQ(rewrite("aa bb cc", 8, "d"), "d aa") << "the text and its NUL stay below the capacity";
    EXPECT_EQ(rewrite("a", 8, "toolong"), "a") << "a pick that does not fit leaves the list";

    std::string full;
    // Builds "w0 w1 ... w23", already 24 words. With 768 bytes of room the count decides and not
    // the space: "new" goes in front, w0 to w22 move down by one and w23 falls off the end.
    for (int i = 0; i < 24; i++) full += (i ? " w" : "w") + std::to_string(i);
    const std::string after = rewrite(full, 768, "new");
    kiv_emoji_recent r;
    kiv_emoji_recent_read(after.c_str(), after.size() + 1, &r);
    ASSERT_EQ(r.count, 24) << "24 words at most";
    EXPECT_STREQ(r.words[0], "new");
    EXPECT_STREQ(r.words[23], "w22");
}

// ---- Search ---------------------------------------------------------------------------------

struct PickerFixture : ::testing::Test {
    Ui ui;
    kiv_emoji_picker_options o{};
    // Holds what the latest run() returned and is overwritten by the next one, so a test must look
    // at it straight after the frame it cares about.
    const char* picked = nullptr;
    // These stay 0 until the first run(), so state(), grid_record() and the focus calls need at
    // least one frame before them.
    uint32_t picker_id = 0, grid_id = 0, search_id = 0;

    void SetUp() override {
        ASSERT_EQ(kiv_emoji_font_open(ui.ctx(), kivtest::source_path(kFont).c_str()), 1);
        kiv_ctx_set_display(ui.ctx(), 800, 700, 1.0f);
    }
    // One frame with the picker alone in it. The ids are hashed under the same "emoji" scope that
    // the widget uses; a different scope or order of pushes would give ids that match no item.
    void run() {
        ui.frame([&] {
            picked = kiv_emoji_picker(ui.ctx(), "emoji", &o);
            picker_id = kiv_id_hash(ui.ctx(), "emoji");
            kiv_id_push(ui.ctx(), "emoji");
            grid_id = kiv_id_hash(ui.ctx(), "#grid");
            search_id = kiv_id_hash(ui.ctx(), "#search");
            kiv_id_pop(ui.ctx());
        });
    }
    // The widget's own state, not a copy: what a test writes to the query, scroll or highlight is
    // what the next frame starts from.
    kiv_emoji_picker_state* state() {
        return (kiv_emoji_picker_state*)kivtest::state_block(ui.ctx(), picker_id, sizeof(kiv_emoji_picker_state));
    }
    const kiv_emoji_grid_record* grid_record() {
        const kiv_item* it = kivtest::item_with_id(ui.ctx(), grid_id);
        return it ? (const kiv_emoji_grid_record*)it->draw_data : nullptr;
    }
    // Lists the grid's cells in display order. A filter value of 0 or more is an index into the
    // font's entries, while a negative one stands for a recent word, which has no table entry to
    // take a name from.
    std::vector<std::string> names_shown() {
        std::vector<std::string> out;
        const kiv_emoji_font* e = ui.ctx()->emoji;
        const kiv_emoji_picker_state* st = state();
        for (int32_t i = 0; i < st->filter_count; i++) {
            const int32_t k = st->filter[i];
            out.push_back(k < 0 ? "recent" : std::string(e->table_text + e->entries[k].name_offset,
                                                         e->entries[k].name_length));
        }
        return out;
    }
    // Sets the query directly instead of sending key events, so the search is tested without
    // needing focus. The frame that follows rebuilds the list, and names_shown() and cell_centre()
    // then describe the results.
    void type(const char* query) {
        strcpy(state()->query, query);
        run();
    }
    // The centre of the k-th cell of the grid (grid index), from the record's geometry.
    kiv_vec2 cell_centre(int32_t index) {
        const kiv_emoji_grid_record* r = grid_record();
        const kiv_rect g = kiv_state_rect(ui.ctx(), grid_id);
        float top = 0.0f;
        for (int32_t s = 0; s < r->section_count; s++) {
            const kiv_emoji_section& sec = r->sections[s];
            // A section of group 10 has no heading line. Counting one would put the point a
            // heading's height too low.
            const float heading = sec.group == 10 ? 0.0f : r->heading;
            if (index < sec.first + sec.count) {
                const int32_t k = index - sec.first;
                return {g.x + r->margin + (float)(k % r->columns) * r->pitch + r->pitch / 2.0f,
                        g.y + top + heading + (float)(k / r->columns) * r->pitch + r->pitch / 2.0f - r->scroll};
            }
            // Rows are rounded up: 7 cells in 8 columns take (7 + 7) / 8 = 1 row and 9 cells take
            // 2. A new section starts on a new row even if the last one was not full.
            top += heading + (float)((sec.count + r->columns - 1) / r->columns) * r->pitch;
        }
        // An index past the last section gives the window's corner, so a click there lands outside
        // the grid instead of on a wrong cell.
        return {0, 0};
    }
    // Move, press and release get a frame each, and the release comes last, so picked then holds
    // that frame's result. The grid must have been laid out before, as the point is worked out
    // from its stored rectangle.
    void click_cell(int32_t index) {
        const kiv_vec2 p = cell_centre(index);
        ui.move(p.x, p.y);
        run();
        ui.press();
        run();
        ui.release();
        run();
    }
};

TEST_F(PickerFixture, SearchMatchesWordStartsAndListsNamesThatBeginWithTheQueryFirst) {
    run();
    struct search_case {
        const char* query;
        std::vector<std::string> names;
    };
    // Matches come in table order, except that names beginning with the whole query go first. For
    // "smiling face" the one with sunglasses leads although the beaming face stands earlier in the
    // table; the latter matches because each query word starts some word of its name.
    const search_case cases[] = {
        {"face",
         {"face with tears of joy", "grinning face", "grinning face with big eyes",
          "beaming face with smiling eyes", "upside-down face", "smiling face with sunglasses", "cat face"}},
        {"ace", {}},                                   // only inside words
        {"down", {"upside-down face"}},                // after "-"
        {"blood", {"A button (blood type)"}},          // after "("
        {"JAPAN", {"flag: Japan"}},                    // after a space, without case
        {"#", {"keycap: #"}},
        {"cat face", {"cat face"}},
        {"face cat", {"cat face"}},                    // two words in either order
        {"smiling face", {"smiling face with sunglasses", "beaming face with smiling eyes"}},
        {"flag", {"flag: Japan", "chequered flag"}},
        {"grinning face with big eyes and more", {}},  // a word longer than any name
    };
    for (const search_case& c : cases) {
        type(c.query);
        EXPECT_EQ(names_shown(), c.names) << c.query;
        // The first result is highlighted as soon as there is one, and -1 means no cell is.
        EXPECT_EQ(state()->highlight, c.names.empty() ? -1 : 0) << c.query;
    }
}

TEST_F(PickerFixture, EmptyQueryShowsRecentThenEachGroupInItsOwnSection) {
    run();
    const kiv_emoji_picker_state* st = state();
    ASSERT_EQ(st->section_count, 9) << "the font draws one emoji or more of every group";
    // The font's set by group is 7 + 3 + 2 + 1 + 1 + 1 + 1 + 3 + 2 = 21. Section numbers are the
    // table's groups plus one, because 0 is kept for the recent section.
    EXPECT_EQ(st->filter_count, 21);
    for (int32_t s = 0; s < 9; s++) EXPECT_EQ(st->sections[s].group, s + 1);
    // The host passes no buffer here, so the list kept in the picker's state is the one shown. The
    // second word is a plain "x", which is no emoji in the table, and still gets a cell.
    strcpy(state()->own_recent, "\xE2\x9C\x8B x");
    run();
    ASSERT_EQ(state()->section_count, 10);
    EXPECT_EQ(state()->sections[0].group, 0);
    EXPECT_EQ(state()->sections[0].count, 2) << "recent words are shown as they are";
    EXPECT_EQ(state()->filter[0], -1);
}

// ---- Picking -------------------------------------------------------------------------

TEST_F(PickerFixture, PicksApplyTheToneToHandsButNotToFlags) {
    int32_t tone = 3;
    char recent[64] = "";
    o.tone = &tone;
    o.recent = recent;
    o.recent_capacity = sizeof recent;
    // Two frames before any click: the first is built before the grid has a laid-out size, and the
    // second uses the real width, which the cell positions depend on.
    run();
    run();
    type("raised hand");
    click_cell(0);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(std::string(picked), utf8({0x270B, 0x1F3FD}));
    // The list keeps the toned form, the same bytes as were picked. The later pick goes in front
    // of it, and the two together take 8 + 1 + 7 = 16 bytes, well within the 64.
    EXPECT_EQ(std::string(recent), utf8({0x270B, 0x1F3FD}));
    type("japan");
    click_cell(0);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(std::string(picked), utf8({0x1F1EF, 0x1F1F5}));
    EXPECT_EQ(std::string(recent), utf8({0x1F1EF, 0x1F1F5}) + " " + utf8({0x270B, 0x1F3FD}));
}

TEST_F(PickerFixture, HostRecentBufferIsReadOnlyWithinItsCapacity) {
    // Eight bytes the host owns, not terminated within them (the sanitizer sees any
    // read past them): the second word is cut at the capacity.
    const char bytes[8] = {'\xF0', '\x9F', '\x98', '\x80', ' ', '\xF0', '\x9F', '\x98'};
    std::vector<char> host(bytes, bytes + 8);
    o.recent = host.data();
    o.recent_capacity = host.size();
    run();
    run();
    const kiv_emoji_picker_state* st = state();
    ASSERT_GE(st->section_count, 1);
    EXPECT_EQ(st->sections[0].group, 0);
    // Four bytes of the first emoji, a space and the three bytes left make two words. The
    // incomplete one is kept as it stands and not dropped.
    ASSERT_EQ(st->sections[0].count, 2);
    EXPECT_STREQ(grid_record()->recent->words[1], "\xF0\x9F\x98");
    // A pick rewrites the list within the eight bytes and terminates it.
    type("bear");
    // The bear takes 4 bytes. Adding a space and the shorter old word would make 8, with no room
    // left for the NUL, so neither old word is kept.
    click_cell(0);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(std::string(host.data()), "\xF0\x9F\x90\xBB");
}

TEST_F(PickerFixture, PressMovedFivePixelsPicksAndSevenScrolls) {
    // Nine sections of 68 pixels make 612, far more than 120, so the grid has something to scroll.
    // At full height a drag could not move it.
    o.height = 120.0f;
    run();
    run();
    for (float moved : {5.0f, 7.0f}) {
        // Both values go back to 0 so that the second round does not start from the first one's
        // position; cell_centre() then uses the fresh record.
        state()->scroll = state()->scroll_target = 0.0f;
        run();
        const kiv_vec2 p = cell_centre(0);
        ui.move(p.x, p.y);
        run();
        ui.press();
        run();
        // Moving the pointer up scrolls the content down. A cell reaches 19 pixels from its
        // centre, so after 5 or 7 pixels the pointer is still on the same cell: what differs is
        // the distance, with the limit between the two, and not the cell under the pointer.
        ui.move(p.x, p.y - moved);
        run();
        // Read before the release, while the drag is still going on. The expected 7 is the whole
        // movement, not just the part past the limit.
        const float scroll = state()->scroll;
        ui.release();
        run();
        if (moved < 6.0f) {
            EXPECT_NE(picked, nullptr) << moved;
            EXPECT_EQ(scroll, 0.0f) << moved;
        } else {
            EXPECT_EQ(picked, nullptr) << moved;
            EXPECT_EQ(scroll, 7.0f) << "the grid follows the pointer";
        }
    }
}

TEST_F(PickerFixture, GeometryAtWidth340AndCell26) {
    run(); // before the first layout the grid counts as 340 wide
    const kiv_emoji_grid_record* r = grid_record();
    ASSERT_NE(r, nullptr);
    // Eight columns of 38 take 304 of the 340 pixels, and the 36 left over are split into two
    // margins of 18. A ninth would need 342.
    EXPECT_EQ(r->columns, 8);
    EXPECT_EQ(r->margin, 18.0f);
    EXPECT_EQ(r->pitch, 38.0f);
}

// ---- Keyboard -----------------------------------------------------------------------------

TEST_F(PickerFixture, UpAndDownMoveTheFocusBetweenSearchAndGrid) {
    run();
    run();
    kiv_focus_set(ui.ctx(), search_id);
    run();
    run();
    ASSERT_TRUE(kiv_kit_has_focus(ui.ctx(), search_id));
    ui.key(KIV_KEY_DOWN);
    run();
    EXPECT_TRUE(kiv_kit_has_focus(ui.ctx(), grid_id)) << "Down from an empty search";
    EXPECT_EQ(state()->highlight, 0);
    ui.key(KIV_KEY_RIGHT);
    run();
    EXPECT_EQ(state()->highlight, 1);
    // The highlight is at 1, in column 1 of the smileys, which hold indices 0 to 6 in one row. The
    // next section starts at 7, so the same column is 7 + 1 = 8.
    ui.key(KIV_KEY_DOWN);
    run();
    EXPECT_EQ(state()->highlight, 8) << "same column of the next section (People & body: 3 cells, clamped)";
    ui.key(KIV_KEY_UP);
    run();
    EXPECT_EQ(state()->highlight, 1) << "back into the same column";
    ui.key(KIV_KEY_UP);
    run();
    EXPECT_TRUE(kiv_kit_has_focus(ui.ctx(), search_id)) << "Up from the first row";
    EXPECT_EQ(state()->highlight, -1);
}

TEST_F(PickerFixture, RevealKeepsAThirtyPixelMarginAboveTheHighlight) {
    o.height = 100.0f;
    run();
    run();
    kiv_focus_set(ui.ctx(), grid_id);
    run();
    run();
    ASSERT_TRUE(kiv_kit_has_focus(ui.ctx(), grid_id));
    ui.key(KIV_KEY_END);
    // Enough frames for a scroll animation to run on towards its end. The check reads the target,
    // which does not depend on how far the animation has come.
    ui.frames(40, [&] { picked = kiv_emoji_picker(ui.ctx(), "emoji", &o); });
    const float end_target = state()->scroll_target;
    EXPECT_GT(end_target, 0.0f);
    ui.key(KIV_KEY_HOME);
    run();
    // Home: row top 30 (under the first heading) - 30 = 0.
    EXPECT_EQ(state()->scroll_target, 0.0f);
    // Every section of the font's set takes one row: section s starts at s x (30 + 38)
    // and its row 30 lower. Index 14 is the soccer ball, in section 5.
    state()->highlight = 13;
    state()->scroll = state()->scroll_target = 0.0f;
    ui.key(KIV_KEY_RIGHT);
    run();
    EXPECT_EQ(state()->highlight, 14);
    // The row's bottom is at 340 + 30 + 38 = 408, and less the height of 100 the target is 308.
    // Going down, the row is just brought into view, without the extra margin used above a row.
    EXPECT_EQ(state()->scroll_target, 5 * 68.0f + 30.0f + 38.0f - 100.0f) << "a row below the view: its bottom at the view's";
    // From 500 the airplane's row, with its top at 272 + 30 = 302, lies above the view. The target
    // becomes 302 - 30 = 272, which leaves the section's heading visible too.
    state()->scroll = state()->scroll_target = 500.0f;
    ui.key(KIV_KEY_LEFT);
    run();
    EXPECT_EQ(state()->highlight, 13);
    EXPECT_EQ(state()->scroll_target, 4 * 68.0f + 30.0f - 30.0f) << "a row above the view: 30 pixels above it";
}

// ---- Tabs and failure ---------------------------------------------------------------------------

TEST_F(PickerFixture, TabWithAQueryClearsItAndShowsTheGroupNextFrame) {
    // The height has to be below 68 for the last check to hold: the furthest scroll is about 612 -
    // 60 = 552, which leaves room for Flags at 544. With a view of 100 the content would end at
    // 512, before Flags could reach the top.
    o.height = 60.0f;
    run();
    type("face");
    // The tab's id lies under the picker's name and then the tab's number; 9 is Flags, numbered
    // like the sections. The two pops must undo the two pushes, or later ids would be hashed in
    // the wrong scope.
    kiv_id_push(ui.ctx(), "emoji");
    kiv_id_push_int(ui.ctx(), 9);
    const uint32_t flags_tab = kiv_id_hash(ui.ctx(), "#tab");
    kiv_id_pop(ui.ctx());
    kiv_id_pop(ui.ctx());
    run();
    const kiv_vec2 c = kivtest::centre_of(ui.ctx(), flags_tab);
    ui.move(c.x, c.y);
    run();
    ui.press();
    run();
    ui.release();
    run();
    EXPECT_STREQ(state()->query, "");
    // The click's frame has cleared the query, but the position of Flags is known only once the
    // full list is built again. This further frame does that and makes the jump.
    run();
    const kiv_emoji_picker_state* st = state();
    ASSERT_EQ(st->section_count, 9);
    EXPECT_EQ(st->sections[8].group, 9);
    // Eight sections above Flags, each a heading and one row.
    EXPECT_EQ(st->scroll_target, 8 * 68.0f);
    EXPECT_EQ(st->scroll, st->scroll_target) << "the jump does not animate";
    EXPECT_GT(st->scroll, 0.0f);
    // Back at 0, the request is used up and is not left for later frames.
    EXPECT_EQ(st->pending_tab, 0);
}

TEST(EmojiPicker, WithoutAFontTheGridSaysSoAndNothingIsPicked) {
    // A context of its own instead of the fixture, whose SetUp opens the font.
    Ui ui;
    const char* picked = nullptr;
    uint32_t grid = 0;
    auto body = [&] {
        // With a null name the ids are still found under "emoji", so that is the picker's default
        // name. Null options must be accepted too.
        picked = kiv_emoji_picker(ui.ctx(), nullptr, nullptr);
        kiv_id_push(ui.ctx(), "emoji");
        grid = kiv_id_hash(ui.ctx(), "#grid");
        kiv_id_pop(ui.ctx());
    };
    ui.frames(3, body);
    const kiv_item* it = kivtest::item_with_id(ui.ctx(), grid);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(((const kiv_emoji_grid_record*)it->draw_data)->no_font, 1);
    const kiv_rect r = kiv_state_rect(ui.ctx(), grid);
    // In the 340-wide layout the first cell covers 18 to 56 across and 30 to 68 down, so this
    // point would hit it if there were emoji to pick.
    ui.move(r.x + 40, r.y + 40);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_EQ(picked, nullptr);
}

} // namespace
