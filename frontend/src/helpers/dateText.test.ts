import { describe, expect, it } from 'vitest';
import { dateSentence, readDateText, showDate } from './dateText';

describe('a date typed into a date field', () => {
  it.each([
    ['12/17/2026', '2026-12-17'],
    ['12-17-2026', '2026-12-17'],
    ['12.17.2026', '2026-12-17'],
    ['1/5/2026', '2026-01-05'],
    ['2026-12-17', '2026-12-17'],
    ['2026/1/5', '2026-01-05'],
    ['12172026', '2026-12-17'],
    ['01052026', '2026-01-05'],
    ['02/29/2028', '2028-02-29'],
    ['02/29/2000', '2000-02-29'],
    ['  12/17/2026 ', '2026-12-17'],
  ])('%j is stored as %s', (typed, stored) => {
    expect(readDateText(typed)).toEqual({ value: stored });
  });

  it.each([
    ['02/30/2026', 'a day February does not have'],
    ['02/29/2026', 'a leap day in a common year'],
    ['02/29/1900', 'a leap day in a century year'],
    ['04/31/2026', 'day 31 of a 30-day month'],
    ['13/01/2026', 'month 13'],
    ['00/10/2026', 'month 0'],
    ['12/00/2026', 'day 0'],
    ['2026-12-32', 'day 32 in year-first order'],
    ['17122026', 'eight digits day first'],
    ['20261217', 'eight digits year first'],
    ['12/17/26', 'a two-digit year'],
    ['12/17/0226', 'a year long before any shop'],
    ['12/17/2026 9:00', 'a time after the date'],
    ['Dec 17 2026', 'a month name'],
    ['', 'nothing'],
  ])('%j is refused (%s)', (typed) => {
    expect(readDateText(typed)).toEqual({ error: dateSentence });
  });

  it('shows a stored date month first, which reads back as the same date', () => {
    expect(showDate('2026-01-05')).toBe('01/05/2026');
    expect(readDateText(showDate('2026-01-05'))).toEqual({ value: '2026-01-05' });
  });
});
