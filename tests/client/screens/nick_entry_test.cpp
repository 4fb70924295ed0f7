/*
 * Unit tests of NickEntry without a window. They check that type filters and caps characters, that
 * backspace trims one at a time, and that submit either returns the stripped nickname with no
 * error set or sets the fixed error line and keeps the text. Entries are built directly from text
 * and error.
 */
#include "client/screens/nick_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace Client {
namespace {

void type_all(NickEntry& entry, const std::u32string& typed) {
    // Each code point goes in as an int, so type's filter also sees characters beyond ASCII.
    for (char32_t c : typed) entry.type(int(c));
}

TEST(NickEntry, TypingKeepsOnlyAsciiLettersDigitsAndSpacesUpToSixteen) {
    NickEntry entry;
    // Only a, b, c, d, e, space, 9 and Z survive; punctuation, tab, newline and non-ASCII
    // characters are dropped, leaving eight characters.
    type_all(entry, U"a-b_c.d\u00e9e\u0416 9\tZ\n");
    EXPECT_EQ(entry.text, "abcde 9Z");

    type_all(entry, U"12345678");
    // Eight more reach the sixteen-character cap exactly.
    EXPECT_EQ(entry.text, "abcde 9Z12345678");
    entry.type('x');  // a seventeenth character does nothing
    entry.type(' ');
    EXPECT_EQ(entry.text, "abcde 9Z12345678");

    // Backspace frees one slot, so the next character is accepted again.
    entry.backspace();
    entry.type('y');
    EXPECT_EQ(entry.text, "abcde 9Z1234567y");
}

TEST(NickEntry, BackspaceRemovesOneCharacterAndStopsWhenEmpty) {
    NickEntry entry{"ab", std::nullopt};
    entry.backspace();
    EXPECT_EQ(entry.text, "a");
    entry.backspace();
    entry.backspace();
    EXPECT_EQ(entry.text, "");
}

struct SubmitCase {
    std::string typed;
    std::optional<std::string> accepted;
};

TEST(NickEntry, EnterAcceptsTheStrippedNicknameOrSetsTheErrorLine) {
    // A single letter is refused even with spaces around it, so the 2 to 16 length rule applies to
    // the stripped text.
    const SubmitCase cases[] = {
        {"ab", "ab"},
        {" ab ", "ab"},
        {"a  b", "a  b"},
        {"  Racer 7  ", "Racer 7"},
        {"", std::nullopt},
        {"    ", std::nullopt},
        {"a", std::nullopt},
        {"   a   ", std::nullopt},
    };
    for (const SubmitCase& c : cases) {
        NickEntry entry{c.typed, std::nullopt};
        EXPECT_EQ(entry.submit(), c.accepted) << "typed \"" << c.typed << "\"";
        if (c.accepted) {
            EXPECT_EQ(entry.error, std::nullopt);
        } else {
            EXPECT_EQ(entry.error, "only 2-16 letters, digits or spaces allowed");
            EXPECT_EQ(entry.text, c.typed) << "the refused nickname stays as typed";
        }
    }
}

TEST(NickEntry, TheErrorLineStaysWhileTypingAndAfterAnotherRefusal) {
    // Typing never touches error; a refusal replaces it with the fixed message, and a later valid
    // submit still succeeds.
    NickEntry entry{"x", std::string("nickname taken")};
    type_all(entry, U"y");
    EXPECT_EQ(entry.error, "nickname taken");
    entry.text = " ";
    EXPECT_EQ(entry.submit(), std::nullopt);
    EXPECT_EQ(entry.error, "only 2-16 letters, digits or spaces allowed");
    type_all(entry, U"ok");
    EXPECT_EQ(entry.error, "only 2-16 letters, digits or spaces allowed");
    EXPECT_EQ(entry.submit(), "ok");
}

}  // namespace
}  // namespace Client
