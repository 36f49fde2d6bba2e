// Strict numbers and sizes: exactly digits that fit, nothing guessed at.
#include <cstdint>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "cli/text_parsing.h"

namespace cli {
namespace {

TEST(NumberParsing, DecimalDigitsThatFitIn32BitsAreAccepted) {
  EXPECT_EQ(ParseUnsigned32("0"), 0u);
  EXPECT_EQ(ParseUnsigned32("7"), 7u);
  EXPECT_EQ(ParseUnsigned32("4294967295"), 4294967295u);
  // The limit is on the value, not on the number of digits: these 22 characters still make 12.
  EXPECT_EQ(ParseUnsigned32("0000000000000000000012"), 12u);
}

TEST(NumberParsing, AnythingButDecimalDigitsIsRefused) {
  // 4294967296 is 2^32, one more than fits. The twenty nines exceed 64 bits as well, so a sum kept
  // in a wider integer and checked at the end would not be enough to refuse them.
  for (const std::string_view text :
       {"", "4294967296", "99999999999999999999", "-1", "+1", " 1", "1 ", "1.5", "1e3", "0x10",
        "12abc", "ten", "1\n2", "\xD9\xA1"}) {
    EXPECT_EQ(ParseUnsigned32(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(NumberParsing, HexadecimalTakesEitherCaseAndNoPrefix) {
  EXPECT_EQ(ParseUnsigned32("ff", 16), 0xFFu);
  EXPECT_EQ(ParseUnsigned32("DeadBeef", 16), 0xDEADBEEFu);
  EXPECT_EQ(ParseUnsigned32("ffffffff", 16), 0xFFFFFFFFu);
  EXPECT_EQ(ParseUnsigned32("1c00007", 16), 0x1C00007u);
  // In base 16, 100000000 is 2^32, one past ffffffff. The 0x prefix is refused because x is not a
  // digit.
  for (const std::string_view text : {"", "0x1", "g", "1g", "100000000", "-1", " f"}) {
    EXPECT_EQ(ParseUnsigned32(text, 16), std::nullopt) << "'" << text << "'";
  }
  // Without a second argument the base is 10, where the letter a is no digit.
  EXPECT_EQ(ParseUnsigned32("a"), std::nullopt) << "hexadecimal digits only in base 16";
}

TEST(SizeParsing, WidthXHeightInDecimalDigits) {
  EXPECT_EQ(ParseSize("768x348"), (glow::Size{768, 348}));
  EXPECT_EQ(ParseSize("1x1"), (glow::Size{1, 1}));
  EXPECT_EQ(ParseSize("0768x0348"), (glow::Size{768, 348}));
  // A side is a signed int, so its largest value is 2^31 - 1, half the range that ParseUnsigned32
  // takes.
  EXPECT_EQ(ParseSize("2147483647x2147483647"), (glow::Size{2147483647, 2147483647}));
}

// Whether a size is allowed is the engine's to say, not the parser's.
TEST(SizeParsing, ZeroSidesAreReturnedAsTheyAre) {
  // This reads as width 0 and height 5, not as a hexadecimal five.
  EXPECT_EQ(ParseSize("0x5"), (glow::Size{0, 5}));
  EXPECT_EQ(ParseSize("5x0"), (glow::Size{5, 0}));
}

TEST(SizeParsing, AnythingElseIsRefused) {
  // 2147483648 fits in 32 unsigned bits but not in a signed side. 4294967296 would become 0 if it
  // were cut to 32 bits, and so pass as a valid number. The separator is a lower-case x, given
  // once, with digits on both sides.
  for (const std::string_view text :
       {"", "x", "12x", "x3", "768", "4X4", "4x4x4", "-4x4", "4x-4", "+4x4", " 4x4", "4x4 ", "4 x4",
        "2147483648x1", "1x2147483648", "4294967296x2", "1.5x2", "0x10x"}) {
    EXPECT_EQ(ParseSize(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(SizeText, WritesTheFormParseSizeReads) {
  EXPECT_EQ(SizeText({768, 348}), "768x348");
  EXPECT_EQ(SizeText({0, 5}), "0x5");
  // Writing and then reading must give back the same size, so a change to either form has to be
  // made in both functions.
  for (const glow::Size size : {glow::Size{1, 1}, glow::Size{65536, 16384}}) {
    EXPECT_EQ(ParseSize(SizeText(size)), size);
  }
}

}  // namespace
}  // namespace cli
