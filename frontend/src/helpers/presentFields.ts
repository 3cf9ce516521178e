type Present<T> = { [K in keyof T]: Exclude<T[K], undefined> };

/**
 * A copy without the keys whose value is undefined, for inputs where a key
 * left out keeps the stored value and a key sent changes it.
 */
export function presentFields<T extends object>(record: T): Partial<Present<T>> {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as Partial<Present<T>>;
}
