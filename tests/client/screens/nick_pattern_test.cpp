#include "client/screens/nick_rules.h"

#include <gtest/gtest.h>

#include <string>


namespace Client {
namespace {

struct NickCase {
    std::string text;
    bool valid;
};

TEST(NickPattern, AcceptsTwoToSixteenAsciiLettersDigitsOrSpaces) {
    init_nick_pattern();
    init_nick_pattern();  // a second call changes nothing
    const NickCase cases[] = {
        {"", false},
        {"a", false},
        {"ab", true},
        {"Z9", true},
        {"  ", true},  // spaces only match; Enter strips them first
        {"a b", true},
        {"a  b", true},
        {"abcdefghijklmnop", true},
        {"abcdefghijklmnopq", false},
        {"0123456789012345", true},
        {"ab-cd", false},
        {"ab_cd", false},
        {"ab.cd", false},
        {"ab\tcd", false},
        {"abc\n", false},  // \z: no line end at the end, unlike $
        {"\nabc", false},
        {std::string("ab\0cd", 5), false},
        {"caf\xC3\xA9", false},            // é: a letter, but not an ASCII one
        {"\xD0\x90\xD0\x91", false},       // Cyrillic АБ: UCP must not widen the class
        {"ab\xC2\xA0" "cd", false},        // no-break space
        {"\xEF\xBC\xA1\xEF\xBC\xA2", false},  // fullwidth ＡＢ
        {"ab\xFF", false},                 // not UTF-8
        {"ab\xC3", false},                 // truncated sequence
        {"ab\xC0\xAF", false},             // overlong encoding
        {"\xED\xA0\x80xy", false},         // surrogate
    };
    for (const NickCase& c : cases) {
        EXPECT_EQ(valid_nick(c.text), c.valid) << "text \"" << c.text << "\"";
    }
}

struct StripCase {
    std::string text;
    std::string expected;
};

TEST(WhiteSpace, StripsAsciiAndUnicodeSeparatorsAtBothEnds) {
    const StripCase cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"  abc\n", "abc"},
        {"\t\v\f\r\n abc \r\n\t\v\f", "abc"},
        {"a  b", "a  b"},
        {" a b ", "a b"},
        {"   ", ""},
        {"\xC2\xA0" "abc" "\xC2\xA0", "abc"},                    // no-break space (Zs)
        {"\xE3\x80\x80" "abc" "\xE2\x80\x83", "abc"},            // ideographic, em space (Zs)
        {"\xE2\x80\xA8" "abc" "\xE2\x80\xA9", "abc"},            // line, paragraph separator
        {"\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A" "ab" "\xE2\x80\xAF\xE2\x81\x9F", "ab"},
        {"\xE2\x80\x8B" "abc", "\xE2\x80\x8B" "abc"},            // zero-width space is Cf
        {"\xC2\x85" "abc", "\xC2\x85" "abc"},                    // next line is Cc, not listed
        {"\x1F" "abc", "\x1F" "abc"},                            // unit separator, not listed
        {" a\xC2\xA0" "b ", "a\xC2\xA0" "b"},                    // inside stays
        {"  \xFF  abc", "\xFF  abc"},                            // invalid byte stops the front
        {"abc \xE2\x80 ", "abc \xE2\x80"},                       // truncated sequence stops the back
        {" ab\xA8 ", "ab\xA8"},                                  // stray continuation byte
    };
    for (const StripCase& c : cases) {
        EXPECT_EQ(strip_white_space(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace Client
