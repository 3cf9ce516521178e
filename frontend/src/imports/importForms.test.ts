import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { localToUtc, reviewedValues, sentValues, storedForms } from './importForms';
import { readDate } from '../importRules/importDates';
import { readTime } from '../importRules/importValues';

describe('storedForms', () => {
  it.each([
    ['pet.birthday', '3/5/2019', '2019-03-05'],
    ['pet.birthday', 'March 5, 2019', '2019-03-05'],
    ['pet.birthday', '5 Sept 2019', '2019-09-05'],
    ['pet.birthday', '2019-3-5', '2019-03-05'],
    ['appointment.time', '9:30 AM', '09:30'],
    ['appointment.time', '12:15 a.m.', '00:15'],
    ['appointment.time', '12 PM', '12:00'],
    ['appointment.time', '14', '14:00'],
    ['appointment.time', '14:30:00', '14:30'],
    ['appointment.time', '2:30:00 PM', '14:30'],
    ['service.price', '$1,200.5', '1200.50'],
    ['service.price', '45', '45.00'],
    ['service.price', '.5', '0.50'],
    ['service.duration_minutes', ' 090 ', '90'],
    ['pet.weight', '12.50', '12.50'],
    ['pet.weight', '4.2KG', '4.2 KG'],
    ['service.taxable', 'Yes', 'true'],
    ['service.active', 'inactive', 'false'],
    ['client.notes', 'as written', 'as written'],
  ])('%s “%s” is sent as “%s”', (key, value, form) => {
    expect(storedForms({ [key]: value })[key]).toBe(form);
  });

  it('leaves an empty cell empty', () => {
    expect(storedForms({ 'pet.birthday': '' })).toEqual({ 'pet.birthday': '' });
  });

  it.each(['13/1/2020', '2/30/2020', '20-03-05', 'Someday 5, 2020'])(
    'reads no date from “%s”',
    (text) => {
      expect(readDate(text)).toBeUndefined();
    },
  );

  it.each(['9:30', '24:00', '9:30:00', '14:30:15', '2:30:15 PM', '13 PM', '0:30 AM', '09:60'])('reads no time from “%s”', (text) => {
    expect(readTime(text)).toBeUndefined();
  });
});

describe('appointment rows on a computer in Chicago', () => {
  // Node applies a changed TZ to the next date computation.
  beforeEach(() => {
    vi.stubEnv('TZ', 'America/Chicago');
  });
  afterEach(() => {
    vi.unstubAllEnvs();
  });

  it.each([
    ['a winter morning (UTC−6)', '2026-03-07', '09:30', { date: '2026-03-07', time: '15:30' }],
    ['the morning after clocks go forward (UTC−5)', '2026-03-08', '09:30', { date: '2026-03-08', time: '14:30' }],
    ['a late evening that is tomorrow in UTC', '2026-11-01', '19:15', { date: '2026-11-02', time: '01:15' }],
  ])('moves %s to UTC', (_, date, time, utc) => {
    expect(localToUtc(readDate(date)!, readTime(time)!)).toEqual(utc);
  });

  it.each([
    ['a winter afternoon', '2027-03-10', '15:30', { date: '2027-03-10', time: '09:30' }],
    ['an early UTC hour that is yesterday evening here', '2026-11-02', '01:15', { date: '2026-11-01', time: '19:15' }],
  ])('shows the own export’s UTC visit on %s on this computer’s clock, priced in dollars', (_, date, time, local) => {
    const row = { 'appointment.date': date, 'appointment.time': time, 'appointment.price': '4500' };
    expect(reviewedValues(row, true)).toEqual({ 'appointment.date': local.date, 'appointment.time': local.time, 'appointment.price': '45.00' });
    expect(sentValues('appointments', row, true)).toEqual({ ...row, 'appointment.price': '45.00' });
  });

  it('starts a visit without a time at 09:00 local', () => {
    expect(localToUtc(readDate('2026-07-01')!)).toEqual({ date: '2026-07-01', time: '14:00' });
  });

  it('sends appointment rows in UTC and grooming history with its date alone', () => {
    expect(
      sentValues('appointments', {
        'appointment.date': '7/1/2026',
        'appointment.time': '9:30 AM',
        'appointment.price': '$65',
        'pet.name': 'Biscuit',
      }),
    ).toEqual({ 'appointment.date': '2026-07-01', 'appointment.time': '14:30', 'appointment.price': '65.00', 'pet.name': 'Biscuit' });
    expect(sentValues('grooming_history', { 'groom.date': 'July 1, 2026', 'pet.name': 'Biscuit' })).toEqual({
      'groom.date': '2026-07-01',
      'pet.name': 'Biscuit',
    });
  });
});
