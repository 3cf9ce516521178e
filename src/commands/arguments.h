#pragma once
// Reading a command's named arguments and managed state. A missing or
// mistyped argument, or state that start-up has not registered yet, stops the
// command before it runs with the shell's sentence:
//
//   invalid args `query` for command `global_search`: missing required key `query`
//
// The sentence names the key and the expected type, never the value sent,
// which may be a PIN or a password.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/state.h"
#include "util/json.h"

namespace tolvane::commands {

// Thrown while a command is being prepared; what() is the sentence for the page.
class CommandRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandArguments {
 public:
  CommandArguments(std::string_view command, const Json& args, const runtime::ManagedState& state)
      : command_(command), args_(args), state_(state) {}

  std::string required_text(std::string_view key) const;
  // Absent or null gives none.
  std::optional<std::string> optional_text(std::string_view key) const;
  std::optional<std::int64_t> optional_whole(std::string_view key) const;
  const Json& required_array(std::string_view key) const;
  const Json& required_object(std::string_view key) const;
  // The argument of any JSON type but null, for commands that decode a record.
  const Json& required(std::string_view key) const;
  // Stops the command with the shell's sentence naming `key` and the problem.
  [[noreturn]] void refuse(std::string_view key, std::string_view problem) const;

  std::shared_ptr<const runtime::ApplicationState> application(std::string_view field = "state") const;
  std::shared_ptr<runtime::SessionState> session(std::string_view field = "session") const;
  std::shared_ptr<runtime::ServiceState> service(std::string_view field = "service") const;

  std::string_view command() const { return command_; }

 private:
  const Json* present(std::string_view key) const;
  template <typename T>
  std::shared_ptr<T> managed(std::shared_ptr<T> value, std::string_view field) const;

  std::string_view command_;
  const Json& args_;
  const runtime::ManagedState& state_;
};

}  // namespace tolvane::commands
