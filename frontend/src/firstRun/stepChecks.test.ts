import { describe, expect, it } from 'vitest';
import { checkBackupRetention, checkHours, checkServices, checkShop, checkStaff, firstFailingStep, repeatedServiceNames } from './stepChecks';
import { addedServiceDraft, addedStaffDraft, initialDraft, ownerDraft, type WizardDraft } from './wizardModel';

function filledDraft(): WizardDraft {
  const draft = initialDraft();
  draft.shop.shopName = 'Bubbles & Bows';
  draft.staff = [{ ...ownerDraft(), firstName: 'Ada', lastName: 'Moss' }];
  return draft;
}

describe('the shop step', () => {
  it.each([
    ['a blank name', { shopName: '  ' }, 'Enter the shop name before continuing.'],
    ['an e-mail without a dot after the at sign', { email: 'desk@example' }, 'Enter a complete business email address.'],
    ['an e-mail with a space', { email: 'front desk@example.com' }, 'Enter a complete business email address.'],
    ['three decimals', { taxRate: '8.255' }, 'Enter tax as a percentage with no more than two decimal places.'],
    ['four digits before the point', { taxRate: '1000' }, 'Enter tax as a percentage with no more than two decimal places.'],
    ['a signed rate', { taxRate: '-1' }, 'Enter tax as a percentage with no more than two decimal places.'],
    ['a blank rate', { taxRate: '' }, 'Enter tax as a percentage with no more than two decimal places.'],
    ['a rate over 100 %', { taxRate: '100.01' }, 'Tax rate must be between 0 and 100%.'],
    ['a blank e-mail', { email: '' }, undefined],
    ['8.25 %', { taxRate: '8.25' }, undefined],
    ['exactly 100 %', { taxRate: '100' }, undefined],
    ['0 %', { taxRate: '0' }, undefined],
  ])('%s', (_case, change, sentence) => {
    expect(checkShop({ ...filledDraft().shop, ...change })).toBe(sentence);
  });
});

describe('the hours step', () => {
  it.each([
    ['equal times on an open day', '3', { open: '09:00', close: '09:00', closed: false }, 'Wednesday closing time must be later than opening time.'],
    ['closing before opening', '6', { open: '15:00', close: '08:00', closed: false }, 'Saturday closing time must be later than opening time.'],
    ['equal times on a closed day', '0', { open: '09:00', close: '09:00', closed: true }, undefined],
    // A typed time that does not read reaches the check as typed, never as an earlier time.
    ['an opening time typed that does not read', '1', { open: '10:70', close: '17:00', closed: false }, 'Monday closing time must be later than opening time.'],
  ])('%s', (_case, weekday, day, sentence) => {
    const { businessHours } = initialDraft();
    expect(checkHours({ ...businessHours, [weekday]: day })).toBe(sentence);
  });

  it('names the first failing day, Sunday first', () => {
    const { businessHours } = initialDraft();
    const broken = { open: '10:00', close: '09:00', closed: false };
    expect(checkHours({ ...businessHours, '5': broken, '0': broken })).toBe('Sunday closing time must be later than opening time.');
  });
});

describe('the staff step', () => {
  const owner = { ...ownerDraft(), firstName: 'Ada', lastName: 'Moss' };
  it.each([
    ['no rows', [], 'Add at least one staff member.'],
    ['a blank last name', [owner, { ...addedStaffDraft(), firstName: 'Bo', lastName: ' ' }], 'Every staff member needs a first and last name.'],
    ['no Owner / Admin', [{ ...owner, role: 'groomer' as const }], 'At least one staff member must be an Owner / Admin.'],
    ['an owner and a groomer', [owner, { ...addedStaffDraft(), firstName: 'Bo', lastName: 'Lee' }], undefined],
  ])('%s', (_case, staff, sentence) => {
    expect(checkStaff(staff)).toBe(sentence);
  });
});

