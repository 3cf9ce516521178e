import type { Appointment } from '../../repository/records';

/**
 * The place, from 1, of `source` in its series as the repository numbers it:
 * every visit of the series, whatever its status, by start. `petVisits` must
 * be the pet's whole list, closed visits included, or the count comes out short.
 */
export function occurrenceIndex(source: Pick<Appointment, 'id' | 'recurrenceSeriesId' | 'startsAt'>, petVisits: readonly Appointment[]): number {
  const series = petVisits
    .filter((visit) => visit.recurrenceSeriesId === source.recurrenceSeriesId)
    .map((visit) => visit.startsAt)
    .sort();
  const before = series.filter((startsAt) => startsAt < source.startsAt).length;
  return before + 1;
}
