// What a file's columns say about the cells under them, read once before the
// rows are checked, so every row is read the same way. The repository reads
// a file's columns by the same rules (src/repository/imports/import_file_columns.h):
// - a date column with a numeric date whose first number cannot be a month
//   ("25/03/2019") is written day first: its numeric dates are rewritten as
//   YYYY-MM-DD read day first ("03/04/2020" is 3 April). A column that also
//   holds one whose second number cannot be a month ("03/25/2019") tells no
//   order: each row with a numeric date there is stopped with a sentence.
// - a weight column whose heading names a unit ("Weight (kg)") gives that
//   unit to each of its weights that names none; a heading naming several
//   ("lb / kg") stops each row whose weight names none.
import { formatCalendarDay, readDate, readNumericDate } from '../importRules/importDates';
import type { ImportIssue, ImportRecord } from '../importRules/recordChecks';
import { weightUnitsNamed } from '../importRules/importValues';

const dateFields = ['pet.birthday', 'appointment.date', 'groom.date'];
const weightField = 'pet.weight';

export interface FileColumnReading {
  /** Sentences about the whole file: a date column read day first. */
  notes: string[];
  /** Rows the file's columns stop, one issue each. */
  issues: ImportIssue[];
}

export function mixedDateOrderSentence(cell: string, dayFirst: string, monthFirst: string): string {
  return (
    `“${cell}” cannot be read safely: its column holds dates written day first (“${dayFirst}”) and month first ` +
    `(“${monthFirst}”). Write the column's dates one way, as YYYY-MM-DD.`
  );
}

function readDateColumn(
  records: ImportRecord[],
  field: string,
  heading: string,
  rowNumber: (index: number) => number,
  reading: FileColumnReading,
) {
  let dayFirst: { cell: string; row: number } | undefined;
  let monthFirst: string | undefined;
  records.forEach((record, index) => {
    const numbers = readNumericDate(record[field] ?? '');
    if (!numbers) return;
    if (numbers.first > 12 && numbers.second <= 12) dayFirst ??= { cell: record[field] ?? '', row: rowNumber(index) };
    if (numbers.second > 12 && numbers.first <= 12) monthFirst ??= record[field];
  });
  if (dayFirst === undefined) return;
  records.forEach((record, index) => {
    const cell = record[field] ?? '';
    if (!readNumericDate(cell)) return;
    if (monthFirst !== undefined) {
      const message = mixedDateOrderSentence(cell, dayFirst?.cell ?? '', monthFirst);
      reading.issues.push({ row: rowNumber(index), field, severity: 'error', message });
      return;
    }
    const day = readDate(cell, 'day first');
    if (day) record[field] = formatCalendarDay(day);
  });
  if (monthFirst === undefined) {
    reading.notes.push(
      `The dates under “${heading}” are read day first, as “${dayFirst.cell}” on CSV row ${dayFirst.row} is written: ` +
        `03/04/2020 is 3 April 2020.`,
    );
  }
}

const namesAUnit = (weight: string) => /[a-z]/i.test(weight);

function readWeightColumn(
  records: ImportRecord[],
  heading: string,
  rowNumber: (index: number) => number,
  reading: FileColumnReading,
) {
  const units = weightUnitsNamed(heading);
  if (units.length === 0) return;
  records.forEach((record, index) => {
    const cell = record[weightField] ?? '';
    if (cell === '' || namesAUnit(cell)) return;
    if (units.length === 1) {
      record[weightField] = `${cell} ${units[0]}`;
      return;
    }
    const message =
      `“${cell}” names no unit, and its column “${heading}” names more than one. ` +
      `Write the unit beside each weight, as ${cell} kg.`;
    reading.issues.push({ row: rowNumber(index), field: weightField, severity: 'error', message });
  });
}

/**
 * Reads the mapped columns of `records` (trimmed cells by target key) as
 * above, rewriting their cells in place; `headings` gives each mapped key's
 * column heading.
 */
export function readFileColumns(
  records: ImportRecord[],
  headings: ReadonlyMap<string, string>,
  rowNumber: (index: number) => number,
): FileColumnReading {
  const reading: FileColumnReading = { notes: [], issues: [] };
  for (const field of dateFields) {
    const heading = headings.get(field);
    if (heading !== undefined) readDateColumn(records, field, heading, rowNumber, reading);
  }
  const weightHeading = headings.get(weightField);
  if (weightHeading !== undefined) readWeightColumn(records, weightHeading.trim(), rowNumber, reading);
  return reading;
}

/** What the mapping step says of the weight column: the unit its weights are read in. */
export function weightColumnNote(heading: string): { title: string; detail: string } {
  const units = weightUnitsNamed(heading);
  if (units.length === 1) {
    return { title: `Weight is read in ${units[0]}`, detail: `as “${heading}” says, unless a weight names its own unit.` };
  }
  if (units.length > 1) {
    return {
      title: 'Weight needs a unit in each cell',
      detail: `“${heading}” names more than one unit, so each weight must name its own, such as 4.2 kg.`,
    };
  }
  return {
    title: 'Weight is read in pounds',
    detail: `“${heading}” names no unit. A weight that names its own, such as 4.2 kg, is read in it.`,
  };
}
