// The bytes of a chosen file as the wizard reads them: UTF-8, else
// Windows-1252 line by line, else refused on the first step.
import { describe, expect, it } from 'vitest';
import { CsvReadError, nullCharactersSentence } from './csvParser';
import { encodingLine, unreadableEncodingSentence } from './fileText';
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
// The first bytes of a compiled program: zeros at both parities, other control bytes.
const binaryBytes = [0x7f, 0x45, 0x4c, 0x46, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x3e, 0x00, 0x01, 0x00, 0x10, 0x11];
const controlBytes = Array.from({ length: 32 }, (_, index) => (index % 8) + 1);
const utf16le = (text: string) => [...text].flatMap((character) => [character.charCodeAt(0), 0]);
// Plain ASCII beyond the first megabyte the reader takes in.
const longNote = 'a'.repeat((1 << 20) + 10);

describe('reading a chosen file’s characters', () => {
  const utf8Line = encodingLine({ encoding: 'utf-8', windows1252Lines: [] });
  const windows1252Line = encodingLine({ encoding: 'windows-1252', windows1252Lines: [] });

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
    expect(source.encodingLine).toBe(encoding === 'utf-8' ? utf8Line : windows1252Line);
  });

  it('reads one line a Windows program saved in its own encoding, and every other line as UTF-8', async () => {
    const source = await read(fileOf('Name,Note\nJosé,ok\n', windows1252Name, ',x\r\nRenée,€\n'));
    expect(source.firstRows).toEqual([
      ['José', 'ok'],
      ['Zoë Müller', 'x'],
      ['Renée', '€'],
    ]);
    expect(source.encodingLine).toBe('Read as UTF-8 text, except line 3, which is not UTF-8 and read as Windows-1252.');
  });

  it.each([
    ['a line that mixes UTF-8 with a Windows-1252 byte', ['Name\nok\nJosé ', [0xe9], '\n'], /^Line 3 of this file mixes UTF-8/],
    ['a PDF', ['%PDF-1.7\n%', [0xe2, 0xe3, 0xcf, 0xd3], '\n1 0 obj\n'], /^This file is a PDF document, not a CSV\./],
    ['a workbook', [[0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x06, 0x00], 'xl/workbook.xml'], /^This file is a spreadsheet workbook/],
    ['bytes that are not text', [binaryBytes], /^This file is not a CSV: it holds binary data/],
    ['control characters without a zero byte', ['Name\n', controlBytes, 'x\n'], /^This file is not a CSV: it holds binary data/],
    ['a file mostly of zero bytes', ['Name\nZoe', new Array(64).fill(0)], /^The selected file contains unsupported null characters\.$/],
  ] as Array<[string, Part[], RegExp]>)('refuses %s on the first step', async (_, parts, sentence) => {
    const reading = read(fileOf(...parts));
    await expect(reading).rejects.toThrow(CsvReadError);
    await expect(reading).rejects.toThrow(sentence);
  });

  it.each([
    ['UTF-16 without a byte-order mark', [utf16le('Name\nZoë\n')]],
    ['UTF-16 with its byte-order mark', [[0xff, 0xfe], utf16le('Name\nZoe\n')]],
    ['big-endian UTF-16 whose characters have no zero byte', [[0xfe, 0xff, 0x4e, 0x2d, 0x65, 0x87]]],
    ['a byte Windows-1252 leaves undefined', ['Name\n', windows1252Name, [0x81], '\n']],
  ] as Array<[string, Part[]]>)('refuses %s', async (_, parts) => {
    const reading = read(fileOf(...parts));
    await expect(reading).rejects.toThrow(CsvReadError);
    await expect(reading).rejects.toThrow(unreadableEncodingSentence);
  });

  it('reads a cell’s control characters as that row’s, and a vertical tab as the line break it stands for', async () => {
    const cells = ['Ada,"Side gate\vRing twice"', 'Bo,Gate\u0007', 'Cy,\u001b[1m', 'Di,Bell\u007f'];
    const source = await read(fileOf(`Name,Notes\n${cells.join('\n')}\n`));
    expect(source.firstRows).toEqual([
      ['Ada', 'Side gate\nRing twice'],
      ['Bo', 'Gate\u0007'],
      ['Cy', '\u001b[1m'],
      ['Di', 'Bell\u007f'],
    ]);
  });

  it.each([
    ['UTF-8', ['Name,Notes\nZoë,Gate', [0x00], '\n']],
    ['Windows-1252', ['Name,Notes\n', windows1252Name, ',Gate', [0x00], '\n']],
  ] as Array<[string, Part[]]>)('refuses one zero byte in %s text with the sentence that names it', async (_, parts) => {
    await expect(read(fileOf(...parts))).rejects.toThrow(new CsvReadError(nullCharactersSentence));
  });
});
