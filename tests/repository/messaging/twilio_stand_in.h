#pragma once
// A real HTTP server on 127.0.0.1 standing in for Twilio's Messaging REST
// API: it records every request it receives and answers each with the status
// and body the test set. A hook runs before the answer, for a test that needs
// something to happen while the text is on its way (a slow Twilio, a database
// that fails meanwhile).
//
//   TwilioStandIn twilio;
//   twilio.answer(201, R"({"sid":"SM0123"})");
//   ... send with TOLVANE_TWILIO_API_ROOT=twilio.origin() ...
//   twilio.requests()[0].form  // {{"To","+15550100123"},{"Body","Hi"},{"From","+15550009999"}}

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tolvane::repository::testing {

struct TwilioRequest {
  std::string method;
  std::string path;
  std::string authorization;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> form;  // in the order sent
};

class TwilioStandIn {
 public:
  TwilioStandIn() {
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
      record(request);
      std::function<void()> hook;
      int status = 0;
      std::string body;
      {
        std::lock_guard lock(mutex_);
        hook = hook_;
        status = status_;
        body = body_;
      }
      if (hook) hook();
      response.status = status;
      response.set_content(body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    listening_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  TwilioStandIn(const TwilioStandIn&) = delete;
  TwilioStandIn& operator=(const TwilioStandIn&) = delete;
  ~TwilioStandIn() {
    server_.stop();
    listening_.join();
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  void before_answering(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }

  std::vector<TwilioRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void record(const httplib::Request& request) {
    TwilioRequest seen{request.method,
                       request.path,
                       request.get_header_value("Authorization"),
                       request.get_header_value("Content-Type"),
                       {}};
    httplib::detail::split(request.body.data(), request.body.data() + request.body.size(), '&',
                           [&](const char* begin, const char* end) {
                             const std::string pair(begin, end);
                             const auto equals = pair.find('=');
                             seen.form.emplace_back(httplib::detail::decode_url(pair.substr(0, equals), true),
                                                    httplib::detail::decode_url(pair.substr(equals + 1), true));
                           });
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(seen));
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread listening_;
  mutable std::mutex mutex_;
  int status_ = 201;
  std::string body_ = "{}";
  std::function<void()> hook_;
  std::vector<TwilioRequest> requests_;
};

}  // namespace tolvane::repository::testing
