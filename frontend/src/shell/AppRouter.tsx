import type { ReactNode } from 'react';
import { HashRouter } from 'react-router-dom';

/**
 * The page's router: every address lives after "#". A new address renders at
 * once, not as a transition: a transition would keep the screen the user left
 * on show until the next screen's code arrives, where the screen boundary is
 * to show `LoadingPanel` meanwhile.
 */
export function AppRouter({ children }: { children: ReactNode }) {
  return <HashRouter useTransitions={false}>{children}</HashRouter>;
}
