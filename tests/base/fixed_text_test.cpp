/*
 * Tests the blank-padded, fixed-length text helpers. Assignment cuts or pads to the exact length,
 * and equality ignores trailing blanks only. UPCASE folds just ASCII letters and never writes past
 * the result length, and FixedText<N> always holds exactly N characters.
 */
#include "base/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmar {
namespace {

TEST(FixedText, AssignmentTruncatesOrPads) {
  char buf[6];
  text_assign(buf, 6, "AB");
  EXPECT_EQ(std::string(buf, 6), "AB    ");
  text_assign(buf, 6, "ABCDEFGH");
  EXPECT_EQ(std::string(buf, 6), "ABCDEF");
  // Lengths 0 and -3 must write nothing, so the guard keeps its four x's.
  char guard[4] = {'x', 'x', 'x', 'x'};
  text_assign(guard, 0, "ZZ");
  text_assign(guard, -3, "ZZ");
  EXPECT_EQ(std::string(guard, 4), "xxxx");
}

TEST(FixedText, BlankPaddedEquality) {
  const FixedText<40> vapour("VAPOUR");
  EXPECT_TRUE(text_equal("VAPOUR", vapour.view()));
  EXPECT_TRUE(text_equal(vapour.view(), "VAPOUR   "));
  EXPECT_FALSE(text_equal(" VAPOUR", vapour.view()));  // a leading blank counts
  EXPECT_FALSE(text_equal("VAPOURS", vapour.view()));
  // An empty text equals any run of blanks but not a padded non-blank text.
  EXPECT_TRUE(text_equal("", "    "));
  EXPECT_FALSE(text_equal("", "  x "));
}

TEST(FixedText, TrimmedLength) {
  EXPECT_EQ(text_trimmed_length("AB  C   "), 5);
  EXPECT_EQ(text_trimmed_length("    "), 0);
  EXPECT_EQ(text_trimmed_length(""), 0);
}

TEST(Upcase, NamesBecomeCapitalsPaddedToTheResultLength) {
  char result[72];
  UPCASE(result, 72, "logKvalue.Dtemperature");
  EXPECT_EQ(std::string(result, 72), "LOGKVALUE.DTEMPERATURE" + std::string(50, ' '));
}

TEST(Upcase, OnlyTheTwentySixLettersAreFolded) {
  // Backtick, brace, at sign and bracket lie just outside a–z and A–Z, and high bytes must pass
  // through unchanged.
  const std::string in = "az AZ 09.`{@[\x80\xe9\xff";
  char result[16];
  UPCASE(result, static_cast<int>(in.size()), in);
  EXPECT_EQ(std::string(result, in.size()), "AZ AZ 09.`{@[\x80\xe9\xff");
}

TEST(Upcase, LongSourceIsCutAndNothingIsWrittenBeyondTheResult) {
  std::string in(100, 'q');
  char buf[80];
  // The buffer is filled with '#' past the 72-character result to catch any write beyond it.
  std::fill(std::begin(buf), std::end(buf), '#');
  UPCASE(buf, 72, in);
  EXPECT_EQ(std::string(buf, 72), std::string(72, 'Q'));
  EXPECT_EQ(std::string(buf + 72, 8), std::string(8, '#'));
}

TEST(Upcase, InPlaceTwinFoldsTheWholeLength) {
  char text[] = {'a', 'B', 'c', '.', 'z'};
  UPCASEINPLACE(text, 5);
  EXPECT_EQ(std::string(text, 5), "ABC.Z");
}

TEST(FixedText, TypeOfFixedLength) {
  FixedText<8> t("ABCDEFGHIJ");
  EXPECT_EQ(std::string(t.view()), "ABCDEFGH");
  t.assign("XY");
  EXPECT_EQ(std::string(t.view()), "XY      ");
  EXPECT_EQ(t.trimmed(), "XY");
}

}  // namespace
}  // namespace kelmar
