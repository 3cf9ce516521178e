// The checks the backup cards apply before they call the runtime adapter.

/** The native refusal of a second backup or restore while one holds the lock. */
export const operationInProgressSentence = 'Another backup or restore is already running. Please wait and try again.';

export const minimumGenerations = 2;
export const maximumGenerations = 365;

/**
 * The number of generations typed in the preferences form, or undefined when
 * it is not a whole number from 2 to 365. The text is read as a number, so
 * "2.0" counts as 2 and an empty field as 0.
 */
export function readGenerations(text: string): number | undefined {
  const value = Number(text);
  if (!Number.isInteger(value) || value < minimumGenerations || value > maximumGenerations) return undefined;
  return value;
}

/** The word that unlocks a restore, compared after trimming and without regard to case. */
export function isRestoreConfirmed(acknowledged: boolean, confirmationText: string): boolean {
  return acknowledged && confirmationText.trim().toUpperCase() === 'RESTORE';
}
