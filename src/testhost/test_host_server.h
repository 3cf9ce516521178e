#pragma once
// The test host's HTTP face on 127.0.0.1:
//
//   GET  /, /index.html          the embedded page, with the bridge script tag
//   GET  /__tolvane/bridge.js    the bridge over HTTP
//   GET  /<key>                  any other embedded asset by exact key, as stored
//                                (brotli) when the request accepts br; else 404
//   POST /__ipc/<command>        {"ok":true,"value":...} or {"ok":false,"error":"..."}
//   POST /__test/dialogs         {"answers":[...]}: queue the next dialogs' answers
//   GET  /__test/opened-paths    the folders the page asked to open, as a JSON list
//
// Every request is first checked by the RequestGuard (403 when refused); a
// POST body that is not a JSON object is answered 400.
//
//   TestHostServer server(loop, bridge, services, token);
//   auto port = server.listen(0);  // serving from here on
//   ...
//   server.stop();

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "shell/bridge.h"
#include "testhost/canned_desktop_services.h"
#include "testhost/event_loop.h"
#include "testhost/loopback_server.h"
#include "testhost/request_guard.h"
#include "util/expected.h"

namespace tolvane::testhost {

class TestHostServer {
 public:
  TestHostServer(EventLoop& loop, shell::Bridge& bridge, CannedDesktopServices& services, std::string token);
  TestHostServer(const TestHostServer&) = delete;
  TestHostServer& operator=(const TestHostServer&) = delete;
  ~TestHostServer();

  // Binds 127.0.0.1:`port` (0: any free port) and serves on a thread of its
  // own; answers the bound port, or why binding failed. Call once.
  [[nodiscard]] Expected<std::uint16_t, std::string> listen(std::uint16_t port);

  // Stops accepting requests and waits for those in flight to be answered.
  void stop();

 private:
  void route();
  void answer_command(const httplib::Request& request, httplib::Response& response);
  void queue_dialog_answers(const httplib::Request& request, httplib::Response& response);
  void list_opened_paths(httplib::Response& response) const;
  void serve_page_file(const httplib::Request& request, httplib::Response& response) const;
  void serve_page_document(const std::string& key, httplib::Response& response) const;

  EventLoop& loop_;
  shell::Bridge& bridge_;
  CannedDesktopServices& services_;
  std::string token_;
  std::optional<RequestGuard> guard_;  // set once the port is known
  LoopbackServer server_;
  std::thread serving_;
};

}  // namespace tolvane::testhost
