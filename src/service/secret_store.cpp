/*
 * Holds the parts of secret handling that do not depend on a particular store: the names of each
 * secret, the environment fallback, the error texts, the blank test and the process-wide instance.
 * A kind is looked up by its enum value in one table. The process-wide pointer is guarded by a
 * mutex and stays empty until start-up installs a store, so code that fetches it earlier gets a
 * null pointer.
 */
#include "service/secret_store.h"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::service {
namespace {

struct SecretNames {
  std::string_view user_name;
  std::string_view environment_variable;
};

// By SecretKind, in its order.
constexpr std::array<SecretNames, 2> kNames = {{
    {"messaging.auth_token", "TOLVANE_TWILIO_AUTH_TOKEN"},
    {"remote_support.unattended_password", "TOLVANE_UNATTENDED_SUPPORT_PASSWORD"},
}};

// Decodes one character after another and drops its bytes until nothing is left. Empty text
// passes; the blank test of the caller deals with it.
bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const auto character = decode_utf8_character(text);
    if (!character) return false;
    text.remove_prefix(character->length);
  }
  return true;
}

std::mutex process_store_mutex;
std::shared_ptr<SecretStore> process_store;

}  // namespace

// The enum value is the index and is not range-checked, so a new kind needs its row in kNames at
// the same position.
std::string_view credential_user_name(SecretKind kind) { return kNames[static_cast<std::size_t>(kind)].user_name; }

std::string_view environment_fallback(SecretKind kind) {
  return kNames[static_cast<std::size_t>(kind)].environment_variable;
}

std::optional<std::string> secret_from_environment(SecretKind kind) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(environment_fallback(kind)).c_str());
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  const std::string_view trimmed = trim_white_space(value);
  if (trimmed.empty()) return std::nullopt;
  // Copied because the view points into the environment, which a later change of the variable may
  // overwrite.
  return std::string(trimmed);
}

std::string SecretStoreError::technical_text() const {
  // Whatever is not NoStore is taken as StoreFailed; with a third kind in the variant the std::get
  // below would throw for it.
  if (const auto* missing = std::get_if<NoStore>(&variant_))
    return fmt::format("this computer has no usable credential store: {}", missing->text);
  return fmt::format("the secret could not be stored: {}", std::get<StoreFailed>(variant_).text);
}

std::string credential_store_user_message(const SecretStoreError& error) {
  if (error.is<SecretStoreError::NoStore>())
    return "This computer has no unlocked credential store, so Tolvane cannot save that securely. Sign in to the "
           "desktop session and try again.";
  return "Tolvane could not save that credential securely. Nothing was written.";
}

bool SecretStore::has(SecretKind kind) const {
  const auto secret = get(kind);
  return secret && !trim_white_space(*secret).empty();
}

bool install_process_secret_store(std::shared_ptr<SecretStore> store) {
  std::lock_guard lock(process_store_mutex);
  if (process_store) return false;
  process_store = std::move(store);
  return true;
}

std::shared_ptr<SecretStore> process_secret_store() {
  // The lock covers copying the pointer, not later calls on the store. The caller's copy shares
  // ownership, so the store lives at least as long as that copy.
  std::lock_guard lock(process_store_mutex);
  return process_store;
}

}  // namespace tolvane::service
