import { describe, expect, it } from 'vitest';
import type { Service, Staff } from '../repository/records';
import { RepositoryError } from '../repository/RepositoryError';
import type { FirstRunSetupRequest } from './firstRunTypes';
import { createNativeFirstRunAdapter, type FirstRunRepository } from './nativeFirstRunAdapter';
import { buildSetupRequest } from './setupRequest';
import { addedStaffDraft, initialDraft, ownerDraft } from './wizardModel';

const now = new Date('2025-06-02T15:00:00.000Z');

function setupRequest(launchMode: FirstRunSetupRequest['launchMode'] = 'fresh'): FirstRunSetupRequest {
  const draft = initialDraft();
  draft.shop.shopName = 'Bubbles & Bows';
  draft.shop.taxRate = '8.25';
  draft.staff = [
    { ...ownerDraft(), firstName: 'Ada', lastName: 'Moss' },
    { ...addedStaffDraft(), firstName: 'Bo', lastName: 'Lee' },
  ];
  return buildSetupRequest(draft, launchMode);
}

/**
 * An in-memory repository that answers like the native one where the setup
 * relies on it: service names unique in any letter case, every staff member
 * listed, services in pages. `failOn` refuses the n-th call of an operation.
 */
function fakeRepository({
  staff = [] as Partial<Staff>[],
  services = [] as Partial<Service>[],
  pageSize = 200,
  failOn = {} as Record<string, number>,
} = {}) {
  const calls: Array<[string, unknown]> = [];
  const counts: Record<string, number> = {};
  const storedStaff = [...staff];
  const storedServices = [...services];
  const record = (operation: string, argument?: unknown) => {
    calls.push([operation, argument]);
    counts[operation] = (counts[operation] ?? 0) + 1;
    if (failOn[operation] === counts[operation]) throw new RepositoryError('Tolvane could not save that change.');
  };
  const repository: FirstRunRepository = {
    async listStaff() {
      record('listStaff');
      return storedStaff as Staff[];
    },
    async listServices(options = {}) {
      record('listServices', options);
      const size = Math.min(options.pageSize ?? 50, pageSize);
      const page = options.page ?? 1;
      const visible = storedServices.filter((service) => options.includeInactive || service.active !== false);
      return {
        items: visible.slice((page - 1) * size, page * size) as Service[],
        page,
        pageSize: size,
        total: visible.length,
        totalPages: Math.ceil(visible.length / size),
      };
    },
    async updateShopSettings(input) {
      record('updateShopSettings', input);
      return {} as never;
    },
    async createStaff(input) {
      record('createStaff', input);
      storedStaff.push({ ...input, active: true } as Partial<Staff>);
      return {} as Staff;
    },
    async createService(input) {
      record('createService', input);
      if (storedServices.some((service) => service.name?.toLowerCase() === input.name.toLowerCase())) {
        throw new RepositoryError('A service with that name already exists.');
      }
      storedServices.push({ ...input, active: true });
      return {} as Service;
    },
    async seedDemoShop(payload) {
      record('seedDemoShop', payload);
      return {} as never;
    },
  };
  return { repository, calls, storedStaff, storedServices };
}

const operations = (calls: Array<[string, unknown]>) => calls.map(([operation]) => operation);
const created = (calls: Array<[string, unknown]>, operation: string) =>
  calls.filter(([name]) => name === operation).map(([, input]) => (input as { name?: string; firstName?: string }).name ?? (input as { firstName: string }).firstName);

