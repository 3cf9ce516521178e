import { useCallback, useRef, useState } from 'react';

export interface HeldActionOptions {
  /**
   * A write that succeeds keeps the hold, for a button that goes away once the
   * change shows (a form that closes, a row the reload brings): until then a
   * second press would write the change twice. A write that fails, or answers
   * false, lets go so it can be tried again.
   */
  keepAfterSuccess?: boolean;
}

/**
 * Holds a screen's write buttons while one of their writes runs. A press in
 * the meantime is ignored, even one that arrives before the buttons render as
 * disabled; `running` names the action under way so its button can say so.
 */
export function useHeldAction<Action extends string = 'write'>({ keepAfterSuccess = false }: HeldActionOptions = {}) {
  const holding = useRef(false);
  const [running, setRunning] = useState<Action>();

  /** Runs `write` unless one is running; answers its answer, or undefined for an ignored press. */
  const run = useCallback(
    async <Answer>(write: () => Promise<Answer>, action = 'write' as Action): Promise<Answer | undefined> => {
      if (holding.current) return undefined;
      holding.current = true;
      setRunning(action);
      let kept = false;
      try {
        const answer = await write();
        kept = keepAfterSuccess && answer !== false;
        return answer;
      } finally {
        if (!kept) {
          holding.current = false;
          setRunning(undefined);
        }
      }
    },
    [keepAfterSuccess],
  );

  return { running, busy: running !== undefined, run };
}
