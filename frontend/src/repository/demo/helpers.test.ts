import { describe, expect, it } from 'vitest';
import { RepositoryError } from '../RepositoryError';
import { pageOf, readPageRequest } from './paging';
import { compareByName, matchScore } from './search';
import {
  checkEmail,
  checkPhone,
  requireDateOnly,
  requireInstant,
  requireRelativePhotoPath,
  requireText,
  requireWholeNumber,
  sumChecked,
} from './validation';

const refusal = (check: () => unknown) => {
  try {
    check();
  } catch (failure) {
    expect(failure).toBeInstanceOf(RepositoryError);
    return (failure as RepositoryError).message;
  }
  return 'accepted';
};

describe('the validation helpers', () => {
  it.each([
    ['blank text', () => requireText('   ', 'First name'), 'First name is required.'],
    ['text that is not a string', () => requireText(12, 'First name'), 'First name is required.'],
    [
      'a fraction',
      () => requireWholeNumber(2.5, 'Service quantity', 1, 100),
      'Service quantity must be a whole number between 1 and 100.',
    ],
    [
      'a number above the range',
      () => requireWholeNumber(101, 'Service quantity', 1, 100),
      'Service quantity must be a whole number between 1 and 100.',
    ],
    [
      'a negative amount',
      () => requireWholeNumber(-1, 'Tip'),
      'Tip must be a whole number between 0 and 9007199254740991.',
    ],
    ['an unsafe sum', () => sumChecked([Number.MAX_SAFE_INTEGER, 1], 'Checkout total'), 'Checkout total is too large.'],
    [
      'an unreadable instant',
      () => requireInstant('tomorrow', 'Appointment start'),
      'Appointment start must be a valid date and time.',
    ],
    [
      'a date that does not exist',
      () => requireDateOnly('2025-02-30', 'Birthday'),
      'Birthday must use YYYY-MM-DD format.',
    ],
    [
      'a date with a time',
      () => requireDateOnly('2025-02-03T00:00', 'Birthday'),
      'Birthday must use YYYY-MM-DD format.',
    ],
    ['an e-mail with a space', () => checkEmail('a b@example.com'), 'Email address is not valid.'],
    ['an e-mail without a dot after the at sign', () => checkEmail('ann@example'), 'Email address is not valid.'],
    [
      'a phone with six digits',
      () => checkPhone('(55) 1-234', false),
      'Enter a phone number with at least 7 digits.',
    ],
  ])('refuses %s', (_case, check, sentence) => {
    expect(refusal(check)).toBe(sentence);
  });

  it('answers instants as RFC 3339 UTC text and keeps good values', () => {
    expect(requireInstant('2025-03-12T10:30:00-05:00', 'Start')).toBe('2025-03-12T15:30:00.000Z');
    expect(requireText('  Ann ', 'First name')).toBe('Ann');
    expect(requireDateOnly('2024-02-29', 'Birthday')).toBe('2024-02-29');
    expect(refusal(() => checkEmail(''))).toBe('accepted');
    expect(refusal(() => checkEmail('ann.lee@example.com'))).toBe('accepted');
  });

  it.each([
    ['pets\\pet-01\\front.jpg', 'pets/pet-01/front.jpg'],
    ['/etc/passwd', 'refused'],
    ['C:/photos/front.jpg', 'refused'],
    ['pets/../../secret.jpg', 'refused'],
    ['pets//front.jpg', 'refused'],
    ['pets/front\0.jpg', 'refused'],
  ])('takes the photo path %j as %j', (path, expected) => {
    let answer: string;
    try {
      answer = requireRelativePhotoPath(path);
    } catch (failure) {
      expect((failure as Error).message).toBe("Photo path must be a safe path relative to Tolvane's data directory.");
      answer = 'refused';
    }
    expect(answer).toBe(expected);
  });
});

describe('paging', () => {
  it.each([
    [{ page: 0 }, 'Page must be a whole number between 1 and 9007199254740991.'],
    [{ pageSize: 201 }, 'Page size must be a whole number between 1 and 200.'],
    [{ pageSize: 0 }, 'Page size must be a whole number between 1 and 200.'],
  ])('refuses %j rather than clamping it', (request, sentence) => {
    expect(refusal(() => readPageRequest(request))).toBe(sentence);
  });

  it('cuts one page of a sorted list and counts the pages', () => {
    const numbers = Array.from({ length: 7 }, (_, i) => i);
    expect(pageOf(numbers, { page: 3, pageSize: 3 })).toEqual({
      items: [6],
      page: 3,
      pageSize: 3,
      total: 7,
      totalPages: 3,
    });
    expect(pageOf([], undefined)).toEqual({ items: [], page: 1, pageSize: 50, total: 0, totalPages: 0 });
  });
});

describe('search scoring', () => {
  const texts = ['Zoë', 'Fairbanks', 'Zoë Fairbanks', 'zoe.fairbanks@example.com', 'Nutmeg'];
  const phones = ['(541) 555-1125', '(541) 410-1125'];

  it.each([
    ['', 1],
    ['zoe fairbanks', 120],
    ['ZOË', 120],
    ['fair', 90],
    ['banks', 35],
    ['nut', 90],
    ['zoe nutmeg', 10],
    ['1125', 90],
    ['410', 90],
    ['55', 0],
    ['zoe walker', 0],
  ])('scores %j at %i', (query, score) => {
    expect(matchScore(query, texts, phones)).toBe(score);
  });

  it('scores a word inside a longer text at 60', () => {
    expect(matchScore('prefers', ['Owner prefers mornings'])).toBe(60);
  });

  it('orders names last name first, ignoring case and accents, with digit runs by value', () => {
    const people = [
      { firstName: 'Zoë', lastName: 'ábel' },
      { firstName: 'Ann', lastName: 'Abel' },
      { name: 'Suite 10' },
      { name: 'Suite 9' },
    ];
    expect(
      [...people].sort(compareByName).map((person) => ('name' in person ? person.name : person.firstName)),
    ).toEqual(['Ann', 'Zoë', 'Suite 9', 'Suite 10']);
  });
});
