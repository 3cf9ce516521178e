// The shell's start-up and exit paths, driven through a real GtkApplication
// and window (under a display, usually a virtual one): the window shows the
// page while start-up runs, the page's commands wait for start-up, and what
// the exit hook decides is what happens to the window, the loop and the exit
// status.

#include "app/gtk_shell.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/closing_window.h"
#include "app/startup_refusal_dialog.h"
#include "compressed_page.h"

namespace tolvane::app {
namespace {

using runtime::ExitDecision;
using runtime::ExitRequest;
using Requests = std::vector<std::optional<int>>;

// The page asks for the shop as soon as it loads and shows what it was
// answered in its title; its title says "asked" once the command is on its way.
constexpr std::string_view kAskingPage = R"(<!doctype html><title>Tolvane</title>
<script type="module" crossorigin src="/assets/ask.js"></script>)";
constexpr std::string_view kAskingScript = R"js(
const asked = window.__TOLVANE_BRIDGE__.invoke('getShopSettings');
document.title = 'asked';
asked.then((answer) => (document.title = `answered: ${answer}`), () => (document.title = 'refused'));
)js";

// A flag one thread raises and another waits for.
class Flag {
 public:
  void raise() {
    {
      std::lock_guard lock(mutex_);
      raised_ = true;
    }
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return raised_; });
  }
  // Whether the flag is raised within `patience`.
  bool wait_for(std::chrono::seconds patience) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [this] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

// Whether the setup hook was called on the event loop itself, where it
// cannot wait for anything the loop does (the window, the page) but blocks it.
bool on_event_loop() { return g_main_context_is_owner(g_main_context_default()) != FALSE; }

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
  // the loop once the window is up; `reopened` runs when a held exit gives
  // way to the window again.
  int run(std::function<ExitDecision(const ExitRequest&)> decide, GSourceFunc after_open,
          std::function<void()> reopened = nullptr) {
    g_timeout_add(300, after_open, this);
    return shell_->run({
        .setup = [] { return Expected<void, std::string>(); },
        .appearance_mode = [] { return runtime::AppearanceMode::system; },
        .backups_folder = nullptr,
        .invoke = [](std::string_view, const Json&,
                     commands::ReplyFn reply) { reply(commands::CommandReply::success(nullptr)); },
        .exit_requested =
            [this, decide = std::move(decide)](const ExitRequest& request) {
              requests_.push_back(request.code);
              return decide(request);
            },
        .exit_backup_progress =
            [] {
              return runtime::ExitBackupProgress{"Packing the database and files…", 0.4};
            },
        .reopened = std::move(reopened),
    });
  }

  // Runs the shell with `hooks`; `on_title` sees every title the page gives
  // itself, on the loop.
  int run_page(ShellHooks hooks, std::function<void(std::string_view title)> on_title) {
    on_title_ = std::move(on_title);
    // The window joins the application before the page's view joins the window.
    g_signal_connect(g_application_get_default(), "window-added",
                     G_CALLBACK(+[](GtkApplication*, GtkWindow* window, gpointer self) {
                       g_signal_connect(window, "add", G_CALLBACK(+[](GtkContainer*, GtkWidget* view, gpointer self) {
                                          g_signal_connect(view, "notify::title", G_CALLBACK(on_page_title), self);
                                        }),
                                        self);
                     }),
                     this);
    return shell_->run(hooks);
  }

  static void on_page_title(WebKitWebView* view, GParamSpec*, gpointer self) {
    const char* title = webkit_web_view_get_title(view);
    static_cast<ShellStory*>(self)->on_title_(title != nullptr ? title : "");
  }

  // The application's window titled `title` (the page's window by default).
  static GtkWindow* window(std::string_view title = "Tolvane") {
    for (GList* item = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default())); item != nullptr;
         item = item->next)
      if (const char* shown = gtk_window_get_title(GTK_WINDOW(item->data)); shown != nullptr && shown == title)
        return GTK_WINDOW(item->data);
    return nullptr;
  }

  bool valid() const { return shell_ != nullptr; }
  GtkShell& shell() { return *shell_; }
  std::thread& holder() { return holder_; }
  const Requests& requests() const { return requests_; }
  std::optional<bool> visible_while_held;

 private:
  const CompressedPage page_{{"/index.html", kAskingPage}, {"/assets/ask.js", kAskingScript}};
  const ApplicationContext context_{
      "com.tolvane.desktop", {"Tolvane", 1440, 900, 1024, 700, "/index.html"}, page_.table()};
  std::unique_ptr<GtkShell> shell_;
  std::thread holder_;
  Requests requests_;
  std::function<void(std::string_view title)> on_title_;
};

// What the refusal dialog showed once it was up, before it was closed.
struct RefusalSeen {
  std::string title;
  std::string sentence;
  bool offers_folder = false;
  unsigned shown_windows = 0;  // the application's windows on the screen then
};

