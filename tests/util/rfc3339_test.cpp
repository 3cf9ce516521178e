/*
 * Checks the conversion between Unix milliseconds and RFC 3339 text in both directions, and that
 * formatted instants read back unchanged. Formatting writes UTC and refuses years that do not fit
 * four digits, which the "or none" form turns into nullopt. Parsing is looser about the separator,
 * the offset and surrounding whitespace, and its errors name the component at fault.
 */
#include "util/rfc3339.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

struct Formatted {
  std::int64_t unix_ms;
  std::string text;
};

TEST(FormatRfc3339Test, WritesUtcWithTheShortestMillisecondFraction) {
  // Trailing zeros of the fraction are dropped, so 1250 ends in .25 while 1001 keeps .001.
  // Instants before 1970 round down to the second: -1 is 23:59:59 plus 999 ms, where plain integer
  // division would give second 0 and a negative fraction.
  const std::vector<Formatted> cases = {
      {0, "1970-01-01T00:00:00Z"},
      {1500, "1970-01-01T00:00:01.5Z"},
      {1250, "1970-01-01T00:00:01.25Z"},
      {1001, "1970-01-01T00:00:01.001Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {-1000, "1969-12-31T23:59:59Z"},
      {1709649000000, "2024-03-05T14:30:00Z"},
      {1709164800000, "2024-02-29T00:00:00Z"},
      {-62167219200000, "0000-01-01T00:00:00Z"},
      {253402300799999, "9999-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    const auto text = format_rfc3339_ms(c.unix_ms);
    ASSERT_TRUE(text) << c.unix_ms << ": " << text.error();
    EXPECT_EQ(*text, c.text);
  }
}

TEST(FormatRfc3339Test, RefusesInstantsOutsideFourDigitYears) {
  // The first millisecond of the year 10000; the last one before the year 0;
  // and an instant before the supported range altogether.
  for (const std::int64_t unix_ms : {std::int64_t{253402300800000}, std::int64_t{-62167219200001},
                                     std::int64_t{-377705116800001}, std::numeric_limits<std::int64_t>::min()}) {
    EXPECT_FALSE(format_rfc3339_ms(unix_ms)) << unix_ms;
    EXPECT_EQ(format_rfc3339_ms_or_none(unix_ms), std::nullopt) << unix_ms;
  }
  // The two ends fail with different messages: past the year 9999 the text speaks of the range,
  // before the year 0 of the four digits.
  EXPECT_NE(format_rfc3339_ms(253402300800000).error().find("range"), std::string::npos);
  EXPECT_NE(format_rfc3339_ms(-62167219200001).error().find("four digits"), std::string::npos);
}

TEST(FormatRfc3339Test, OrNoneWritesWhatCanBeWritten) {
  EXPECT_EQ(format_rfc3339_ms_or_none(1500), std::optional<std::string>("1970-01-01T00:00:01.5Z"));
  EXPECT_EQ(format_rfc3339_ms_or_none(std::nullopt), std::nullopt);
}

struct Parsed {
  std::string text;
  std::int64_t unix_ms;
};

TEST(ParseRfc3339Test, ReadsEveryAcceptedForm) {
  // The offset is subtracted to reach UTC: 08:30-06:00 and 20:00+05:30 are both 14:30Z. Digits
  // past the millisecond are cut, so 23:59:58.0005, which is -1999.5 ms, reads as -1999. Midnight
  // of the year 0 at +01:00 falls an hour before the earliest instant that can be formatted, yet
  // it is read.
  const std::vector<Parsed> cases = {
      {"2024-03-05T14:30:00Z", 1709649000000},
      {"2024-03-05 14:30:00z", 1709649000000},
      {"  2024-03-05T08:30:00-06:00 \n", 1709649000000},
      {"2024-03-05T20:00:00+05:30", 1709649000000},
      {"2024-03-05x14:30:00+00:00", 1709649000000},
      {"2024-03-05\xC3\xA9"
       "14:30:00Z",
       1709649000000},  // any one character separates
      {"2024-03-05T14:30:00.5Z", 1709649000500},
      {"2024-03-05T14:30:00.1234567891Z", 1709649000123},
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"1970-01-01T00:00:00Z", 0},
      {"1969-12-31T23:59:59.999Z", -1},
      {"1969-12-31T23:59:59.9995Z", 0},  // toward zero, not toward -infinity
      {"1969-12-31T23:59:58.0005Z", -1999},
      {"1900-01-01T00:00:00Z", -2208988800000},
      {"0000-01-01T00:00:00+01:00", -62167222800000},
      {"9999-12-31T23:59:59.999Z", 253402300799999},
      {"2016-12-31T23:59:60Z", 1483228799999},  // a leap second reads as 59.999...
      {"2017-01-01T05:29:60+05:30", 1483228799999},
  };
  for (const auto& c : cases) {
    const auto unix_ms = parse_rfc3339_ms(c.text);
    ASSERT_TRUE(unix_ms) << c.text << ": " << unix_ms.error();
    EXPECT_EQ(*unix_ms, c.unix_ms) << c.text;
  }
}

TEST(ParseRfc3339Test, RefusesEverythingElse) {
  // The free choice of separator holds only between date and time; a space before the offset is
  // refused.
  const std::vector<std::string> cases = {
      "",
      "garbage",
      "2024-03-05",            // no time
      "2024-02-30T10:00:00Z",  // no such day
      "2023-02-29T10:00:00Z",  // not a leap year
      "2024-13-01T10:00:00Z",  // no such month
      "2024-00-01T10:00:00Z",
      "2024-03-05T14:30Z",       // no seconds
      "2024-03-05T14:30:00",     // no offset
      "2024-03-05T14:30:00Z x",  // trailing characters
      "2024-03-05T24:00:00Z",
      "2024-03-05T14:60:00Z",
      "2024-03-05T14:30:61Z",
      "2016-12-30T23:59:60Z",       // not the last second of a month
      "2016-12-31T23:59:60+01:00",  // the last second locally, not in UTC
      "2024-03-05T14:30:00.Z",      // a fraction needs digits
      "2024-03-05T14:30:00+24:00",
      "2024-03-05T14:30:00+05:60",
      "2024-03-05T14:30:00+0530",
      "2024-03-05T14:30:00 Z",
      "24-03-05T14:30:00Z",
      "10000-01-01T00:00:00Z",
      "-001-01-01T00:00:00Z",
      "2024-3-5T14:30:00Z",
      "\xEF\xBC\x92"
      "024-03-05T14:30:00Z",  // a full-width digit
  };
  for (const auto& text : cases) {
    const auto unix_ms = parse_rfc3339_ms(text);
    // The message is built only when the expectation fails, and then unix_ms holds a value, so the
    // dereference is valid.
    EXPECT_FALSE(unix_ms) << text << " read as " << *unix_ms;
  }
}

TEST(ParseRfc3339Test, FailuresNameTheComponent) {
  // The whole message is compared, so rewording one in the parser means changing it here too.
  EXPECT_EQ(parse_rfc3339_ms("2024-03-05T25:00:00Z").error(), "hour is out of range");
  EXPECT_EQ(parse_rfc3339_ms("2024-03-05T14:30:00Z x").error(), "unexpected trailing characters");
  EXPECT_EQ(parse_rfc3339_ms("2024-03-05").error(), "premature end of input: expected the separator before the hour");
}

TEST(ParseRfc3339Test, FormattedInstantsReadBack) {
  // The first and last values are the limits of what can be formatted. 1709649000120 is written
  // with the fraction .12, which has to come back as 120 ms and not 12.
  for (const std::int64_t unix_ms : {std::int64_t{-62167219200000}, std::int64_t{-86400001}, std::int64_t{-1},
                                     std::int64_t{0}, std::int64_t{1709649000120}, std::int64_t{253402300799999}}) {
    EXPECT_EQ(*parse_rfc3339_ms(*format_rfc3339_ms(unix_ms)), unix_ms);
  }
}

}  // namespace
}  // namespace tolvane
