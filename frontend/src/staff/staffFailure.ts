/** What the staff screen says when a write fails without a sentence of its own. */
export const staffSaveFailed = 'Tolvane could not save that change.';
