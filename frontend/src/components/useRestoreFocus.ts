import { useEffect } from 'react';

/** Remembers the focused element while the caller is shown and gives it the focus back afterwards. */
export function useRestoreFocus(): void {
  useEffect(() => {
    const previous = document.activeElement;
    return () => {
      if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
    };
  }, []);
}
