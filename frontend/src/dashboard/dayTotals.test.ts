import { describe, expect, it } from 'vitest';
import type { Transaction } from '../repository/records';
import { appointment } from './dashboardFixtures';
import { completionShare, dayTotals, revenueShare } from './dayTotals';

const sale = (totalCents: number) => ({ totalCents }) as Transaction;

describe('the day totals', () => {
  it('counts each status and prices every line that is still billed', () => {
    const visits = [
      appointment('scheduled', { lines: [[6500, 1], [1500, 2]] }),
      appointment('confirmed', { lines: [] }),
      appointment('arrived', { lines: [] }),
      appointment('checked_in', { lines: [[4000, 1]] }),
      appointment('in_progress', { lines: [[4000, 1]] }),
      appointment('ready_for_pickup', { lines: [] }),
      appointment('completed', { lines: [[5000, 1]] }),
      appointment('completed', { lines: [[2500, 3]] }),
      appointment('cancelled', { lines: [[9900, 1]] }),
      appointment('no_show', { lines: [[9900, 1]] }),
    ];
    expect(dayTotals(visits, [sale(5413), sale(8119)])).toEqual({
      appointmentsToday: 10,
      upcomingArrivals: 3,
      checkedIn: 1,
      inProgress: 1,
      readyForPickup: 1,
      completed: 2,
      cancelled: 1,
      noShows: 1,
      estimatedRevenueCents: 6500 + 3000 + 4000 + 4000 + 5000 + 7500,
      completedRevenueCents: 13532,
    });
  });

  it('refuses takings beyond the safe integer range instead of showing a rounded figure', () => {
    const huge = appointment('scheduled', { lines: [[Number.MAX_SAFE_INTEGER, 1]] });
    expect(() => dayTotals([huge, appointment('scheduled', { lines: [[1, 1]] })], [])).toThrow('Money values must use safe integer cents.');
  });
});

describe('the shares shown', () => {
  it.each([
    [0, 0, 0],
    [4500, 0, 0],
    [4500, -100, 0],
    [1000, 3000, 33],
    [2000, 3000, 67],
    [3000, 3000, 100],
    [4500, 3000, 100],
  ])('completed %i of an estimated %i: revenue share %i', (completed, estimated, share) => {
    expect(revenueShare(completed, estimated)).toBe(share);
  });

  it.each([
    [0, 0, 0],
    [1, 3, 33],
    [2, 3, 67],
    [5, 5, 100],
  ])('%i completed of %i: completion share %i', (completed, total, share) => {
    expect(completionShare(completed, total)).toBe(share);
  });
});
