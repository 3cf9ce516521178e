import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { dashboardAlerts } from './dashboardAlerts';
import { appointment, pet, visitOf, warning } from './dashboardFixtures';
import { dashboardFollowUps } from './dashboardFollowUps';

inTimeZone('America/Chicago');

// Local midnight, read once the suite's time zone is in place.
const today = () => new Date('2025-03-12T00:00:00');
const titles = (visits: Parameters<typeof dashboardAlerts>[0]) => dashboardAlerts(visits, today()).map((alert) => alert.title);

describe('the alerts', () => {
  it('counts vaccines expiring from today to the fourteenth day, each pet once', () => {
    const dueToday = pet('pet-a', { vaccineExpiration: '2025-03-12' });
    const lastDay = pet('pet-b', { vaccineExpiration: '2025-03-26' });
    expect(
      titles([
        visitOf(dueToday),
        visitOf(dueToday, 'completed'),
        visitOf(lastDay),
        visitOf(pet('pet-c', { vaccineExpiration: '2025-03-27' })),
        visitOf(pet('pet-d', { vaccineExpiration: '2025-03-11' })),
        visitOf(pet('pet-e')),
        visitOf(undefined),
      ]),
    ).toEqual(['2 vaccine records are expiring']);
    expect(titles([visitOf(lastDay)])).toEqual(['1 vaccine record is expiring']);
  });

  it('counts pets with an active warning once, and cancelled visits each', () => {
    const nervous = pet('pet-a', { warnings: [warning('Nervous', false), warning('Bites')] });
    const calmed = pet('pet-b', { warnings: [warning('Was nervous', false)] });
    const alerts = dashboardAlerts(
      [visitOf(nervous), visitOf(nervous, 'cancelled'), visitOf(calmed, 'cancelled'), visitOf(pet('pet-c'))],
      today(),
    );
    expect(alerts).toEqual([
      {
        id: 'today-warnings',
        tone: 'warning',
        title: '1 pet has active warnings',
        detail: 'Warnings remain visible through checkout',
        actionLabel: 'Review schedule',
        path: '/schedule',
      },
      {
        id: 'cancelled-openings',
        tone: 'info',
        title: '2 cancelled appointments today',
        detail: 'Review the waitlist for a compatible pet',
        actionLabel: 'View openings',
        path: '/schedule?panel=waitlist',
      },
    ]);
  });

  it('puts warnings, vaccines and openings in that order, and nothing on a quiet day', () => {
    const both = pet('pet-a', { warnings: [warning('Senior')], vaccineExpiration: '2025-03-20' });
    const other = pet('pet-b', { warnings: [warning('Allergy')] });
    expect(titles([visitOf(both, 'cancelled'), visitOf(other)])).toEqual([
      '2 pets have active warnings',
      '1 vaccine record is expiring',
      '1 cancelled appointment today',
    ]);
    expect(titles([visitOf(pet('pet-c'))])).toEqual([]);
  });
});

describe('the follow-ups', () => {
  it.each([
    [['scheduled', 'confirmed', 'scheduled'], ['completed'], ['2 appointments are still unconfirmed', '1 completed visit today']],
    [['scheduled'], ['completed', 'completed', 'in_progress'], ['1 appointment is still unconfirmed', '2 completed visits today']],
    [['confirmed', 'cancelled'], ['scheduled', 'no_show'], []],
  ] as const)('tomorrow %j, today %j', (tomorrow, todays, details) => {
    const followUps = dashboardFollowUps(
      todays.map((status) => appointment(status)),
      tomorrow.map((status) => appointment(status)),
    );
    expect(followUps.map((followUp) => followUp.detail)).toEqual(details);
  });

  it('leads to the confirmations and to checkout', () => {
    expect(dashboardFollowUps([appointment('completed')], [appointment('scheduled')])).toEqual([
      {
        id: 'tomorrow-confirmations',
        label: 'Confirm tomorrow’s arrivals',
        detail: '1 appointment is still unconfirmed',
        due: 'Before close',
        path: '/messages?filter=confirmations',
      },
      { id: 'today-rebooking', label: 'Review rebooking', detail: '1 completed visit today', due: 'Today', path: '/checkout' },
    ]);
  });
});
