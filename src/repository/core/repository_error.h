// RepositoryError: the one error of every repository operation and of the
// helpers those operations share. It yields one sentence for the person at the
// counter (repository_error_user_message) and a technical text for the log
// (repository_error_display). Only Validation, Conflict and InvalidState carry
// sentences written for the user; every other kind maps to a fixed sentence, so
// no SQLite message, file path or decoder detail reaches the page.
//
//   RepositoryResult<std::int64_t> id = lookup_id_by_public_id(connection, "clients", public_id);
//   if (!id) return Unexpected(id.error());
//   return Unexpected(RepositoryError::not_found("service"));
//
//   // Statements throw SqliteError; the runner turns it into the Sqlite kind,
//   // or into Conflict when a UNIQUE index refused the write (unique_refusals.h):
//   return returning_repository_errors([&]() -> RepositoryResult<Json> { ... });
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "database/database_error.h"
#include "database/sqlite.h"
#include "util/expected.h"
#include "util/variant_access.h"

namespace tolvane::repository {

// The kinds in their fixed order; kind() of an error is one of these.
enum class RepositoryErrorKind {
  Validation,
  NotFound,
  Conflict,
  InvalidState,
  UnsafeAttachmentPath,
  AttachmentUnavailable,
  Database,
  Sqlite,
  Decode,
  InvalidDateTime,
  NumberOutOfRange,
};

class RepositoryError : public util::VariantAccess<RepositoryError> {
 public:
  // A sentence for the user, shown unchanged.
  struct Validation {
    std::string sentence;
  };
  // A fixed entity word such as "service" or "grooming record".
  struct NotFound {
    std::string entity;
  };
  struct Conflict {
    std::string sentence;
  };
  struct InvalidState {
    std::string sentence;
  };
  struct UnsafeAttachmentPath {
    std::filesystem::path path;
  };
  struct AttachmentUnavailable {
    std::filesystem::path path;
    std::error_code source;
  };
  struct Database {
    database::DatabaseError error;
  };
  struct Sqlite {
    database::SqliteError error;
  };
  // What could not be decoded. The message names the field and what was
  // expected, never the value received: a PIN or password sent with the wrong
  // JSON type must not reach the log. Build it with the decode_* factories.
  struct Decode {
    std::string message;
  };
  struct InvalidDateTime {
    std::string text;
  };
  struct NumberOutOfRange {};

  // Alternatives in the order of RepositoryErrorKind.
  using Variant = std::variant<Validation, NotFound, Conflict, InvalidState, UnsafeAttachmentPath,
                               AttachmentUnavailable, Database, Sqlite, Decode, InvalidDateTime, NumberOutOfRange>;

  // Implicit on purpose, so that a kind or a lower-level error is returned as is:
  //   return Unexpected(RepositoryError(RepositoryError::Conflict{"..."}));
  //   return Unexpected(RepositoryError(opened.error()));  // DatabaseError -> Database
  RepositoryError(Variant variant) : variant_(std::move(variant)) {}
  RepositoryError(const database::DatabaseError& error) : variant_(Database{error}) {}
  // Sqlite, or Conflict with its sentence for a listed UNIQUE refusal.
  RepositoryError(const database::SqliteError& error);
  // Only so that result types can hold one; describes no real failure.
  RepositoryError() : variant_(NumberOutOfRange{}) {}

  static RepositoryError validation(std::string sentence) { return RepositoryError(Validation{std::move(sentence)}); }
  static RepositoryError not_found(std::string entity) { return RepositoryError(NotFound{std::move(entity)}); }
  static RepositoryError conflict(std::string sentence) { return RepositoryError(Conflict{std::move(sentence)}); }
  static RepositoryError invalid_state(std::string sentence) {
    return RepositoryError(InvalidState{std::move(sentence)});
  }
  static RepositoryError invalid_date_time(std::string text) {
    return RepositoryError(InvalidDateTime{std::move(text)});
  }
  static RepositoryError number_out_of_range() { return RepositoryError(NumberOutOfRange{}); }

  // Decode failures. `field` is a JSON key, a record name or an argument label;
  // `expected` names a type ("a string", "u32", "struct PageRequest").
  //   "invalid type for `pin`, expected a string"
  static RepositoryError decode_invalid_type(std::string_view field, std::string_view expected);
  //   "invalid value for `page`, expected u32"
  static RepositoryError decode_invalid_value(std::string_view field, std::string_view expected);
  //   "missing field `name`"
  static RepositoryError decode_missing_field(std::string_view field);
  //   "duplicate field `name`"
  static RepositoryError decode_duplicate_field(std::string_view field);
  //   "invalid length 1, expected struct PageRequest with 2 elements"
  static RepositoryError decode_invalid_length(std::size_t given, std::string_view expected);
  // A failure of the JSON library (reading or writing). Its own message can
  // quote the input, so only the library's error id is kept.
  static RepositoryError decode_json_library_error(int error_id);
  // An answer holding text that is not UTF-8, which cannot travel as JSON
  // (the library's error id for it).
  static RepositoryError answer_not_utf8() { return decode_json_library_error(kJsonNotUtf8ErrorId); }
  static constexpr int kJsonNotUtf8ErrorId = 316;

  [[nodiscard]] RepositoryErrorKind kind() const noexcept { return static_cast<RepositoryErrorKind>(variant_.index()); }
  [[nodiscard]] const Variant& variant() const noexcept { return variant_; }

 private:
  Variant variant_;
};

template <typename T>
using RepositoryResult = Expected<T, RepositoryError>;

// The one sentence shown to the user for `error`.
[[nodiscard]] std::string repository_error_user_message(const RepositoryError& error);

// The technical text for the log, such as "service was not found".
[[nodiscard]] std::string repository_error_display(const RepositoryError& error);

// True when SQLite refused a write because of a UNIQUE constraint
// (SQLITE_CONSTRAINT_UNIQUE, or SQLITE_CONSTRAINT_PRIMARYKEY).
[[nodiscard]] bool is_unique_violation(const database::SqliteError& error) noexcept;

// Runs `operation` (which returns a RepositoryResult), turning a SqliteError
// that it throws into the error kind Sqlite.
template <typename Operation>
auto returning_repository_errors(Operation&& operation) -> decltype(std::forward<Operation>(operation)()) {
  try {
    return std::forward<Operation>(operation)();
  } catch (const database::SqliteError& error) {
    return Unexpected(RepositoryError(error));
  }
}

// `value` as `To`, or NumberOutOfRange when it does not fit.
template <std::integral To, std::integral From>
[[nodiscard]] RepositoryResult<To> checked_integer(From value) {
  if (!std::in_range<To>(value)) {
    return Unexpected(RepositoryError::number_out_of_range());
  }
  return static_cast<To>(value);
}

// a + b and a × b in signed 64 bits, or NumberOutOfRange when the result does
// not fit: money and instants never wrap.
[[nodiscard]] inline RepositoryResult<std::int64_t> checked_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return Unexpected(RepositoryError::number_out_of_range());
  return sum;
}
[[nodiscard]] inline RepositoryResult<std::int64_t> checked_multiply(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return Unexpected(RepositoryError::number_out_of_range());
  return product;
}

}  // namespace tolvane::repository
