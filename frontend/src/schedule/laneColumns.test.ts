import { describe, expect, it } from 'vitest';
import { laneColumns } from './laneColumns';

const at = (time: string) => `2025-03-12T${time}:00.000Z`;
const visit = (id: string, from: string, to: string) => ({ id, startsAt: at(from), endsAt: at(to) });

describe('laneColumns', () => {
  it.each([
    ['one visit fills the lane', [visit('a', '09:00', '10:00')], { a: [0, 1] }],
    ['visits end to end share no time', [visit('a', '09:00', '10:00'), visit('b', '10:00', '11:00')], { a: [0, 1], b: [0, 1] }],
    ['two at once stand side by side', [visit('a', '09:00', '10:30'), visit('b', '09:30', '10:00')], { a: [0, 2], b: [1, 2] }],
    [
      'a chain of overlaps shares its columns, and a column is reused once free',
      [visit('a', '09:00', '10:00'), visit('b', '09:30', '11:00'), visit('c', '10:15', '11:30'), visit('d', '12:00', '13:00')],
      { a: [0, 2], b: [1, 2], c: [0, 2], d: [0, 1] },
    ],
    ['three at once take three columns', [visit('a', '09:00', '10:00'), visit('b', '09:00', '10:00'), visit('c', '09:15', '09:45')], { a: [0, 3], b: [1, 3], c: [2, 3] }],
    // A five-minute visit is drawn twenty minutes long, over the one after it.
    ['a short visit counts as long as its card', [visit('a', '09:00', '09:05'), visit('b', '09:10', '09:40')], { a: [0, 2], b: [1, 2] }],
  ])('%s', (_name, spans, expected) => {
    const places = laneColumns(spans);
    expect(Object.fromEntries([...places].map(([id, { column, columns }]) => [id, [column, columns]]))).toEqual(expected);
  });
});
