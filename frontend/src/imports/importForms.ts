// The values as the repository reads them. A record that passed its checks
// is rewritten field by field into the stored forms; appointment rows are
// then moved from this computer's wall clock to the UTC date and time the
// repository keeps, except this program's own export, already in UTC (and
// priced in cents).
import type { ImportRow } from '../repository/records';
import { formatCalendarDay, readDate, type CalendarDay } from '../importRules/importDates';
import {
  formatClockTime,
  readDuration,
  readFlag,
  readPrice,
  readTime,
  weightText,
  valueKind,
  type ClockTime,
  type ValueKind,
} from '../importRules/importValues';
import type { ImportType } from '../importRules/importTypes';
import { csvRowNumber } from './importPreview';
import type { ImportRecord } from '../importRules/recordChecks';
import { readCents } from '../importRules/ownExports';
import { type Steps } from './slices';
import { wallClockMoment } from '../importRules/wallClock';
import { SentenceError } from '../helpers/failureSentence';

class UnreadableValue extends SentenceError {}

function required<T>(value: T | undefined): T {
  if (value === undefined) throw new UnreadableValue('Tolvane could not read a value that passed validation.');
  return value;
}

// The stored form of each kind of value; other values travel as written.
const forms: Partial<Record<ValueKind, (value: string) => string>> = {
  date: (value) => formatCalendarDay(required(readDate(value))),
  time: (value) => formatClockTime(required(readTime(value))),
  price: (value) => required(readPrice(value)),
  weight: (value) => required(weightText(value)),
  duration: (value) => required(readDuration(value)),
  flag: (value) => required(readFlag(value)),
};

const centForm = (value: string) => required(readCents(value));

/**
 * The record in the stored forms, times still on the file's clock; `ownExport`
 * says the file is this program's appointments export, priced in cents.
 */
export function storedForms(record: ImportRecord, ownExport = false): ImportRecord {
  const stored: ImportRecord = {};
  for (const [key, value] of Object.entries(record)) {
    const kind = valueKind(key);
    const form = value === '' || kind === undefined ? undefined : kind === 'price' && ownExport ? centForm : forms[kind];
    stored[key] = form ? form(value) : value;
  }
  return stored;
}

// A visit without a time starts at the shop's 9 in the morning.
const defaultStart: ClockTime = { hour: 9, minute: 0 };

/** The UTC date and "HH:MM" of a wall-clock moment on this computer. */
export function localToUtc(day: CalendarDay, time: ClockTime = defaultStart): { date: string; time: string } {
  const moment = wallClockMoment(day, time);
  return {
    date: formatCalendarDay({
      year: moment.getUTCFullYear(),
      month: moment.getUTCMonth() + 1,
      day: moment.getUTCDate(),
    }),
    time: formatClockTime({ hour: moment.getUTCHours(), minute: moment.getUTCMinutes() }),
  };
}

/** The date and "HH:MM" this computer's wall clock shows at a UTC date and time. */
export function utcToLocal(day: CalendarDay, time: ClockTime = defaultStart): { date: string; time: string } {
  const moment = new Date(Date.UTC(day.year, day.month - 1, day.day, time.hour, time.minute));
  return {
    date: formatCalendarDay({ year: moment.getFullYear(), month: moment.getMonth() + 1, day: moment.getDate() }),
    time: formatClockTime({ hour: moment.getHours(), minute: moment.getMinutes() }),
  };
}

/** A visit's stored date and time moved from one clock to the other. */
function movedVisit(values: ImportRecord, move: typeof localToUtc): ImportRecord {
  if (!values['appointment.date']) return values;
  const time = values['appointment.time'] ? required(readTime(values['appointment.time'])) : undefined;
  const moved = move(required(readDate(values['appointment.date'])), time);
  return { ...values, 'appointment.date': moved.date, 'appointment.time': moved.time };
}

/** The values of one row exactly as they are sent: visits in UTC. */
export function sentValues(entity: ImportType, record: ImportRecord, ownExport = false): ImportRecord {
  const values = storedForms(record, ownExport);
  return entity === 'appointments' && !ownExport ? movedVisit(values, localToUtc) : values;
}

/** The row as the review shows it: stored forms, visits on this computer's clock. */
export function reviewedValues(record: ImportRecord, ownExport: boolean): ImportRecord {
  const values = storedForms(record, ownExport);
  return ownExport ? movedVisit(values, utcToLocal) : values;
}

const rowsPerStep = 4096;

/** The rows as sent, but for the CSV rows in `left` (rows the page's own checks refused). */
export function* importRowsSteps(
  entity: ImportType,
  records: readonly ImportRecord[],
  ownExport = false,
  left: ReadonlySet<number> = new Set(),
): Steps<ImportRow[]> {
  const rows: ImportRow[] = [];
  for (let index = 0; index < records.length; index += 1) {
    if (index % rowsPerStep === rowsPerStep - 1) yield;
    if (left.has(csvRowNumber(index))) continue;
    rows.push({ sourceRow: csvRowNumber(index), values: sentValues(entity, records[index] ?? {}, ownExport) });
  }
  return rows;
}
