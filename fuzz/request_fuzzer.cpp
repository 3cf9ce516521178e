// The text of one `tolvane_repository` request, as the test host receives it
// and the window reads it from the page's message: read within the request
// limits, then its operation and arguments read as the command reads them,
// then the operation's positional arguments decoded by its own handler.
//
// The handlers run against a database that cannot be opened, so every request
// ends at the database after its arguments have been decoded and checked, and
// nothing on disk changes from one input to the next.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/arguments.h"
#include "fuzz_check.h"
#include "repository/core/dispatcher.h"
#include "runtime/state.h"
#include "util/request_text.h"

namespace tolvane::fuzz {
namespace {

// "/dev/null" is a file, so nothing below it can be opened or created.
const repository::RepositoryContext kUnopenableShop{"/dev/null/tolvane.sqlite3", "/dev/null/attachments",
                                                    "/dev/null/exports"};

// The value written as the answers are written, and read back.
void check_round_trip(const Json& value) {
  const std::string written = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  auto reread = parse_request_text(written);
  require(reread.has_value(), "a value read within the limits is read again from its own text");
  require(*reread == value, "a value written and read again is the same value");
}

void decode_and_dispatch(const Json& body) {
  static const runtime::ManagedState no_state;
  const commands::CommandArguments arguments("tolvane_repository", body, no_state);
  std::string operation;
  Json args;
  try {
    operation = arguments.required_text("operation");
    args = arguments.required_array("args");
  } catch (const commands::CommandRefused& refusal) {
    require(std::string_view(refusal.what()).starts_with("invalid args `"), "a refused command names its argument");
    return;
  }
  auto result = repository::dispatch_repository_operation(kUnopenableShop, operation, args);
  if (result) return;
  require(!repository::repository_error_user_message(result.error()).empty(), "every failure has a sentence");
  require(!repository::repository_error_display(result.error()).empty(), "every failure has a log text");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  auto body = parse_request_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!body) {
    fuzz::require(!body.error().description.empty(), "an unreadable request has a log text");
    return 0;
  }
  fuzz::check_round_trip(*body);
  fuzz::decode_and_dispatch(*body);
  return 0;
}
