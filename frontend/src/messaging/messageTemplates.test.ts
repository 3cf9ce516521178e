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

  it('fills the pickup wording for two pets', () => {
    expect(
      fillMessageTemplate(defaultMessageTemplates.ready_for_pickup, {
        client_first_name: 'Greta',
        pet_names: 'Luna and Tank',
        pet_are: 'are',
        shop_name: 'Tolvane Grooming',
      }),
    ).toBe('Hi Greta, Luna and Tank are finished and ready for pickup at Tolvane Grooming.');
  });
});
