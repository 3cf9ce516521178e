import { describe, expect, it } from 'vitest';
import { readPriceChangeCents, readWholeNumber } from './ruleNumbers';

describe('readPriceChangeCents', () => {
  it.each([
    ['72', 7200],
    ['72.5', 7250],
    ['$72.00', 7200],
    ['72.00', 7200],
    ['$5', 500],
    ['-5', -500],
    ['+$5', 500],
    ['-$0.50', -50],
    ['-0', 0],
    ['  12.05 ', 1205],
    ['', 0],
    ['   ', 0],
  ])('%j reads as %i cents', (text, cents) => {
    expect(readPriceChangeCents(text)).toBe(cents);
  });

  it.each(['abc', '72.005', '5$', '$-5', '--5', '- 5', '$ 5', '-', '+', '$', '1,000', '5 dollars', '.5', '1e3', '0x10'])(
    '%j does not read',
    (text) => {
      expect(readPriceChangeCents(text)).toBeUndefined();
    },
  );
});

describe('readWholeNumber', () => {
  it.each([
    ['15', 15],
    ['-10', -10],
    ['+3', 3],
    ['-0', 0],
    [' 7 ', 7],
    ['', 0],
  ])('%j reads as %i', (text, value) => {
    expect(readWholeNumber(text)).toBe(value);
  });

  it.each(['abc', '60.5', '1e3', '15 min', '- 5', '9007199254740993'])('%j does not read', (text) => {
    expect(readWholeNumber(text)).toBeUndefined();
  });
});
