import { describe, expect, it } from 'vitest';
import { appointmentStatusTable, assertAppointmentTransition } from './appointmentStatus';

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

  it.each([
    ['scheduled', 'no_show'],
    ['in_progress', 'ready_for_pickup'],
    ['cancelled', 'scheduled'],
  ] as const)('allows %s → %s', (from, to) => {
    expect(() => assertAppointmentTransition(from, to)).not.toThrow();
  });

  it.each([
    ['completed', 'scheduled', 'Appointment cannot move from Completed to Scheduled.'],
    ['scheduled', 'in_progress', 'Appointment cannot move from Scheduled to In Progress.'],
    ['arrived', 'no_show', 'Appointment cannot move from Arrived to No Show.'],
  ] as const)('refuses %s → %s', (from, to, sentence) => {
    expect(() => assertAppointmentTransition(from, to)).toThrow(sentence);
  });
});
