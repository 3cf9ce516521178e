import { describe, expect, it } from 'vitest';
import { matchColumns, matchScore, normalizeHeader } from './columnMatching';
import ownExportsText from '../../../tests/shared_cases/own_exports.json?raw';
import type { ImportType } from '../importRules/importTypes';

describe('normalizeHeader', () => {
  it.each([
    ['Customer First-Name', 'customer first name'],
    ['  Émail   Address! ', 'email address'],
    ['Ｐｈｏｎｅ２', 'phone2'],
    ['#?!', ''],
  ])('%s becomes "%s"', (header, normalized) => {
    expect(normalizeHeader(header)).toBe(normalized);
  });
});

describe('matchScore', () => {
  it.each([
    ['phone', 'phone', 1],
    ['first name', 'firstname', 0.96],
    ['customer phone number', 'phone number', 0.82],
    ['pet breed notes', 'breed description', 0.25],
    ['', 'phone', 0],
  ])('%s against %s scores %s', (a, b, score) => {
    expect(matchScore(a, b)).toBeCloseTo(score, 5);
  });
});

describe('matchColumns', () => {
  it('lets an earlier column claim a field so a later one stays unmatched', () => {
    expect(matchColumns('clients', ['Phone', 'Cell', 'First-Name', 'Favourite colour'])).toEqual([
      { sourceColumn: 'Phone', targetField: 'client.primary_phone', confidence: 1 },
      { sourceColumn: 'Cell', targetField: null, confidence: 0 },
      { sourceColumn: 'First-Name', targetField: 'client.first_name', confidence: 1 },
      { sourceColumn: 'Favourite colour', targetField: null, confidence: 0 },
    ]);
  });

  it('leaves a header of punctuation only unmatched', () => {
    expect(matchColumns('services', ['***', 'Service'])).toEqual([
      { sourceColumn: '***', targetField: null, confidence: 0 },
      { sourceColumn: 'Service', targetField: 'service.name', confidence: 1 },
    ]);
  });

  it('gives a tie to the field that comes first and rounds to hundredths', () => {
    // "id" is an alias of both External ID fields of appointments; the first wins.
    expect(matchColumns('appointments', ['ID', 'Appt Date Booked'])).toEqual([
      { sourceColumn: 'ID', targetField: 'appointment.external_id', confidence: 1 },
      { sourceColumn: 'Appt Date Booked', targetField: 'appointment.date', confidence: 0.82 },
    ]);
  });

  it.each(['appointments', 'grooming_history'] as const)(
    'links %s to owners and pets by the other program’s customer and pet IDs',
    (type) => {
      expect(matchColumns(type, ['Pet ID', 'Pet Name', 'Customer ID']).map((match) => match.targetField)).toEqual([
        'pet.external_id',
        'pet.name',
        'owner.external_id',
      ]);
    },
  );
});

// The headings of Tolvane's own exports and the field each is read into, which
// the repository's round trip imports with (tests/shared_cases/own_exports.json).
const ownExports = (JSON.parse(ownExportsText) as { kinds: Record<string, OwnExport> }).kinds;

interface OwnExport {
  headers: string[];
  fields: Record<string, string>;
}

describe('matchColumns on the files Tolvane exports', () => {
  it.each(Object.entries(ownExports))('maps each column of the %s export to the field it was written from', (kind, file) => {
    const mapped = Object.fromEntries(
      matchColumns(kind as ImportType, file.headers)
        .filter((match) => match.targetField !== null)
        .map((match) => [match.sourceColumn, match.targetField]),
    );
    expect(mapped).toEqual(file.fields);
  });

  it('lets a heading that names a field exactly win over an earlier heading that only contains one of its aliases', () => {
    expect(matchColumns('clients', ['Emergency Phone', 'Phone']).map((match) => match.targetField)).toEqual([
      null,
      'client.primary_phone',
    ]);
  });

  it.each([
    ['pets', ['Owner Name'], [null]],
    ['pets', ['Customer Name'], [null]],
    ['pets', ['Pet Owner Phone'], ['owner.phone']],
  ] as const)('never takes a heading about the owner for a pet field (%s %j)', (type, headers, targets) => {
    expect(matchColumns(type, headers).map((match) => match.targetField)).toEqual(targets);
  });
});
