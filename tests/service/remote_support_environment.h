#pragma once
// What the remote-support tests share: a stand-in client that
// TOLVANE_RUSTDESK_PATH points at, with every other place a client is looked
// for emptied, and the server settings written straight into the database.

#include <filesystem>
#include <optional>
#include <string_view>

#include "database/connection.h"
#include "support/scoped_environment.h"
#include "support/stand_in_program.h"

namespace tolvane::service::testing {

class StandInRemoteSupportClient : public tolvane::testing::StandInProgram {
 public:
  explicit StandInRemoteSupportClient(const std::filesystem::path& path)
      : StandInProgram(path), configured_("TOLVANE_RUSTDESK_PATH", path.string()) {}

  // The client is found no more.
  void uninstall() const { std::filesystem::remove(path()); }

 private:
  tolvane::testing::ScopedEnvironment configured_;
  tolvane::testing::ScopedEnvironment program_files_{"ProgramFiles", std::nullopt};
  tolvane::testing::ScopedEnvironment program_files_x86_{"ProgramFiles(x86)", std::nullopt};
  tolvane::testing::ScopedEnvironment local_app_data_{"LOCALAPPDATA", std::nullopt};
  tolvane::testing::ScopedEnvironment search_path_{"PATH", "/usr/bin:/bin"};
};

// Stores the three settings as given, past every check of the program.
inline void store_remote_support_settings(const std::filesystem::path& database_file, std::string_view id_server,
                                          std::string_view relay_server, std::string_view key) {
  database::open_connection(database_file)
      .value()
      .prepare("UPDATE remote_support_config SET id_server = ?1, relay_server = ?2, server_key = ?3")
      .bind_all(id_server, relay_server, key)
      .run();
}

}  // namespace tolvane::service::testing
