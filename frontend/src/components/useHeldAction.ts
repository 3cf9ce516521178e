import { useCallback, useEffect, useRef, useState } from 'react';
import { startAction, type FocusTarget } from './focusAfterAction';

export interface HeldActionOptions {
  /**
   * A write that succeeds keeps the hold, for a button that goes away once the
   * change shows (a form that closes, a row the reload brings): until then a
   * second press would write the change twice. A write that fails, or answers
   * false, lets go so it can be tried again.
   */
  keepAfterSuccess?: boolean;
  /**
   * The result or the next step, which takes the focus when the control that
   * acted is gone or stays disabled once the write ends (focusAfterAction.ts).
   */
  focusAfter?: FocusTarget;
}

/**
 * Holds a screen's write buttons while one of their writes runs. A press in
 * the meantime is ignored, even one that arrives before the buttons render as
 * disabled; `running` names the action under way so its button can say so.
 * When the write ends the focus goes back to the control that acted, or on to
 * `focusAfter`, never to the page's body.
 */
export function useHeldAction<Action extends string = 'write'>({ keepAfterSuccess = false, focusAfter }: HeldActionOptions = {}) {
  const holding = useRef(false);
  const [running, setRunning] = useState<Action>();
  const mounted = useRef(true);
  const nextFocus = useRef(focusAfter);
  nextFocus.current = focusAfter;
  // Settled once the buttons are drawn enabled again, so the control that acted can take the focus back.
  const settleWhenDrawn = useRef<() => void>(undefined);
  // Counts the writes that ended, so each end draws once even when the hold began and ended in one batch.
  const [ended, setEnded] = useState(0);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      // Gone with the write still running (a form that closed): what it leaves behind settles the focus.
      settleWhenDrawn.current?.();
      settleWhenDrawn.current = undefined;
    };
  }, []);

  useEffect(() => {
    if (settleWhenDrawn.current === undefined) return;
    settleWhenDrawn.current();
    settleWhenDrawn.current = undefined;
  }, [ended]);

  /** Runs `write` unless one is running; answers its answer, or undefined for an ignored press. */
  const run = useCallback(
    async <Answer>(write: () => Promise<Answer>, action = 'write' as Action): Promise<Answer | undefined> => {
      if (holding.current) return undefined;
      holding.current = true;
      setRunning(action);
      const settle = startAction(() => nextFocus.current?.());
      let kept = false;
      try {
        const answer = await write();
        kept = keepAfterSuccess && answer !== false;
        return answer;
      } finally {
        if (kept || !mounted.current) {
          settle();
        } else {
          settleWhenDrawn.current = settle;
          holding.current = false;
          setRunning(undefined);
          setEnded((count) => count + 1);
        }
      }
    },
    [keepAfterSuccess],
  );

  return { running, busy: running !== undefined, run };
}
