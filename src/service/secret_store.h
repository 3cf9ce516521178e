#pragma once
// The program's two secrets, kept out of the database: the Twilio auth token
// that every text is sent with, and the unattended-access password of remote
// support. Every caller reaches them through SecretStore; one instance serves
// the whole process (in ServiceState, and process-wide for code without the
// managed state, such as the messaging token lookup).
//
//   auto token = process_secret_store()->get(SecretKind::messaging_auth_token);
//   if (!token) refuse("Twilio is not configured");
//
//   auto stored = store.set(SecretKind::messaging_auth_token, trimmed);
//   if (!stored) return credential_store_user_message(stored.error());
//
// Reading never fails: a missing store, entry or value falls back to the
// kind's environment variable, and then to nothing. Writing and deleting
// report SecretStoreError. Never log a secret.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "util/expected.h"
#include "util/variant_access.h"

namespace tolvane::service {

enum class SecretKind { messaging_auth_token, unattended_remote_support_password };

// The credential entry's user name: "messaging.auth_token",
// "remote_support.unattended_password".
[[nodiscard]] std::string_view credential_user_name(SecretKind kind);
// The variable read when the store has nothing: TOLVANE_TWILIO_AUTH_TOKEN,
// TOLVANE_UNATTENDED_SUPPORT_PASSWORD.
[[nodiscard]] std::string_view environment_fallback(SecretKind kind);

// The kind's environment variable, trimmed, when it is set, valid UTF-8 and
// not blank; otherwise none.
[[nodiscard]] std::optional<std::string> secret_from_environment(SecretKind kind);

// Why a write or a delete failed; each kind carries the store's own text.
class SecretStoreError : public util::VariantAccess<SecretStoreError> {
 public:
  // The store could not be opened (no usable, unlocked store in this session).
  struct NoStore {
    std::string text;
  };
  // The store opened, but writing or deleting failed.
  struct StoreFailed {
    std::string text;
  };
  using Variant = std::variant<NoStore, StoreFailed>;

  SecretStoreError(Variant variant) : variant_(std::move(variant)) {}

  [[nodiscard]] const Variant& variant() const noexcept { return variant_; }
  // "this computer has no usable credential store: {}" or
  // "the secret could not be stored: {}".
  [[nodiscard]] std::string technical_text() const;

 private:
  Variant variant_;
};

// NoStore: "This computer has no unlocked credential store, so Tolvane cannot
// save that securely. Sign in to the desktop session and try again."
// StoreFailed: "Tolvane could not save that credential securely. Nothing was written."
[[nodiscard]] std::string credential_store_user_message(const SecretStoreError& error);

// The store's account of itself for diagnostics.
struct SecretStoreDescription {
  std::string backend;
  bool available = false;
  std::string detail;
};

// Shared by reference between threads; every implementation must be safe to
// call from any thread at once.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  [[nodiscard]] virtual std::string_view debug_name() const = 0;
  // The secret of `kind`, or none; never fails.
  [[nodiscard]] virtual std::optional<std::string> get(SecretKind kind) const = 0;
  // Stores `value` unchanged (callers pass it trimmed).
  [[nodiscard]] virtual Expected<void, SecretStoreError> set(SecretKind kind, std::string_view value) const = 0;
  // Removes the stored secret of `kind`; one that was never stored is success.
  [[nodiscard]] virtual Expected<void, SecretStoreError> remove(SecretKind kind) const = 0;
  [[nodiscard]] virtual SecretStoreDescription describe() const = 0;

  // True when get(kind) answers text that is not blank.
  [[nodiscard]] bool has(SecretKind kind) const;
};

// Installs the process-wide store once. False, with the first store kept,
// when one is installed already.
bool install_process_secret_store(std::shared_ptr<SecretStore> store);
// The process-wide store; empty before start-up installed it.
[[nodiscard]] std::shared_ptr<SecretStore> process_secret_store();

}  // namespace tolvane::service
