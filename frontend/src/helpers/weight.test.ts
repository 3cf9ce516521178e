import { describe, expect, it } from 'vitest';
import { formatPounds } from './weight';

const gramsPerPound = 453.59237;
/** The grams the shop keeps for a weight typed in pounds: whole grams, halves up. */
const keptGrams = (pounds: number) => Math.round(pounds * gramsPerPound);

describe('a weight shown in pounds', () => {
  it.each([
    [8437 / gramsPerPound, '18.6'],
    [4536 / gramsPerPound, '10'],
    [8440 / gramsPerPound, '18.61'],
    [499859 / gramsPerPound, '1102'],
    [24.5, '24.5'],
    [0.004, '0'],
  ])('%d lb shows as %s', (pounds, shown) => {
    expect(formatPounds(pounds)).toBe(shown);
  });

  it('reads every hundredth of a pound up to 1,102 lb back as typed from its grams', () => {
    const misread: string[] = [];
    for (let hundredths = 1; hundredths <= 110_200; hundredths += 1) {
      const typed = String(hundredths / 100);
      const shown = formatPounds(keptGrams(hundredths / 100) / gramsPerPound);
      if (shown !== typed) misread.push(`${typed} → ${shown}`);
    }
    expect(misread).toEqual([]);
  });
});
