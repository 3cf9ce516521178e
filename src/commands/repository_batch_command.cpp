#include "commands/repository_batch_command.h"

#include <fmt/format.h>

#include <utility>

#include "commands/repository_command.h"

namespace tolvane::commands {

std::vector<RepositoryCall> read_repository_calls(const CommandArguments& arguments) {
  const Json& calls = arguments.required_array("calls");
  if (calls.empty() || calls.size() > kMostBatchCalls)
    arguments.refuse("calls", fmt::format("invalid length {}, expected 1 to {} calls", calls.size(), kMostBatchCalls));
  std::vector<RepositoryCall> read;
  read.reserve(calls.size());
  for (std::size_t index = 0; index < calls.size(); ++index) {
    // find answers end() on anything but an object.
    const Json& entry = calls[index];
    const auto operation = entry.find("operation");
    const auto args = entry.find("args");
    if (operation == entry.end() || !operation->is_string() || args == entry.end() || !args->is_array())
      arguments.refuse("calls", fmt::format("call {} is not an object of `operation` (a string) and `args` (an array)",
                                            index + 1));
    read.push_back({operation->get<std::string>(), *args});
  }
  return read;
}

CommandJob prepare_tolvane_repository_batch(const CommandArguments& arguments) {
  return prepare_tolvane_repository_batch_within(arguments, kBatchAnswerBudget);
}

CommandJob prepare_tolvane_repository_batch_within(const CommandArguments& arguments, std::size_t answer_budget) {
  std::vector<RepositoryCall> calls = read_repository_calls(arguments);
  auto application = arguments.application();
  auto session = arguments.session();
  auto service = arguments.service();
  return [calls = std::move(calls), answer_budget, application = std::move(application), session = std::move(session),
          service = std::move(service)] {
    // Each answer is written as the single command's reply is, and the
    // array is joined from those texts rather than built as one value.
    static const std::string budget_spent = encode_reply(CommandReply::failure(std::string(kBatchBudgetSpentSentence)));
    std::string answers = "[";
    for (const RepositoryCall& call : calls) {
      if (answers.size() > 1) answers += ',';
      // The first call runs whatever the budget: sent alone it would answer as much.
      if (&call != &calls.front() && answers.size() > answer_budget) {
        answers += budget_spent;
        continue;
      }
      answers += encode_reply(run_guarded("tolvane_repository", [&] {
        return run_repository_command(call.operation, call.args, *application, *session, *service);
      }));
    }
    answers += ']';
    return CommandReply::success_text(std::move(answers));
  };
}

}  // namespace tolvane::commands
