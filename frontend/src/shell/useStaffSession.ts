import { useCallback, useEffect, useRef, useState } from 'react';
import type { StaffSession } from '../repository/records';
import { isDesktopShell } from '../runtime/bridge';
import { fetchSessionStatus } from './staffSession';

export interface StaffSessionState {
  session: StaffSession | null;
  /** Replaces the known session, as a sign-in answers it. */
  setSession: (session: StaffSession | null) => void;
  /** Asks the desktop again, for screens whose writes can end a sign-in (deactivating a member). */
  refreshSession: () => void;
}

/**
 * The staff session known to the page: asked when the shell mounts and again
 * on request, in desktop mode only. A failed question leaves none; an answer
 * overtaken by a newer question or a sign-in is dropped.
 */
export function useStaffSession(): StaffSessionState {
  const [session, setKnownSession] = useState<StaffSession | null>(null);
  const question = useRef(0);

  const refreshSession = useCallback(() => {
    if (!isDesktopShell()) return;
    const asked = ++question.current;
    fetchSessionStatus().then(
      (answer) => {
        if (asked === question.current) setKnownSession(answer);
      },
      () => {
        if (asked === question.current) setKnownSession(null);
      },
    );
  }, []);

  const setSession = useCallback((next: StaffSession | null) => {
    question.current += 1;
    setKnownSession(next);
  }, []);

  useEffect(() => {
    refreshSession();
    // An answer arriving after the shell went away is dropped.
    return () => {
      question.current += 1;
    };
  }, [refreshSession]);

  return { session, setSession, refreshSession };
}
