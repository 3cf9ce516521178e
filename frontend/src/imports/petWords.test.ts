// The page's side of the cells the repository reads too
// (tests/shared_cases/import_cells.json): each sex word names the same sex and
// spay/neuter status, a word neither knows is a warning on its row, and a phone
// a spreadsheet turned into a number stops its row with the same sentence.
import { describe, expect, it } from 'vitest';
import casesText from '../../../tests/shared_cases/import_cells.json?raw';
import { readPetSex } from './petWords';
import { checkRecord } from './recordChecks';

interface CellCases {
  phones: Array<{ text: string; refused: boolean }>;
  sexes: Array<{ text: string; sex: string | null; reproductiveStatus: string | null }>;
}

const table = JSON.parse(casesText) as CellCases;
const petRow = (cells: Record<string, string>) => ({ 'pet.name': 'Biscuit', 'owner.email': 'ada@example.com', ...cells });
const issuesOf = (record: Record<string, string>) =>
  checkRecord('pets', record, 2, Object.keys(record)).map(({ field, severity, message }) => [field, severity, message]);

describe('sex cells shared with the repository', () => {
  it.each(table.sexes)('$text → $sex, $reproductiveStatus', ({ text, sex, reproductiveStatus }) => {
    const issues = issuesOf(petRow({ 'pet.sex': text }));
    if (sex === null) {
      expect(readPetSex(text)).toBeUndefined();
      expect(issues).toEqual([
        ['pet.sex', 'warning', `“${text}” is not a sex Tolvane knows; the pet is saved with sex Unknown.`],
      ]);
    } else {
      expect(readPetSex(text)).toEqual({ sex, reproductiveStatus });
      expect(issues).toEqual([]);
    }
  });
});

describe('phone cells shared with the repository', () => {
  it.each(table.phones)('$text refused: $refused', ({ text, refused }) => {
    const sentence =
      `“${text}” is a phone number a spreadsheet turned into a number, and its last digits are lost. ` +
      'Format the phone column as Text in the spreadsheet, check the numbers, and save the CSV again.';
    for (const key of ['owner.phone', 'client.primary_phone']) {
      const record = key === 'owner.phone' ? petRow({ [key]: text }) : { 'client.first_name': 'Ada', [key]: text };
      const errors = checkRecord(key === 'owner.phone' ? 'pets' : 'clients', record, 2, Object.keys(record)).filter(
        (issue) => issue.severity === 'error',
      );
      if (refused) expect(errors.map((issue) => issue.message)).toEqual([sentence]);
      else expect(errors.map((issue) => issue.message)).not.toContain(sentence);
    }
  });
});
