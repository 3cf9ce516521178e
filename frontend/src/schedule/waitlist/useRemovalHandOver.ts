import { useLayoutEffect, useState } from 'react';
import type { WaitlistEntry } from '../../repository/records';

type Removal = { entry: WaitlistEntry; step: 'leaving' | 'confirming' };

/**
 * The removal confirmation takes the drawer's place: one dialog holds the
 * focus at a time. The drawer first goes away alone, so that its focus
 * hand-back is over before the confirmation opens and focuses its safe
 * choice; both steps happen before the browser paints.
 */
export function useRemovalHandOver() {
  // What opened the drawer, where the focus goes back when it closes.
  const [opener] = useState(() => document.activeElement);
  const [removal, setRemoval] = useState<Removal>();

  useLayoutEffect(() => {
    if (removal?.step === 'leaving') setRemoval({ entry: removal.entry, step: 'confirming' });
  }, [removal]);

  return {
    /** Set while the drawer is away; the entry is shown for confirmation once `confirming`. */
    pending: removal,
    begin: (entry: WaitlistEntry) => setRemoval({ entry, step: 'leaving' }),
    /** Brings the drawer back; it will hand the focus to what opened it when it closes. */
    end: () => {
      if (opener instanceof HTMLElement) opener.focus();
      setRemoval(undefined);
    },
  };
}
