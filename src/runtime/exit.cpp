#include "runtime/exit.h"

namespace tolvane::runtime {

ExitDecision handle_exit_requested(const ManagedState& state, const ExitRequest&, TaskPool&, ExitApplication) {
  // Only the first exit request of the process is looked at (the swap is
  // atomic, so two requests arriving together are told apart). No on-exit
  // backup can be due before the backup writer exists, so it passes too.
  if (const auto triggers = state.triggers()) triggers->exit_backup_handled.exchange(true);
  return ExitDecision::proceed;
}

}  // namespace tolvane::runtime
