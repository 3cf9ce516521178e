// Loads a small page of our own into the real web view (under a display,
// usually a virtual one) and checks what its scripts see of the bridge, the
// content-security policy, the navigation policy and the theme the window opens in.

#include "app/page_view.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "compressed_page.h"

namespace tolvane::app {
namespace {

constexpr std::string_view kDocument = R"(<!doctype html>
<html><head>
<script type="module" crossorigin src="/assets/probe.js"></script>
<script>window.inlineScriptRan = true;</script>
</head><body></body></html>)";

constexpr std::string_view kProbe = R"js(
const bridge = window.__TOLVANE_BRIDGE__;
const report = (name, value) => bridge.invoke('report', { name, value });
const outcome = (promise) => promise.then(
  (value) => ({ resolved: value }),
  (error) => ({ rejected: typeof error === 'string' ? error : 'a value that is not a string' }));
(async () => {
  await report('bridge frozen', Object.isFrozen(bridge));
  await report('inline script ran', window.inlineScriptRan === true);
  await report('secure context', window.isSecureContext);
  const root = document.documentElement;
  await report('theme on the document', { theme: root.dataset.theme ?? null, scheme: root.style.colorScheme });
  await report('on-demand module', await outcome(import('/assets/on-demand.js').then((module) => module.loaded)));
  await report('answer from a worker', await outcome(bridge.invoke('echo', { text: 'Grüße, 🐕' })));
  await report('failure', await outcome(bridge.invoke('fail')));
  await report('answered twice', await outcome(bridge.invoke('twice')));
  await report('never answered', await outcome(bridge.invoke('drop')));
  location.assign('file:///');
  setTimeout(() => report('address after leaving', location.href), 500);
})();
)js";

// Commands of this test only, each misbehaving or behaving in one known way.
class ProbeCommands {
 public:
  explicit ProbeCommands(GMainLoop* loop) : loop_(loop) {}
  ~ProbeCommands() {
    for (auto& worker : workers_) worker.join();
  }

  void invoke(std::string_view command, const Json& args, commands::ReplyFn reply) {
    using commands::CommandReply;
    if (command == "echo") {
      workers_.emplace_back([reply, text = args.at("text")] { reply(CommandReply::success(text)); });
    } else if (command == "fail") {
      reply(CommandReply::failure("That did not work."));
    } else if (command == "twice") {
      reply(CommandReply::success("first"));
      reply(CommandReply::success("second"));
    } else if (command == "report") {
      reports_[args.at("name").get<std::string>()] = args.at("value");
      reply(CommandReply::success(nullptr));
      if (args.at("name") == "address after leaving") g_main_loop_quit(loop_);
    }
    // "drop" lets go of its reply without answering.
  }

  const std::map<std::string, Json>& reports() const { return reports_; }

 private:
  GMainLoop* loop_;
  std::vector<std::thread> workers_;
  std::map<std::string, Json> reports_;
};

TEST(PageView, PageScriptsReachCommandsThroughTheBridgeUnderThePolicies) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "this test needs a display (run it under xvfb-run)";
  const CompressedPage page({{"/index.html", kDocument},
                             {"/assets/probe.js", kProbe},
                             {"/assets/on-demand.js", "export const loaded = 'yes';"}});
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  ProbeCommands probe(loop);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  WebKitWebView* view = create_page_view(
      page.table(),
      [&](std::string_view command, const Json& args, commands::ReplyFn reply) {
        probe.invoke(command, args, std::move(reply));
      },
      Automation::off, WindowTheme::dark);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, "tolvane://localhost/index.html");
  const guint timeout = g_timeout_add_seconds(
      30,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  g_source_remove(timeout);

  const std::map<std::string, Json> expected = {
      {"bridge frozen", true},
      // Inline scripts fall under the page's policy; only the shell's own script runs before the page.
      {"inline script ran", false},
      {"secure context", true},
      // Put there by the shell before any of the page loaded: the page itself sets nothing.
      {"theme on the document", Json{{"theme", "dark"}, {"scheme", "dark"}}},
      {"on-demand module", Json{{"resolved", "yes"}}},
      {"answer from a worker", Json{{"resolved", "Grüße, 🐕"}}},
      {"failure", Json{{"rejected", "That did not work."}}},
      {"answered twice", Json{{"resolved", "first"}}},
      {"never answered", Json{{"rejected", "Tolvane could not complete that request."}}},
      {"address after leaving", "tolvane://localhost/index.html"},
  };
  EXPECT_EQ(probe.reports(), expected);

  gtk_widget_destroy(window);
  g_main_loop_unref(loop);
}

}  // namespace
}  // namespace tolvane::app
