// Copies and shapes of plain records. Absent optional values are left out of a
// record, never set to null.

type Present<T> = Exclude<T, null | undefined>;

/** Required keys stay; keys whose value may be absent become optional. */
export type WithoutAbsent<T> = {
  [K in keyof T as undefined extends T[K] ? never : null extends T[K] ? never : K]: T[K];
} & {
  [K in keyof T as undefined extends T[K] ? K : null extends T[K] ? K : never]?: Present<T[K]>;
};

/** A copy of `record` without its null and undefined members. */
export function withoutAbsent<T extends object>(record: T): WithoutAbsent<T> {
  return Object.fromEntries(
    Object.entries(record).filter(([, value]) => value !== null && value !== undefined),
  ) as WithoutAbsent<T>;
}

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const member of Object.values(value)) deepFreeze(member);
  }
  return value;
}

export function deepCopy<T>(value: T): T {
  return structuredClone(value);
}

/** What the repository hands out: a deep copy that the caller cannot change. */
export function frozenCopy<T>(value: T): T {
  return deepFreeze(structuredClone(value));
}
