/*
 * Answers yes-or-no questions about the shop with one-row queries and turns a no into a conflict
 * error. Both checks only read, so a caller has to run them before its first delete or write.
 */
#include "repository/demo/demo_shop_state.h"

#include <string_view>

namespace tolvane::repository::demo {
namespace {

// Without a profile row the inner SELECT is NULL, and an AND with NULL is never true.
constexpr std::string_view kShopIsFresh =
    "SELECT NOT EXISTS(SELECT 1 FROM clients LIMIT 1) AND NOT EXISTS(SELECT 1 FROM appointments LIMIT 1) "
    "AND (SELECT demo_mode=0 AND setup_completed_at IS NULL FROM shop_profile WHERE id=1)";

constexpr std::string_view kShopIsInDemoMode = "SELECT demo_mode FROM shop_profile WHERE id=1";

// No row counts as false, so a missing profile refuses.
bool query_flag(database::Connection& connection, std::string_view sql) {
  auto select = connection.prepare(sql);
  return select.step() && select.column_int64(0) != 0;
}

}  // namespace

RepositoryResult<void> ensure_demo_seed_allowed(database::Connection& connection) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    // A shop already seeded fails the first query on demo_mode=0; the second lets it through.
    if (query_flag(connection, kShopIsFresh) || query_flag(connection, kShopIsInDemoMode)) return {};
    return Unexpected(RepositoryError::conflict(
        "Demo data can only be loaded into a fresh or Demo Mode database. Real shop data is never replaced "
        "automatically."));
  });
}

RepositoryResult<void> ensure_demo_mode(database::Connection& connection) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    if (query_flag(connection, kShopIsInDemoMode)) return {};
    return Unexpected(RepositoryError::conflict(
        "Reset Demo Data only applies to Demo Mode. Real shop data is never cleared this way."));
  });
}

}  // namespace tolvane::repository::demo
