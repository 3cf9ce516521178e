import { useEffect, useState } from 'react';
import { focusReturn } from './focusAfterAction';

/**
 * Remembers the element that had the focus when the caller first rendered
 * (before any autoFocus inside it takes the focus) and gives the focus back to
 * it, or to what took its place, when the caller goes away.
 */
export function useRestoreFocus(): void {
  const [giveBack] = useState(() => focusReturn(document.activeElement));
  useEffect(() => giveBack, [giveBack]);
}
