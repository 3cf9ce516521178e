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
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <functional>
#include <memory>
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

// The Authorization header of HTTP basic authentication as `user` and `password`.
inline std::string basic_authorization(const std::string& user, const std::string& password) {
  const std::string pair = user + ":" + password;
  std::string encoded(4 * ((pair.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                      reinterpret_cast<const unsigned char*>(pair.data()), static_cast<int>(pair.size()));
  encoded.resize(static_cast<std::size_t>(length));
  return "Basic " + encoded;
}

// An HTTPS server whose certificate nobody vouches for: a fresh key and a
// self-signed certificate for 127.0.0.1, valid for a day.
inline std::unique_ptr<httplib::Server> self_signed_https_server() {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* certificate = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86'400);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509_sign(certificate, key, EVP_sha256());
  auto server = std::make_unique<httplib::SSLServer>(certificate, key);
  X509_free(certificate);
  EVP_PKEY_free(key);
  return server;
}

class TwilioStandIn {
 public:
  // Plain HTTP unless given another server, such as self_signed_https_server().
  explicit TwilioStandIn(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)), scheme_(dynamic_cast<httplib::SSLServer*>(server_.get()) ? "https" : "http") {
    server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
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
    port_ = server_->bind_to_any_port("127.0.0.1");
    listening_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  TwilioStandIn(const TwilioStandIn&) = delete;
  TwilioStandIn& operator=(const TwilioStandIn&) = delete;
  ~TwilioStandIn() {
    server_->stop();
    listening_.join();
  }

  std::string origin() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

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

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread listening_;
  mutable std::mutex mutex_;
  int status_ = 201;
  std::string body_ = "{}";
  std::function<void()> hook_;
  std::vector<TwilioRequest> requests_;
};

}  // namespace tolvane::repository::testing
