import { describe, expect, it } from 'vitest';
import type { MessageCandidate } from '../messaging/messageFieldValues';
import type { Appointment, Client, Pet } from '../repository/records';
import { filterMessageCandidates } from './messageCandidates';

function candidate(id: string, pet: Partial<Pet>, client: Partial<Client>): MessageCandidate {
  return {
    appointment: { id } as Appointment,
    pet: { name: '', breed: '', ...pet } as Pet,
    client: { firstName: '', lastName: '', primaryPhone: '', ...client } as Client,
  };
}

const book = [
  candidate('zoe', { name: 'Zoë', breed: 'Shih Tzu' }, { firstName: 'Ana', lastName: 'Peña', primaryPhone: '(541) 555-0142' }),
  candidate('tank', { name: 'Tank', breed: 'Boxer' }, { firstName: 'Greta', lastName: 'Olsen', primaryPhone: '+1 541 555 0199', email: 'greta@example.com' }),
  candidate('bo', { name: 'Bo', breed: 'Poodle 12' }, { firstName: 'Cy', lastName: 'Lund', primaryPhone: '503-555-7788', alternatePhone: '541-555-0142' }),
];

describe('filterMessageCandidates', () => {
  it.each([
    ['an empty or punctuation-only query keeps everyone', ' -- ', ['zoe', 'tank', 'bo']],
    ['accents and case are folded both ways', 'ZOE pena', ['zoe']],
    ['every word must match somewhere', 'greta boxer', ['tank']],
    ['a word may match the e-mail', 'example', ['tank']],
    ['three or more digits match a phone however it is written', '(541) 555-01', ['zoe', 'tank', 'bo']],
    ['digits inside other characters still match the phone', 'ph: 7788!', ['bo']],
    ['a leading 1 of the stored number does not hide it', '5415550199', ['tank']],
    ['fewer than three digits are matched as words', '12', ['bo']],
    ['a word that matches nothing keeps no one', 'tank zebra', []],
  ])('%s', (_, query, ids) => {
    expect(filterMessageCandidates(book, query).map(({ appointment }) => appointment.id)).toEqual(ids);
  });
});
