import { describe, expect, it } from 'vitest';
import type { Staff, WeeklyBusinessHours } from '../repository/records';
import { inTimeZone } from '../test/timeZone';
import { openingToday } from './businessHours';
import { dayLabel } from './dayBounds';
import { greetingName, timeOfDayGreeting } from './greetingName';

inTimeZone('America/Chicago');

// 2025-03-12 is a Wednesday (weekday "3").
const at = (clock: string) => new Date(`2025-03-12T${clock}:00`);
const weekdayHours: WeeklyBusinessHours = { '3': { open: '08:00', close: '17:00', closed: false } };

describe('whether the shop is open', () => {
  it.each([
    ['07:59', weekdayHours, false, '8:00 AM–5:00 PM'],
    ['08:00', weekdayHours, true, '8:00 AM–5:00 PM'],
    ['16:59', weekdayHours, true, '8:00 AM–5:00 PM'],
    ['17:00', weekdayHours, false, '8:00 AM–5:00 PM'],
    ['12:00', { '3': { open: '08:00', close: '17:00', closed: true } }, false, 'Closed today'],
    ['12:00', { '2': { open: '08:00', close: '17:00', closed: false } }, false, 'Closed today'],
    ['09:05', { '3': { open: '9', close: '13:30', closed: false } }, true, '9:00 AM–1:30 PM'],
  ])('at %s with %j: open %s, "%s"', (clock, hours, shopOpen, businessHoursLabel) => {
    expect(openingToday(hours, at(clock))).toEqual({ shopOpen, businessHoursLabel });
  });
});

function member(firstName: string, role: Staff['role'], active = true): Staff {
  return {
    id: firstName.toLowerCase(),
    firstName,
    lastName: 'Reyes',
    displayName: firstName,
    role,
    color: '#2c7a73',
    active,
    canTakeAppointments: role !== 'receptionist',
    createdAt: '2024-01-01T00:00:00.000Z',
  };
}

describe('whom the greeting names', () => {
  it.each([
    [[member('Ines', 'groomer'), member('Odile', 'owner_admin'), member('Pia', 'owner_admin')], 'Odile'],
    [[member('Odile', 'owner_admin', false), member('Pia', 'owner_admin')], 'Pia'],
    [[member('Odile', 'owner_admin', false), member('Ines', 'receptionist')], 'team'],
    [[], 'team'],
  ])('%#: %s', (staff, name) => {
    expect(greetingName(staff)).toBe(name);
  });
});

describe('the greeting follows the hour', () => {
  it.each([
    ['04:59', 'Good evening'],
    ['05:00', 'Good morning'],
    ['11:59', 'Good morning'],
    ['12:00', 'Good afternoon'],
    ['16:59', 'Good afternoon'],
    ['17:00', 'Good evening'],
    ['20:00', 'Good evening'],
  ])('at %s: %s', (clock, greeting) => {
    expect(timeOfDayGreeting(at(clock))).toBe(greeting);
  });
});

it('names the day in upper case, local to the shop', () => {
  expect(dayLabel(new Date('2025-03-13T04:30:00.000Z'))).toBe('WEDNESDAY, MARCH 12');
});
