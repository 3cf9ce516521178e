import { isRepositoryError } from '../repository/RepositoryError';

/** The sentence a screen shows when a save failed. */
export function describeSaveError(failure: unknown): string {
  return isRepositoryError(failure) ? failure.message : 'Tolvane could not save that change. Please try again.';
}
