// User text in a one-line message: quoted, control characters escaped, everything else kept.
#include <string>

#include <gtest/gtest.h>

#include "cli/quoted_text.h"

namespace cli {
namespace {

TEST(QuotedText, PlainTextIsOnlyQuoted) {
  EXPECT_EQ(QuotedText("--size"), "'--size'");
  EXPECT_EQ(QuotedText("out/a b.png"), "'out/a b.png'");
  // Empty input still gives a pair of quotes, so a message shows that a value was there and was
  // empty.
  EXPECT_EQ(QuotedText(""), "''");
}

TEST(QuotedText, QuotesInsideAreKeptAsTheyAre) {
  EXPECT_EQ(QuotedText("it's"), "'it's'");
  // The input holds a backslash followed by x41, not the letter A. A backslash gets no escape of
  // its own, so these characters come out as they went in.
  EXPECT_EQ(QuotedText("\"x\" \\x41"), "'\"x\" \\x41'");
}

TEST(QuotedText, ControlCharactersAreWrittenAsUpperCaseHex) {
  EXPECT_EQ(QuotedText("a\nb"), "'a\\x0Ab'");
  // An escape has exactly two digits, so the 5 after it is the user's own character.
  EXPECT_EQ(QuotedText("\r5"), "'\\x0D5'");
  EXPECT_EQ(QuotedText("\t"), "'\\x09'");
  EXPECT_EQ(QuotedText("stray\x1B[2J"), "'stray\\x1B[2J'");
  EXPECT_EQ(QuotedText("\x7F"), "'\\x7F'");
  EXPECT_EQ(QuotedText("\x1F"), "'\\x1F'");
  // The length is passed because a string built from the literal alone would end at the zero byte.
  EXPECT_EQ(QuotedText(std::string("a\0b", 3)), "'a\\x00b'");
}

TEST(QuotedText, NoByteOfTheResultIsAControlCharacter) {
  std::string every;
  // The counter is an int because an unsigned char would wrap to 0 before reaching 256.
  for (int byte = 0; byte < 256; ++byte) {
    every += static_cast<char>(byte);
  }
  const std::string quoted = QuotedText(every);
  for (const char c : quoted) {
    // Where char is signed, bytes from 0x80 up are negative and would wrongly count as below 0x20
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << static_cast<int>(byte);
  }
}

TEST(QuotedText, Utf8AndOtherHighBytesAreKept) {
  EXPECT_EQ(QuotedText("关于 Quorvel"), "'关于 Quorvel'");
  // These two bytes are not valid UTF-8, so keeping them shows that the text is not checked or
  // repaired.
  EXPECT_EQ(QuotedText("\xFF\x80"), "'\xFF\x80'");
}

}  // namespace
}  // namespace cli
