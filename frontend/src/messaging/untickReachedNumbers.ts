import type { Id } from '../repository/records';
import type { RecipientResult } from './MessagingService';

/**
 * The ticked phones a send did not reach, so pressing Send again texts only
 * those and never a number that already has the text.
 */
export function untickReachedNumbers(selectedIds: ReadonlySet<Id>, results: readonly RecipientResult[]): Set<Id> {
  const reached = new Set(results.filter((result) => result.status === 'sent').map((result) => result.recipient.id));
  return new Set([...selectedIds].filter((id) => !reached.has(id)));
}
