/*
 * Clears a demo shop. The handler passes the context's database path to the reset, which runs its
 * check, the wipe, the sign-in change and the audit entry in one transaction, then answers with
 * JSON null.
 */
#include "repository/demo/demo_reset.h"

#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/core/settings_store.h"
#include "repository/demo/demo_shop_state.h"
#include "repository/demo/demo_wipe.h"

namespace tolvane::repository::demo {

RepositoryResult<void> reset_demo_data(const std::filesystem::path& database_path) {
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<void> {
    // Checked inside the transaction and ahead of the wipe, so a shop that fails the check keeps
    // its rows.
    if (auto in_demo_mode = ensure_demo_mode(connection); !in_demo_mode) return in_demo_mode;
    if (auto wiped = wipe_demo_tables(connection); !wiped) return wiped;
    if (auto signed_out = save_login_enabled(connection, false); !signed_out) return signed_out;
    return insert_audit_log_entry(connection,
                                  {"demo.reset", "shop_profile", 1, "shop", "Demo shop data cleared"});
  });
}

RepositoryResult<Json> handle_reset_demo_data(const RepositoryContext& context, const OperationArguments&) {
  if (auto reset = reset_demo_data(context.database_file); !reset) return Unexpected(std::move(reset).error());
  return Json(nullptr);
}

}  // namespace tolvane::repository::demo
