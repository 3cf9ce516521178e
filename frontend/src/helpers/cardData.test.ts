import { describe, expect, it } from 'vitest';
import { looksLikeCardData } from './cardData';

describe('looksLikeCardData', () => {
  it.each([
    ['4111 1111 1111 1111', true],
    ['4111-1111-1111', true],
    ['4111.1111.1111', true],
    ['4111/1111/1111', true],
    ['411111111111', true],
    ['Ref 12345678901', false], // eleven digits
    ['4111 1111 A 1111 1111', false], // a letter ends the run
    ['last 4 1111', false],
    ['Square receipt #8841-2210', false],
    ['cvv 123', true],
    ['CVC on file', true],
    ['Magnetic Stripe read', true],
    ['TRACK 1', true],
    ['track 2 data', true],
    ['trackside pickup', false],
  ])('%j → %s', (reference, expected) => {
    expect(looksLikeCardData(reference)).toBe(expected);
  });
});
