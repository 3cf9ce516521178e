// The demo repository's failures: page `RepositoryError`s with sentences
// modelled on the native ones.
import { RepositoryError } from '../RepositoryError';

export function invalid(message: string): RepositoryError {
  return new RepositoryError(message, 'validation');
}

export function notFound(message: string, details?: unknown): RepositoryError {
  return new RepositoryError(message, 'not_found', details);
}

export function duplicate(message: string): RepositoryError {
  return new RepositoryError(message, 'duplicate');
}

export function conflict(message: string, details?: unknown): RepositoryError {
  return new RepositoryError(message, 'conflict', details);
}

export function invalidTransition(message: string): RepositoryError {
  return new RepositoryError(message, 'invalid_transition');
}

export function paymentMismatch(message: string, details?: unknown): RepositoryError {
  return new RepositoryError(message, 'payment_mismatch', details);
}
