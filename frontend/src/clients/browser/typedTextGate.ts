/**
 * Holds a search's answer while the box says something else. An answer for an
 * older key that arrives after a newer key would draw the older key's rows
 * (and take a frame the newer answer then waits behind); the list asks again
 * for the newer text anyway, and that later run supersedes the held one. Should
 * the box return to the held answer's text before then, it is shown.
 */
export function typedTextGate(initialText = '') {
  let boxText = initialText;
  // One at a time: a newer run holding its answer means the older run is no longer the list's.
  let held: { text: string; show: () => void } | undefined;
  return {
    /** The box now holds `text`. */
    typed(text: string) {
      boxText = text;
      if (held?.text !== text) return;
      held.show();
      held = undefined;
    },
    /** Settles once the box holds `text`: at once when it already does. */
    async untilTyped(text: string): Promise<void> {
      if (text === boxText) return;
      await new Promise<void>((show) => (held = { text, show }));
    },
  };
}
