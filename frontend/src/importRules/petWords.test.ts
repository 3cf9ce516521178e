// The page's side of the cells the repository reads too
// (tests/shared_cases/import_cells.json): each sex word names the same sex and
// spay/neuter status, a word neither knows is a warning on its row from the
// demo repository's row writer as from the desktop's, and a phone a
// spreadsheet turned into a number stops its row with the same sentence, and a
// birthday no pet can have is saved as none with the same warning.
import { describe, expect, it } from 'vitest';
import casesText from '../../../tests/shared_cases/import_cells.json?raw';
import { testRepository } from '../test/demoRepository';
import { oldestBirthdayYears } from '../repository/demo/importedBirthday';
import { readPetSex } from './petWords';
import { checkRecord } from './recordChecks';

interface CellCases {
  unknownSexWarning: string;
  oldestBirthdayYears: number;
  birthdayToday: string;
  birthdayWarnings: Record<'tooOld' | 'toCome', string>;
  birthdays: Array<{ text: string; day: string; warning: 'tooOld' | 'toCome' | null }>;
  phones: Array<{ text: string; refused: boolean }>;
  sexes: Array<{ text: string; sex: string | null; reproductiveStatus: string | null }>;
}

const table = JSON.parse(casesText) as CellCases;
const petRow = (cells: Record<string, string>) => ({ 'pet.name': 'Biscuit', 'owner.email': 'ada@example.com', ...cells });

describe('sex cells shared with the repository', () => {
  it.each(table.sexes)('$text → $sex, $reproductiveStatus', async ({ text, sex, reproductiveStatus }) => {
    const { repository } = testRepository();
    const { primaryPhone } = (await repository.searchClients('', { pageSize: 1 })).items[0]!;
    const checked = await repository.executeImport({
      entityType: 'pets',
      sourceFileName: 'pets.csv',
      sourceSha256: 'a'.repeat(64),
      columns: [],
      rows: [{ sourceRow: 2, values: { 'pet.name': 'Rex', 'pet.breed': 'Beagle', 'owner.phone': primaryPhone, 'pet.sex': text } }],
      dryRun: true,
    });
    expect(checked.errors).toEqual([]);
    if (sex === null) {
      expect(readPetSex(text)).toBeUndefined();
      const message = table.unknownSexWarning.replace('{}', text.trim());
      expect(checked.warnings).toEqual([{ sourceRow: 2, severity: 'warning', code: 'row_warning', message }]);
    } else {
      expect(readPetSex(text)).toEqual({ sex, reproductiveStatus });
      expect(checked.warnings).toEqual([]);
    }
    // The page's own checks leave the sex to the row writer.
    expect(checkRecord('pets', petRow({ 'pet.sex': text }), 2, ['pet.name', 'owner.email', 'pet.sex'])).toEqual([]);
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

describe('birthday cells shared with the repository', () => {
  it('holds the limit the demo repository keeps', () => {
    expect(oldestBirthdayYears).toBe(table.oldestBirthdayYears);
  });

  // 1900-01-01 and 2099-12-31 were kept as real birthdays.
  it.each(table.birthdays)('$text ($day) warns $warning', async ({ day, warning }) => {
    const { repository, clock } = testRepository();
    clock.now = new Date(table.birthdayToday);
    const { primaryPhone } = (await repository.searchClients('', { pageSize: 1 })).items[0]!;
    // The page sends the day as YYYY-MM-DD, however the file wrote it.
    const request = {
      entityType: 'pets',
      sourceFileName: 'pets.csv',
      sourceSha256: 'a'.repeat(64),
      columns: [],
      rows: [{ sourceRow: 2, values: { 'pet.name': 'Birthday Rex', 'pet.breed': 'Beagle', 'owner.phone': primaryPhone, 'pet.birthday': day } }],
    };
    const expected =
      warning === null ? [] : [{ sourceRow: 2, severity: 'warning', code: 'row_warning', message: table.birthdayWarnings[warning].replace('{}', day) }];
    const checked = await repository.executeImport({ ...request, dryRun: true });
    expect(checked.warnings).toEqual(expected);
    const imported = await repository.executeImport(request);
    expect(imported.warnings).toEqual(expected);
    const [pet] = (await repository.searchPets('Birthday Rex')).items;
    expect(pet?.birthday ?? null).toBe(warning === null ? day : null);
  });
});
