/*
 * Reads, writes and deletes secrets through a keyring entry that each operation opens by way of
 * `credential_entry`. Failing to open it is reported as NoStore, and a write or delete that fails
 * afterwards as StoreFailed. Reading reports no error: it falls through to the environment
 * instead.
 */
#include "service/os_secret_store.h"

#include <string>

#include "util/white_space.h"

namespace tolvane::service {
namespace {

constexpr std::string_view kBackend = "Secret Service";

// An entry that cannot be opened, a failed read, a missing item and a blank value all come back as
// none, so `get` treats them alike. A stored " abc " is returned with its spaces, as trimming
// serves only the blank test.
std::optional<std::string> stored_secret(SecretKind kind) {
  auto entry = credential_entry(kind);
  if (!entry) return std::nullopt;
  auto stored = entry->read();
  if (!stored || !*stored || trim_white_space(**stored).empty()) return std::nullopt;
  return std::move(**stored);
}

}  // namespace

Expected<platform::KeyringEntry, SecretStoreError> credential_entry(SecretKind kind) {
  auto entry = platform::KeyringEntry::open(kCredentialServiceName, credential_user_name(kind));
  if (!entry) return Unexpected(SecretStoreError(SecretStoreError::NoStore{std::move(entry).error()}));
  return std::move(*entry);
}

std::optional<std::string> OsSecretStore::get(SecretKind kind) const {
  if (auto stored = stored_secret(kind)) return stored;
  return secret_from_environment(kind);
}

Expected<void, SecretStoreError> OsSecretStore::set(SecretKind kind, std::string_view value) const {
  auto entry = credential_entry(kind);
  if (!entry) return Unexpected(std::move(entry).error());
  auto written = entry->write(value);
  if (!written) return Unexpected(SecretStoreError(SecretStoreError::StoreFailed{std::move(written).error()}));
  return {};
}

// Deletes only the keyring item: `get` can still answer afterwards from the environment.
Expected<void, SecretStoreError> OsSecretStore::remove(SecretKind kind) const {
  auto entry = credential_entry(kind);
  if (!entry) return Unexpected(std::move(entry).error());
  auto removed = entry->remove();
  if (!removed) return Unexpected(SecretStoreError(SecretStoreError::StoreFailed{std::move(removed).error()}));
  return {};
}

SecretStoreDescription OsSecretStore::describe() const {
  auto entry = credential_entry(SecretKind::messaging_auth_token);
  // Tests that the read succeeded, not that it found a value.
  if (entry && entry->read()) return {std::string(kBackend), true, "Credentials are stored by the operating system."};
  const SecretStoreError unavailable(SecretStoreError::NoStore{""});
  return {std::string(kBackend), false, credential_store_user_message(unavailable)};
}

}  // namespace tolvane::service
