import { describe, expect, it } from 'vitest';
import sharedCasesText from '../../../tests/shared_cases/repository_cases.json?raw';
import type { AppointmentStatus } from '../repository/records';
import { appointmentStatusTable, assertAppointmentTransition } from './appointmentStatus';

interface StatusMoveCase {
  from: AppointmentStatus;
  to: AppointmentStatus;
  expected: { demo: 'allowed' | 'refused'; native: 'allowed' | 'refused' };
}
const statusMoves = (JSON.parse(sharedCasesText) as { statusMoves: { cases: StatusMoveCase[] } }).statusMoves.cases;
const statuses = Object.keys(appointmentStatusTable) as AppointmentStatus[];

describe('appointmentStatusTable', () => {
  it('covers the nine statuses with their labels', () => {
    expect(Object.entries(appointmentStatusTable).map(([status, info]) => [status, info.label, info.shortLabel, info.tone])).toEqual([
      ['scheduled', 'Scheduled', 'Scheduled', 'neutral'],
      ['confirmed', 'Confirmed', 'Confirmed', 'info'],
      ['arrived', 'Arrived', 'Arrived', 'active'],
      ['checked_in', 'Checked In', 'Checked in', 'active'],
      ['in_progress', 'In Progress', 'Grooming', 'active'],
      ['ready_for_pickup', 'Ready for Pickup', 'Ready', 'ready'],
      ['completed', 'Completed', 'Complete', 'success'],
      ['cancelled', 'Cancelled', 'Cancelled', 'danger'],
      ['no_show', 'No Show', 'No show', 'warning'],
    ]);
  });

  it('offers only moves the desktop allows, and the demo follows the table', () => {
    const pairs = statuses.flatMap((from) => statuses.filter((to) => to !== from).map((to) => ({ from, to })));
    for (const { from, to } of pairs) {
      const shared = statusMoves.find((each) => each.from === from && each.to === to);
      expect(shared, `${from} → ${to} is a shared case`).toBeDefined();
      const offered = appointmentStatusTable[from].next.includes(to);
      if (offered) expect(shared!.expected.native, `${from} → ${to} on the desktop`).toBe('allowed');
      expect(shared!.expected.demo, `${from} → ${to} in the demo`).toBe(offered ? 'allowed' : 'refused');
    }
  });

  it('offers nothing on a finished, cancelled or missed visit', () => {
    const finals: AppointmentStatus[] = ['completed', 'cancelled', 'no_show'];
    expect(finals.map((status) => appointmentStatusTable[status].next)).toEqual([[], [], []]);
  });

  it.each([
    ['scheduled', 'no_show'],
    ['arrived', 'no_show'],
    ['in_progress', 'ready_for_pickup'],
    ['in_progress', 'cancelled'],
  ] as const)('allows %s → %s', (from, to) => {
    expect(() => assertAppointmentTransition(from, to)).not.toThrow();
  });

  it.each([
    ['completed', 'scheduled', 'Appointment cannot move from Completed to Scheduled.'],
    ['scheduled', 'in_progress', 'Appointment cannot move from Scheduled to In Progress.'],
    ['cancelled', 'scheduled', 'Appointment cannot move from Cancelled to Scheduled.'],
    ['no_show', 'scheduled', 'Appointment cannot move from No Show to Scheduled.'],
  ] as const)('refuses %s → %s', (from, to, sentence) => {
    expect(() => assertAppointmentTransition(from, to)).toThrow(sentence);
  });
});
