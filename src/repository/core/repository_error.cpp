/*
 * Builds repository errors and words each one twice, for the user and for the log. SQLite failures
 * enter through the constructor, which may turn them into a Conflict, and the decode factories all
 * end in the local decode helper. The two message functions visit the same variant, one with
 * UserMessage and one with TechnicalText, so a new alternative needs an overload in both.
 */
#include "repository/core/repository_error.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include "repository/core/unique_refusals.h"
#include "util/disk_full.h"
#include "util/request_text.h"
#include "util/text.h"

namespace tolvane::repository {

namespace {

constexpr const char* kSaveFailedSentence =
    "Tolvane could not save that change. No partial change was kept. Please try again.";
// A full disk, or the record of the shop's file that must be written before
// a change commits and could not be (the commit hook's only refusal).
bool disk_refused(const database::SqliteError& error) {
  // A full disk is matched by its primary code, which covers any extended form of it. The commit
  // hook's refusal needs the extended code, because its primary code is shared by every constraint
  // failure.
  return error.primary_code() == SQLITE_FULL || error.extended_code() == SQLITE_CONSTRAINT_COMMITHOOK;
}

std::string save_failed(bool disk_full) {
  if (!disk_full) return kSaveFailedSentence;
  return disk_full_sentence("Tolvane could not save that change") + " No partial change was kept.";
}

RepositoryError decode(std::string message) { return RepositoryError(RepositoryError::Decode{std::move(message)}); }

// The sentences for the user. Paths, system messages and decode details stay out of them;
// TechnicalText carries those.
struct UserMessage {
  std::string operator()(const RepositoryError::Validation& e) const { return e.sentence; }
  std::string operator()(const RepositoryError::NotFound& e) const {
    // The entity lands in mid-sentence, so it has to be a lower-case noun: "pet warning" gives
    // "That pet warning no longer exists."
    return fmt::format("That {} no longer exists.", e.entity);
  }
  std::string operator()(const RepositoryError::Conflict& e) const { return e.sentence; }
  std::string operator()(const RepositoryError::InvalidState& e) const { return e.sentence; }
  std::string operator()(const RepositoryError::UnsafeAttachmentPath&) const {
    return "Choose a file inside Tolvane's attachments folder.";
  }
  std::string operator()(const RepositoryError::AttachmentUnavailable& e) const {
    // This alternative covers failures to store as well as to read, so the source error is asked
    // about a full disk first; any other cause gets the sentence about reading.
    if (is_disk_full(e.source)) return disk_full_sentence("Tolvane could not store that attachment");
    return "Tolvane could not read that attachment. Check that the file still exists.";
  }
  std::string operator()(const RepositoryError::Database& e) const {
    // Only the Sqlite alternative of a DatabaseError has result codes to test. For the others the
    // pointer is null, and a full disk is recognised from the technical text instead.
    const auto* sqlite = e.error.get_if<database::DatabaseError::Sqlite>();
    return save_failed(sqlite != nullptr ? disk_refused(sqlite->error) : names_disk_full(e.error.technical_text()));
  }
  std::string operator()(const RepositoryError::Sqlite& e) const { return save_failed(disk_refused(e.error)); }
  std::string operator()(const RepositoryError::Decode&) const { return std::string(kUndecodableRequestSentence); }
  std::string operator()(const RepositoryError::InvalidDateTime&) const { return "Enter a valid date and time."; }
  std::string operator()(const RepositoryError::NumberOutOfRange&) const {
    return "One of the entered numbers is too large.";
  }
};

// The wording for the log, which keeps what the user is not shown: the attachment's path, the
// system's message, the text that failed to parse as a date and the reason a request could not be
// decoded.
struct TechnicalText {
  std::string operator()(const RepositoryError::Validation& e) const { return e.sentence; }
  std::string operator()(const RepositoryError::NotFound& e) const { return fmt::format("{} was not found", e.entity); }
  std::string operator()(const RepositoryError::Conflict& e) const { return e.sentence; }
  std::string operator()(const RepositoryError::InvalidState& e) const { return e.sentence; }
  std::string operator()(const RepositoryError::UnsafeAttachmentPath& e) const {
    return fmt::format("unsafe attachment path: {}", path_text(e.path));
  }
  std::string operator()(const RepositoryError::AttachmentUnavailable& e) const {
    return fmt::format("attachment file is unavailable at {}: {}", path_text(e.path), e.source.message());
  }
  // The database layer's own text already starts with "database error: " for
  // SQLite failures; the doubled prefix tells the two layers apart in the log.
  std::string operator()(const RepositoryError::Database& e) const {
    return fmt::format("database error: {}", e.error.technical_text());
  }
  std::string operator()(const RepositoryError::Sqlite& e) const {
    return fmt::format("database error: {}", e.error.what());
  }
  std::string operator()(const RepositoryError::Decode& e) const {
    return fmt::format("could not decode request: {}", e.message);
  }
  std::string operator()(const RepositoryError::InvalidDateTime& e) const {
    return fmt::format("invalid date or time: {}", e.text);
  }
  std::string operator()(const RepositoryError::NumberOutOfRange&) const {
    return "numeric value is outside the supported range";
  }
};

}  // namespace

// Starts as Sqlite and becomes a Conflict when unique_refusal_sentence has a sentence for this
// error. The user then reads that sentence in place of the general one about a failed save;
// without one, the Sqlite error with its codes stays.
RepositoryError::RepositoryError(const database::SqliteError& error) : variant_(Sqlite{error}) {
  if (auto sentence = unique_refusal_sentence(error)) variant_ = Conflict{std::string(*sentence)};
}

// Field "page" with expected "a number" gives "invalid type for `page`, expected a number". That
// text appears only in repository_error_display; the user gets the same fixed sentence for every
// decode error.
RepositoryError RepositoryError::decode_invalid_type(std::string_view field, std::string_view expected) {
  return decode(fmt::format("invalid type for `{}`, expected {}", field, expected));
}

RepositoryError RepositoryError::decode_invalid_value(std::string_view field, std::string_view expected) {
  return decode(fmt::format("invalid value for `{}`, expected {}", field, expected));
}

RepositoryError RepositoryError::decode_missing_field(std::string_view field) {
  return decode(fmt::format("missing field `{}`", field));
}

RepositoryError RepositoryError::decode_duplicate_field(std::string_view field) {
  return decode(fmt::format("duplicate field `{}`", field));
}

RepositoryError RepositoryError::decode_invalid_length(std::size_t given, std::string_view expected) {
  return decode(fmt::format("invalid length {}, expected {}", given, expected));
}

// Keeps just the library's error number, so the log shows "could not decode request: JSON library
// error 101" for id 101.
RepositoryError RepositoryError::decode_json_library_error(int error_id) {
  return decode(fmt::format("JSON library error {}", error_id));
}

std::string repository_error_user_message(const RepositoryError& error) {
  return std::visit(UserMessage{}, error.variant());
}

std::string repository_error_display(const RepositoryError& error) {
  return std::visit(TechnicalText{}, error.variant());
}

// SQLite reports a duplicate primary key under its own extended code, so both are tested. Other
// constraint failures, such as NOT NULL or a foreign key, give false.
bool is_unique_violation(const database::SqliteError& error) noexcept {
  return error.extended_code() == SQLITE_CONSTRAINT_UNIQUE || error.extended_code() == SQLITE_CONSTRAINT_PRIMARYKEY;
}

}  // namespace tolvane::repository
