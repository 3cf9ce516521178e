#pragma once
// One item of the desktop session's keyring: the Secret Service (GNOME
// Keyring, KWallet ...) reached through libsecret over the session bus, the
// Linux counterpart of a generic credential of the Windows Credential
// Manager. An item is addressed by a service name and an account name and
// holds UTF-8 text; it lives in the session's default keyring.
//
//   auto entry = KeyringEntry::open("com.tolvane.desktop", "messaging.auth_token");
//   if (!entry) report(entry.error());      // no session bus, no Secret Service, keyring locked
//   auto stored = entry->read();            // none when there is no such item
//   auto written = entry->write("token");   // replaces the item's secret
//   auto removed = entry->remove();         // false when there was nothing to remove
//
// Every call blocks on the session bus; any thread may call. Error texts are
// the library's and never contain the secret.

#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane::platform {

class KeyringEntry {
 public:
  // Connects to the session's Secret Service and checks that its default
  // keyring exists and is unlocked, so that a write can succeed without a
  // prompt. The error says why not.
  [[nodiscard]] static Expected<KeyringEntry, std::string> open(std::string_view service, std::string_view account);

  // The stored secret, or none when the keyring holds no such item.
  [[nodiscard]] Expected<std::optional<std::string>, std::string> read() const;
  // Stores `secret` (as given) in the default keyring, replacing an older one.
  [[nodiscard]] Expected<void, std::string> write(std::string_view secret) const;
  // True when an item was removed, false when there was none.
  [[nodiscard]] Expected<bool, std::string> remove() const;

 private:
  KeyringEntry(std::string_view service, std::string_view account) : service_(service), account_(account) {}

  std::string service_;
  std::string account_;
};

}  // namespace tolvane::platform
