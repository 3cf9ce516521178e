const mostInFlight = 8;

/**
 * Looks each distinct id up once, with at most eight look-ups in flight, and
 * answers the records found by id (an id the repository no longer knows is
 * left out). The first failed look-up fails the whole answer.
 */
export async function lookUpEach<T>(
  ids: Iterable<string>,
  lookUp: (id: string) => Promise<T | null>,
): Promise<Map<string, T>> {
  const waiting = [...new Set(ids)];
  const found = new Map<string, T>();
  const worker = async () => {
    for (let id = waiting.shift(); id !== undefined; id = waiting.shift()) {
      const record = await lookUp(id);
      if (record !== null && record !== undefined) found.set(id, record);
    }
  };
  await Promise.all(Array.from({ length: Math.min(mostInFlight, waiting.length) }, worker));
  return found;
}
