// A pet row's birthday as the desktop's pet import keeps it
// (src/repository/imports/import_values.h): a day more than
// `oldestBirthdayYears` years before today, or after today, is saved as no
// birthday and its row says so. tests/shared_cases/import_cells.json holds
// the cases both must answer alike.
import { formatCalendarDay } from '../../importRules/importDates';

/** No cat or dog lives that long; an older day is what other programs write for a birthday never told (1900-01-01). */
export const oldestBirthdayYears = 40;

/** The local calendar day of a moment, as "YYYY-MM-DD". */
const localDay = (moment: Date) =>
  formatCalendarDay({ year: moment.getFullYear(), month: moment.getMonth() + 1, day: moment.getDate() });

/**
 * The birthday kept for a birthday cell (a day "YYYY-MM-DD", as the page sends
 * it) on the calendar day of `now`; or none, and the row's warning. A blank cell is no birthday.
 */
export function importedBirthday(day: string | undefined, now: Date): { birthday?: string; warning?: string } {
  if (day === undefined) return {};
  // Years of four digits compare as texts; a 29 February with no match that year back counts as 1 March.
  const oldest = localDay(new Date(now.getFullYear() - oldestBirthdayYears, now.getMonth(), now.getDate()));
  if (day < oldest) {
    return {
      warning: `The birthday ${day} is more than ${oldestBirthdayYears} years ago, longer than a pet lives; the pet is saved without a birthday.`,
    };
  }
  if (day > localDay(now)) return { warning: `The birthday ${day} has not come yet; the pet is saved without a birthday.` };
  return { birthday: day };
}
