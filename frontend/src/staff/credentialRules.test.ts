import { describe, expect, it } from 'vitest';
import { passwordReady, pinDigits, pinReady, repeatDiffers } from './credentialRules';

describe('PIN fields', () => {
  it.each([
    ['12a34', '1234'],
    ['123456789', '12345678'],
    [' 4 3-2 1 ', '4321'],
    ['abcd', ''],
  ])('typing %j keeps %j', (typed, kept) => {
    expect(pinDigits(typed)).toBe(kept);
  });

  it.each([
    ['1234', '1234', true],
    ['12345678', '12345678', true],
    ['123', '123', false],
    ['1234', '1235', false],
    ['1234', '', false],
  ])('%j repeated as %j can be saved: %s', (pin, repeat, ready) => {
    expect(pinReady(pin, repeat)).toBe(ready);
  });
});

describe('password fields', () => {
  it.each([
    ['correct horse', 'correct horse', true],
    ['8 chars!', '8 chars!', true],
    ['seven77   ', 'seven77   ', false],
    ['  seven77', '  seven77', false],
    ['correct horse', 'correct hors', false],
  ])('%j repeated as %j can be saved: %s', (password, repeat, ready) => {
    expect(passwordReady(password, repeat)).toBe(ready);
  });
});

describe('the mismatch sentence', () => {
  it('waits for the repeat field to hold text', () => {
    expect(repeatDiffers('1234', '')).toBe(false);
    expect(repeatDiffers('1234', '12')).toBe(true);
    expect(repeatDiffers('1234', '1234')).toBe(false);
  });
});
