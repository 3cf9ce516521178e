import { useLayoutEffect } from 'react';
import type { AppearanceMode } from '../repository/records';
import { applyAppearance } from '../shell/useAppearance';

/** Shows the chosen appearance at once, before it is saved; "system" follows the computer's preference. */
export function useAppliedAppearance(mode: AppearanceMode | undefined): void {
  useLayoutEffect(() => {
    if (mode === undefined) return;
    const prefersDark = window.matchMedia?.('(prefers-color-scheme: dark)').matches === true;
    applyAppearance(mode === 'dark' || (mode === 'system' && prefersDark) ? 'dark' : 'light');
  }, [mode]);
}
