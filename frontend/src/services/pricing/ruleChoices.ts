// The fixed choices of a pricing rule's conditions, in the order they are offered.
import type { PetSize } from '../../repository/records';

export const petSizes: readonly PetSize[] = ['toy', 'small', 'medium', 'large', 'giant'];

export const difficulties = ['easy', 'standard', 'difficult', 'very_difficult'] as const;

/** "very_difficult" reads "very difficult". */
export function difficultyLabel(difficulty: string): string {
  return difficulty.replace('_', ' ');
}
