/** A failed write's own sentence, else the staff screen's fallback. */
export function staffFailure(failure: unknown): string {
  return failure instanceof Error && failure.message.trim() !== ''
    ? failure.message
    : 'Tolvane could not save that change.';
}
