import { useOutletContext } from 'react-router-dom';

/** What the shell offers every screen rendered inside it. */
export interface ShellLayoutContext {
  openGlobalSearch: () => void;
  /** Reads the signed-in staff member again, after a write that may have ended that sign-in. */
  refreshStaffSession: () => void;
}

export function useShellLayout(): ShellLayoutContext {
  return useOutletContext<ShellLayoutContext>();
}
