import { describe, expect, it } from 'vitest';
import type { WeeklyBusinessHours } from '../repository/records';
import { checkBusinessHours, checkShopInformation, formatTaxText, readTaxText } from './settingsChecks';

const openAllWeek = (): WeeklyBusinessHours =>
  Object.fromEntries([0, 1, 2, 3, 4, 5, 6].map((day) => [String(day), { open: '08:00', close: '17:30', closed: false }]));

describe('shop information check', () => {
  it.each([
    ['Mossgate', 'desk@mossgate.example', undefined],
    ['Mossgate', '', undefined],
    ['Mossgate', '  ', undefined],
    ['  ', 'desk@mossgate.example', 'Shop name is required.'],
    ['Mossgate', 'desk@mossgate', 'Enter a complete shop email address.'],
    ['Mossgate', 'desk mossgate@shop.example', 'Enter a complete shop email address.'],
    ['Mossgate', '@mossgate.example', 'Enter a complete shop email address.'],
    ['Mossgate', 'desk@@mossgate.example', 'Enter a complete shop email address.'],
    // The name is checked first.
    ['', 'desk@mossgate', 'Shop name is required.'],
  ])('name %j with e-mail %j gives %j', (shopName, email, sentence) => {
    expect(checkShopInformation({ shopName, email })).toBe(sentence);
  });
});

describe('business hours check', () => {
  type Case = [string, (hours: WeeklyBusinessHours) => void, string | undefined];
  it.each<Case>([
    ['a normal week', () => {}, undefined],
    ['an open Tuesday opening and closing at 09:00', (h) => (h['2'] = { open: '09:00', close: '09:00', closed: false }), 'Tuesday closing time must be later than opening time.'],
    ['a Monday closing before it opens', (h) => (h['1'] = { open: '17:00', close: '08:00', closed: false }), 'Monday closing time must be later than opening time.'],
    ['a closed day with any times', (h) => (h['0'] = { open: '18:00', close: '07:00', closed: true }), undefined],
    ['an opening time typed that does not read', (h) => (h['4'] = { open: '10:70', close: '17:00', closed: false }), 'Thursday closing time must be later than opening time.'],
    [
      'two bad days, the first from Sunday on named',
      (h) => {
        h['5'] = { open: '10:00', close: '09:00', closed: false };
        h['3'] = { open: '12:00', close: '12:00', closed: false };
      },
      'Wednesday closing time must be later than opening time.',
    ],
    ['a missing Saturday', (h) => delete h['6'], 'Saturday closing time must be later than opening time.'],
  ])('%s', (_name, change, sentence) => {
    const hours = openAllWeek();
    change(hours);
    expect(checkBusinessHours(hours)).toBe(sentence);
  });
});

describe('tax rate text', () => {
  const twoDecimals = 'Enter a tax percentage with no more than two decimal places.';
  const outOfRange = 'Tax rate must be between 0 and 100%.';
  it.each([
    ['8.25', { basisPoints: 825 }],
    [' 7 ', { basisPoints: 700 }],
    ['0', { basisPoints: 0 }],
    ['0.5', { basisPoints: 50 }],
    ['100', { basisPoints: 10_000 }],
    ['100.00', { basisPoints: 10_000 }],
    ['4.35', { basisPoints: 435 }],
    ['8.255', { error: twoDecimals }],
    ['1000', { error: twoDecimals }],
    ['', { error: twoDecimals }],
    ['-1', { error: twoDecimals }],
    ['8,25', { error: twoDecimals }],
    ['.5', { error: twoDecimals }],
    ['100.01', { error: outOfRange }],
    ['150', { error: outOfRange }],
  ])('%j reads as %j', (text, reading) => {
    expect(readTaxText(text)).toEqual(reading);
  });

  it('shows basis points with exactly two decimals', () => {
    expect([825, 0, 10_000, 5].map(formatTaxText)).toEqual(['8.25', '0.00', '100.00', '0.05']);
  });
});
