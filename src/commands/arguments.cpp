/*
 * Turns a command's JSON arguments and the managed state into typed values, or throws
 * CommandRefused. Readers find a key through required or present, check its JSON type and pass a
 * mismatch to refuse, which words the sentence; managed does the like for state that is not there
 * yet.
 */
#include "commands/arguments.h"

#include <fmt/format.h>

namespace tolvane::commands {

// Null counts as absent. Arguments that are not an object give nullptr as well, so callers test
// for that first and can tell a wrong shape from a missing key.
const Json* CommandArguments::present(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto found = args_.find(key);
  if (found == args_.end() || found->is_null()) return nullptr;
  return &*found;
}

const Json& CommandArguments::required(std::string_view key) const {
  if (!args_.is_object()) refuse(key, "invalid type: expected an object of named arguments");
  const Json* value = present(key);
  if (value == nullptr) refuse(key, fmt::format("missing required key `{}`", key));
  return *value;
}

void CommandArguments::refuse(std::string_view key, std::string_view problem) const {
  throw CommandRefused(fmt::format("invalid args `{}` for command `{}`: {}", key, command_, problem));
}

std::string CommandArguments::required_text(std::string_view key) const {
  const Json& value = required(key);
  if (!value.is_string()) refuse(key, "invalid type: expected a string");
  return value.get<std::string>();
}

std::optional<std::string> CommandArguments::optional_text(std::string_view key) const {
  if (!args_.is_object()) refuse(key, "invalid type: expected an object of named arguments");
  const Json* value = present(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) refuse(key, "invalid type: expected a string");
  return value->get<std::string>();
}

std::optional<std::int64_t> CommandArguments::optional_whole(std::string_view key) const {
  if (!args_.is_object()) refuse(key, "invalid type: expected an object of named arguments");
  const Json* value = present(key);
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer()) {
    // Above INT64_MAX the conversion would wrap: 9223372036854775808 would come out negative. A
    // number written as 5.0 is a float and is refused below.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX)
      refuse(key, "invalid value: expected a whole number in range");
    return value->get<std::int64_t>();
  }
  refuse(key, "invalid type: expected a whole number");
}

// The reference points into the JSON this object was built on, so a job that runs later must copy
// what it needs.
const Json& CommandArguments::required_array(std::string_view key) const {
  const Json& value = required(key);
  if (!value.is_array()) refuse(key, "invalid type: expected an array");
  return value;
}

const Json& CommandArguments::required_object(std::string_view key) const {
  const Json& value = required(key);
  if (!value.is_object()) refuse(key, "invalid type: expected an object");
  return value;
}

template <typename T>
std::shared_ptr<T> CommandArguments::managed(std::shared_ptr<T> value, std::string_view field) const {
  // The returned pointer shares ownership, so a job that captures it keeps the state alive until
  // it has run.
  if (!value) throw CommandRefused(fmt::format("state not managed for field `{}` on command `{}`", field, command_));
  return value;
}

std::shared_ptr<const runtime::ApplicationState> CommandArguments::application(std::string_view field) const {
  return managed(state_.application(), field);
}
std::shared_ptr<runtime::SessionState> CommandArguments::session(std::string_view field) const {
  return managed(state_.session(), field);
}
std::shared_ptr<runtime::ServiceState> CommandArguments::service(std::string_view field) const {
  return managed(state_.service(), field);
}

}  // namespace tolvane::commands
