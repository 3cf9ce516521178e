// The one error of every repository failure. Screens show `message` (the
// sentence the native side wrote for the user) and never branch on `code`.

export type RepositoryErrorCode =
  | 'not_found'
  | 'duplicate'
  | 'invalid_transition'
  | 'native'
  | 'validation'
  | 'conflict'
  | 'payment_mismatch';

export class RepositoryError extends Error {
  override readonly name = 'RepositoryError';
  readonly code: RepositoryErrorCode;
  readonly details: unknown;

  constructor(message: string, code: RepositoryErrorCode, details?: unknown) {
    super(message);
    this.code = code;
    this.details = details;
  }
}

export function isRepositoryError(value: unknown): value is RepositoryError {
  return value instanceof RepositoryError;
}

const noTextFallback = 'Tolvane could not complete that operation. Please try again.';

function kindOfSentence(text: string): RepositoryErrorCode {
  if (text.includes('no longer exists')) return 'not_found';
  if (text.includes('already')) return 'duplicate';
  if (text.includes('permission')) return 'invalid_transition';
  return 'native';
}

/** Turns whatever a failed native call rejected with into a `RepositoryError` carrying its sentence. */
export function toRepositoryError(reason: unknown): RepositoryError {
  let text = noTextFallback;
  if (reason instanceof Error && reason.message.trim() !== '') text = reason.message;
  else if (typeof reason === 'string' && reason.trim() !== '') text = reason;
  return new RepositoryError(text, kindOfSentence(text));
}
