#include "app/gtk_shell.h"

#include <fmt/format.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/main_loop.h"
#include "app/page_painting.h"
#include "app/page_scheme.h"
#include "app/page_view.h"
#include "app/startup_refusal_dialog.h"
#include "app/window_theme.h"
#include "runtime/logging.h"

namespace tolvane::app {
namespace {

// As much as the event-loop thread that ran start-up before.
constexpr std::size_t kStartUpStackBytes = 8 * 1024 * 1024;

std::string display_name() {
  if (const char* name = gdk_get_display_arg_name(); name != nullptr) return name;
  if (const char* name = g_getenv("DISPLAY"); name != nullptr) return name;
  return {};
}

// The desktop's wish for dark windows, as GTK knows it: the theme forced
// through GTK_THEME, else the settings' theme and prefer-dark flag.
bool desktop_asks_for_dark() {
  gboolean prefer_dark = FALSE;
  char* theme_name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme_name, nullptr);
  const char* forced = g_getenv("GTK_THEME");
  const bool dark = desktop_prefers_dark(prefer_dark, forced != nullptr       ? forced
                                                      : theme_name != nullptr ? theme_name
                                                                              : "");
  g_free(theme_name);
  return dark;
}

// The window's own background, which shows until the web view first paints.
void paint_window_background(GtkWidget* window, WindowTheme theme) {
  GtkCssProvider* css = gtk_css_provider_new();
  const std::string rule = fmt::format("window {{ background-color: {}; }}", window_background(theme));
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

}  // namespace

Expected<std::unique_ptr<GtkShell>, std::string> GtkShell::build(const ApplicationContext& context) {
  if (!gtk_init_check(nullptr, nullptr)) return Unexpected(fmt::format("cannot open display: {}", display_name()));
  if (!g_application_id_is_valid(std::string(context.identifier).c_str()))
    return Unexpected(fmt::format("invalid application identifier: {}", context.identifier));
  return std::unique_ptr<GtkShell>(new GtkShell(context));
}

GtkShell::GtkShell(const ApplicationContext& context) : context_(context) {
  // One instance per desktop session: a second start only asks the first, over
  // the session bus, to show its window, and ends. Without a session bus every
  // start runs on its own, and the data directory's lock turns a second one away.
  application_ = gtk_application_new(std::string(context_.identifier).c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application_, "activate",
                   G_CALLBACK(+[](GtkApplication*, gpointer self) { static_cast<GtkShell*>(self)->on_activate(); }),
                   this);
}

GtkShell::~GtkShell() {
  start_up_thread_.join();
  closing_.reset();
  if (window_ != nullptr) gtk_widget_destroy(window_);
  g_object_unref(application_);
}

int GtkShell::run(const ShellHooks& hooks) {
  hooks_ = hooks;
  const auto on_quit_signal = +[](gpointer self) -> gboolean {
    static_cast<GtkShell*>(self)->request_exit(std::nullopt);
    return G_SOURCE_CONTINUE;
  };
  const guint sigterm_source = g_unix_signal_add(SIGTERM, on_quit_signal, this);
  const guint sigint_source = g_unix_signal_add(SIGINT, on_quit_signal, this);
  const int status = g_application_run(G_APPLICATION(application_), 0, nullptr);
  // A quit signal that arrives while the process finishes is absorbed.
  // Removing the sources would restore the default action, and a repeated
  // SIGTERM (some supervisors send two) would then kill the process and turn
  // a clean exit into status 143.
  for (const guint id : {sigterm_source, sigint_source})
    g_source_set_callback(
        g_main_context_find_source_by_id(nullptr, id), [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr,
        nullptr);
  // A start-up still running when the loop ended (the window was closed while
  // the shop opened) finishes before what it sets up goes away.
  start_up_thread_.join();
  return quitting_ ? exit_status_ : status;
}

void GtkShell::exit(int code) {
  post_to_main_loop([this, code] { request_exit(code); });
}

void GtkShell::end_held_exit(int code) {
  post_to_main_loop([this, code] {
    const bool reopen = closing_ && reopen_after_held_exit_ && !closing_->dismissed() && window_ != nullptr;
    closing_.reset();
    reopen_after_held_exit_ = false;
    if (!reopen) {
      request_exit(code);
      return;
    }
    if (hooks_.reopened) hooks_.reopened();
    gtk_widget_show(window_);
    gtk_window_present(GTK_WINDOW(window_));
    runtime::log_for("tolvane_lib::shell")
        ->info("the backup on exit ended and the window opened again, as another start asked");
  });
}

// Activated when its loop starts, and again whenever another start of the
// program hands over to this one: that brings the window to the front, or,
// while an exit is held, the window that shows how far it is.
void GtkShell::on_activate() {
  if (closing_) {
    reopen_after_held_exit_ = true;
    closing_->say_reopening();
    runtime::log_for("tolvane_lib::shell")
        ->info("another start of Tolvane found it finishing its backup before it closes");
    return;
  }
  if (refusal_dialog_ != nullptr) {
    gtk_window_present(GTK_WINDOW(refusal_dialog_));
    return;
  }
  if (set_up_) {
    if (window_ != nullptr && !quitting_ && gtk_widget_get_visible(window_)) {
      gtk_window_present(GTK_WINDOW(window_));
      runtime::log_for("tolvane_lib::shell")->info("another start of Tolvane brought this window to the front");
    }
    return;
  }
  set_up_ = true;
  // The stored appearance is read before start-up begins, which may finish
  // a restore or migrate the file it is read from. Start-up then runs while
  // the window and its page are made: on a large shop its checks outlast
  // them, and the page's first commands wait for it.
  const WindowTheme theme = window_theme(hooks_.appearance_mode(), desktop_asks_for_dark());
  const bool started = start_up();
  open_window(theme);
  // Without a thread of its own, start-up runs on the loop, as the window waits.
  if (!started) on_started(hooks_.setup());
}

bool GtkShell::start_up() {
  const std::weak_ptr<int> alive = alive_;
  return start_up_thread_.start(kStartUpStackBytes, [this, alive] {
    post_to_main_loop([this, alive, ready = hooks_.setup()] {
      if (!alive.expired()) on_started(ready);
    });
  });
}

void GtkShell::on_started(const Expected<void, std::string>& ready) {
  if (quitting_) return;
  if (!ready) {
    fmt::print(stderr, "Failed to setup app: error encountered during setup hook: {}\n", ready.error());
    refuse_start(ready.error());
    return;
  }
  commands_.open();
}

// The page never opens on a refused start: the window gives way to the
// refusal, and the program ends, with a failure status, once that is closed.
void GtkShell::refuse_start(const std::string& sentence) {
  refused_ = true;
  refusal_dialog_ = show_startup_refusal(
      application_, {sentence, hooks_.backups_folder ? hooks_.backups_folder() : std::nullopt},
      [this](const std::filesystem::path& folder) { services_.open_path(folder); },
      [this] {
        refusal_dialog_ = nullptr;
        quit(EXIT_FAILURE);
      });
  // Hidden, not destroyed: the page goes with the window when the program ends.
  if (window_ != nullptr) gtk_widget_hide(window_);
}

void GtkShell::open_window(WindowTheme theme) {
  const WindowOptions& options = context_.window;
  window_ = gtk_application_window_new(application_);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, std::string(options.title).c_str());
  gtk_window_set_default_size(window, options.width, options.height);
  GdkGeometry minimum{};
  minimum.min_width = options.min_width;
  minimum.min_height = options.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, TRUE);

