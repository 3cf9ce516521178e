#include "runtime/exit.h"

namespace tolvane::runtime {

ExitDecision handle_exit_requested(const ManagedState& state, const ExitRequest&, TaskPool&, ExitApplication) {
  const auto triggers = state.triggers();
  // Only the first exit request of the process is ever looked at; two requests
  // that arrive together are told apart by the atomic swap.
  if (!triggers || triggers->exit_backup_handled.exchange(true)) return ExitDecision::proceed;
  // No on-exit backup can be due before the backup writer exists, so the
  // first request passes as well.
  return ExitDecision::proceed;
}

}  // namespace tolvane::runtime
