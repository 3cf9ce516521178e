/*
 * Keeps one process-wide, mutex-guarded set of the database files being imported. Taking a claim
 * adds the file's key, the returned object carries that key, and its destructor removes it, so the
 * claim lasts as long as the object; another process does not see it.
 */
#include "repository/imports/import_claim.h"

#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace tolvane::repository {
namespace {

struct ClaimedShops {
  std::mutex mutex;
  std::set<std::string, std::less<>> files;
};

ClaimedShops& claimed_shops() {
  static ClaimedShops shops;
  return shops;
}

// One key per file, however the path to it was written.
std::string claim_key(const std::filesystem::path& database_file) {
  // With an error code a failed lookup yields an empty path instead of throwing, and the path as
  // given becomes the key.
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::weakly_canonical(database_file, ignored);
  return (absolute.empty() ? database_file : absolute).string();
}

}  // namespace

std::optional<ImportClaim> ImportClaim::take(const std::filesystem::path& database_file) {
  std::string key = claim_key(database_file);
  auto& shops = claimed_shops();
  std::lock_guard lock(shops.mutex);
  if (!shops.files.insert(key).second) return std::nullopt;
  return ImportClaim(std::move(key));
}

bool ImportClaim::held(const std::filesystem::path& database_file) {
  auto& shops = claimed_shops();
  std::lock_guard lock(shops.mutex);
  return shops.files.contains(claim_key(database_file));
}

// A plain string move may leave text behind, and the source's destructor would then release the
// claim.
ImportClaim::ImportClaim(ImportClaim&& other) noexcept : key_(std::exchange(other.key_, std::string())) {}

ImportClaim::~ImportClaim() {
  if (key_.empty()) return;
  auto& shops = claimed_shops();
  std::lock_guard lock(shops.mutex);
  shops.files.erase(key_);
}

}  // namespace tolvane::repository
