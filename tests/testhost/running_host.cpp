/*
 * Starts the test host in its own folder and turns its ready line into a port, a token and an HTTP
 * client. The constructor returns only after that line has matched, so later calls find a
 * listening host. Requests go through the shared client with the token header, and an unexpected
 * status becomes an exception.
 */
#include "testhost/running_host.h"

#include <fmt/format.h>

#include <cctype>
#include <regex>
#include <stdexcept>

namespace tolvane::testing {

std::filesystem::path test_host_program() { return TOLVANE_TEST_HOST_PROGRAM; }

RunningHost::RunningHost(bool with_log_dir, const std::vector<std::string>& more_arguments)
    : data_directory(root / "data"), logs_directory(with_log_dir ? root / "logs" : root / "data-logs") {
  std::vector<std::string> arguments{"--data-dir", data_directory.string()};
  if (with_log_dir) arguments.insert(arguments.end(), {"--log-dir", logs_directory.string()});
  arguments.insert(arguments.end(), more_arguments.begin(), more_arguments.end());
  process = std::make_unique<HostProcess>(test_host_program(), arguments);
  ready_line = process->read_line();

  // The whole line must match: the port is the first group and the 64 lowercase hex digits of the
  // token are the second.
  static const std::regex ready(R"(listening http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))");
  std::smatch parts;
  if (!std::regex_match(ready_line, parts, ready)) throw std::runtime_error("unexpected ready line: " + ready_line);
  port = static_cast<std::uint16_t>(std::stoi(parts[1]));
  token = parts[2];
  client = make_client();
}

std::unique_ptr<httplib::Client> RunningHost::make_client() const {
  auto made = std::make_unique<httplib::Client>("127.0.0.1", port);
  made->set_read_timeout(std::chrono::seconds(20));
  // Paths are sent exactly as the tests write them.
  made->set_url_encode(false);
  return made;
}

Json RunningHost::invoke(const std::string& command, const Json& args) {
  const auto response =
      client->Post("/__ipc/" + encode_uri_component(command), token_header(), args.dump(), "application/json");
  // A command that fails still comes back with status 200 and "ok" false, so callers check that
  // field themselves.
  if (!response || response->status != 200)
    throw std::runtime_error(fmt::format("{} was not answered with 200", command));
  return Json::parse(response->body);
}

void RunningHost::queue_dialog_answers(const Json& answers) {
  const auto response =
      client->Post("/__test/dialogs", token_header(), Json{{"answers", answers}}.dump(), "application/json");
  if (!response || response->status != 204) throw std::runtime_error("dialog answers were not queued");
}

std::string encode_uri_component(std::string_view text) {
  std::string encoded;
  // Bytes are taken as unsigned so that those above 127 are valid for isalnum and print as two hex
  // digits: "plugin:dialog|open" becomes "plugin%3Adialog%7Copen", and a UTF-8 "é" becomes
  // "%C3%A9".
  for (const unsigned char c : text) {
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos)
      encoded += static_cast<char>(c);
    else
      encoded += fmt::format("%{:02X}", c);
  }
  return encoded;
}

}  // namespace tolvane::testing
