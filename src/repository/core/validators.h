// Small text checks shared by the input records of every repository operation.
//
//   if (auto checked = required_text(input.name, "Shop name"); !checked) return Unexpected(checked.error());
//   record.notes = non_blank_optional(input.notes);
//
// "White space" is Unicode White_Space, as util/white_space.h reads it.
#pragma once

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

}  // namespace tolvane::repository