describe('the services step', () => {
  const services = () => initialDraft().services;
  it.each([
    ['none selected', services().map((row) => ({ ...row, selected: false })), 'Select at least one initial service.'],
    ['a blank name', [{ ...addedServiceDraft(), name: ' ' }], 'Every selected service needs a name.'],
    ['zero minutes', [{ ...addedServiceDraft(), name: 'Bath', durationMinutes: '0' }], 'Bath: duration must be a whole number from 1 to 1,440.'],
    ['a day and a minute', [{ ...addedServiceDraft(), name: 'Bath', durationMinutes: '1441' }], 'Bath: duration must be a whole number from 1 to 1,440.'],
    ['fractional minutes', [{ ...addedServiceDraft(), name: 'Bath', durationMinutes: '30.5' }], 'Bath: duration must be a whole number from 1 to 1,440.'],
    ['three decimals of price', [{ ...addedServiceDraft(), name: 'Bath', priceDollars: '12.345' }], 'Bath: enter dollars with no more than two decimal places.'],
    ['a price in words', [{ ...addedServiceDraft(), name: 'Bath', priceDollars: 'ten' }], 'Bath: enter dollars with no more than two decimal places.'],
    ['a price with a dollar sign', [{ ...addedServiceDraft(), name: 'Bath', priceDollars: '$45.50' }], undefined],
    ['the defaults', services(), undefined],
  ])('%s', (_case, rows, sentence) => {
    expect(checkServices(rows)).toBe(sentence);
  });

  // The repository keeps one service per name, trimmed, with ASCII letters alike in either case.
  const withAdded = (name: string, change: (rows: ReturnType<typeof services>) => void = () => {}) => {
    const rows = [...services(), { ...addedServiceDraft(), name }];
    change(rows);
    return rows;
  };
  const repeated = (name: string) => `${name}: service 3 already has this name. Names that differ only in letter case count as the same.`;
  it.each([
    ['the same name', withAdded('Nail Trim'), repeated('Nail Trim')],
    ['the name in other letter case, with spaces around', withAdded('  NAIL trim '), repeated('NAIL trim')],
    ['the name ending in white space the repository trims', withAdded('nail trim\u0085'), repeated('nail trim\u0085')],
    ['the name of a row not used', withAdded('Nail Trim', (rows) => (rows[2] = { ...rows[2]!, selected: false })), undefined],
    ['a name used again only by a row not used', withAdded('Nail Trim', (rows) => (rows[15] = { ...rows[15]!, selected: false })), undefined],
    ['a name differing in a letter outside ASCII', [{ ...addedServiceDraft(), name: 'Écume' }, { ...addedServiceDraft(), name: 'écume' }], undefined],
  ])('a selected service with %s', (_case, rows, sentence) => {
    expect(checkServices(rows)).toBe(sentence);
    expect([...repeatedServiceNames(rows).values()]).toEqual(sentence === undefined ? [] : [sentence]);
  });

  it('ignores an unreadable price while its row is not used, and names it again once it is', () => {
    const rows = services();
    rows[1] = { ...rows[1]!, priceDollars: 'abc' };
    expect(checkServices(rows)).toBe('Bath & Brush: enter dollars with no more than two decimal places.');
    rows[1] = { ...rows[1], selected: false };
    expect(checkServices(rows)).toBeUndefined();
    rows[1] = { ...rows[1], selected: true };
    expect(checkServices(rows)).toBe('Bath & Brush: enter dollars with no more than two decimal places.');
  });
});

describe('the backups step', () => {
  it.each([
    ['1', 'Backup generations must be a whole number from 2 to 365.'],
    ['366', 'Backup generations must be a whole number from 2 to 365.'],
    ['14.5', 'Backup generations must be a whole number from 2 to 365.'],
    ['', 'Backup generations must be a whole number from 2 to 365.'],
    ['2', undefined],
    ['365', undefined],
  ])('%j generations', (retention, sentence) => {
    expect(checkBackupRetention(retention)).toBe(sentence);
  });
});

describe('checking the whole setup before a launch', () => {
  it('stops at the first failing step, in step order', () => {
    const draft = filledDraft();
    draft.backupRetention = '1';
    draft.staff = [];
    expect(firstFailingStep(draft)).toEqual({ step: 2, sentence: 'Add at least one staff member.' });
    draft.shop.shopName = '';
    expect(firstFailingStep(draft)).toEqual({ step: 0, sentence: 'Enter the shop name before continuing.' });
  });

  it('passes a filled setup with the defaults', () => {
    expect(firstFailingStep(filledDraft())).toBeUndefined();
  });
});
