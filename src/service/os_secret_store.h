#pragma once
// The secret store on the operating system's credential store: on Linux the
// desktop session's keyring (Secret Service), one item per secret kind under
// the service name `com.tolvane.desktop` and the kind's user name. It holds no
// state: every operation opens the kind's entry afresh.
//
//   auto store = std::make_shared<OsSecretStore>();
//   store->set(SecretKind::messaging_auth_token, "token");   // NoStore without an unlocked keyring
//   store->get(SecretKind::messaging_auth_token);            // "token"
//
// get: the stored value as stored when it is not blank; otherwise the kind's
// environment variable, trimmed, when it is valid UTF-8 and not blank;
// otherwise none.

#include <optional>
#include <string>
#include <string_view>

#include "platform/keyring_entry.h"
#include "service/secret_store.h"
#include "util/expected.h"

namespace tolvane::service {

inline constexpr std::string_view kCredentialServiceName = "com.tolvane.desktop";

// The opened entry of `kind`, or NoStore with the store's text.
[[nodiscard]] Expected<platform::KeyringEntry, SecretStoreError> credential_entry(SecretKind kind);

class OsSecretStore final : public SecretStore {
 public:
  std::string_view debug_name() const override { return "OsSecretStore"; }
  std::optional<std::string> get(SecretKind kind) const override;
  Expected<void, SecretStoreError> set(SecretKind kind, std::string_view value) const override;
  Expected<void, SecretStoreError> remove(SecretKind kind) const override;
  // Probes with the messaging token's entry: available when it opens and can
  // be read, whether or not a token is stored.
  SecretStoreDescription describe() const override;
};

}  // namespace tolvane::service
