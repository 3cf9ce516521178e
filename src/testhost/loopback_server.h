#pragma once
// httplib's server, adjusted for one test host per port:
//
// - httplib's default socket options add SO_REUSEPORT, which would let a
//   second host bind the same fixed --port and take a share of this one's
//   requests; only SO_REUSEADDR is kept.
// - httplib listens with a backlog of 5; a burst beyond that (a page fetching
//   its assets, a test calling from many threads) has handshakes dropped, the
//   request then arrives only after the server's keep-alive wait has given
//   up, and the connection is closed unanswered.
// - Nagle's algorithm is off: a browser writes a POST's headers and body
//   apart, and the body then waited for the delayed acknowledgement of the
//   headers, some milliseconds on every call.
//
//   LoopbackServer server;
//   server.bind_to_any_port("127.0.0.1");
//   server.widen_backlog();

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace tolvane::testhost {

class LoopbackServer : public httplib::Server {
 public:
  LoopbackServer() {
    set_socket_options([](socket_t socket) {
      int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    set_tcp_nodelay(true);
  }

  // Call after binding; false when the system refused.
  bool widen_backlog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

}  // namespace tolvane::testhost
