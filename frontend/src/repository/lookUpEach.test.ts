import { describe, expect, it } from 'vitest';
import { lookUpEach, lookUpsInFlight } from './lookUpEach';

describe('lookUpEach', () => {
  it('looks each distinct id up once, never more than the bound at a time, and leaves out the unknown', async () => {
    const ids = Array.from({ length: 1_200 }, (_, index) => `id-${index % 1_100}`);
    const asked: string[] = [];
    let inFlight = 0;
    let mostInFlight = 0;
    const found = await lookUpEach(ids, async (id) => {
      asked.push(id);
      mostInFlight = Math.max(mostInFlight, (inFlight += 1));
      await new Promise((resolve) => setTimeout(resolve, 1));
      inFlight -= 1;
      return id === 'id-7' ? null : { id };
    });
    expect(asked.length).toBe(1_100);
    expect(new Set(asked).size).toBe(1_100);
    expect(mostInFlight).toBe(lookUpsInFlight);
    expect(found.size).toBe(1_099);
    expect(found.get('id-8')).toEqual({ id: 'id-8' });
    expect(found.has('id-7')).toBe(false);
  });

  it('fails whole at the first failed look-up', async () => {
    const failing = lookUpEach(['a', 'b'], async (id) => {
      if (id === 'b') throw new Error('Tolvane could not load that pet.');
      return id;
    });
    await expect(failing).rejects.toThrow('Tolvane could not load that pet.');
  });
});
