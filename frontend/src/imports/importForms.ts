// The values as the repository reads them. A record that passed its checks
// is rewritten field by field into the stored forms; appointment rows are
// then moved from this computer's wall clock to the UTC date and time the
// repository keeps.
import type { ImportRow } from '../repository/records';
import { formatCalendarDay, readDate, type CalendarDay } from './importDates';
import {
  formatClockTime,
  readDuration,
  readFlag,
  readPrice,
  readTime,
  readWeight,
  valueKind,
  type ClockTime,
  type ValueKind,
} from './importValues';
import type { ImportType } from './importTypes';
import { csvRowNumber } from './importPreview';
import type { ImportRecord } from './recordChecks';
import { type Steps } from './slices';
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
  weight: (value) => required(readWeight(value)),
  duration: (value) => required(readDuration(value)),
  flag: (value) => required(readFlag(value)),
};

/** The record in the stored forms, times still on this computer's clock (as the review shows them). */
export function storedForms(record: ImportRecord): ImportRecord {
  const stored: ImportRecord = {};
  for (const [key, value] of Object.entries(record)) {
    const kind = valueKind(key);
    const form = value === '' || kind === undefined ? undefined : forms[kind];
    stored[key] = form ? form(value) : value;
  }
  return stored;
}

// A visit without a time starts at the shop's 9 in the morning.
const defaultStart: ClockTime = { hour: 9, minute: 0 };

/** The UTC date and "HH:MM" of a wall-clock moment on this computer. */
export function localToUtc(day: CalendarDay, time: ClockTime = defaultStart): { date: string; time: string } {
  const moment = new Date(2000, 0, 1);
  moment.setFullYear(day.year, day.month - 1, day.day);
  moment.setHours(time.hour, time.minute, 0, 0);
  return {
    date: formatCalendarDay({
      year: moment.getUTCFullYear(),
      month: moment.getUTCMonth() + 1,
      day: moment.getUTCDate(),
    }),
    time: formatClockTime({ hour: moment.getUTCHours(), minute: moment.getUTCMinutes() }),
  };
}

/** The values of one row exactly as they are sent. */
export function sentValues(entity: ImportType, record: ImportRecord): ImportRecord {
  const values = storedForms(record);
  if (entity === 'appointments' && values['appointment.date']) {
    const time = values['appointment.time'] ? required(readTime(values['appointment.time'])) : undefined;
    const utc = localToUtc(required(readDate(values['appointment.date'])), time);
    values['appointment.date'] = utc.date;
    values['appointment.time'] = utc.time;
  }
  return values;
}

const rowsPerStep = 4096;

export function* importRowsSteps(entity: ImportType, records: readonly ImportRecord[]): Steps<ImportRow[]> {
  const rows: ImportRow[] = [];
  for (let index = 0; index < records.length; index += 1) {
    if (index % rowsPerStep === rowsPerStep - 1) yield;
    rows.push({ sourceRow: csvRowNumber(index), values: sentValues(entity, records[index] ?? {}) });
  }
  return rows;
}