describe('the desktop setup adapter', () => {
  it('reads what is stored, writes settings, staff and services in turn, and marks setup complete last', async () => {
    const { repository, calls } = fakeRepository();
    const result = await createNativeFirstRunAdapter(repository, () => now).completeSetup(setupRequest());

    expect(operations(calls)).toEqual([
      'listStaff',
      'listServices',
      'updateShopSettings',
      'createStaff',
      'createStaff',
      ...Array<string>(6).fill('createService'),
      'updateShopSettings',
    ]);
    expect(calls[1]![1]).toEqual({ includeInactive: true, pageSize: 200, page: 1 });
    const settings = calls[2]![1] as Record<string, unknown>;
    expect(settings).toMatchObject({ shopName: 'Bubbles & Bows', taxRateBasisPoints: 825, loginEnabled: false });
    expect(settings).not.toHaveProperty('demoMode');
    expect(settings).not.toHaveProperty('firstRunComplete');
    expect(calls.at(-1)![1]).toEqual({ firstRunComplete: true });
    expect(result).toEqual({
      completed: true,
      durable: true,
      launchMode: 'fresh',
      completedAt: '2025-06-02T15:00:00.000Z',
      staffCreated: 2,
      servicesCreated: 6,
      message: 'Tolvane is set up and ready to use.',
    });
  });

  it('resumes a launch that failed part-way without a second copy of anything', async () => {
    const fake = fakeRepository({ failOn: { createService: 3 } });
    const adapter = createNativeFirstRunAdapter(fake.repository, () => now);
    await expect(adapter.completeSetup(setupRequest())).rejects.toThrow('Tolvane could not save that change.');
    expect(operations(fake.calls)).not.toContain('seedDemoShop');
    expect(fake.calls.at(-1)).toEqual(['createService', expect.objectContaining({ name: 'Nail Trim' })]);

    fake.calls.length = 0;
    const result = await adapter.completeSetup(setupRequest());
    expect(created(fake.calls, 'createStaff')).toEqual([]);
    expect(created(fake.calls, 'createService')).toEqual(['Nail Trim', 'Nail Grinding', 'Face Trim', 'Sanitary Trim']);
    expect(fake.storedServices).toHaveLength(6);
    expect(fake.storedStaff).toHaveLength(2);
    expect(result.servicesCreated).toBe(6);
    expect(fake.calls.at(-1)).toEqual(['updateShopSettings', { firstRunComplete: true }]);
  });

  it('counts an inactive service named in other letter case, found on a later page, as stored', async () => {
    const others = Array.from({ length: 3 }, (_, index) => ({ name: `Other ${index}`, active: true }));
    const { repository, calls } = fakeRepository({
      services: [...others, { name: 'BATH & BRUSH', active: false }],
      pageSize: 2,
    });
    await createNativeFirstRunAdapter(repository).completeSetup(setupRequest());
    expect(calls.filter(([name]) => name === 'listServices').map(([, options]) => (options as { page: number }).page)).toEqual([1, 2]);
    expect(created(calls, 'createService')).toEqual(['Full Groom', 'Nail Trim', 'Nail Grinding', 'Face Trim', 'Sanitary Trim']);
  });

  // Only names stored before the launch are skipped; a clash within the launch is the repository's to refuse, out loud.
  it.each([
    ['two rows of one name in other letter case', [], ['Full Groom', 'FULL GROOM'], ['Full Groom', 'FULL GROOM'], ['Full Groom']],
    ['two rows of a name stored before, one stored service answering for one row', [{ name: 'full groom' }], ['Full Groom', 'FULL GROOM'], ['FULL GROOM'], ['full groom']],
  ])('stops at the refusal of %s, with setup left incomplete', async (_case, services, names, sent, stored) => {
    const fake = fakeRepository({ services });
    const request = setupRequest();
    request.initialServices = names.map((name) => ({ ...request.initialServices[0]!, name }));
    await expect(createNativeFirstRunAdapter(fake.repository).completeSetup(request)).rejects.toThrow(
      'A service with that name already exists.',
    );
    expect(created(fake.calls, 'createService')).toEqual(sent);
    expect(fake.storedServices.map((service) => service.name)).toEqual(stored);
    expect(fake.calls).not.toContainEqual(['updateShopSettings', { firstRunComplete: true }]);
  });

  it('matches staff by first name, last name and role, one stored member per row', async () => {
    const { repository, calls } = fakeRepository({
      staff: [
        { firstName: 'Ada', lastName: 'Moss', role: 'owner_admin', active: false },
        { firstName: 'Bo', lastName: 'Lee', role: 'receptionist', active: true },
      ],
    });
    const request = setupRequest();
    request.initialStaff.push({ ...request.initialStaff[0]! });
    await createNativeFirstRunAdapter(repository).completeSetup(request);
    // The second Ada is a new row; Bo is stored under another role.
    expect(calls.filter(([name]) => name === 'createStaff').map(([, input]) => input)).toEqual([
      expect.objectContaining({ firstName: 'Bo', role: 'groomer' }),
      expect.objectContaining({ firstName: 'Ada', role: 'owner_admin' }),
    ]);
  });

  it('seeds the demo shop from the setup form before marking setup complete', async () => {
    const { repository, calls } = fakeRepository();
    const result = await createNativeFirstRunAdapter(repository, () => now).completeSetup(setupRequest('demo'));
    expect(operations(calls).slice(-2)).toEqual(['seedDemoShop', 'updateShopSettings']);
    const payload = calls.find(([name]) => name === 'seedDemoShop')![1] as { settings: object; staff: unknown[]; services: unknown[] };
    expect(payload.settings).toMatchObject({ shopName: 'Bubbles & Bows', taxRateBasisPoints: 825 });
    expect(payload.settings).not.toHaveProperty('demoMode');
    expect(payload.settings).not.toHaveProperty('loginEnabled');
    expect([payload.staff.length, payload.services.length]).toEqual([4, 15]);
    expect(result).toMatchObject({
      launchMode: 'demo',
      staffCreated: 2,
      servicesCreated: 6,
      message: 'Demo shop loaded into the local Tolvane database.',
    });
  });
});
