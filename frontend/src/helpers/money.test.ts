import { describe, expect, it } from 'vitest';
import { computeTaxCents, formatCents, formatWholeDollars, optionalNumber, parseDollarsToCents, sumCents } from './money';

describe('sumCents', () => {
  it('adds whole cents', () => {
    expect(sumCents([])).toBe(0);
    expect(sumCents([1250, -300, 5])).toBe(955);
  });

  it.each([[[1.5]], [[Number.MAX_SAFE_INTEGER + 1]], [[Number.NaN]], [[Number.MAX_SAFE_INTEGER, 1]]])(
    'refuses %j',
    (amounts) => {
      expect(() => sumCents(amounts)).toThrow('Money values must use safe integer cents.');
    },
  );
});

describe('computeTaxCents', () => {
  it.each([
    [1000, 825, 83], // 82.5 rounds half up
    [1000, 0, 0],
    [0, 825, 0],
    [1, 4999, 0], // 0.4999
    [1, 5000, 1], // 0.5
    [12345, 1000, 1235], // 1234.5
    [Number.MAX_SAFE_INTEGER, 10000, Number.MAX_SAFE_INTEGER], // exact beyond double precision of the product
  ])('%i cents at %i basis points is %i', (amount, rate, tax) => {
    expect(computeTaxCents(amount, rate)).toBe(tax);
  });

  it.each([
    [-1, 825],
    [1000, -1],
    [10.5, 825],
    [1000, 8.25],
  ])('refuses %d at %d', (amount, rate) => {
    expect(() => computeTaxCents(amount, rate)).toThrow('Tax inputs must be non-negative whole numbers.');
  });
});

describe('formatCents', () => {
  it.each([
    [0, '$0.00'],
    [1250, '$12.50'],
    [-450, '-$4.50'],
    [123456789, '$1,234,567.89'],
  ])('%i shows as %s', (cents, text) => {
    expect(formatCents(cents)).toBe(text);
  });
});

describe('parseDollarsToCents', () => {
  it.each([
    ['$12.5', 1250],
    ['12.05', 1205],
    ['  7 ', 700],
    ['0', 0],
    ['$90071992547409.91', 9007199254740991],
    ['４５.００', 4500],
    ['$٤٥', 4500],
    ['४५.५', 4550],
  ])('%j gives %i', (text, cents) => {
    expect(parseDollarsToCents(text)).toBe(cents);
  });

  it.each(['12.345', '', '$', '$$5', '-3', '1,000', '12.', '.5', 'abc', '$90071992547409.92'])('%j gives no value', (text) => {
    expect(parseDollarsToCents(text)).toBeUndefined();
  });
});

describe('optionalNumber', () => {
  it('gives no value for blank text and the numeric value otherwise', () => {
    expect(optionalNumber('   ')).toBeUndefined();
    expect(optionalNumber('12.5')).toBe(12.5);
    expect(optionalNumber('abc')).toBeNaN();
  });
});

it.each([
  [0, '$0'],
  [250, '$250'],
  [1200000, '$1,200,000'],
])('writes %d whole dollars as %s', (dollars, text) => {
  expect(formatWholeDollars(dollars)).toBe(text);
});
