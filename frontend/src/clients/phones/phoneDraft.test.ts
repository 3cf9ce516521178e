import { describe, expect, it } from 'vitest';
import { newPhoneDraft, phoneFlag, withFlag, type PhoneDraft, type PhoneFlag } from './phoneDraft';

const pickup: PhoneDraft = { ...newPhoneDraft(), number: '555-0140', pickupNotifications: true };

describe('the phone editor', () => {
  it.each<[string, PhoneDraft, PhoneFlag, boolean, Partial<PhoneDraft>]>([
    ['"Do not text" on drops pickup texts', pickup, 'optedOut', true, { optedOut: true, pickupNotifications: false, smsEnabled: true }],
    ['"Can receive texts" off drops pickup texts', pickup, 'smsEnabled', false, { smsEnabled: false, pickupNotifications: false }],
    [
      'pickup texts on clear "Do not text" and allow texts',
      { ...newPhoneDraft(), optedOut: true, smsEnabled: false },
      'pickupNotifications',
      true,
      { pickupNotifications: true, optedOut: false, smsEnabled: true },
    ],
    ['"Do not text" off leaves pickup texts off', { ...newPhoneDraft(), optedOut: true }, 'optedOut', false, { optedOut: false, pickupNotifications: false }],
    ['primary changes nothing else', pickup, 'isPrimary', true, { isPrimary: true, pickupNotifications: true, smsEnabled: true }],
  ])('%s', (_, draft, flag, on, expected) => {
    expect(withFlag(draft, flag, on)).toMatchObject(expected);
  });

  it('starts a new number as a textable mobile without pickup texts', () => {
    expect(newPhoneDraft()).toEqual({
      label: 'Mobile',
      number: '',
      isPrimary: false,
      smsEnabled: true,
      pickupNotifications: false,
      optedOut: false,
    });
  });

  it.each([
    [{ optedOut: true, smsEnabled: true, pickupNotifications: true }, 'Do not text'],
    [{ optedOut: false, smsEnabled: true, pickupNotifications: true }, 'Pickup texts'],
    [{ optedOut: false, smsEnabled: true, pickupNotifications: false }, 'Texts allowed'],
    [{ optedOut: false, smsEnabled: false, pickupNotifications: true }, 'No texts'],
  ])('flags %j as "%s"', (phone, text) => {
    expect(phoneFlag(phone).text).toBe(text);
  });
});
