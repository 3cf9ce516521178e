import { useCallback, useLayoutEffect, useState } from 'react';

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

function systemAppearance(): Appearance {
  return window.matchMedia?.('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
}

/** Applies an appearance to the document root, where the style sheet reads it. */
export function applyAppearance(appearance: Appearance): void {
  const root = document.documentElement;
  root.dataset.theme = appearance;
  root.style.colorScheme = appearance;
}

/** The light or dark appearance: the last choice kept in local storage, else the system's preference. */
export function useAppearance() {
  const [appearance, setAppearance] = useState<Appearance>(() => storedAppearance() ?? systemAppearance());

  // Before the browser paints, so a dark shop never flashes light.
  useLayoutEffect(() => {
    applyAppearance(appearance);
    try {
      window.localStorage.setItem(storageKey, appearance);
    } catch {
      // A store that cannot be written keeps the choice for this page life only.
    }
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
