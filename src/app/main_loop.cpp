#include "app/main_loop.h"

#include <glib.h>

namespace tolvane::app {

void post_to_main_loop(std::function<void()> job) {
  // An attached source rather than g_main_context_invoke: invoke may run the
  // job on the calling thread when it can acquire the context.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(job)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace tolvane::app
