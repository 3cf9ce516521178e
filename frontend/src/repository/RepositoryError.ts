// The repository's refusal: its message is the sentence the native side (or
// the demo repository) wrote for the user, shown as it came. The native side
// answers a refusal as that one sentence and nothing else, so the page learns
// no kind of refusal from it and guesses none from its words.
import { SentenceError } from '../helpers/failureSentence';

export class RepositoryError extends SentenceError {
  override name = 'RepositoryError';
}

/**
 * What a failed repository call rejects with: the bridge's sentence becomes a
 * `RepositoryError` carrying it; any other failure (the page's own error) is
 * passed on unchanged, so its text never reaches the screen.
 */
export function toRepositoryError(reason: unknown): unknown {
  return reason instanceof SentenceError ? new RepositoryError(reason.message) : reason;
}
