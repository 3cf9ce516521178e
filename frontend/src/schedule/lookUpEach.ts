/**
 * Asks `fetch` once for each distinct id, with at most `inFlight` requests
 * running at a time, and answers what each id found. A lookup that finds
 * nothing, or fails, leaves its id without a record: the caller shows the
 * record as unknown rather than losing everything else that loaded.
 */
export async function lookUpEach<T>(
  ids: Iterable<string>,
  fetch: (id: string) => Promise<T | null | undefined>,
  inFlight = 8,
): Promise<Map<string, T>> {
  const queue = [...new Set(ids)];
  const found = new Map<string, T>();
  let next = 0;
  const worker = async () => {
    while (next < queue.length) {
      const id = queue[next]!;
      next += 1;
      try {
        const record = await fetch(id);
        if (record != null) found.set(id, record);
      } catch {
        // Left unknown; see above.
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(inFlight, queue.length) }, worker));
  return found;
}
