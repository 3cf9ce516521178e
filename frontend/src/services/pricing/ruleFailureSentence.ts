const fallback = 'Tolvane could not save that rule.';

/** The sentence shown when saving or removing a rule failed: the failure's own message, else the fallback. */
export function ruleFailureSentence(failure: unknown): string {
  return failure instanceof Error && failure.message.trim() !== '' ? failure.message : fallback;
}
