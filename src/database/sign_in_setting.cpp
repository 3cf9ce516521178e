/*
 * Looks up one settings row and reduces its JSON to yes or no, leaning towards yes whenever the
 * answer cannot be read.
 */
#include "database/sign_in_setting.h"

#include "database/connection.h"
#include "util/json.h"

namespace tolvane::database {

bool sign_in_required(const std::filesystem::path& database_path) {
  auto opened = open_kept_connection(database_path);
  if (!opened) return true;
  try {
    auto select = opened->prepare("SELECT value_json FROM settings WHERE key=?1");
    select.bind_text(1, kLoginEnabledKey);
    if (!select.step()) return false;
    // With exceptions off, malformed text parses to a discarded value, which is neither null nor
    // boolean and so counts as yes.
    const Json value = Json::parse(select.column_text(0), nullptr, false);
    return !(value.is_null() || (value.is_boolean() && !value.get<bool>()));
  } catch (const SqliteError&) {
    return true;
  }
}

}  // namespace tolvane::database
