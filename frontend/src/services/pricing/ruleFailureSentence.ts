/** What the rule cards say when saving or removing a rule fails without a sentence of its own. */
export const ruleSaveFailed = 'Tolvane could not save that rule.';