GtkMessageDialog* refusal_dialog() {
  for (GList* item = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default())); item != nullptr;
       item = item->next)
    if (GTK_IS_MESSAGE_DIALOG(item->data)) return GTK_MESSAGE_DIALOG(item->data);
  return nullptr;
}

// Once the refusal dialog is up, notes what it shows in `seen` and closes it
// as a person does.
void watch_for_refusal(RefusalSeen& seen) {
  g_timeout_add(
      20,
      +[](gpointer data) -> gboolean {
        GtkMessageDialog* dialog = refusal_dialog();
        if (dialog == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(dialog))) return G_SOURCE_CONTINUE;
        auto& seen = *static_cast<RefusalSeen*>(data);
        seen.title = gtk_window_get_title(GTK_WINDOW(dialog));
        char* sentence = nullptr;
        g_object_get(dialog, "secondary-text", &sentence, nullptr);
        seen.sentence = sentence != nullptr ? sentence : "";
        g_free(sentence);
        seen.offers_folder = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), 1) != nullptr;
        for (GList* item = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default())); item != nullptr;
             item = item->next)
          seen.shown_windows += gtk_widget_get_visible(GTK_WIDGET(item->data)) ? 1 : 0;
        gtk_window_close(GTK_WINDOW(dialog));
        return G_SOURCE_REMOVE;
      },
      &seen);
}

