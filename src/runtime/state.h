#pragma once
// The managed state: the objects start-up builds once and every command that
// needs them receives by type. They live until the process ends and are never
// replaced; ApplicationState is read-only after registration.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "database/migrations.h"
#include "service/secret_store.h"
#include "service/service_admin_session.h"

namespace tolvane::runtime {

// The folders of one installation, in the order the runtime reports them.
struct RuntimePaths {
  std::filesystem::path data_directory;
  std::filesystem::path database_path;
  std::filesystem::path attachments_directory;
  std::filesystem::path backup_directory;
  std::filesystem::path export_directory;
  std::filesystem::path import_directory;
  std::filesystem::path logs_directory;
};

// What a backup or restore job needs; every job takes its own copy.
struct BackupPaths {
  std::filesystem::path database_file;
  std::filesystem::path data_directory;
  std::filesystem::path database_path;
  std::filesystem::path attachments_directory;
  std::filesystem::path backup_directory;
};

struct ApplicationState {
  database::DatabaseHandle database;
  BackupPaths backup;
  RuntimePaths paths;
};

// The signed-in staff member.
struct StaffSession {
  std::string staffId;
  std::string displayName;
  std::string role;
  std::string signedInAt;  // RFC 3339
};

// Quick-login attempts at this terminal that matched nobody, and until when
// quick login is refused after too many of them in a row.
struct QuickLoginThrottle {
  std::int64_t misses_in_a_row = 0;
  std::int64_t refused_until_ms = 0;
};

struct SessionState {
  mutable std::mutex mutex;
  std::optional<StaffSession> session;
  QuickLoginThrottle quick_login;

  std::optional<StaffSession> current() const {
    std::lock_guard lock(mutex);
    return session;
  }

  // Signs `staff_id` out when that member holds the session.
  void end_session_of(std::string_view staff_id) {
    std::lock_guard lock(mutex);
    if (session && session->staffId == staff_id) session.reset();
  }
};

// Set once the first exit request has been looked at, and cleared when the
// shop opens again after its exit backup (exit.h).
struct BackupTriggers {
  std::atomic<bool> exit_backup_handled{false};
};

// The technician mode's session and the store of the program's secrets.
struct ServiceState {
  service::ServiceAdminSessionSlot admin_session;
  std::shared_ptr<service::SecretStore> secret_store;
};

// ServiceState with an empty session and `secret_store`, which is also
// installed as the process-wide secret store unless one is installed already.
[[nodiscard]] std::shared_ptr<ServiceState> build_service_state(std::shared_ptr<service::SecretStore> secret_store);

// The registry through which commands reach the managed state. Start-up fills
// it once; before that every member is empty and commands that need state are
// refused.
class ManagedState {
 public:
  void manage(std::shared_ptr<const ApplicationState> application, std::shared_ptr<SessionState> session,
              std::shared_ptr<BackupTriggers> triggers, std::shared_ptr<ServiceState> service);

  std::shared_ptr<const ApplicationState> application() const;
  std::shared_ptr<SessionState> session() const;
  std::shared_ptr<BackupTriggers> triggers() const;
  std::shared_ptr<ServiceState> service() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const ApplicationState> application_;
  std::shared_ptr<SessionState> session_;
  std::shared_ptr<BackupTriggers> triggers_;
  std::shared_ptr<ServiceState> service_;
};

}  // namespace tolvane::runtime
