import { describe, expect, it } from 'vitest';
import { joinNames, normalizeSearchText } from './text';

describe('joinNames', () => {
  it.each([
    [[], ''],
    [['  '], ''],
    [['Bella'], 'Bella'],
    [['Bella', ' ', 'Max'], 'Bella and Max'],
    [['Bella', 'Max', 'Luna'], 'Bella, Max, and Luna'],
    [['A', 'B', 'C', 'D'], 'A, B, C, and D'],
  ])('%j gives %j', (names, text) => {
    expect(joinNames(names)).toBe(text);
  });
});

describe('normalizeSearchText', () => {
  it.each([
    ['  Zoë ', 'zoe'],
    ['CAFÉ Crème', 'cafe creme'],
    ['ﬁdo', 'fido'], // a ligature splits under NFKD
    ['Ñandú', 'nandu'],
    ['O\u2019Doyle D\u00B4Arcy O\u02BCNeil', "o'doyle d'arcy o'neil"], // an acute accent typed as an apostrophe is one
    ['Mary\u2010Ann \u2013 Lee\u2014Ng', 'mary-ann - lee-ng'],
  ])('%j gives %j', (text, normalized) => {
    expect(normalizeSearchText(text)).toBe(normalized);
  });
});
