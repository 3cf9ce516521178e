import { describe, expect, it } from 'vitest';
import type { BlockType } from '../../repository/records';
import { inTimeZone } from '../../test/timeZone';
import { blockSentences, initialBlockForm, readBlockForm, withBlockType, type BlockFormValues } from './blockForm';

const lunch: BlockFormValues = {
  staffId: 'staff-maya',
  blockType: 'blocked',
  title: '',
  note: '',
  from: '2025-03-12T12:00',
  until: '2025-03-12T13:00',
};

describe('the block form', () => {
  inTimeZone('America/Chicago');

  it('starts on today 12:00 to 13:00 for the whole shop', () => {
    expect(initialBlockForm(new Date('2025-03-12T15:30:00.000Z'))).toEqual({
      staffId: '',
      blockType: 'blocked',
      title: '',
      note: '',
      from: '2025-03-12T12:00',
      until: '2025-03-12T13:00',
    });
  });

  it.each<[BlockType, string]>([
    ['blocked', 'blocked'],
    ['break', 'break'],
    ['vacation', 'vacation'],
    ['sick', 'sick'],
    ['override', 'override'],
  ])('titles a blank %s block %j and keeps its groomer', (blockType, title) => {
    expect(readBlockForm({ ...lunch, blockType })).toEqual({
      input: {
        staffId: 'staff-maya',
        blockType,
        title,
        startsAt: '2025-03-12T17:00:00.000Z',
        endsAt: '2025-03-12T18:00:00.000Z',
      },
    });
  });

  it('sends a shop closure without a staff member, titled "Shop closed"', () => {
    const closure = withBlockType(lunch, 'shop_closure');
    expect(closure.staffId).toBe('');
    expect(readBlockForm(closure)).toEqual({
      input: {
        blockType: 'shop_closure',
        title: 'Shop closed',
        startsAt: '2025-03-12T17:00:00.000Z',
        endsAt: '2025-03-12T18:00:00.000Z',
      },
    });
  });

  it('keeps typed titles and notes trimmed, and sends no note when it is blank', () => {
    const reading = readBlockForm({ ...lunch, staffId: '', title: '  Vet visit ', note: ' back at 1 ' });
    expect(reading).toMatchObject({ input: { title: 'Vet visit', notes: 'back at 1' } });
    expect(readBlockForm({ ...lunch, note: '   ' })).not.toHaveProperty('input.notes');
    expect(readBlockForm({ ...lunch, staffId: '' })).not.toHaveProperty('input.staffId');
  });

  it.each<[string, BlockFormValues, string]>([
    ['a closure naming a groomer', { ...lunch, blockType: 'shop_closure' }, blockSentences.closureForOneMember],
    ['an empty start', { ...lunch, from: '' }, blockSentences.unreadableTimes],
    ['an unreadable end', { ...lunch, until: '2025-02-30T13:00' }, blockSentences.unreadableTimes],
  ])('stops %s on the page', (_, values, error) => {
    expect(readBlockForm(values)).toEqual({ error });
  });
});
