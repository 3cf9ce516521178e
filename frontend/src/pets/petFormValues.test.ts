import { describe, expect, it } from 'vitest';
import type { Pet } from '../repository/records';
import { lockedOnceSet, newPetValues, petInput, petValues } from './petFormValues';

const recorded = {
  id: 'pet-1',
  clientId: 'client-1',
  name: 'Biscuit',
  species: 'dog',
  breed: 'Beagle',
  mixedBreed: false,
  sex: 'male',
  spayedNeutered: true,
  birthday: '2020-04-02',
  weightLbs: 24.5,
  preferredGroomerId: 'staff-2',
  allergies: 'Oatmeal shampoo',
  status: 'active',
  warnings: [],
  photos: [],
  createdAt: '2025-01-01T00:00:00.000Z',
  updatedAt: '2025-01-01T00:00:00.000Z',
} as Pet;

/** What travels to the repository: absent keys are not in the JSON at all. */
const sent = (input: object) => JSON.parse(JSON.stringify(input)) as Record<string, unknown>;

describe('the pet fields sent', () => {
  it('leaves out unchosen choices and blank numbers, and sends empty texts as empty texts', () => {
    const input = sent(petInput({ ...newPetValues(), clientId: 'client-1', name: 'Pip', breed: 'Pug' }));
    for (const absent of ['spayedNeutered', 'birthday', 'approximateAgeYears', 'weightLbs', 'vaccineExpiration', 'preferredGroomerId', 'typicalServiceId']) {
      expect(input).not.toHaveProperty(absent);
    }
    expect(input).toMatchObject({ species: 'dog', sex: 'unknown', mixedBreed: false, allergies: '', internalNotes: '' });
  });

  it.each([
    ['an emptied birthday is sent blank', { birthday: '' }, { birthday: '' }],
    ['a kept birthday is sent as it is', {}, { birthday: '2020-04-02' }],
    ['"No" for spayed / neutered is false', { spayedNeutered: 'false' as const }, { spayedNeutered: false }],
    ['a weight is a number', { weightLbs: '30.2' }, { weightLbs: 30.2 }],
    ['an emptied note is sent empty', { allergies: '' }, { allergies: '' }],
  ])('for an existing pet, %s', (_, change, expected) => {
    expect(sent(petInput({ ...petValues(recorded), ...change }, recorded))).toMatchObject(expected);
  });

  it('sends no birthday for a pet that never had one', () => {
    const noBirthday = { ...recorded, birthday: null };
    expect(sent(petInput(petValues(noBirthday), noBirthday))).not.toHaveProperty('birthday');
  });

  it('knows which recorded fields the repository keeps once set', () => {
    expect(lockedOnceSet(recorded)).toEqual({ spayedNeutered: true, weightLbs: true, preferredGroomerId: true, typicalServiceId: false });
    expect(lockedOnceSet(undefined)).toEqual({ spayedNeutered: false, weightLbs: false, preferredGroomerId: false, typicalServiceId: false });
  });
});
