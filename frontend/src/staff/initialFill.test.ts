import { describe, expect, it } from 'vitest';
import { initialFill } from './initialFill';

/** White's contrast with a `#rrggbb` fill, as WCAG counts it. */
function whiteContrast(fill: string): number {
  const linear = [1, 3, 5].map((start) => {
    const c = parseInt(fill.slice(start, start + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  const [r = 0, g = 0, b = 0] = linear;
  return 1.05 / (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05);
}

describe('initialFill', () => {
  it.each(['#2c7a73', '#8b5fbf', '#4c6f9f', '#64748B'])('keeps %s, on which white already reads', (colour) => {
    expect(initialFill(colour)).toBe(colour);
  });

  it.each([
    ['#d17b36', 'the demo groomer’s orange'],
    ['#ffffff', 'white itself'],
    ['#f5c542', 'a pale yellow'],
    ['#00ff00', 'pure green'],
  ])('darkens %s (%s) only until white reads at 4.5:1, keeping its hue', (colour) => {
    const fill = initialFill(colour);
    expect(whiteContrast(fill)).toBeGreaterThanOrEqual(4.5);
    expect(whiteContrast(fill)).toBeLessThan(4.75);
    const channels = (text: string) => [1, 3, 5].map((start) => parseInt(text.slice(start, start + 2), 16));
    const [before, after] = [channels(colour), channels(fill)];
    // One factor on every channel: their proportions, and so the hue, stay.
    const scale = Math.max(...after) / Math.max(...before);
    before.forEach((channel, index) => expect(Math.abs(channel * scale - (after[index] ?? 0))).toBeLessThanOrEqual(1.5));
  });

  it('leaves a colour it cannot read as it is', () => {
    expect(initialFill('teal')).toBe('teal');
  });
});
