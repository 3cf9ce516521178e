import { describe, expect, it } from 'vitest';
import type { Appointment, AppointmentStatus } from '../../repository/records';
import { occurrenceIndex } from './seriesOccurrence';

const visit = (id: string, startsAt: string, status: AppointmentStatus, recurrenceSeriesId: string | null = 'series-1') =>
  ({ id, startsAt, status, recurrenceSeriesId }) as Appointment;

describe('occurrenceIndex', () => {
  it('counts closed visits of the series before this one, and no visit of another series', () => {
    const source = visit('third', '2025-03-12T15:00:00.000Z', 'completed');
    const petVisits = [
      visit('fifth', '2025-05-07T15:00:00.000Z', 'scheduled'),
      source,
      visit('first', '2025-01-15T15:00:00.000Z', 'completed'), // older than any snapshot keeps
      visit('other-series', '2025-02-01T15:00:00.000Z', 'completed', 'series-2'),
      visit('one-off', '2025-02-05T15:00:00.000Z', 'completed', null),
      visit('second', '2025-02-12T15:00:00.000Z', 'cancelled'),
      visit('fourth', '2025-04-09T15:00:00.000Z', 'scheduled'),
    ];
    expect(occurrenceIndex(source, petVisits)).toBe(3);
  });

  it('is 1 for the first visit of a series', () => {
    const source = visit('first', '2025-03-12T15:00:00.000Z', 'completed');
    expect(occurrenceIndex(source, [source, visit('second', '2025-04-09T15:00:00.000Z', 'scheduled')])).toBe(1);
  });
});
