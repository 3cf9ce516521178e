// The bytes of a chosen file as the wizard reads them: UTF-8, else
// Windows-1252, else refused on the first step.
import { describe, expect, it } from 'vitest';
import { CsvReadError } from './csvParser';
import { unreadableEncodingSentence } from './fileText';
import { createImportWorkbench } from './importWorkbench';

type Part = string | number[];
const fileOf = (...parts: Part[]) =>
  new File(
    parts.map((part) => (typeof part === 'string' ? part : new Uint8Array(part))),
    'clients.csv',
  );
const read = (file: File) => createImportWorkbench(null).read(file, () => false);

// "Zoë Müller", then “q” and € as a Windows program writes them.
const windows1252Name = [0x5a, 0x6f, 0xeb, 0x20, 0x4d, 0xfc, 0x6c, 0x6c, 0x65, 0x72];
const windows1252Marks = [0x93, 0x71, 0x94, 0x20, 0x80];
const utf16le = (text: string) => [...text].flatMap((character) => [character.charCodeAt(0), 0]);
// Plain ASCII beyond the first megabyte the reader takes in.
const longNote = 'a'.repeat((1 << 20) + 10);

describe('reading a chosen file’s characters', () => {
  it.each([
    ['UTF-8', ['Name,Note\nZoë Müller,€\n'], ['Zoë Müller', '€'], 'utf-8'],
    ['UTF-8 after its byte-order mark', [[0xef, 0xbb, 0xbf], 'Name,Note\nZoë Müller,€\n'], ['Zoë Müller', '€'], 'utf-8'],
    ['Windows-1252', ['Name,Note\n', windows1252Name, ',', windows1252Marks, '\n'], ['Zoë Müller', '“q” €'], 'windows-1252'],
    [
      'Windows-1252 whose first other byte comes after a megabyte of ASCII',
      [`Name,Note\nZoe,${longNote}\n`, windows1252Name, ',a\n'],
      ['Zoe', longNote],
      'windows-1252',
    ],
    // After 15 bytes and these 2^20 − 16, the first megabyte ends inside the two bytes of "ë".
    ['UTF-8 with a character across two reads', [`Name,Note\nZoë,${longNote.slice(26)}ë\n`], ['Zoë', `${longNote.slice(26)}ë`], 'utf-8'],
  ] as Array<[string, Part[], string[], string]>)('reads %s', async (_, parts, firstRow, encoding) => {
    const source = await read(fileOf(...parts));
    expect(source.firstRows[0]).toEqual(firstRow);
    expect(source.encoding).toBe(encoding);
  });

  it.each([
    ['UTF-16 without a byte-order mark', [utf16le('Name\nZoë\n')]],
    ['UTF-16 with its byte-order mark', [[0xff, 0xfe], utf16le('Name\nZoe\n')]],
    ['big-endian UTF-16 whose characters have no zero byte', [[0xfe, 0xff, 0x4e, 0x2d, 0x65, 0x87]]],
    ['a byte Windows-1252 leaves undefined', ['Name\n', windows1252Name, [0x81], '\n']],
    ['a zero byte', ['Name\n', windows1252Name, [0x00], '\n']],
  ] as Array<[string, Part[]]>)('refuses %s', async (_, parts) => {
    const reading = read(fileOf(...parts));
    await expect(reading).rejects.toThrow(CsvReadError);
    await expect(reading).rejects.toThrow(unreadableEncodingSentence);
  });
});
