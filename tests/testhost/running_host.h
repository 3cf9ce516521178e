#pragma once
// A started tolvane-test-host in a fresh temporary folder, with an HTTP client
// pointed at it.
//
//   RunningHost host;
//   Json answer = host.invoke("health_check");  // {"ok":true,"value":"Tolvane is ready"}
//   auto page = host.client.Get("/");

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "testhost/host_process.h"

namespace tolvane::testing {

using Json = nlohmann::ordered_json;

// The program under test, as built next to these tests.
std::filesystem::path test_host_program();

class RunningHost {
 public:
  // Starts the host on `root/data` with `root/logs` as its log folder, or with
  // no --log-dir when `with_log_dir` is false, and reads its ready line.
  explicit RunningHost(bool with_log_dir = true, const std::vector<std::string>& more_arguments = {});

  // A client of its own, for a test that calls from several threads at once.
  std::unique_ptr<httplib::Client> make_client() const;
  // The X-Tolvane-Token header of this run.
  httplib::Headers token_header() const { return {{"X-Tolvane-Token", token}}; }
  // POSTs the command (the name percent-encoded as the page's bridge does) and
  // answers the parsed body; throws unless the status is 200.
  Json invoke(const std::string& command, const Json& args = Json::object());
  // Queues answers for the next dialogs.
  void queue_dialog_answers(const Json& answers);

  TempDir root;
  std::filesystem::path data_directory;
  std::filesystem::path logs_directory;
  std::unique_ptr<HostProcess> process;
  std::string ready_line;
  std::uint16_t port = 0;
  std::string token;
  std::unique_ptr<httplib::Client> client;
};

// `text` as JavaScript's encodeURIComponent writes it.
std::string encode_uri_component(std::string_view text);

}  // namespace tolvane::testing
