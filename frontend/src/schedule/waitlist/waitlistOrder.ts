import type { WaitlistEntry } from '../../repository/records';

/**
 * The open entries, highest priority first. Entries of equal priority keep the
 * order they came in: waiting before contacted, each as the repository listed it.
 */
export function orderWaitlist(waiting: readonly WaitlistEntry[], contacted: readonly WaitlistEntry[]): WaitlistEntry[] {
  // Array sorting is stable, so ties keep their place.
  return [...waiting, ...contacted].sort((left, right) => right.priority - left.priority);
}
