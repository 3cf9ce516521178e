import { describe, expect, it } from 'vitest';
import { demoNow, demoSeed, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { loadShopFloor } from '../visits/useShopFloor';
import { buildGroomingQueue, elapsedGroomTime, groomingFilters } from './groomingQueue';

describe('the grooming queue', () => {
  inTimeZone('America/Chicago');

  it('keeps a pet checked in yesterday, drops a visit completed yesterday, and follows the groomer filter', async () => {
    const seed = demoSeed((data) => {
      const moved = (id: string) => data.appointments.find((appointment) => appointment.id === id)!;
      moved('appointment-today-04').startsAt = '2025-03-11T16:30:00.000Z'; // Luna, checked in
      moved('appointment-today-01').startsAt = '2025-03-11T13:00:00.000Z'; // Pico, completed
    });
    const now = new Date(demoNow);
    const floor = await loadShopFloor(testRepository(seed).repository, groomingFilters(now));
    expect(floor.visits.some((visit) => visit.startsAt === '2025-03-11T13:00:00.000Z')).toBe(false);
    const names = (groomerId: string) => buildGroomingQueue(floor, groomerId, now).map((item) => item.pet.name);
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
