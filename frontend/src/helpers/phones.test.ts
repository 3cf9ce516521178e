import { describe, expect, it } from 'vitest';
import type { ClientPhone } from '../repository/records';
import {
  formatPhoneForDisplay,
  nationalDigits,
  phoneTextingProblem,
  phoneTextingProblemSentence,
  pickupNotificationPhones,
  toE164,
  uniquePhonesByDigits,
} from './phones';

function phone(overrides: Partial<ClientPhone>): ClientPhone {
  return {
    id: 'ph',
    clientId: 'c1',
    label: 'Mobile',
    number: '(555) 123-4567',
    normalized: '5551234567',
    e164: '+15551234567',
    isPrimary: false,
    smsEnabled: true,
    pickupNotifications: false,
    optedOut: false,
    sortOrder: 0,
    createdAt: '2025-03-05T09:00:00.000Z',
    updatedAt: '2025-03-05T09:00:00.000Z',
    ...overrides,
  };
}

describe('phone numbers', () => {
  it.each([
    ['(555) 123-4567', '5551234567', '+15551234567', '(555) 123-4567'],
    ['1-555-123-4567', '5551234567', '+15551234567', '(555) 123-4567'],
    ['+44 20 7946 0958', '442079460958', '+442079460958', '+44 20 7946 0958'],
    ['  555-1234 ', '5551234', undefined, '555-1234'],
    ['+1 234', '1234', undefined, '+1 234'],
    ['+1234567', '1234567', '+1234567', '+1234567'],
    ['1234567890123456', '1234567890123456', undefined, '1234567890123456'],
    ['', '', undefined, ''],
  ])('%j: national %j, E.164 %j, shown %j', (text, national, e164, shown) => {
    expect(nationalDigits(text)).toBe(national);
    expect(toE164(text)).toBe(e164);
    expect(formatPhoneForDisplay(text)).toBe(shown);
  });
});

describe('phoneTextingProblem', () => {
  it.each([
    ['opted out, even with texts off', phone({ optedOut: true, smsEnabled: false }), 'opted_out', 'Mobile ((555) 123-4567) is marked do not text.'],
    ['texts turned off', phone({ smsEnabled: false }), 'sms_disabled', 'Text messages are turned off for Mobile ((555) 123-4567).'],
    ['a number without an E.164 form', phone({ label: '', number: '555-1234', normalized: '5551234' }), 'unusable', '555-1234 is not a phone number Tolvane can text.'],
  ])('finds %s', (_case, record, problem, sentence) => {
    expect(phoneTextingProblem(record)).toBe(problem);
    expect(phoneTextingProblemSentence(record, problem as never)).toBe(sentence);
  });

  it('finds no problem with a textable number', () => {
    expect(phoneTextingProblem(phone({}))).toBeUndefined();
  });
});

describe('pickupNotificationPhones', () => {
  const blocked = phone({ id: 'blocked', pickupNotifications: true, optedOut: true });
  const primary = phone({ id: 'primary', isPrimary: true });
  const pickup = phone({ id: 'pickup', pickupNotifications: true });
  const other = phone({ id: 'other' });
  const ids = (phones: ClientPhone[]) => phones.map((p) => p.id);

  it.each([
    ['textable pickup phones first', [blocked, primary, pickup, other], ['pickup']],
    ['else the primary textable phone', [blocked, other, primary], ['primary']],
    ['else the first textable phone', [blocked, other, phone({ id: 'second' })], ['other']],
    ['else nothing', [blocked], []],
  ])('chooses %s', (_case, phones, expected) => {
    expect(ids(pickupNotificationPhones(phones))).toEqual(expected);
  });
});

describe('uniquePhonesByDigits', () => {
  it('keeps the first phone of each national number and drops phones without digits', () => {
    const phones = [
      { id: 'a', number: '(555) 123-4567', normalized: '5551234567' },
      { id: 'b', number: '+1 555 123 4567', normalized: '' },
      { id: 'c', number: 'ask at desk' },
      { id: 'd', number: '555 987 6543', normalized: null },
    ];
    expect(uniquePhonesByDigits(phones).map((p) => p.id)).toEqual(['a', 'd']);
  });
});
