// The page's side of the date cells the repository reads too
// (tests/shared_cases/import_dates.json): the wizard's check passes each
// case's text exactly when the repository takes it, and sends the same day.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import casesText from '../../../tests/shared_cases/import_dates.json?raw';
import { storedForms } from './importForms';
import { checkRecord } from '../importRules/recordChecks';
import { matchColumns } from './columnMatching';
import { buildPreview, csvRowNumber } from './importPreview';

interface DateCases {
  today: string;
  cases: Array<{ text: string; day: string | null }>;
  columns: Array<{ about: string; cells: string[]; days: Array<string | null> }>;
}

const table = JSON.parse(casesText) as DateCases;

describe('date cells shared with the repository', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(table.today));
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each(table.cases)('$text → $day', ({ text, day }) => {
    const record = { 'pet.name': 'Biscuit', 'owner.phone': '555-010-0123', 'pet.birthday': text };
    const issues = checkRecord('pets', record, 2, Object.keys(record)).map((issue) => issue.message);
    if (day === null) {
      expect(issues).toEqual([`“${text.trim()}” is not a recognized date.`]);
    } else {
      expect(issues).toEqual([]);
      expect(storedForms(record)['pet.birthday']).toBe(day);
    }
  });

  it.each(table.columns)('a column $about', ({ cells, days }) => {
    const document = { headers: ['Pet', 'Owner phone', 'Birthday'], rows: cells.map((cell) => ['Biscuit', '555-010-0123', cell]) };
    const preview = buildPreview('pets', document, matchColumns('pets', document.headers));
    const read = preview.records.map((record, index) =>
      preview.issues.some((issue) => issue.row === csvRowNumber(index) && issue.severity === 'error')
        ? null
        : storedForms(record)['pet.birthday'],
    );
    expect(read).toEqual(days);
  });
});
