import { useEffect, useRef, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { useRepository } from '../repository/TolvaneProvider';
import { failureSentence } from '../helpers/failureSentence';

/**
 * One action at a time for a card that writes through the repository: the
 * running action's key, its success or error sentence, and a refresh of the
 * card's provider after a success. Answers after the card has gone are dropped.
 */
export function useCardAction<Key extends string>() {
  const { refresh } = useRepository();
  const { running, run: hold } = useHeldAction<Key>();
  const [success, setSuccess] = useState<string>();
  const [error, setError] = useState<string>();
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  /** Runs `action`, which answers the success sentence; a failure shows its text or `fallback`. */
  const run = (key: Key, action: () => Promise<string>, fallback: string) =>
    hold(async () => {
      setSuccess(undefined);
      setError(undefined);
      try {
        const message = await action();
        if (!mounted.current) return;
        setSuccess(message);
        refresh();
      } catch (reason) {
        if (mounted.current) setError(failureSentence(reason, fallback));
      }
    }, key);

  return { running, success, error, run };
}
