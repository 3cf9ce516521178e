// Small text checks shared by the input records of every repository operation.
//
//   if (auto checked = required_text(input.name, "Shop name"); !checked) return Unexpected(checked.error());
//   record.notes = non_blank_optional(input.notes);
//
// "White space" is Unicode White_Space, as util/white_space.h reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

// A free-text field as stored: trimmed, and empty when it was not sent.
[[nodiscard]] std::string trimmed_or_empty(const std::optional<std::string>& text);

// None when `text` is empty after trimming; otherwise `text` unchanged (not trimmed).
[[nodiscard]] std::optional<std::string> non_blank(std::string_view text);
// The same, viewing `text` rather than copying it.
[[nodiscard]] std::optional<std::string_view> non_blank_view(std::string_view text);

// None stays none; a present text goes through non_blank.
[[nodiscard]] std::optional<std::string> non_blank_optional(const std::optional<std::string>& text);

// Validation "{label} is required." when `text` is empty after trimming.
[[nodiscard]] RepositoryResult<void> required_text(std::string_view text, std::string_view label);

// Validation "Enter a valid email address." unless `text` is empty, or holds an
// "@" and no white space. Normalising the address is the caller's business.
[[nodiscard]] RepositoryResult<void> validate_email(std::string_view text);

// Whether a text field takes one line (a name, a title, a reference) or
// several (notes, a description, a message).
enum class TextLines { one, several };

// The most characters of a one-line text: what the widest field of a screen
// (a shop's name in the top bar, a client's name on a card) shows whole.
inline constexpr std::size_t kLongestLine = 200;

// The text rule of every text a person types, on the text as it will be
// stored (trimmed of white space at both ends):
// - Validation "{label} cannot contain control characters or text-direction
//   marks." when it holds a control character (U+0000 to U+001F, U+007F to
//   U+009F: a NUL, a bell, an escape), or a bidirectional embedding, override
//   or isolate (U+202A to U+202E, U+2066 to U+2069), which would show the text
//   reversed or hide part of it. Several lines may hold tabs, line feeds and
//   carriage returns; one line holds none of them, nor U+2028 or U+2029. A
//   second sentence says where the first such character stands, as no screen
//   shows it: "The first is right after “Bel”." (the last 16 characters
//   before it on its line, "…" before them when the line holds more), "The
//   first is at the start." or "The first is at the start of line 2.".
// - For one line, Validation "{label} must be 200 characters or fewer." beyond
//   kLongestLine characters.
[[nodiscard]] RepositoryResult<void> check_text(std::string_view text, std::string_view label, TextLines lines);

}  // namespace tolvane::repository
