#pragma once
// Which requests the test host serves. It listens on loopback only, but any
// page open in a browser on this machine could still reach it, so:
//
// - every request must name this host exactly (Host `127.0.0.1:PORT`) and,
//   when it carries an Origin, come from it (`http://127.0.0.1:PORT`); this
//   shuts out pages on other origins and DNS-rebinding tricks;
// - requests that run commands or steer the test doubles (/__ipc/...,
//   /__test/...) must also carry the run's token in `X-Tolvane-Token`.
//
//   RequestGuard guard(port, token);
//   if (auto why = guard.refusal(request)) answer_403(*why);

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::testhost {

inline constexpr std::string_view kTokenHeader = "X-Tolvane-Token";

class RequestGuard {
 public:
  RequestGuard(std::uint16_t port, std::string token);

  // Why `request` must be refused, or nothing when it may be served.
  [[nodiscard]] std::optional<std::string_view> refusal(const httplib::Request& request) const;

 private:
  std::string host_;
  std::string origin_;
  std::string token_;
};

}  // namespace tolvane::testhost
