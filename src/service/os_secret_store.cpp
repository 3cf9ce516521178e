#include "service/os_secret_store.h"

#include <cstdlib>
#include <string>

#include "repository/core/validators.h"
#include "util/utf8.h"

namespace tolvane::service {
namespace {

constexpr std::string_view kBackend = "Secret Service";

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const auto character = decode_utf8_character(text);
    if (!character) return false;
    text.remove_prefix(character->length);
  }
  return true;
}

std::optional<std::string> stored_secret(SecretKind kind) {
  auto entry = credential_entry(kind);
  if (!entry) return std::nullopt;
  auto stored = entry->read();
  if (!stored || !*stored || repository::trim_white_space(**stored).empty()) return std::nullopt;
  return std::move(**stored);
}

std::optional<std::string> environment_secret(SecretKind kind) {
  const char* value = std::getenv(std::string(environment_fallback(kind)).c_str());
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  const std::string_view trimmed = repository::trim_white_space(value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

Expected<platform::KeyringEntry, SecretStoreError> credential_entry(SecretKind kind) {
  auto entry = platform::KeyringEntry::open(kCredentialServiceName, credential_user_name(kind));
  if (!entry) return Unexpected(SecretStoreError(SecretStoreError::NoStore{std::move(entry).error()}));
  return std::move(*entry);
}

std::optional<std::string> OsSecretStore::get(SecretKind kind) const {
  if (auto stored = stored_secret(kind)) return stored;
  return environment_secret(kind);
}

Expected<void, SecretStoreError> OsSecretStore::set(SecretKind kind, std::string_view value) const {
  auto entry = credential_entry(kind);
  if (!entry) return Unexpected(std::move(entry).error());
  auto written = entry->write(value);
  if (!written) return Unexpected(SecretStoreError(SecretStoreError::StoreFailed{std::move(written).error()}));
  return {};
}

Expected<void, SecretStoreError> OsSecretStore::remove(SecretKind kind) const {
  auto entry = credential_entry(kind);
  if (!entry) return Unexpected(std::move(entry).error());
  auto removed = entry->remove();
  if (!removed) return Unexpected(SecretStoreError(SecretStoreError::StoreFailed{std::move(removed).error()}));
  return {};
}

SecretStoreDescription OsSecretStore::describe() const {
  auto entry = credential_entry(SecretKind::messaging_auth_token);
  if (entry && entry->read()) return {std::string(kBackend), true, "Credentials are stored by the operating system."};
  const SecretStoreError unavailable(SecretStoreError::NoStore{""});
  return {std::string(kBackend), false, credential_store_user_message(unavailable)};
}

}  // namespace tolvane::service
