import { useState } from 'react';
import { isDesktopShell } from '../runtime/bridge';
import { DemoBoot } from './DemoBoot';
import { DesktopBoot } from './DesktopBoot';

/** Decides the page's mode once: the desktop shell's bridge is there or it is not, for the whole page life. */
export function AppRoot() {
  const [desktop] = useState(isDesktopShell);
  return desktop ? <DesktopBoot /> : <DemoBoot />;
}