void close_refusal_when_shown() {
  g_timeout_add(
      20,
      +[](gpointer) -> gboolean {
        GtkMessageDialog* dialog = refusal_dialog();
        if (dialog == nullptr) return G_SOURCE_CONTINUE;
        gtk_window_close(GTK_WINDOW(dialog));
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

// The page's commands as the hook saw them: each with whether start-up had
// ended by then.
using Invoked = std::vector<std::pair<std::string, bool>>;

TEST(GtkShell, TheWindowShowsThePageWhileStartUpRunsAndThePagesCommandsWaitForIt) {
  ShellStory story;
  ASSERT_TRUE(story.valid());
  Flag page_asked;
  std::atomic<bool> started{false};
  bool setup_blocked_the_loop = false;
  std::optional<bool> window_shown_while_starting;
  Invoked invoked;
  std::string answered;
  const int status = story.run_page({
                                        .setup = [&]() -> Expected<void, std::string> {
                                          // Start-up held until the page has asked for the shop.
                                          if (on_event_loop())
                                            setup_blocked_the_loop = true;
                                          else
                                            page_asked.wait();
                                          started = true;
                                          return {};
                                        },
                                        .appearance_mode = [] { return runtime::AppearanceMode::system; },
                                        .backups_folder = nullptr,
                                        .invoke =
                                            [&](std::string_view command, const Json&, commands::ReplyFn reply) {
                                              invoked.emplace_back(command, started.load());
                                              reply(commands::CommandReply::success("the shop"));
                                            },
                                        .exit_requested = [](const ExitRequest&) { return ExitDecision::proceed; },
                                        .exit_backup_progress = nullptr,
                                        .reopened = nullptr,
                                    },
                                    [&](std::string_view title) {
                                      if (title == "asked") {
                                        window_shown_while_starting =
                                            gtk_widget_get_mapped(GTK_WIDGET(ShellStory::window())) && !started;
                                        page_asked.raise();
                                      } else if (title.starts_with("answered")) {
                                        answered = title;
                                        gtk_window_close(ShellStory::window());
                                      }
                                    });
  EXPECT_FALSE(setup_blocked_the_loop) << "start-up ran on the event loop, before the window opened";
  EXPECT_EQ(window_shown_while_starting, true);
  EXPECT_EQ(invoked, (Invoked{{"getShopSettings", true}}));
  EXPECT_EQ(answered, "answered: the shop");
  EXPECT_EQ(status, 0);
}

// Start-up begins before the window is made, as on a large shop its checks
// outlast the window and its page; the stored appearance the window opens in
// is read before it begins, as start-up may finish a restore or migrate the
// file that holds it.
TEST(GtkShell, StartUpBeginsAfterTheAppearanceIsReadAndBeforeTheWindowIsMade) {
  ShellStory story;
  ASSERT_TRUE(story.valid());
  struct Seen {
    Flag setup_began;
    std::atomic<bool> began{false};
    std::optional<bool> began_before_appearance;
    std::optional<bool> began_before_window;
  } seen;
  // The window joins the application as it is made; the loop waits there a
  // while for start-up to begin, which only a start-up begun before can.
  g_signal_connect(g_application_get_default(), "window-added",
                   G_CALLBACK(+[](GtkApplication*, GtkWindow*, gpointer data) {
                     auto& seen = *static_cast<Seen*>(data);
                     if (!seen.began_before_window)
                       seen.began_before_window = seen.setup_began.wait_for(std::chrono::seconds(10));
                   }),
                   &seen);
  const int status =
      story.run_page({
                         .setup = [&]() -> Expected<void, std::string> {
                           seen.began = true;
                           seen.setup_began.raise();
                           return {};
                         },
                         .appearance_mode =
                             [&] {
                               seen.began_before_appearance = seen.began.load();
                               return runtime::AppearanceMode::system;
                             },
                         .backups_folder = nullptr,
                         .invoke = [](std::string_view, const Json&,
                                      commands::ReplyFn reply) { reply(commands::CommandReply::success("the shop")); },
                         .exit_requested = [](const ExitRequest&) { return ExitDecision::proceed; },
                         .exit_backup_progress = nullptr,
                         .reopened = nullptr,
                     },
                     [](std::string_view title) {
                       if (title.starts_with("answered")) gtk_window_close(ShellStory::window());
                     });
  EXPECT_EQ(seen.began_before_appearance, false);
  EXPECT_EQ(seen.began_before_window, true);
  EXPECT_EQ(status, 0);
}

// Closing the window or a quit signal while start-up runs ends the loop at
// once; run() returns once start-up has finished, and nothing the page asked
// for runs. A failed start-up ends with a failure status, its commands unrun,
// once its dialog is closed.
TEST(GtkShell, WhatEndsTheProgramWhileStartUpRuns) {
  enum class Ending { window_closed, quit_signal, start_up_failed };
  struct Case {
    Ending ending;
    int status;
  };
  for (const Case& c :
       {Case{Ending::window_closed, 0}, Case{Ending::quit_signal, 0}, Case{Ending::start_up_failed, EXIT_FAILURE}}) {
    SCOPED_TRACE(static_cast<int>(c.ending));
    ShellStory story;
    ASSERT_TRUE(story.valid());
    Flag page_asked;
    Flag exit_requested;
    std::atomic<bool> setup_returned{false};
    Invoked invoked;
    const int status = story.run_page({
                                          .setup = [&]() -> Expected<void, std::string> {
                                            if (!on_event_loop()) {
                                              page_asked.wait();
                                              if (c.ending != Ending::start_up_failed) exit_requested.wait();
                                            }
                                            setup_returned = true;
                                            if (c.ending == Ending::start_up_failed)
                                              return Unexpected(std::string("the shop is damaged"));
                                            return {};
                                          },
                                          .appearance_mode = [] { return runtime::AppearanceMode::system; },
                                          .backups_folder = nullptr,
                                          .invoke =
                                              [&](std::string_view command, const Json&, commands::ReplyFn reply) {
                                                invoked.emplace_back(command, setup_returned.load());
                                                reply(commands::CommandReply::success(nullptr));
                                              },
                                          .exit_requested =
                                              [&](const ExitRequest&) {
                                                exit_requested.raise();
                                                return ExitDecision::proceed;
                                              },
                                          .exit_backup_progress = nullptr,
                                          .reopened = nullptr,
                                      },
                                      [&](std::string_view title) {
                                        if (title != "asked") return;
                                        if (c.ending == Ending::start_up_failed) close_refusal_when_shown();
                                        page_asked.raise();
                                        if (c.ending == Ending::window_closed) gtk_window_close(ShellStory::window());
                                        if (c.ending == Ending::quit_signal) std::raise(SIGTERM);
                                      });
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(setup_returned) << "run() returned while start-up still ran";
    EXPECT_EQ(invoked, Invoked{});
  }
}

// A refused start-up: the page's window gives way to a dialog of its own
// with the sentence, offering the backups folder where the sentence names
// it; the program ends with a failure status once the dialog is closed.
TEST(GtkShell, ARefusedStartShowsItsSentenceInADialogAndEndsWithFailureWhenItIsClosed) {
  const std::filesystem::path backups = std::filesystem::temp_directory_path() / "tolvane-refusal-backups";
  std::filesystem::create_directories(backups);
  struct Case {
    std::string sentence;
    bool offers_folder;
  };
  const Case cases[] = {
      {"Tolvane will not start: the shop database is missing. The shop's backups are in " + backups.string() + ".",
       true},
      {"Tolvane is already open on this computer.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    ShellStory story;
    ASSERT_TRUE(story.valid());
    RefusalSeen seen;
    watch_for_refusal(seen);
    Flag page_asked;
    const int status = story.run_page(
        {
            .setup = [&]() -> Expected<void, std::string> {
              // Refused once the page is up and waiting, as a real start-up is.
              if (!on_event_loop()) page_asked.wait();
              return Unexpected(c.sentence);
            },
            .appearance_mode = [] { return runtime::AppearanceMode::system; },
            .backups_folder = [&]() -> std::optional<std::filesystem::path> { return backups; },
            .invoke = [](std::string_view, const Json&, commands::ReplyFn) { ADD_FAILURE() << "a command ran"; },
            .exit_requested = [](const ExitRequest&) { return ExitDecision::proceed; },
            .exit_backup_progress = nullptr,
            .reopened = nullptr,
        },
        [&](std::string_view title) {
          if (title == "asked") page_asked.raise();
        });
    EXPECT_EQ(status, EXIT_FAILURE);
    EXPECT_EQ(seen.title, kStartupRefusalTitle);
    EXPECT_EQ(seen.sentence, c.sentence);
    EXPECT_EQ(seen.offers_folder, c.offers_folder);
    EXPECT_EQ(seen.shown_windows, 1U) << "the page's window went when the dialog came";
  }
  std::filesystem::remove_all(backups);
}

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
                held.shell().end_held_exit(7);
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

// What the screen showed while an exit was held, looked at on the loop.
struct HeldExitSeen {
  bool page_window_visible = true;
  bool closing_window_visible = false;
  std::string progress_text;
  double fraction = 0;
  std::string sentence_after_second_start;
};

std::string label_texts(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  std::string texts;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = children; item != nullptr; item = item->next)
      texts += label_texts(GTK_WIDGET(item->data)) + "\n";
    g_list_free(children);
  }
  return texts;
}

GtkProgressBar* progress_bar(GtkWidget* widget) {
  if (GTK_IS_PROGRESS_BAR(widget)) return GTK_PROGRESS_BAR(widget);
  GtkProgressBar* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = children; item != nullptr && found == nullptr; item = item->next)
      found = progress_bar(GTK_WIDGET(item->data));
    g_list_free(children);
  }
  return found;
}

