#include "repository/core/validators.h"

#include <fmt/format.h>

#include "util/white_space.h"

namespace tolvane::repository {

std::string trimmed_or_empty(const std::optional<std::string>& text) {
  return text ? std::string(trim_white_space(*text)) : std::string();
}

std::optional<std::string> non_blank(std::string_view text) {
  if (trim_white_space(text).empty()) return std::nullopt;
  return std::string(text);
}

std::optional<std::string_view> non_blank_view(std::string_view text) {
  if (trim_white_space(text).empty()) return std::nullopt;
  return text;
}

std::optional<std::string> non_blank_optional(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return non_blank(*text);
}

RepositoryResult<void> required_text(std::string_view text, std::string_view label) {
  if (trim_white_space(text).empty()) {
    return Unexpected(RepositoryError::validation(fmt::format("{} is required.", label)));
  }
  return {};
}

RepositoryResult<void> validate_email(std::string_view text) {
  if (text.empty() || (text.find('@') != std::string_view::npos && !contains_white_space(text))) {
    return {};
  }
  return Unexpected(RepositoryError::validation("Enter a valid email address."));
}

}  // namespace tolvane::repository
