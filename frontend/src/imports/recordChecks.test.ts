import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { matchColumns } from './columnMatching';
import { parseCsv } from './csvParser';
import { buildPreview, missingRequiredFields } from './importPreview';
import { sentValues, storedForms } from './importForms';
import { checkRecord, type ImportRecord } from '../importRules/recordChecks';

const messagesOf = (type: Parameters<typeof checkRecord>[0], record: ImportRecord) =>
  checkRecord(type, record, 2, Object.keys(record)).map(({ field, severity, message }) => [field, severity, message]);

describe('checkRecord', () => {
  it('refuses a pet without any owner link, and only warns on a one-letter owner e-mail', () => {
    expect(messagesOf('pets', { 'pet.name': 'Biscuit' })).toEqual([
      [null, 'error', 'A pet needs an owner ID, phone, or email so Tolvane can link it safely.'],
    ]);
    expect(messagesOf('pets', { 'pet.name': 'Biscuit', 'owner.email': 'b' })).toEqual([
      ['owner.email', 'warning', '“b” does not look like a complete email address.'],
    ]);
  });

  it('reports missing required fields first, in the order of the fields, then values in column order, then the record', () => {
    expect(messagesOf('clients', { 'client.email': 'ada@example', 'client.first_name': ' ', 'client.alternate_phone': '555' })).toEqual([
      ['client.primary_phone', 'error', 'Primary phone is required.'],
      ['client.email', 'warning', '“ada@example” does not look like a complete email address.'],
      ['client.alternate_phone', 'error', '“555” needs at least 7 digits.'],
      [null, 'error', 'Client first name, last name, or preferred name is required.'],
    ]);
  });

  it.each([
    ['a preferred name alone', { 'client.preferred_name': 'Skye' }],
    ['a first name alone', { 'client.first_name': 'Ada' }],
    ['a last name alone', { 'client.last_name': 'Lovelace' }],
  ])('takes a client known by %s, as the client screens do', (_, names) => {
    expect(messagesOf('clients', { 'client.first_name': '', 'client.last_name': '', 'client.primary_phone': '541-555-0100', ...names })).toEqual([]);
  });

  it.each([
    ['pets', 'pet.birthday', '2019-02-29', 'error', '“2019-02-29” is not a recognized date.'],
    ['pets', 'pet.birthday', '2020-02-29', null, null],
    ['pets', 'pet.weight', '12 lbs', null, null],
    ['pets', 'pet.weight', '4.2 kg', null, null],
    ['pets', 'pet.weight', '12.5', null, null],
    ['pets', 'pet.weight', '-5', 'error', '“-5” is not a weight. Write a number and its unit, such as 12.5 lb or 4.2 kg.'],
    ['pets', 'pet.weight', '4.2 stone', 'error', '“4.2 stone” is not a weight. Write a number and its unit, such as 12.5 lb or 4.2 kg.'],
    ['pets', 'pet.weight', '501 kg', 'error', "“501 kg” is more than a pet's weight can be here (1,102 lb or 500 kg)."],
    ['services', 'service.price', '$1,200.00', null, null],
    ['services', 'service.price', '４５.００', null, null],
    ['services', 'service.price', '٤٥٫٠٠', 'error', '“٤٥٫٠٠” is not a valid price.'],
    ['services', 'service.price', '$', 'error', '“$” is not a valid price.'],
    ['services', 'service.price', '12,50', 'error', '“12,50” is not a valid price.'],
    ['services', 'service.price', '19.999', 'error', '“19.999” is not a valid price.'],
    ['services', 'service.duration_minutes', '1441', 'error', '“1441” is not a whole number of minutes from 1 to 1,440.'],
    ['services', 'service.duration_minutes', '90.5', 'error', '“90.5” is not a whole number of minutes from 1 to 1,440.'],
    ['services', 'service.taxable', 'maybe', 'error', '“maybe” is not yes or no.'],
    ['services', 'service.active', 'No', null, null],
    ['appointments', 'appointment.time', '9:30', 'error', '“9:30” is not a recognized time. Use 09:30 or 9:30 AM.'],
    ['appointments', 'appointment.time', '9:30 pm', null, null],
    ['appointments', 'appointment.time', '14:30:15', 'error', '“14:30:15” is not a recognized time. Use 09:30 or 9:30 AM.'],
    ['appointments', 'appointment.status', 'Pending', 'error', '“Pending” is not a known appointment status.'],
    ['appointments', 'appointment.status', 'No Show', null, null],
    ['clients', 'client.email', 'ada at example.com', 'error', '“ada at example.com” is not a valid email address.'],
    ['clients', 'client.alternate_phone', 'none', 'warning', '“none” does not look like a complete phone number.'],
  ] as const)('%s %s “%s”', (type, key, value, severity, message) => {
    const issues = checkRecord(type, { [key]: value }, 2, [key]).filter((issue) => issue.field === key);
    expect(issues.map((issue) => [issue.severity, issue.message])).toEqual(severity ? [[severity, message]] : []);
  });
});

describe('buildPreview', () => {
  it('keeps trimmed mapped values, numbers rows from 2 and counts rows with errors once', () => {
    const document = parseCsv('Pet,Owner Phone,Weight,Colour\n Biscuit ,541-555-0100,heavy,red\nMochi,,7,\nNoodle,541-555-0101,4,\n');
    const matches = matchColumns('pets', document.headers);
    const preview = buildPreview('pets', document, matches);
    expect(preview.records[0]).toEqual({ 'pet.name': 'Biscuit', 'owner.phone': '541-555-0100', 'pet.weight': 'heavy' });
    expect(preview.issues.map((issue) => [issue.row, issue.field])).toEqual([
      [2, 'pet.weight'],
      [3, null],
    ]);
    expect([preview.validRows, preview.invalidRows]).toEqual([1, 2]);
    expect(missingRequiredFields('appointments', matches).map((field) => field.label)).toEqual(['Date', 'Time']);
  });
});

