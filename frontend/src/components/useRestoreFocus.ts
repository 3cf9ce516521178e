import { useEffect, useState } from 'react';

/**
 * Remembers the element that had the focus when the caller first rendered
 * (before any autoFocus inside it takes the focus) and gives the focus back to
 * it when the caller goes away.
 */
export function useRestoreFocus(): void {
  const [previous] = useState(() => document.activeElement);
  useEffect(
    () => () => {
      if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
    },
    [previous],
  );
}
