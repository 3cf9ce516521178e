import { weekdayNames } from '../helpers/weekdays';
import type { StaffAvailability } from '../repository/records';

/** Each weekday's regular hours: its `working_hours` row that starts earliest, if any. */
export function regularHoursByWeekday(rows: readonly StaffAvailability[]): Array<StaffAvailability | undefined> {
  return weekdayNames.map((_name, weekday) =>
    rows
      .filter((row) => row.availabilityType === 'working_hours' && row.weekday === weekday)
      .reduce<StaffAvailability | undefined>(
        (earliest, row) => (earliest === undefined || row.startsAtLocal < earliest.startsAtLocal ? row : earliest),
        undefined,
      ),
  );
}