describe('the columns of a file', () => {
  const petsPreview = (csv: string) => {
    const document = parseCsv(csv);
    return buildPreview('pets', document, matchColumns('pets', document.headers));
  };

  it('reads a weight in the unit its cell or heading names, and stops a bare number under two units', () => {
    const kilograms = petsPreview('Pet,Owner Phone,Weight (kg)\nRex,541-555-0100,4.2\nFig,541-555-0100,9 lb\n');
    expect(kilograms.issues).toEqual([]);
    expect(kilograms.records.map((record) => storedForms(record)['pet.weight'])).toEqual(['4.2 kg', '9 lb']);
    const twoUnits = petsPreview('Pet,Owner Phone,Weight lb/kg\nRex,541-555-0100,4.2 kg\nFig,541-555-0100,4.2\n');
    expect(twoUnits.issues.map(({ row, message }) => [row, message])).toEqual([
      [3, '“4.2” names no unit, and its column “Weight lb/kg” names more than one. Write the unit beside each weight, as 4.2 kg.'],
    ]);
  });

  it('reads a date column with a day above 12 first day first throughout, and says so once', () => {
    const preview = petsPreview('Pet,Owner Phone,Birthday\nRex,541-555-0100,03/04/2020\nFig,541-555-0100,25/03/2019\n');
    expect(preview.issues).toEqual([]);
    expect(preview.records.map((record) => storedForms(record)['pet.birthday'])).toEqual(['2020-04-03', '2019-03-25']);
    expect(preview.columnNotes).toEqual([
      'The dates under “Birthday” are read day first, as “25/03/2019” on CSV row 3 is written: 03/04/2020 is 3 April 2020.',
    ]);
  });

  it('stops each numeric date of a column written both ways with one sentence, the one the repository says', () => {
    const preview = petsPreview('Pet,Owner Phone,Birthday\nRex,541-555-0100,25/03/2019\nFig,541-555-0100,03/25/2019\n');
    expect(preview.issues.map(({ row, message }) => [row, message])).toEqual([
      [2, '“25/03/2019” cannot be read safely: its column holds dates written day first (“25/03/2019”) and month first (“03/25/2019”). Write the column\'s dates one way, as YYYY-MM-DD.'],
      [3, '“03/25/2019” cannot be read safely: its column holds dates written day first (“25/03/2019”) and month first (“03/25/2019”). Write the column\'s dates one way, as YYYY-MM-DD.'],
    ]);
    expect(preview.invalidRows).toBe(2);
  });
});

describe('visit times the wall clock skips or shows twice', () => {
  beforeAll(() => {
    vi.stubEnv('TZ', 'America/Chicago');
  });
  afterAll(() => {
    vi.unstubAllEnvs();
  });

  const skipped = (date: string, time: string) =>
    `“${time}” on ${date} is a time this computer’s clock skips: the clocks move forward that night. Write the time the visit really started.`;
  const twice = (date: string, time: string, stored: string, other: string) =>
    `“${time}” on ${date} is a time this computer’s clock shows twice: the clocks go back that night. ` +
    `The visit is stored at ${stored}; if it was at ${other}, move it after the import.`;

  it.each([
    ['2026-03-08', '2:30 AM', false, ['error', skipped('2026-03-08', '2:30 AM')]],
    ['3/8/2026', '02:30', false, ['error', skipped('3/8/2026', '02:30')]],
    ['2026-03-08', '03:30', false, null],
    ['2026-03-08', '01:59', false, null],
    ['2026-03-07', '02:30', false, null],
    // Read as its first showing, which was stored without a word.
    ['2026-11-01', '01:30', false, ['warning', twice('2026-11-01', '01:30', '1:30 AM CDT', '1:30 AM CST')]],
    ['11/1/2026', '1:00 AM', false, ['warning', twice('11/1/2026', '1:00 AM', '1:00 AM CDT', '1:00 AM CST')]],
    ['2026-11-01', '00:59', false, null],
    ['2026-11-01', '02:00', false, null],
    // Tolvane's own export writes visits in UTC, which skips and repeats no hour.
    ['2026-03-08', '02:30', true, null],
    ['2026-11-01', '01:30', true, null],
  ] as const)('%s %s (own export %s)', (date, time, ownExport, expected) => {
    const record = { 'appointment.date': date, 'appointment.time': time, 'pet.name': 'Rex' };
    const issues = checkRecord('appointments', record, 2, Object.keys(record), ownExport);
    expect(issues.map(({ field, severity, message }) => [field, severity, message])).toEqual(
      expected ? [['appointment.time', ...expected]] : [],
    );
  });

  it('names the showing the row is sent at', () => {
    vi.stubEnv('TZ', 'America/New_York');
    const record = { 'appointment.date': '11/07/2027', 'appointment.time': '1:30 AM', 'pet.name': 'Rex' };
    expect(checkRecord('appointments', record, 2, Object.keys(record)).map((issue) => issue.message)).toEqual([
      twice('11/07/2027', '1:30 AM', '1:30 AM EDT', '1:30 AM EST'),
    ]);
    // 1:30 AM EDT is 05:30 UTC.
    const sent = sentValues('appointments', record);
    expect([sent['appointment.date'], sent['appointment.time']]).toEqual(['2027-11-07', '05:30']);
  });
});

