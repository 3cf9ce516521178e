/** The sentence that refuses a vaccine expiration without the vaccine it belongs to, so it is never dropped unseen. */
export function unnamedVaccineExpiration(vaccine: unknown, expiration: unknown): string | undefined {
  const filled = (text: unknown) => typeof text === 'string' && text.trim() !== '';
  return filled(expiration) && !filled(vaccine) ? 'Enter the vaccine this expiration belongs to.' : undefined;
}
