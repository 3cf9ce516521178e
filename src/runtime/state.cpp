/*
 * Builds the secret-store part of the managed state and keeps the registry from which commands
 * fetch their shared objects. One mutex covers both the registration and the getters, and each
 * getter hands out its own shared_ptr, so the lock is held only for the copy and not while the
 * object is used.
 */
#include "runtime/state.h"

namespace tolvane::runtime {

std::shared_ptr<ServiceState> build_service_state(std::shared_ptr<service::SecretStore> secret_store) {
  // Must come before the move below, which leaves the parameter empty.
  service::install_process_secret_store(secret_store);
  auto state = std::make_shared<ServiceState>();
  state->secret_store = std::move(secret_store);
  return state;
}

void ManagedState::manage(std::shared_ptr<const ApplicationState> application,
                          std::shared_ptr<SessionState> session, std::shared_ptr<BackupTriggers> triggers,
                          std::shared_ptr<ServiceState> service) {
  std::lock_guard lock(mutex_);
  // Registered once; a second registration keeps the first objects.
  if (application_) return;
  // `application_` doubles as the mark that registration has happened, so it has to be non-null.
  application_ = std::move(application);
  session_ = std::move(session);
  triggers_ = std::move(triggers);
  service_ = std::move(service);
}

std::shared_ptr<const ApplicationState> ManagedState::application() const {
  std::lock_guard lock(mutex_);
  return application_;
}
std::shared_ptr<SessionState> ManagedState::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}
std::shared_ptr<BackupTriggers> ManagedState::triggers() const {
  std::lock_guard lock(mutex_);
  return triggers_;
}
std::shared_ptr<ServiceState> ManagedState::service() const {
  std::lock_guard lock(mutex_);
  return service_;
}

}  // namespace tolvane::runtime
