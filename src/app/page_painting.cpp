#include "app/page_painting.h"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "runtime/logging.h"
#include "util/unicode_text.h"

namespace tolvane::app {

bool renders_in_software(std::string_view gl_renderer) {
  // Mesa's software drivers, and the old classic one ("Software Rasterizer").
  constexpr std::array kSoftwareDrivers{std::string_view("llvmpipe"), std::string_view("softpipe"),
                                        std::string_view("swr"), std::string_view("software rasterizer")};
  const std::string name = lower_case(gl_renderer);
  return std::ranges::any_of(kSoftwareDrivers, [&](std::string_view driver) {
    // "swr" only as a word of its own, not inside another name.
    const auto at = name.find(driver);
    if (at == std::string::npos) return false;
    const auto after = at + driver.size();
    const bool starts_word = at == 0 || !std::isalnum(static_cast<unsigned char>(name[at - 1]));
    const bool ends_word = after == name.size() || !std::isalnum(static_cast<unsigned char>(name[after]));
    return starts_word && ends_word;
  });
}

std::optional<std::string> display_gl_renderer() {
  // A window of its own, never shown: GTK draws a window that once had a GL
  // context through GL from then on, which on a software driver is slow.
  GtkWidget* probe = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_realize(probe);
  GError* error = nullptr;
  GdkGLContext* context = gdk_window_create_gl_context(gtk_widget_get_window(probe), &error);
  std::optional<std::string> name;
  if (context != nullptr && gdk_gl_context_realize(context, &error)) {
    gdk_gl_context_make_current(context);
    if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) name = renderer;
    gdk_gl_context_clear_current();
  } else {
    runtime::log_for("tolvane_lib::shell")
        ->info("no GL context on this display ({}); WebKit chooses how to paint", error ? error->message : "unknown");
  }
  g_clear_error(&error);
  if (context != nullptr) g_object_unref(context);
  gtk_widget_destroy(probe);
  return name;
}

void paint_pages_on_cpu_without_graphics_card() {
  if (g_getenv(kCpuPaintingVariable) != nullptr) return;
  const std::optional<std::string> renderer = display_gl_renderer();
  if (!renderer || !renders_in_software(*renderer)) return;
  g_setenv(kCpuPaintingVariable, "1", FALSE);
  runtime::log_for("tolvane_lib::shell")
      ->info("the GL driver draws in software ({}); the page is painted on the CPU", *renderer);
}

}  // namespace tolvane::app