TEST(GtkShell, AnotherStartWhileAnExitIsHeldShowsHowFarItIsAndThenTheShopAgain) {
  ShellStory story;
  ASSERT_TRUE(story.valid());
  HeldExitSeen seen;
  bool reopened = false;
  bool visible_when_reopened = false;
  const int status = story.run(
      [&story, &seen](const ExitRequest&) {
        if (story.requests().size() > 1) return ExitDecision::proceed;
        // Looked at once the hold has taken effect: then another start of the
        // program arrives, and the holder ends a while later.
        g_idle_add(
            +[](gpointer data) -> gboolean {
              auto* context = static_cast<std::pair<ShellStory*, HeldExitSeen*>*>(data);
              auto& [held, look] = *context;
              look->page_window_visible = gtk_widget_get_visible(GTK_WIDGET(ShellStory::window()));
              GtkWindow* closing = ShellStory::window(kClosingWindowTitle);
              if (closing != nullptr) {
                look->closing_window_visible = gtk_widget_get_visible(GTK_WIDGET(closing));
                look->progress_text = label_texts(GTK_WIDGET(closing));
                if (GtkProgressBar* bar = progress_bar(GTK_WIDGET(closing)))
                  look->fraction = gtk_progress_bar_get_fraction(bar);
              }
              g_application_activate(g_application_get_default());
              if (closing != nullptr) look->sentence_after_second_start = label_texts(GTK_WIDGET(closing));
              held->holder() = std::thread([held] { held->shell().end_held_exit(0); });
              delete context;
              return G_SOURCE_REMOVE;
            },
            new std::pair<ShellStory*, HeldExitSeen*>(&story, &seen));
        return ExitDecision::hold;
      },
      +[](gpointer) -> gboolean {
        gtk_window_close(ShellStory::window());
        return G_SOURCE_REMOVE;
      },
      [&] {
        reopened = true;
        // Once the window is back, the person closes it again, and this time it ends.
        g_idle_add(
            +[](gpointer data) -> gboolean {
              *static_cast<bool*>(data) = gtk_widget_get_visible(GTK_WIDGET(ShellStory::window())) &&
                                          ShellStory::window(kClosingWindowTitle) == nullptr;
              gtk_window_close(ShellStory::window());
              return G_SOURCE_REMOVE;
            },
            &visible_when_reopened);
      });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(seen.page_window_visible);
  EXPECT_TRUE(seen.closing_window_visible);
  EXPECT_NE(seen.progress_text.find("Tolvane is finishing its backup before it closes."), std::string::npos)
      << seen.progress_text;
  EXPECT_NE(seen.progress_text.find("Packing the database and files…"), std::string::npos) << seen.progress_text;
  EXPECT_DOUBLE_EQ(seen.fraction, 0.4);
  EXPECT_NE(seen.sentence_after_second_start.find("It opens again as soon as the backup is done."), std::string::npos)
      << seen.sentence_after_second_start;
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(visible_when_reopened);
  EXPECT_EQ(story.requests(), (Requests{std::nullopt, std::nullopt}));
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