  paint_window_background(window_, theme);
  paint_pages_on_cpu_without_graphics_card();
  WebKitWebView* view = create_page_view(
      context_.assets,
      [this](std::string_view command, const Json& args, commands::ReplyFn reply) {
        commands_.invoke(command, args, std::move(reply));
      },
      context_.automation, theme);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));

  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<GtkShell*>(self)->request_exit(std::nullopt);
                     return TRUE;  // the exit path decides whether the window goes
                   }),
                   this);
  // A WebDriver session ends by closing its browsing context, which is this
  // window; that goes through the exit path like closing the window by hand.
  if (context_.automation == Automation::on)
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                       static_cast<GtkShell*>(self)->request_exit(std::nullopt);
                     }),
                     this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* shell = static_cast<GtkShell*>(self);
                     shell->window_ = nullptr;
                     shell->services_.set_parent(nullptr);
                   }),
                   this);
  services_.set_parent(window);

  webkit_web_view_load_uri(view, page_uri(options.page).c_str());
  gtk_widget_show_all(window_);
}

void GtkShell::request_exit(std::optional<int> code) {
  if (quitting_) return;
  if (hooks_.exit_requested(runtime::ExitRequest{code}) == runtime::ExitDecision::hold) {
    // The task holding the exit ends it later through end_held_exit(); until
    // then the process shows only how far that task is.
    if (window_ != nullptr) gtk_widget_hide(window_);
    if (!closing_) closing_ = std::make_unique<ClosingWindow>(application_, hooks_.exit_backup_progress);
    return;
  }
  quit(code.value_or(refused_ ? EXIT_FAILURE : 0));
}

void GtkShell::quit(int code) {
  quitting_ = true;
  exit_status_ = code;
  if (window_ != nullptr) gtk_widget_destroy(window_);
  g_application_quit(G_APPLICATION(application_));
}

}  // namespace tolvane::app
