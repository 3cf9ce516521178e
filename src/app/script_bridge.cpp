#include "app/script_bridge.h"

#include <atomic>
#include <memory>
#include <string>

#include "app/bridge_message.h"
#include "app/main_loop.h"
#include "app/page_bridge_script.h"
#include "commands/reply.h"
#include "runtime/logging.h"

namespace tolvane::app {
namespace {

// One page promise. Whoever holds it may answer from any thread; the first
// answer is delivered on the event-loop thread and later ones are dropped. A
// promise nobody answered is rejected when its last holder lets go, so the
// page never waits forever.
class PageReply : public std::enable_shared_from_this<PageReply> {
 public:
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;

  ~PageReply() {
    // WebKit objects are released on the event-loop thread, whichever thread
    // dropped the last holder.
    post_to_main_loop([reply = reply_, context = context_, answered = answered_.load()] {
      if (!answered)
        deliver(reply, context,
                commands::encode_reply(commands::CommandReply::failure(std::string(kUnansweredSentence))));
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }

  void answer(const commands::CommandReply& reply) {
    if (answered_.exchange(true)) {
      runtime::log_for("tolvane_lib::shell")->warn("a command answered the page twice; the later answer was dropped");
      return;
    }
    post_to_main_loop([self = shared_from_this(), text = commands::encode_reply(reply)] {
      deliver(self->reply_, self->context_, text);
    });
  }

 private:
  static void deliver(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> answered_{false};
};

std::string message_text(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  char* text = jsc_value_to_string(value);
  std::string copy(text);
  g_free(text);
  return copy;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer handler) {
  auto pending = std::make_shared<PageReply>(reply, jsc_value_get_context(value));
  auto message = decode_invoke_message(message_text(value));
  if (!message) {
    pending->answer(commands::CommandReply::failure(message.error()));
    return TRUE;
  }
  // The command name only: arguments may carry a PIN or a password.
  runtime::log_for("tolvane_lib::shell")->debug("invoke {}", message->command);
  // Run the command from the loop itself rather than inside WebKit's signal,
  // so a command that shows a dialog does not nest inside message delivery.
  post_to_main_loop([invoke = *static_cast<std::shared_ptr<InvokeHandler>*>(handler), message = std::move(*message),
                     pending = std::move(pending)] {
    (*invoke)(message.command, message.args, [pending](commands::CommandReply answer) { pending->answer(answer); });
  });
  return TRUE;
}

}  // namespace

void attach_script_bridge(WebKitUserContentManager* manager, InvokeHandler invoke) {
  WebKitUserScript* script =
      webkit_user_script_new(std::string(page_bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  const std::string channel(kBridgeChannel);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, channel.c_str(), nullptr);
  g_signal_connect_data(
      manager, ("script-message-with-reply-received::" + channel).c_str(), G_CALLBACK(on_message),
      new std::shared_ptr<InvokeHandler>(std::make_shared<InvokeHandler>(std::move(invoke))),
      [](gpointer handler, GClosure*) { delete static_cast<std::shared_ptr<InvokeHandler>*>(handler); },
      GConnectFlags{});
}

}  // namespace tolvane::app
