// The checks of one mapped record. Errors block the import; warnings travel
// into the report. A value the repository would refuse is an error here, so
// no row can pass this page and then roll the import back after its backup.
import { targetFields, type ImportType } from './importTypes';
import { phoneDigits } from '../helpers/phones';
import { readDate } from './importDates';
import {
  isKnownStatus,
  readDuration,
  readFlag,
  readPrice,
  readTime,
  readWeight,
  valueKind,
  type ValueKind,
} from './importValues';
import { readCents } from './ownExports';
import { isSkippedWallClockTime, repeatedWallClockTime } from './wallClock';

export interface ImportIssue {
  /** The "CSV row": the header row is 1 and only kept rows count. */
  row: number;
  field: string | null;
  severity: 'error' | 'warning';
  message: string;
}

export type ImportRecord = Record<string, string>;

type ValueCheck = (value: string, key: string) => Pick<ImportIssue, 'severity' | 'message'> | undefined;

const error = (message: string) => ({ severity: 'error' as const, message });
const warning = (message: string) => ({ severity: 'warning' as const, message });

const emailShape = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
// Fields the repository itself checks, and refuses: an e-mail without "@" or
// with white space, a phone with some digits but fewer than 7.
const checkedEmails = new Set(['client.email', 'staff.email']);
const checkedPhones = new Set(['client.primary_phone', 'client.alternate_phone', 'staff.phone']);

const checkEmail: ValueCheck = (value, key) => {
  if (checkedEmails.has(key) && (!value.includes('@') || /\s/.test(value))) {
    return error(`“${value}” is not a valid email address.`);
  }
  return emailShape.test(value) ? undefined : warning(`“${value}” does not look like a complete email address.`);
};

// "5.55301E+09": what a spreadsheet shows for a phone column it read as numbers.
const spreadsheetNumber = /^(?:\d+\.?\d*|\.\d+)e[+-]?\d+$/i;

const checkPhone: ValueCheck = (value, key) => {
  if (spreadsheetNumber.test(value)) {
    return error(
      `“${value}” is a phone number a spreadsheet turned into a number, and its last digits are lost. ` +
        'Format the phone column as Text in the spreadsheet, check the numbers, and save the CSV again.',
    );
  }
  const digits = phoneDigits(value).length;
  if (digits >= 7) return undefined;
  if (checkedPhones.has(key) && digits > 0) return error(`“${value}” needs at least 7 digits.`);
  return warning(`“${value}” does not look like a complete phone number.`);
};

const readable =
  (read: (value: string) => unknown, message: (value: string) => string): ValueCheck =>
  (value) =>
    read(value) === undefined ? error(message(value)) : undefined;

const checkDate = readable(readDate, (value) => `“${value}” is not a recognized date.`);
const checkTime = readable(readTime, (value) => `“${value}” is not a recognized time. Use 09:30 or 9:30 AM.`);
const checkPrice = readable(readPrice, (value) => `“${value}” is not a valid price.`);
const checkCents = readable(readCents, (value) => `“${value}” is not a whole number of cents.`);
const checkWeight: ValueCheck = (value) => {
  const reading = readWeight(value);
  if (reading === 'unreadable') return error(`“${value}” is not a weight. Write a number and its unit, such as 12.5 lb or 4.2 kg.`);
  if (reading === 'too heavy') return error(`“${value}” is more than a pet's weight can be here (1,102 lb or 500 kg).`);
  return undefined;
};
const checkDuration = readable(
  readDuration,
  (value) => `“${value}” is not a whole number of minutes from 1 to 1,440.`,
);
const checkFlag = readable(readFlag, (value) => `“${value}” is not yes or no.`);
const checkStatus: ValueCheck = (value) =>
  isKnownStatus(value) ? undefined : error(`“${value}” is not a known appointment status.`);

const checks: Record<ValueKind, ValueCheck> = {
  email: checkEmail,
  phone: checkPhone,
  date: checkDate,
  time: checkTime,
  price: checkPrice,
  weight: checkWeight,
  duration: checkDuration,
  flag: checkFlag,
  status: checkStatus,
};

// A visit time the wall clock skips that night stops its row: the platform
// would move it an hour on. One it shows twice is kept at the showing the
// platform places it at, and the row names both.
function wallClockIssue(record: ImportRecord): Pick<ImportIssue, 'severity' | 'message'> | undefined {
  const date = record['appointment.date']?.trim();
  const time = record['appointment.time']?.trim();
  if (!date || !time) return undefined;
  const day = readDate(date);
  const clock = readTime(time);
  if (!day || !clock) return undefined;
  if (isSkippedWallClockTime(day, clock)) {
    return error(`“${time}” on ${date} is a time this computer’s clock skips: the clocks move forward that night. Write the time the visit really started.`);
  }
  const repeated = repeatedWallClockTime(day, clock);
  if (!repeated) return undefined;
  return warning(
    `“${time}” on ${date} is a time this computer’s clock shows twice: the clocks go back that night. ` +
      `The visit is stored at ${repeated.stored}; if it was at ${repeated.other}, move it after the import.`,
  );
}

// Fields of which a record needs at least one: a client is known by any of
// its names, as on the client screens; a pet is linked by any owner field.
const oneOfRules: Partial<Record<ImportType, { keys: readonly string[]; message: string }>> = {
  clients: {
    keys: ['client.first_name', 'client.last_name', 'client.preferred_name'],
    message: 'Client first name, last name, or preferred name is required.',
  },
  pets: {
    keys: ['owner.external_id', 'owner.phone', 'owner.email'],
    message: 'A pet needs an owner ID, phone, or email so Tolvane can link it safely.',
  },
};

/**
 * The issues of one record, in order: missing required fields, then the
 * values in column order, then the record as a whole.
 * `mappedKeys` lists the mapped target keys in header order; `ownExport`
 * says the file is this program's
 * own export of visits: prices in whole cents, times in UTC.
 */
export function checkRecord(
  type: ImportType,
  record: ImportRecord,
  row: number,
  mappedKeys: readonly string[],
  ownExport = false,
): ImportIssue[] {
  const issues: ImportIssue[] = [];
  for (const field of targetFields(type)) {
    if (field.required && !record[field.key]?.trim()) {
      issues.push({ row, field: field.key, severity: 'error', message: `${field.label} is required.` });
    }
  }
  for (const key of mappedKeys) {
    const value = record[key]?.trim();
    if (!value) continue;
    const kind = valueKind(key);
    const check = kind === 'price' && ownExport ? checkCents : kind && checks[kind];
    const issue = check && check(value, key);
    if (issue) issues.push({ row, field: key, ...issue });
  }
  // This program's own export is in UTC, which skips and repeats no time.
  const clockIssue = type === 'appointments' && !ownExport ? wallClockIssue(record) : undefined;
  if (clockIssue) issues.push({ row, field: 'appointment.time', ...clockIssue });
  const oneOf = oneOfRules[type];
  if (oneOf && oneOf.keys.every((key) => !record[key]?.trim())) {
    issues.push({ row, field: null, severity: 'error', message: oneOf.message });
  }
  return issues;
}
