#include "testhost/test_host_server.h"

#include <fmt/format.h>

#include <chrono>
#include <exception>

#include "assets/asset_table.h"
#include "commands/reply.h"
#include "runtime/logging.h"
#include "testhost/invoke_on_loop.h"
#include "testhost/page_bridge.h"
#include "testhost/stored_response.h"
#include "util/request_text.h"

namespace tolvane::testhost {
namespace {

// With its charset named, the HTTP library leaves the answer uncompressed (it
// compresses only "application/json" exactly): on loopback compression gains
// nothing, and brotli at the library's quality took 42 s for a 19 MB snapshot
// that the back end wrote in one.
constexpr const char* kJson = "application/json; charset=utf-8";

std::shared_ptr<spdlog::logger> host_log() { return runtime::log_for("tolvane_test_host"); }

void answer_json(httplib::Response& response, const Json& body) {
  response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJson);
}

void answer_bad_request(httplib::Response& response, std::string_view why) {
  response.status = 400;
  response.set_content(std::string(why), "text/plain");
}

// The request's body as a JSON object, or nothing.
std::optional<Json> json_object_body(const httplib::Request& request) {
  auto body = parse_request_text(request.body);
  if (!body || !body->is_object()) return std::nullopt;
  return std::move(*body);
}

}  // namespace

TestHostServer::TestHostServer(EventLoop& loop, shell::Bridge& bridge, CannedDesktopServices& services,
                               std::string token)
    : loop_(loop), bridge_(bridge), services_(services), token_(std::move(token)) {}

TestHostServer::~TestHostServer() { stop(); }

Expected<std::uint16_t, std::string> TestHostServer::listen(std::uint16_t port) {
  const int bound = port == 0                                 ? server_.bind_to_any_port("127.0.0.1")
                    : server_.bind_to_port("127.0.0.1", port) ? port
                                                              : -1;
  if (bound <= 0) return Unexpected(fmt::format("could not listen on 127.0.0.1:{}", port));
  if (!server_.widen_backlog()) host_log()->warn("could not widen the queue of pending connections");
  guard_.emplace(static_cast<std::uint16_t>(bound), token_);
  // An idle keep-alive connection holds its worker until this timeout even
  // after stop(); a short one keeps the exit after SIGTERM prompt.
  server_.set_keep_alive_timeout(1);
  // The library closes a connection after five requests by default; a page
  // making hundreds of look-ups would then pay a new connection every fifth.
  server_.set_keep_alive_max_count(10'000);
  route();
  serving_ = std::thread([this] { server_.listen_after_bind(); });
  // httplib's stop() does nothing until the serving thread has marked the
  // server running, so a stop request right after start-up would be lost.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) return Unexpected(std::string("the HTTP server did not start"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return static_cast<std::uint16_t>(bound);
}

void TestHostServer::stop() {
  server_.stop();
  if (serving_.joinable()) serving_.join();
}

void TestHostServer::route() {
  server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const auto refusal = guard_->refusal(request);
    if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
    host_log()->warn("refused {} {}: {}", request.method, request.path, *refusal);
    response.status = 403;
    response.set_content(fmt::format("Forbidden: {}", *refusal), "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  server_.set_exception_handler(
      [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& failure) {
          host_log()->error("{} {} failed: {}", request.method, request.path, failure.what());
        } catch (...) {
          host_log()->error("{} {} failed with an unknown error", request.method, request.path);
        }
        response.status = 500;
      });
  // The path is the request's path without its query, so the token in the
  // page's address never reaches the log.
  server_.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    host_log()->debug("{} {} -> {}", request.method, request.path, response.status);
  });

  server_.Post(R"(/__ipc/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
    answer_command(request, response);
  });
  server_.Post("/__test/dialogs", [this](const httplib::Request& request, httplib::Response& response) {
    queue_dialog_answers(request, response);
  });
  server_.Get("/__test/opened-paths",
              [this](const httplib::Request&, httplib::Response& response) { list_opened_paths(response); });
  server_.Get(std::string(kBridgeScriptPath), [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(bridge_script()), "text/javascript");
  });
  server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    serve_page_file(request, response);
  });
}

void TestHostServer::answer_command(const httplib::Request& request, httplib::Response& response) {
  auto args = parse_request_text(request.body);
  // Over the limits, the page hears what the window answers such a message.
  if (!args && args.error().over_limit()) {
    host_log()->warn("refused {}: {}", request.path, args.error().description);
    return answer_json(response, Json{{"ok", false}, {"error", kUndecodableRequestSentence}});
  }
  if (!args || !args->is_object())
    return answer_bad_request(response, "The body must be a JSON object of named arguments.");
  // httplib has already percent-decoded the path, so this is the command's own name.
  const commands::CommandReply reply = invoke_on_loop(loop_, bridge_, request.matches[1].str(), std::move(*args));
  response.set_content(commands::encode_reply(reply), kJson);
}

void TestHostServer::queue_dialog_answers(const httplib::Request& request, httplib::Response& response) {
  const auto body = json_object_body(request);
  if (!body || !body->contains("answers") || !body->at("answers").is_array())
    return answer_bad_request(response, R"(The body must be {"answers":[...]}.)");
  services_.queue_answers(body->at("answers"));
  response.status = 204;
}

void TestHostServer::list_opened_paths(httplib::Response& response) const {
  Json paths = Json::array();
  for (const auto& path : services_.opened_paths()) paths.push_back(path.string());
  answer_json(response, paths);
}

void TestHostServer::serve_page_file(const httplib::Request& request, httplib::Response& response) const {
  const std::string key = request.path == "/" ? "/index.html" : request.path;
  if (key.ends_with(".html")) return serve_page_document(key, response);
  const assets::EmbeddedAsset* asset = assets::find_asset(assets::embedded_page_assets(), key);
  if (asset == nullptr) {
    response.status = 404;
    return;
  }
  // As stored, as the window's scheme serves it: no decompression for a
  // browser that reads brotli, and never a compression of our own.
  response.set_header("Vary", "Accept-Encoding");
  if (accepts_brotli(request.get_header_value("Accept-Encoding"))) {
    response.set_header("Content-Encoding", "br");
    return send_as_is(response, std::string(reinterpret_cast<const char*>(asset->brotli), asset->brotli_size),
                      assets::content_type_for(key));
  }
  auto body = assets::decompress(*asset);
  if (!body) {
    host_log()->error("cannot serve {}: its embedded bytes do not decode", key);
    response.status = 500;
    return;
  }
  send_as_is(response, std::move(*body), assets::content_type_for(key));
}

// An HTML document carries the page's policy, and index.html the bridge's
// script tag, so documents are always sent decompressed.
void TestHostServer::serve_page_document(const std::string& key, httplib::Response& response) const {
  auto asset = assets::serve_asset(assets::embedded_page_assets(), key, "'self'");
  if (!asset) {
    response.status = 404;
    return;
  }
  if (key == "/index.html") {
    auto page = with_bridge_script(std::move(asset->body));
    if (!page) {
      host_log()->error("cannot serve the page: {}", page.error());
      response.status = 500;
      return;
    }
    asset->body = std::move(*page);
  }
  if (asset->content_security_policy) response.set_header("Content-Security-Policy", *asset->content_security_policy);
  send_as_is(response, std::move(asset->body), asset->content_type);
}

}  // namespace tolvane::testhost
