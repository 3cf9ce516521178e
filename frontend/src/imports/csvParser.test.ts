import { describe, expect, it } from 'vitest';
import { matchColumns } from './columnMatching';
import { csvLimits, parseCsv } from './csvParser';
import { buildPreview } from './importPreview';

describe('parseCsv', () => {
  it('keeps a quoted field across lines, doubled quotes and commas inside quotes', () => {
    const document = parseCsv('Name,Notes\r\nBiscuit,"Nervous, ""bites""\nuse muzzle"\r\nMochi,plain\r\n');
    expect(document.headers).toEqual(['Name', 'Notes']);
    expect(document.rows).toEqual([
      ['Biscuit', 'Nervous, "bites"\nuse muzzle'],
      ['Mochi', 'plain'],
    ]);
  });

  it('drops blank lines and lines of bare commas but keeps a line of blanks between commas', () => {
    const document = parseCsv('\uFEFFa,b\n\n,\n1,2\r\r\n , \nx');
    // Row numbers count kept rows only: "x" is CSV row 4 though it is line 7.
    expect(document.rows).toEqual([
      ['1', '2'],
      [' ', ' '],
      ['x', ''],
    ]);
  });

  it('trims and names headers, cuts and fills rows to the header count, and leaves cells untrimmed', () => {
    const document = parseCsv(' First , ,Phone\nAda,x,555,extra\n Bo \n');
    expect(document.headers).toEqual(['First', 'Column 2', 'Phone']);
    expect(document.rows).toEqual([
      ['Ada', 'x', '555'],
      [' Bo ', '', ''],
    ]);
  });

  it.each([
    ['semicolons', 'Service;Price;Notes\nBath;45;"short; quick"\n', ';'],
    ['tabs', 'Service\tPrice\tNotes\nBath\t45\t"short\tquick"\n', '\t'],
    ['commas, though a quoted heading holds semicolons', '"Service; name",Price,Notes\nBath,45,"short\tquick"\n', ','],
  ])('separates cells by %s as the heading line does', (_, text, separator) => {
    const document = parseCsv(text);
    expect(document.separator).toBe(separator);
    expect(document.headers).toHaveLength(3);
    expect(document.rows[0]?.slice(0, 2)).toEqual(['Bath', '45']);
  });

  it('names a row with more cells than headings, and not one that only ends in empty cells', () => {
    const document = parseCsv(
      'First,Last,Phone,Street,City\nAda,Byrne,555-301-0001,12 Elm St, Apt 4,Springfield\nBo,Lin,555-301-0002,3 Oak Rd,Salem,,\n',
    );
    expect(document.rows[1]).toEqual(['Bo', 'Lin', '555-301-0002', '3 Oak Rd', 'Salem']);
    expect(document.overfullRows).toEqual([{ index: 0, cells: 6 }]);
    const preview = buildPreview('clients', document, matchColumns('clients', document.headers));
    expect(preview.invalidRows).toBe(1);
    expect(preview.issues).toContainEqual({
      row: 2,
      field: null,
      severity: 'error',
      message:
        'This row has 6 cells but the file has 5 column headings, so its values would land under the wrong headings. ' +
        'Put double quotes around any value that holds a comma, such as “12 Elm St, Apt 4”.',
    });
  });

  it('treats a quote inside an unquoted field as text and joins text after a closing quote', () => {
    expect(parseCsv('h\n5" nails\n"ab"cd\n').rows).toEqual([['5" nails'], ['abcd']]);
  });

  it('answers a file of headers only with no data rows', () => {
    expect(parseCsv('Name,Phone\n')).toMatchObject({ headers: ['Name', 'Phone'], rows: [] });
  });

  it.each([
    ['an unterminated quote', 'a,b\n1,"open', 'The CSV ends inside a quoted field.'],
    ['nothing but blank lines', '\n,,\n\n', 'The selected CSV is empty.'],
    ['a NUL character', 'a\n1\u0000', 'The selected file contains unsupported null characters.'],
    [
      'headers equal once normalised, named',
      'First Name,Phone,first-name,PHONE,Notes\n1,2,3,4,5',
      'The CSV has duplicate column names: “First Name” and “first-name”; “Phone” and “PHONE”.',
    ],
    ['301 columns', Array.from({ length: 301 }, (_, i) => `c${i}`).join(','), 'The CSV contains too many columns.'],
    ['300,001 rows', `h\n${'x\n'.repeat(csvLimits.rows)}`, 'The CSV contains too many rows for one import.'],
    ['more characters than the limit', 'a'.repeat(csvLimits.characters + 1), 'The selected CSV is larger than the import preview limit.'],
  ])('refuses %s', (_, text, sentence) => {
    expect(() => parseCsv(text)).toThrow(sentence);
  });

  it('accepts exactly 300 columns and 300,000 rows counting the header', () => {
    expect(parseCsv(Array.from({ length: 300 }, (_, i) => `c${i}`).join(',')).headers).toHaveLength(300);
    expect(parseCsv(`h\n${'x\n'.repeat(csvLimits.rows - 1)}`).rows).toHaveLength(csvLimits.rows - 1);
  });
});
