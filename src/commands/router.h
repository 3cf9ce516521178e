#pragma once
// The native command router: every command the page invokes arrives here by
// its exact, case-sensitive name with one JSON object of named arguments.
//
//   CommandRouter router(state, pool);
//   if (!router.dispatch("health_check", Json::object(), reply))
//     reply(CommandReply::failure("Command health_check not found"));
//
// A command is prepared on the calling thread (arguments and managed state are
// read first; the first failure answers the page and the command does not
// run). Synchronous commands then run on that thread, which the shells keep
// to their event loop; asynchronous ones run on the worker pool and answer
// from there.

#include <functional>
#include <span>
#include <string_view>

#include "commands/arguments.h"
#include "commands/reply.h"
#include "runtime/state.h"
#include "runtime/task_pool.h"

namespace tolvane::commands {

enum class CommandMode { sync, async };

// A prepared command: the work left once its arguments were read.
using CommandJob = std::function<CommandReply()>;

struct CommandSpec {
  std::string_view name;
  CommandMode mode;
  CommandJob (*prepare)(const CommandArguments& arguments);
};

// Every command the router accepts.
std::span<const CommandSpec> command_table();

// Runs `job`; should it throw, logs the failure under the command's `name` and
// answers kCommandFailedSentence instead.
CommandReply run_guarded(std::string_view name, const CommandJob& job);

class CommandRouter {
 public:
  CommandRouter(const runtime::ManagedState& state, runtime::TaskPool& pool) : state_(state), pool_(pool) {}

  // False when no command has this name; the caller then answers with the
  // shell's "Command {} not found".
  [[nodiscard]] bool dispatch(std::string_view name, const Json& args, ReplyFn reply) const;

 private:
  const runtime::ManagedState& state_;
  runtime::TaskPool& pool_;
};

}  // namespace tolvane::commands
