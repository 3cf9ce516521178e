import { useCallback, useEffect, useRef, useState } from 'react';
import type { StaffSession } from '../repository/records';
import { isDesktopShell } from '../runtime/bridge';
import { fetchSessionStatus, onStaffAccessChange } from './staffSession';

export interface StaffSessionState {
  session: StaffSession | null;
  /** Replaces the known session, as a sign-in answers it. */
  setSession: (session: StaffSession | null) => void;
  /**
   * Rises by one on every announced staff access change; the shell's read of
   * the shop settings lists it, so that it runs again.
   */
  accessRevision: number;
}

/**
 * The staff session known to the page: asked when the shell mounts and again
 * after every announced staff access change, in desktop mode only. A failed
 * question leaves none; an answer overtaken by a newer question or a sign-in
 * is dropped.
 */
export function useStaffSession(): StaffSessionState {
  const [session, setKnownSession] = useState<StaffSession | null>(null);
  const [accessRevision, setAccessRevision] = useState(0);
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
    const stopListening = onStaffAccessChange(() => {
      refreshSession();
      setAccessRevision((current) => current + 1);
    });
    return () => {
      stopListening();
      // An answer arriving after the shell went away is dropped.
      question.current += 1;
    };
  }, [refreshSession]);

  return { session, setSession, accessRevision };
}
