// What the shop reads when something fails. Only a failure told in a sentence
// written for the shop carries its own words to the screen: the native side's
// answer (wrapped at the bridge), the repository's refusal, or a refusal of the
// page's own. Any other error (a TypeError, an unreadable reply) holds text for
// developers, so the screen says its own fallback sentence instead.
//
//   catch (failure) { setError(failureSentence(failure, 'Tolvane could not save that rule.')); }

/** A failure whose message is one sentence meant for the shop, as it should be shown. */
export class SentenceError extends Error {
  override name = 'SentenceError';
}

/** The usual fallback of a screen's save. */
export const saveFailedSentence = 'Tolvane could not save that change. Please try again.';

/** The failure's own sentence as it came when it carries one, else `fallback`. */
export function failureSentence(failure: unknown, fallback: string): string {
  return failure instanceof SentenceError && failure.message.trim() !== '' ? failure.message : fallback;
}

/** `work`, failing with the sentence `failureSentence` gives: for loads whose state shows a failure's message. */
export function withFailureSentence<T>(work: Promise<T>, fallback: string): Promise<T> {
  return work.catch((failure: unknown) => {
    throw new SentenceError(failureSentence(failure, fallback));
  });
}
