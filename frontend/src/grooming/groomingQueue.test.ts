import { describe, expect, it } from 'vitest';
import { demoNow, demoSeed } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { indexSnapshot } from '../visits/useShopSnapshot';
import type { DataSnapshot } from '../repository/records';
import { buildGroomingQueue, elapsedGroomTime } from './groomingQueue';

describe('the grooming queue', () => {
  inTimeZone('America/Chicago');

  it('keeps a pet checked in yesterday, drops a visit completed yesterday, and follows the groomer filter', () => {
    const seed = demoSeed((data) => {
      const moved = (id: string) => data.appointments.find((appointment) => appointment.id === id)!;
      moved('appointment-today-04').startsAt = '2025-03-11T16:30:00.000Z'; // Luna, checked in
      moved('appointment-today-01').startsAt = '2025-03-11T13:00:00.000Z'; // Pico, completed
    });
    const index = indexSnapshot({ ...seed, staff: seed.staff } as unknown as DataSnapshot);
    const names = (groomerId: string) => buildGroomingQueue(index, groomerId, new Date(demoNow)).map((item) => item.pet.name);
    expect(names('')).toEqual(['Luna', 'Clover', 'Tank', 'Pudding']);
    expect(names('staff-lucia')).toEqual(['Tank', 'Pudding']);
  });

  it.each([
    [undefined, 'Not started'],
    ['2025-03-12T15:30:00.000Z', '0 min'],
    ['2025-03-12T15:00:30.000Z', '29 min'],
    ['2025-03-12T14:25:00.000Z', '1h 5m'],
    ['2025-03-12T16:00:00.000Z', '0 min'],
  ])('shows a groom started at %s as %s', (startedAt, shown) => {
    expect(elapsedGroomTime(startedAt, new Date(demoNow))).toBe(shown);
  });
});
