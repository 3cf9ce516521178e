import { useEffect, useState } from 'react';

/** How long the text of a search box must stay as it is before the box searches for it. */
export const typingPauseMs = 120;

/**
 * The text a search box asks for: the box's text once it has stayed the same
 * for `typingPauseMs`; the first text at once. A word typed at a person's pace
 * then costs one search and one new list, not one a key, so each key is drawn
 * without a search and a list of rows competing with it for the processor.
 */
export function useTypingPause(text: string): string {
  const [paused, setPaused] = useState(text);
  useEffect(() => {
    if (text === paused) return;
    const timer = setTimeout(() => setPaused(text), typingPauseMs);
    return () => clearTimeout(timer);
  }, [text, paused]);
  return paused;
}
