import { useCallback, useLayoutEffect, useState } from 'react';
import { invokeCommand, isDesktopShell } from '../runtime/bridge';

export type Appearance = 'light' | 'dark';

const storageKey = 'tolvane.appearance';

function storedAppearance(): Appearance | undefined {
  try {
    const stored = window.localStorage.getItem(storageKey);
    return stored === 'light' || stored === 'dark' ? stored : undefined;
  } catch {
    return undefined; // A store that cannot be read counts as empty.
  }
}

/**
 * The appearance already on the root: the desktop shell marks the document
 * with the appearance the page last showed (else the shop's setting) before
 * the page loads, so the start screen is drawn in it; a plain browser marks
 * nothing.
 */
function shownAppearance(): Appearance | undefined {
  const shown = document.documentElement.dataset.theme;
  return shown === 'light' || shown === 'dark' ? shown : undefined;
}

function systemAppearance(): Appearance {
  return window.matchMedia?.('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
}

/** Applies an appearance to the document root, where the style sheet reads it. */
export function applyAppearance(appearance: Appearance): void {
  const root = document.documentElement;
  root.dataset.theme = appearance;
  root.style.colorScheme = appearance;
}

/**
 * The light or dark appearance: the last choice kept in local storage, else
 * the one the page was opened in, else the system's preference.
 */
export function useAppearance() {
  const [appearance, setAppearance] = useState<Appearance>(() => storedAppearance() ?? shownAppearance() ?? systemAppearance());

  // Before the browser paints, so a dark shop never flashes light.
  useLayoutEffect(() => {
    applyAppearance(appearance);
    try {
      window.localStorage.setItem(storageKey, appearance);
    } catch {
      // A store that cannot be written keeps the choice for this page life only.
    }
    // The desktop window paints its first frame before any of the page runs,
    // so the shell keeps the choice too; a choice it could not keep costs only
    // that first frame at the next start.
    if (isDesktopShell()) invokeCommand('remember_appearance', { appearance }).catch(() => undefined);
  }, [appearance]);

  // The Settings screen applies the shop's appearance to the root directly;
  // the top bar's toggle follows whatever the root shows. Watched from the
  // commit on, so a change made right after the first render is not missed.
  useLayoutEffect(() => {
    const root = document.documentElement;
    const observer = new MutationObserver(() => {
      const shown = root.dataset.theme;
      if (shown === 'light' || shown === 'dark') setAppearance(shown);
    });
    observer.observe(root, { attributes: true, attributeFilter: ['data-theme'] });
    return () => observer.disconnect();
  }, []);

  const toggleAppearance = useCallback(() => setAppearance((current) => (current === 'light' ? 'dark' : 'light')), []);
  return { appearance, toggleAppearance };
}
