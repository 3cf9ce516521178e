import { describe, expect, it } from 'vitest';
import { defaultMessageTemplates, fillMessageTemplate } from './messageTemplates';

describe('fillMessageTemplate', () => {
  it.each([
    ['one unknown field', 'Hi {not_a_field}', 'Unknown message field: not_a_field'],
    ['several, each named once', '{a_b} {pet_name} {c} {a_b}', 'Unknown message fields: a_b, c'],
    ['a name of an object property', 'Hi {constructor}', 'Unknown message field: constructor'],
  ])('refuses %s', (_, template, sentence) => {
    expect(() => fillMessageTemplate(template, { pet_name: 'Luna' })).toThrow(sentence);
  });

  it('replaces fields as text only, trims values and folds white space', () => {
    const filled = fillMessageTemplate('  Hi {client_first_name},\n\n{pet_name}  is with  {groomer_name}. {shop_phone} {shop_name}', {
      client_first_name: ' Greta ',
      pet_name: '{shop_name} $&',
      groomer_name: 'our grooming team',
    });
    expect(filled).toBe('Hi Greta, {shop_name} $& is with our grooming team.');
  });

  it.each([
    ['Tolvane Grooming', 'Hi Greta, Luna and Tank are finished and ready for pickup at Tolvane Grooming.'],
    // The shop's own stop ends the sentence; a stop inside a value stays.
    ['Mossgate Grooming Co.', 'Hi Greta, Luna and Tank are finished and ready for pickup at Mossgate Grooming Co.'],
  ])('fills the pickup wording for two pets at %s', (shopName, text) => {
    expect(
      fillMessageTemplate(defaultMessageTemplates.ready_for_pickup, {
        client_first_name: 'Greta',
        pet_names: 'Luna and Tank',
        pet_are: 'are',
        shop_name: shopName,
      }),
    ).toBe(text);
  });

  it('keeps a value’s own stop where the template puts none after it', () => {
    expect(fillMessageTemplate('Hi {client_first_name}. — {shop_name}', { client_first_name: 'J.', shop_name: 'Co.' })).toBe(
      'Hi J. — Co.',
    );
  });
});
