import { describe, expect, it } from 'vitest';
import committedFixture from '../../../../../tests/fixtures/demo_seed_payload.json?raw';
import { demoSeedFixturePayload, fixtureText, fixtureTimeZone } from '../../../test/demoSeedFixture';
import { inTimeZone } from '../../../test/timeZone';
import { buildDemoSeedPayload, generateDemoDataSet } from './generateDemoDataSet';

describe('the demo seed payload', () => {
  inTimeZone(fixtureTimeZone);

  it('is the committed fixture of the native demo seeding (npm run fixtures writes it again)', () => {
    expect(committedFixture).toBe(fixtureText(demoSeedFixturePayload()));
  });

  it('takes the shop from its caller and carries only the nine settings keys', () => {
    const dataSet = generateDemoDataSet(new Date('2025-06-02T12:00:00.000Z'));
    const shop = {
      ...dataSet.settings,
      shopName: 'Bubbles & Bows',
      taxRateBasisPoints: 700,
      demoMode: false,
      loginEnabled: true,
      firstRunComplete: false,
      logoPath: 'logo.png',
    };
    const payload = buildDemoSeedPayload(shop, dataSet);
    expect(Object.keys(payload)).toEqual([
      'settings',
      'clients',
      'pets',
      'staff',
      'services',
      'appointments',
      'groomingRecords',
      'transactions',
      'recurrences',
    ]);
    expect(Object.keys(payload.settings).sort()).toEqual(
      [
        'address',
        'appearance',
        'backupRetention',
        'backupSchedule',
        'businessHours',
        'email',
        'phone',
        'shopName',
        'taxRateBasisPoints',
      ].sort(),
    );
    expect(payload.settings).toMatchObject({ shopName: 'Bubbles & Bows', taxRateBasisPoints: 700 });
    expect(payload.appointments).toBe(dataSet.appointments);
  });

  it('leaves out settings the shop does not have', () => {
    const { settings, ...lists } = generateDemoDataSet(new Date('2025-06-02T12:00:00.000Z'));
    const { appearance: _a, backupSchedule: _b, backupRetention: _r, ...required } = settings;
    const payload = buildDemoSeedPayload(required, { settings, ...lists });
    expect(payload.settings).not.toHaveProperty('appearance');
    expect(payload.settings).not.toHaveProperty('backupRetention');
  });
});
