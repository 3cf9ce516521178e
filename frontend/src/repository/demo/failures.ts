// The demo repository's refusals: page `RepositoryError`s with sentences
// modelled on the native ones. As on the native side, a refusal is its
// sentence only; the names below say why the operation refused, for the reader.
import { RepositoryError } from '../RepositoryError';

function refusal(message: string): RepositoryError {
  return new RepositoryError(message);
}

export const invalid = refusal;
export const notFound = refusal;
export const duplicate = refusal;
export const conflict = refusal;
export const invalidTransition = refusal;
export const paymentMismatch = refusal;
