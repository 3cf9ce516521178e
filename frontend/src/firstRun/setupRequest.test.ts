import { describe, expect, it } from 'vitest';
import { buildSetupRequest } from './setupRequest';
import { addedStaffDraft, initialDraft, ownerDraft, type WizardDraft } from './wizardModel';

function draftWith(change: (draft: WizardDraft) => void): WizardDraft {
  const draft = initialDraft();
  draft.shop = {
    shopName: '  Bubbles & Bows ',
    street: ' 12 Elm St ',
    city: 'Springfield ',
    state: ' IL',
    postalCode: '62701 ',
    phone: ' (217) 555-0100 ',
    email: ' desk@bubbles.example ',
    taxRate: '8.25',
  };
  draft.staff = [{ ...ownerDraft(), firstName: ' Ada ', lastName: ' Moss ' }];
  change(draft);
  return draft;
}

describe('the setup request', () => {
  it.each([
    ['8.25', 825],
    ['8.2', 820],
    ['7', 700],
    ['0.01', 1],
    ['100.00', 10_000],
  ])('sends a tax rate of %s %% as %i basis points', (taxRate, basisPoints) => {
    const request = buildSetupRequest(draftWith((draft) => (draft.shop.taxRate = taxRate)), 'fresh');
    expect(request.settings.taxRateBasisPoints).toBe(basisPoints);
  });

  it('trims the shop profile and carries the fixed settings of a new shop', () => {
    const { settings } = buildSetupRequest(draftWith(() => undefined), 'fresh');
    expect(settings).toEqual({
      shopName: 'Bubbles & Bows',
      address: { street: '12 Elm St', city: 'Springfield', state: 'IL', postalCode: '62701' },
      phone: '(217) 555-0100',
      email: 'desk@bubbles.example',
      businessHours: expect.any(Object),
      appearance: 'system',
      loginEnabled: false,
      demoMode: false,
      backupSchedule: 'daily_and_on_exit',
      backupRetention: 14,
      taxRateBasisPoints: 825,
      firstRunComplete: true,
    });
  });

  it('keys the business hours "0" (Sunday) to "6" (Saturday) in a copy of the form', () => {
    const draft = draftWith(() => undefined);
    const { settings } = buildSetupRequest(draft, 'fresh');
    expect(Object.keys(settings.businessHours)).toEqual(['0', '1', '2', '3', '4', '5', '6']);
    expect(settings.businessHours['0']).toEqual({ open: '09:00', close: '17:00', closed: true });
    expect(settings.businessHours['6']).toEqual({ open: '08:00', close: '15:00', closed: false });
    draft.businessHours['1']!.open = '10:00';
    expect(settings.businessHours['1']!.open).toBe('08:00');
  });

  it('marks demo mode only for the demo launch', () => {
    const draft = draftWith(() => undefined);
    expect(buildSetupRequest(draft, 'demo').settings.demoMode).toBe(true);
    expect(buildSetupRequest(draft, 'import').settings.demoMode).toBe(false);
  });

  it.each([
    ['the full name when no display name is typed', { displayName: '  ' }, 'Ada Moss'],
    ['the typed display name, trimmed', { displayName: ' Boss ' }, 'Boss'],
  ])('names a staff member by %s', (_case, change, displayName) => {
    const request = buildSetupRequest(draftWith((draft) => (draft.staff = [{ ...draft.staff[0]!, ...change }])), 'fresh');
    expect(request.initialStaff[0]!.displayName).toBe(displayName);
    expect(request.initialStaff[0]).not.toHaveProperty('key');
  });

  it('gives a lane to owners and groomers and none to receptionists', () => {
    const request = buildSetupRequest(
      draftWith((draft) => {
        draft.staff.push({ ...addedStaffDraft(), firstName: 'Bo', lastName: 'Lee' });
        draft.staff.push({ ...addedStaffDraft(), firstName: 'Cy', lastName: 'Rao', role: 'receptionist' });
      }),
      'fresh',
    );
    expect(request.initialStaff.map(({ role, canTakeAppointments }) => [role, canTakeAppointments])).toEqual([
      ['owner_admin', true],
      ['groomer', true],
      ['receptionist', false],
    ]);
  });

  it('sends only the selected services, trimmed, in cents and whole minutes', () => {
    const request = buildSetupRequest(
      draftWith((draft) => {
        draft.services = draft.services.map((row, index) => ({ ...row, selected: index === 0 || index === 7 }));
        draft.services[7] = { ...draft.services[7]!, name: ' Ear Cleaning ', category: '  ', priceDollars: '$12.5', durationMinutes: ' 10 ' };
      }),
      'fresh',
    );
    expect(request.initialServices).toEqual([
      { name: 'Full Groom', category: 'Grooming', description: '', defaultDurationMinutes: 120, defaultPriceCents: 7200, taxable: true },
      { name: 'Ear Cleaning', category: 'Grooming', description: '', defaultDurationMinutes: 10, defaultPriceCents: 1250, taxable: true },
    ]);
  });
});

describe('the setup form at first', () => {
  it('offers the fifteen demo services with the first six chosen', () => {
    const { services } = initialDraft();
    expect(services).toHaveLength(15);
    expect(services.filter((row) => row.selected).map((row) => row.name)).toEqual([
      'Full Groom',
      'Bath & Brush',
      'Nail Trim',
      'Nail Grinding',
      'Face Trim',
      'Sanitary Trim',
    ]);
    expect(services[0]).toMatchObject({ durationMinutes: '120', priceDollars: '72.00', description: '', taxable: true });
  });
});
