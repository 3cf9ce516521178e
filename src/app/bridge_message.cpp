#include "app/bridge_message.h"

#include "runtime/logging.h"
#include "util/request_text.h"

namespace tolvane::app {
namespace {

// The message object wraps the command's arguments in one more level.
constexpr RequestLimits kMessageLimits{.most_depth = kMostRequestDepth + 1};

}  // namespace

Expected<InvokeMessage, std::string> decode_invoke_message(std::string_view text) {
  // Repeated keys are kept, so the record decoder can refuse a field sent twice.
  auto parsed = parse_request_text(text, kMessageLimits);
  if (!parsed && parsed.error().over_limit()) {
    runtime::log_for("tolvane_lib::shell")->warn("refused a message from the page: {}", parsed.error().description);
    return Unexpected(std::string(kUndecodableRequestSentence));
  }
  if (!parsed || !parsed->is_object()) return Unexpected(std::string("invalid invoke message"));
  Json& message = *parsed;
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string() || command->get_ref<const std::string&>().empty())
    return Unexpected(std::string("invalid invoke message: the command name is missing"));
  InvokeMessage decoded{command->get<std::string>(), Json::object()};
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) decoded.args = std::move(*args);
  return decoded;
}

}  // namespace tolvane::app
