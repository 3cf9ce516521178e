import { describe, expect, it } from 'vitest';
import { readTimeText, showTime, timeSentence, timesInOrder } from './timeText';

describe('a time typed into a time field', () => {
  it.each([
    ['0900', '09:00'],
    ['900', '09:00'],
    ['9', '09:00'],
    ['09', '09:00'],
    ['9:00', '09:00'],
    ['9.30', '09:30'],
    ['9am', '09:00'],
    ['9 am', '09:00'],
    ['9 a.m.', '09:00'],
    ['9a', '09:00'],
    ['9:30 PM', '21:30'],
    ['5:30 pm', '17:30'],
    ['530pm', '17:30'],
    ['1230am', '00:30'],
    ['21:30', '21:30'],
    ['2130', '21:30'],
    ['12am', '00:00'],
    ['12 AM', '00:00'],
    ['12pm', '12:00'],
    ['12:45 pm', '12:45'],
    ['0', '00:00'],
    ['0000', '00:00'],
    ['23:59', '23:59'],
    ['  7:05  ', '07:05'],
  ])('%j is stored as %s', (typed, stored) => {
    expect(readTimeText(typed)).toEqual({ value: stored });
  });

  it.each([
    ['25:00', 'an hour past 23'],
    ['24', 'hour 24'],
    ['13:70', 'minutes past 59'],
    ['970', 'minutes past 59 without a colon'],
    ['13pm', 'an hour past 12 with PM'],
    ['0am', 'hour 0 with AM'],
    ['9:5', 'one minute digit'],
    ['0900:30', 'four hour digits before a colon'],
    ['9:00:00', 'seconds'],
    ['12345', 'five digits'],
    ['noon', 'words'],
    ['9 xm', 'another suffix'],
    ['', 'nothing'],
  ])('%j is refused (%s)', (typed) => {
    expect(readTimeText(typed)).toEqual({ error: timeSentence });
  });

  it.each([
    ['09:00', '9:00 AM'],
    ['00:00', '12:00 AM'],
    ['12:00', '12:00 PM'],
    ['17:30', '5:30 PM'],
    ['23:05', '11:05 PM'],
  ])('%s shows as %j, which reads back as the same time', (stored, shown) => {
    expect(showTime(stored)).toBe(shown);
    expect(readTimeText(shown)).toEqual({ value: stored });
  });

  it.each([
    ['08:00', '17:30', true],
    ['09:00', '09:00', false],
    ['17:00', '08:00', false],
    ['', '17:00', false],
    ['9am', '17:00', false],
  ])('%j to %j is in order: %s', (start, end, inOrder) => {
    expect(timesInOrder(start, end)).toBe(inOrder);
  });
});
