// The arguments of one `tolvane_repository_batch` request, as the test host
// receives them and the window reads them from the page's message: read
// within the request limits, then its list of calls read as the command reads
// it. Either the batch is refused whole with the shell's sentence naming
// `calls`, or every call it answers has an operation and a list of arguments,
// and there are 1 to kMostBatchCalls of them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/arguments.h"
#include "commands/repository_batch_command.h"
#include "fuzz_check.h"
#include "runtime/state.h"
#include "util/request_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  auto body = parse_request_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!body) return 0;
  static const runtime::ManagedState no_state;
  const commands::CommandArguments arguments("tolvane_repository_batch", *body, no_state);
  try {
    const auto calls = commands::read_repository_calls(arguments);
    fuzz::require(!calls.empty() && calls.size() <= commands::kMostBatchCalls, "a batch holds 1 to the most calls");
    fuzz::require(calls.size() == body->at("calls").size(), "every entry of a read batch is a call");
    for (const auto& call : calls) fuzz::require(call.args.is_array(), "every call's arguments are a list");
  } catch (const commands::CommandRefused& refusal) {
    fuzz::require(std::string_view(refusal.what()).starts_with("invalid args `calls` for command `tolvane_repository_batch`: "),
                  "a refused batch names its argument");
  }
  return 0;
}
