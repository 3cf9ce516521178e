/*
 * Pins the two texts that a repository error yields: a sentence for the user and a technical
 * display text that can carry a path, a field name or a lower layer's message. One table checks
 * kind, sentence and display for errors made by the factories, from the nested alternatives and
 * from database errors. The other tests fix the numbers behind some kinds, keep request values out
 * of decode texts and check that integers are narrowed without wrapping.
 */
#include "repository/core/repository_error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "util/json.h"

namespace tolvane::repository {
namespace {

// Expected for both the Database and the Sqlite kind; a full disk gets a sentence of its own.
constexpr const char* kSaveFailed = "Tolvane could not save that change. No partial change was kept. Please try again.";

struct ErrorTexts {
  // Goes into the trace, so a failed comparison in the shared loop tells which row it came from.
  const char* name;
  RepositoryError error;
  RepositoryErrorKind kind;
  std::string user_message;
  std::string display;
};

// Wraps the SQLite error in the database layer's own type, which is why the resulting kind is
// Database and not Sqlite.
database::DatabaseError failed_open() {
  return database::DatabaseError(database::SqliteError(SQLITE_CANTOPEN, "unable to open database file"));
}

TEST(RepositoryErrorTest, EachKindHasItsSentenceAndTechnicalText) {
  // Kind alone does not settle the sentence. Two rows are AttachmentUnavailable, but
  // no_such_file_or_directory asks the user to check the file while no_space_on_device asks for
  // free space. In the same way SQLITE_FULL inside a DatabaseError is told apart from
  // SQLITE_CANTOPEN.
  const std::vector<ErrorTexts> cases = {
      {"validation", RepositoryError::validation("Shop name is required."), RepositoryErrorKind::Validation,
       "Shop name is required.", "Shop name is required."},
      {"not found", RepositoryError::not_found("service"), RepositoryErrorKind::NotFound,
       "That service no longer exists.", "service was not found"},
      {"conflict", RepositoryError::conflict("That time is already booked."), RepositoryErrorKind::Conflict,
       "That time is already booked.", "That time is already booked."},
      {"invalid state", RepositoryError::invalid_state("Check the pet in first."), RepositoryErrorKind::InvalidState,
       "Check the pet in first.", "Check the pet in first."},
      {"unsafe path", RepositoryError(RepositoryError::UnsafeAttachmentPath{"/etc/passwd"}),
       RepositoryErrorKind::UnsafeAttachmentPath, "Choose a file inside Tolvane's attachments folder.",
       "unsafe attachment path: /etc/passwd"},
      {"attachment unavailable",
       RepositoryError(RepositoryError::AttachmentUnavailable{
           "/data/attachments/a.jpg", std::make_error_code(std::errc::no_such_file_or_directory)}),
       RepositoryErrorKind::AttachmentUnavailable,
       "Tolvane could not read that attachment. Check that the file still exists.",
       "attachment file is unavailable at /data/attachments/a.jpg: No such file or directory"},
      {"attachment on a full disk",
       RepositoryError(RepositoryError::AttachmentUnavailable{"/data/attachments/a.jpg.part",
                                                              std::make_error_code(std::errc::no_space_on_device)}),
       RepositoryErrorKind::AttachmentUnavailable,
       "Tolvane could not store that attachment: the disk is full. Free some space and try again.",
       "attachment file is unavailable at /data/attachments/a.jpg.part: No space left on device"},
      {"a full disk under the database layer",
       RepositoryError(database::DatabaseError(database::SqliteError(SQLITE_FULL, "database or disk is full"))),
       RepositoryErrorKind::Database,
       "Tolvane could not save that change: the disk is full. Free some space and try again. No partial change was "
       "kept.",
       "database error: database error: database or disk is full"},
      // Opening fails inside an operation: both layers add their prefix.
      {"database", RepositoryError(failed_open()), RepositoryErrorKind::Database, kSaveFailed,
       "database error: database error: unable to open database file"},
      {"sqlite", RepositoryError(database::SqliteError(SQLITE_BUSY, "database is locked")), RepositoryErrorKind::Sqlite,
       kSaveFailed, "database error: database is locked"},
      {"decode", RepositoryError::decode_invalid_type("pin", "a string"), RepositoryErrorKind::Decode,
       "Tolvane could not understand that request. Please try again.",
       "could not decode request: invalid type for `pin`, expected a string"},
      {"invalid date", RepositoryError::invalid_date_time("hour is out of range"), RepositoryErrorKind::InvalidDateTime,
       "Enter a valid date and time.", "invalid date or time: hour is out of range"},
      {"number", RepositoryError::number_out_of_range(), RepositoryErrorKind::NumberOutOfRange,
       "One of the entered numbers is too large.", "numeric value is outside the supported range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These are EXPECT and not ASSERT, so a wrong kind does not hide a wrong text in the same row
    // or stop the rows after it.
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(repository_error_user_message(c.error), c.user_message);
    EXPECT_EQ(repository_error_display(c.error), c.display);
  }
}

// Holds the first value, one in between and 10. They agree with the order in which the kinds first
// appear in the table above, counted from zero, so a change that renumbers one of them fails here.
TEST(RepositoryErrorTest, KindsKeepTheirFixedOrder) {
  EXPECT_EQ(static_cast<int>(RepositoryError::validation("x").kind()), 0);
  // Names the Sqlite alternative explicitly; the table builds the same kind straight from a
  // SqliteError.
  EXPECT_EQ(static_cast<int>(RepositoryError(RepositoryError::Sqlite{database::SqliteError(1, "x")}).kind()), 7);
  EXPECT_EQ(static_cast<int>(RepositoryError::number_out_of_range().kind()), 10);
}

// The decode factories are handed a field name, an expectation or a length, but not the value that
// was sent, so their texts have nothing to quote.
TEST(RepositoryErrorTest, DecodeTextsNameTheFieldButNeverTheValue) {
  const std::vector<std::pair<RepositoryError, std::string>> cases = {
      {RepositoryError::decode_invalid_value("page", "u32"), "invalid value for `page`, expected u32"},
      {RepositoryError::decode_missing_field("name"), "missing field `name`"},
      {RepositoryError::decode_duplicate_field("name"), "duplicate field `name`"},
      {RepositoryError::decode_invalid_length(1, "struct PageRequest with 2 elements"),
       "invalid length 1, expected struct PageRequest with 2 elements"},
  };
  for (const auto& [error, message] : cases) {
    EXPECT_EQ(repository_error_display(error), "could not decode request: " + message);
  }

  // The JSON library's own message quotes the input it choked on.
  try {
    // The x after the digits makes parse throw, so the variable is never used and the catch block
    // does the checking.
    [[maybe_unused]] const Json parsed = Json::parse(R"({"pin": 4821x})");
    FAIL() << "the text should not parse";
  } catch (const Json::exception& failure) {
    // Establishes the premise first: the library's message does contain the digits. Without this,
    // finding them absent from the display text would prove nothing.
    ASSERT_NE(std::string(failure.what()).find("4821"), std::string::npos);
    // Only the numeric id is passed on, not what(). In this library 101 is the id of a syntax
    // error.
    const std::string display = repository_error_display(RepositoryError::decode_json_library_error(failure.id));
    EXPECT_EQ(display.find("4821"), std::string::npos) << display;
    EXPECT_EQ(display, "could not decode request: JSON library error 101");
  }
}

TEST(RepositoryErrorTest, CheckedIntegerRefusesWhatDoesNotFit) {
  // This is 2^32 - 1, the largest std::uint32_t, so the upper bound itself is accepted.
  EXPECT_EQ(*checked_integer<std::uint32_t>(std::int64_t{4'294'967'295}), 4'294'967'295U);
  // A plain cast would turn -1 into 4294967295, a value that looks valid, so the sign has to be
  // checked before converting.
  const auto negative = checked_integer<std::uint32_t>(std::int64_t{-1});
  ASSERT_FALSE(negative);
  EXPECT_EQ(negative.error().kind(), RepositoryErrorKind::NumberOutOfRange);
  // 2^40 has only zeros in its low 32 bits, so a plain cast would quietly give 0.
  EXPECT_FALSE(checked_integer<std::int32_t>(std::uint64_t{1} << 40));
}

}  // namespace
}  // namespace tolvane::repository
