#pragma once
// The page's commands while start-up runs. The window shows the page at once,
// and the page asks for the shop before start-up has opened it: those
// commands wait here, in the order they came, and run once start-up has
// succeeded; every later command passes straight through. Nothing is refused
// for being early. Event-loop thread only.
//
//   StartupGate gate([&](auto command, const Json& args, auto reply) { bridge.invoke(command, args, reply); });
//   gate.invoke("tolvane_repository", args, reply);  // held
//   gate.open();                                      // runs it now

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/reply.h"
#include "util/json.h"

namespace tolvane::app {

using CommandHandler = std::function<void(std::string_view command, const Json& args, commands::ReplyFn reply)>;

class StartupGate {
 public:
  explicit StartupGate(CommandHandler run) : run_(std::move(run)) {}

  // Runs the command once the gate is open, now if it is.
  void invoke(std::string_view command, const Json& args, commands::ReplyFn reply);
  // Runs the held commands in order; from now on invoke runs each at once.
  void open();

 private:
  struct HeldCommand {
    std::string command;
    Json args;
    commands::ReplyFn reply;
  };

  CommandHandler run_;
  bool open_ = false;
  std::vector<HeldCommand> held_;
};

}  // namespace tolvane::app
