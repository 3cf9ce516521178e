// The shell's exit path, driven through a real GtkApplication and window
// (under a display, usually a virtual one): what the exit hook decides is
// what happens to the window, the loop and the exit status.

#include "app/gtk_shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

#include "compressed_page.h"

namespace tolvane::app {
namespace {

using runtime::ExitDecision;
using runtime::ExitRequest;
using Requests = std::vector<std::optional<int>>;

class ShellStory {
 public:
  ShellStory() {
    auto built = GtkShell::build(context_);
    if (!built)
      ADD_FAILURE() << "the shell could not be built (is there a display?): " << built.error();
    else
      shell_ = std::move(*built);
  }
  ~ShellStory() {
    if (holder_.joinable()) holder_.join();
  }

  // Runs the shell; `decide` answers each exit request, `after_open` runs on
  // the loop once the window is up.
  int run(std::function<ExitDecision(const ExitRequest&)> decide, GSourceFunc after_open) {
    g_timeout_add(300, after_open, this);
    return shell_->run({
        .setup = [] { return Expected<void, std::string>(); },
        .appearance_mode = [] { return runtime::AppearanceMode::system; },
        .invoke = [](std::string_view, const Json&,
                     commands::ReplyFn reply) { reply(commands::CommandReply::success(nullptr)); },
        .exit_requested =
            [this, decide = std::move(decide)](const ExitRequest& request) {
              requests_.push_back(request.code);
              return decide(request);
            },
    });
  }

  static GtkWindow* window() {
    GList* windows = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default()));
    return windows == nullptr ? nullptr : GTK_WINDOW(windows->data);
  }

  bool valid() const { return shell_ != nullptr; }
  GtkShell& shell() { return *shell_; }
  std::thread& holder() { return holder_; }
  const Requests& requests() const { return requests_; }
  std::optional<bool> visible_while_held;

 private:
  const CompressedPage page_{{"/index.html", "<!doctype html><title>Tolvane</title>"}};
  const ApplicationContext context_{
      "com.tolvane.desktop", {"Tolvane", 1440, 900, 1024, 700, "/index.html"}, page_.table()};
  std::unique_ptr<GtkShell> shell_;
  std::thread holder_;
  Requests requests_;
};

TEST(GtkShell, ClosingTheWindowWhileAnExitIsHeldEndsWithTheHoldersCode) {
  ShellStory story;
  ASSERT_TRUE(story.valid());
  const int status = story.run(
      [&story](const ExitRequest&) {
        if (story.requests().size() > 1) return ExitDecision::proceed;
        // As the on-exit backup does: finish on a worker, then end the application.
        g_idle_add(
            +[](gpointer data) -> gboolean {
              auto& held = *static_cast<ShellStory*>(data);
              held.visible_while_held = gtk_widget_get_visible(GTK_WIDGET(ShellStory::window()));
              held.holder() = std::thread([&held] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                held.shell().exit(7);
              });
              return G_SOURCE_REMOVE;
            },
            &story);
        return ExitDecision::hold;
      },
      +[](gpointer) -> gboolean {
        gtk_window_close(ShellStory::window());
        return G_SOURCE_REMOVE;
      });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(story.requests(), (Requests{std::nullopt, 7}));
  EXPECT_EQ(story.visible_while_held, false);
}

TEST(GtkShell, AQuitSignalThatIsLetThroughEndsWithStatusZero) {
  ShellStory story;
  ASSERT_TRUE(story.valid());
  const int status = story.run([](const ExitRequest&) { return ExitDecision::proceed; },
                               +[](gpointer) -> gboolean {
                                 std::raise(SIGTERM);
                                 return G_SOURCE_REMOVE;
                               });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(story.requests(), Requests{std::nullopt});
}

}  // namespace
}  // namespace tolvane::app
