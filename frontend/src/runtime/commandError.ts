/**
 * Turns a rejected command into the sentence shown to the user: a non-blank
 * text is the native sentence itself, an error object gives its message, and
 * anything else gives the caller's fallback.
 */
export function describeCommandError(reason: unknown, fallback: string): string {
  if (typeof reason === 'string' && reason.trim() !== '') return reason;
  if (reason instanceof Error && reason.message.trim() !== '') return reason.message;
  return fallback;
}
