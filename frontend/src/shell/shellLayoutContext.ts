import { useOutletContext } from 'react-router-dom';

/** What the shell offers every screen rendered inside it. */
export interface ShellLayoutContext {
  openGlobalSearch: () => void;
}

export function useShellLayout(): ShellLayoutContext {
  return useOutletContext<ShellLayoutContext>();
}
