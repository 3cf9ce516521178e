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
  // 11,113 g: 24.500… lb, shown 24.5.
  weightLbs: 11113 / 453.59237,
  vaccineInformation: 'Rabies',
  vaccineExpiration: '2026-01-31',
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
    ['an emptied vaccine expiration is sent blank', { vaccineExpiration: '' }, { vaccineExpiration: '' }],
    ['a weight left as shown is sent as it was read', {}, { weightLbs: 11113 / 453.59237 }],
    ['a kept birthday is sent as it is', {}, { birthday: '2020-04-02' }],
    ['"No" for spayed / neutered is false', { spayedNeutered: 'false' as const }, { spayedNeutered: false }],
    ['a weight is a number', { weightLbs: '30.2' }, { weightLbs: 30.2 }],
    ['an emptied note is sent empty', { allergies: '' }, { allergies: '' }],
  ])('for an existing pet, %s', (_, change, expected) => {
    expect(sent(petInput({ ...petValues(recorded), ...change }, recorded))).toMatchObject(expected);
  });

  it('sends no birthday or expiration for a pet that never had one', () => {
    const undated = { ...recorded, birthday: null, vaccineExpiration: null };
    const input = sent(petInput(petValues(undated), undated));
    expect(input).not.toHaveProperty('birthday');
    expect(input).not.toHaveProperty('vaccineExpiration');
  });

  it('shows a weight read from grams to the hundredth the form takes', () => {
    expect(petValues(recorded).weightLbs).toBe('24.5');
    expect(petValues({ ...recorded, weightLbs: 8440 / 453.59237 }).weightLbs).toBe('18.61');
  });

  it('knows which recorded fields the repository keeps once set', () => {
    expect(lockedOnceSet(recorded)).toEqual({ spayedNeutered: true, weightLbs: true, preferredGroomerId: true, typicalServiceId: false });
    expect(lockedOnceSet(undefined)).toEqual({ spayedNeutered: false, weightLbs: false, preferredGroomerId: false, typicalServiceId: false });
  });
});
