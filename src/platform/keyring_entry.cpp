/*
 * Reads, stores and removes one text secret through libsecret's blocking calls. Opening an entry
 * probes the service and its default keyring, then lets both handles go: the entry keeps just its
 * two names, and each later call passes them as lookup attributes and reaches the service anew. A
 * failure travels as a GError in a slot local to the call and leaves as a copy of its text.
 */
#include "platform/keyring_entry.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <memory>

namespace tolvane::platform {
namespace {

// Items are found by these two attributes alone, whatever schema wrote them.
SecretSchema entry_schema() {
  // Zeroing the struct leaves a null name after the two attributes, which is where libsecret stops
  // reading the list.
  SecretSchema schema{};
  schema.name = "org.freedesktop.Secret.Generic";
  schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
  schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}
const SecretSchema kEntrySchema = entry_schema();

// Receives a GError from a libsecret call and frees it.
class ErrorSlot {
 public:
  ErrorSlot() = default;
  // A copied slot would free the same GError twice.
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  ~ErrorSlot() {
    if (error_ != nullptr) g_error_free(error_);
  }

  // GLib wants the pointer to be null on entry, so a slot may be passed to a second call just when
  // the first one left it empty.
  GError** out() { return &error_; }
  explicit operator bool() const { return error_ != nullptr; }
  std::string text() const { return error_ != nullptr ? error_->message : "unknown Secret Service failure"; }

 private:
  GError* error_ = nullptr;
};

template <typename T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

}  // namespace

Expected<KeyringEntry, std::string> KeyringEntry::open(std::string_view service, std::string_view account) {
  ErrorSlot error;
  const GObjectPtr<SecretService> secret_service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out()));
  if (!secret_service) return Unexpected(error.text());

  const GObjectPtr<SecretCollection> keyring(secret_collection_for_alias_sync(
      secret_service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
  // Null means two things here: with an error the call failed, without one the alias names no
  // keyring. The error has to be looked at first.
  if (error) return Unexpected(error.text());
  if (!keyring) return Unexpected(std::string("the Secret Service has no default keyring"));
  // This holds for the moment of opening; a keyring locked afterwards shows up as an error of the
  // later call.
  if (secret_collection_get_locked(keyring.get())) return Unexpected(std::string("the default keyring is locked"));
  return KeyringEntry(service, account);
}

Expected<std::optional<std::string>, std::string> KeyringEntry::read() const {
  ErrorSlot error;
  // The closing nullptr ends the variadic list of attribute names and values.
  gchar* secret = secret_password_lookup_sync(&kEntrySchema, nullptr, error.out(), "service", service_.c_str(),
                                              "account", account_.c_str(), nullptr);
  if (error) return Unexpected(error.text());
  if (secret == nullptr) return std::optional<std::string>();
  std::optional<std::string> value(secret);
  secret_password_free(secret);  // wipes the library's copy
  return value;
}

Expected<void, std::string> KeyringEntry::write(std::string_view secret) const {
  ErrorSlot error;
  const std::string label = fmt::format("{} ({})", service_, account_);
  // A string_view need not end in a NUL, which the C call relies on.
  const std::string value(secret);
  const bool stored =
      secret_password_store_sync(&kEntrySchema, SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                                 error.out(), "service", service_.c_str(), "account", account_.c_str(), nullptr);
  if (!stored) return Unexpected(error.text());
  return {};
}

Expected<bool, std::string> KeyringEntry::remove() const {
  ErrorSlot error;
  const bool removed = secret_password_clear_sync(&kEntrySchema, nullptr, error.out(), "service", service_.c_str(),
                                                  "account", account_.c_str(), nullptr);
  // False alone could mean a failure or nothing to remove; the slot tells them apart.
  if (error) return Unexpected(error.text());
  return removed;
}

}  // namespace tolvane::platform
