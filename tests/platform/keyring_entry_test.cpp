/*
 * Writes, reads and removes items in a keyring to show that service and account together select an
 * item, after first requiring a private keyring so the items stay out of a real one.
 */
#include "platform/keyring_entry.h"

#include <gtest/gtest.h>

#include "support/private_keyring.h"

namespace tolvane::platform {
namespace {

constexpr const char* kService = "com.tolvane.keyring-test";

KeyringEntry open_entry(const char* service, const char* account) {
  auto entry = KeyringEntry::open(service, account);
  if (!entry) throw std::runtime_error(entry.error());
  return std::move(*entry);
}

TEST(KeyringEntryOnKeyring, AnItemIsAddressedByItsServiceAndAccountTogether) {
  testing::require_private_keyring();
  const KeyringEntry entry = open_entry(kService, "first");
  const KeyringEntry other_account = open_entry(kService, "second");
  const KeyringEntry other_service = open_entry("com.tolvane.keyring-test.other", "first");

  ASSERT_TRUE(entry.write("one"));
  // A second write replaces the value, and its outer spaces must survive.
  ASSERT_TRUE(entry.write(" one, replaced "));
  ASSERT_TRUE(other_account.write("two"));
  EXPECT_EQ(entry.read().value(), " one, replaced ");
  EXPECT_EQ(other_account.read().value(), "two");
  // An absent item is a successful read holding nothing, not an error.
  EXPECT_EQ(other_service.read().value(), std::nullopt);

  EXPECT_EQ(entry.remove().value(), true);
  // Removing again succeeds too, but answers false because nothing was there.
  EXPECT_EQ(entry.remove().value(), false);
  EXPECT_EQ(entry.read().value(), std::nullopt);
  EXPECT_EQ(other_account.read().value(), "two");
  EXPECT_EQ(other_account.remove().value(), true);
}

}  // namespace
}  // namespace tolvane::platform
