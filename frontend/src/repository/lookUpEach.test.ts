import { describe, expect, it } from 'vitest';
import { lookUpAsIdsArrive, lookUpEach, lookUpsInFlight } from './lookUpEach';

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

  it('looks up ids added while earlier ones are answered or already done, each once', async () => {
    const asked: string[] = [];
    const lookUps = lookUpAsIdsArrive(
      async (id: string) => {
        asked.push(id);
        await new Promise((resolve) => setTimeout(resolve, 1));
        return id.toUpperCase();
      },
      2,
    );
    lookUps.add(['a', 'b', 'c']);
    await new Promise((resolve) => setTimeout(resolve, 0));
    lookUps.add(['c', 'd']);
    // Every worker has finished: the next page's ids must start new ones.
    await new Promise((resolve) => setTimeout(resolve, 20));
    lookUps.add(['b', 'e']);
    const found = await lookUps.found();
    expect([...found.entries()].sort()).toEqual([
      ['a', 'A'],
      ['b', 'B'],
      ['c', 'C'],
      ['d', 'D'],
      ['e', 'E'],
    ]);
    expect(asked.sort()).toEqual(['a', 'b', 'c', 'd', 'e']);
  });

  it('fails when a look-up fails before anyone awaits the records', async () => {
    const lookUps = lookUpAsIdsArrive(async (id: string) => {
      throw new Error(`Tolvane could not load ${id}.`);
    });
    lookUps.add(['a']);
    await new Promise((resolve) => setTimeout(resolve, 5));
    await expect(lookUps.found()).rejects.toThrow('Tolvane could not load a.');
  });
});
