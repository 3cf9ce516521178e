import { describe, expect, it } from 'vitest';
import { testRepository } from '../../../test/demoRepository';
import type { PetProfileInput, PricingRuleInput } from '../../records';

const newPet: PetProfileInput = {
  clientId: 'client-05',
  name: ' Fig ',
  species: 'cat',
  breed: 'Tabby',
  mixedBreed: false,
  sex: 'female',
};

describe('demo pets', () => {
  it('creates a pet with trimmed texts and without blank ones', async () => {
    const { repository } = testRepository();
    const pet = await repository.createPet({
      ...newPet,
      allergies: '  ',
      medications: ' Thyroid pill ',
      weightLbs: 9.5,
      spayedNeutered: null,
    });
    expect(pet).toEqual({
      id: 'pet-t36',
      clientId: 'client-05',
      name: 'Fig',
      species: 'cat',
      breed: 'Tabby',
      mixedBreed: false,
      sex: 'female',
      weightLbs: 9.5,
      medications: 'Thyroid pill',
      status: 'active',
      createdAt: '2025-03-12T15:30:00.000Z',
      updatedAt: '2025-03-12T15:30:00.000Z',
      warnings: [],
      photos: [],
    });
  });

  it.each([
    [{ clientId: 'client-99' }, 'Client was not found.'],
    [{ preferredGroomerId: 'staff-nobody' }, 'Preferred groomer was not found.'],
    [{ typicalServiceId: 'service-99' }, 'Typical service was not found.'],
    [{ birthday: '03/04/2020' }, 'Birthday must use YYYY-MM-DD format.'],
    [{ approximateAgeYears: 101 }, 'Approximate age must be a whole number between 0 and 100.'],
    [{ weightLbs: 1102.1 }, 'Enter a valid pet weight.'],
    [{ weightLbs: 0 }, 'Enter a valid pet weight.'],
    [{ species: 'ferret' }, 'Species is not valid.'],
    [{ breed: '' }, 'Breed is required.'],
  ])('refuses a pet with %j', async (change, sentence) => {
    const { repository } = testRepository();
    await expect(repository.createPet({ ...newPet, ...change } as PetProfileInput)).rejects.toMatchObject({
      name: 'RepositoryError',
      message: sentence,
    });
  });

  it('refuses a pet for an archived client', async () => {
    const { repository } = testRepository();
    await repository.archiveClient('client-05');
    await expect(repository.createPet(newPet)).rejects.toMatchObject({
      message: 'A pet cannot be added to an archived client.',
    });
  });

  it('clears a birthday sent blank', async () => {
    const { repository } = testRepository();
    await repository.updatePet('pet-13', { birthday: '2020-04-02' });
    expect(await repository.updatePet('pet-13', { birthday: '' })).not.toHaveProperty('birthday');
  });

  it('refuses an expiration without its vaccine rather than drop it, and lets a cleared vaccine take its expiration', async () => {
    const { repository } = testRepository();
    const unnamed = { name: 'RepositoryError', message: 'Enter the vaccine this expiration belongs to.' };
    await expect(repository.createPet({ ...newPet, vaccineExpiration: '2026-01-31' })).rejects.toMatchObject(unnamed);
    await repository.updatePet('pet-13', { vaccineInformation: null, vaccineExpiration: null });
    await expect(repository.updatePet('pet-13', { vaccineExpiration: '2026-01-31' })).rejects.toMatchObject(unnamed);
    await repository.updatePet('pet-13', { vaccineInformation: 'Rabies', vaccineExpiration: '2026-01-31' });
    const unnamedChange = { vaccineInformation: ' ', vaccineExpiration: '2027-02-28' };
    await expect(repository.updatePet('pet-13', unnamedChange)).rejects.toMatchObject(unnamed);
    expect(await repository.getPet('pet-13')).toMatchObject({ vaccineInformation: 'Rabies', vaccineExpiration: '2026-01-31' });

    expect(await repository.updatePet('pet-13', { vaccineExpiration: '' })).not.toHaveProperty('vaccineExpiration');
    await repository.updatePet('pet-13', { vaccineExpiration: '2026-01-31' });
    const cleared = await repository.updatePet('pet-13', { vaccineInformation: '' });
    expect(cleared).not.toHaveProperty('vaccineInformation');
    expect(cleared).not.toHaveProperty('vaccineExpiration');
  });

  it('keeps required fields left empty in an update and clears optional ones sent empty', async () => {
    const { repository } = testRepository();
    const pet = await repository.updatePet('pet-13', {
      name: null,
      breed: 'Mini Goldendoodle',
      allergies: null,
      weightLbs: 50,
    });
    expect(pet).toMatchObject({ name: 'Honey', breed: 'Mini Goldendoodle', weightLbs: 50 });
    expect(pet).not.toHaveProperty('allergies');
    expect(pet.warnings).toHaveLength(1);
  });

  it('finds pets by name, breed, owner and owner phone, for one client on request', async () => {
    const { repository } = testRepository();
    const names = async (text: string, clientId?: string) =>
      (await repository.searchPets(text, clientId ? { clientId } : {})).items.map((pet) => pet.name);
    expect(await names('poodle')).toEqual(['Button', 'Noodle', 'Willow']);
    expect(await names('Lindholm')).toEqual(['Luna', 'Tank']);
    expect(await names('555-1106')).toEqual(['Luna', 'Tank']);
    expect(await names('', 'client-01')).toEqual(['Biscuit', 'Pepper']);
  });

  it('answers the listed pets’ owners, each once in list order, only when asked', async () => {
    const { repository } = testRepository();
    const found = await repository.searchPets('poodle', { pageSize: 2, includeOwners: true });
    const ownerIds = [...new Set(found.items.map((pet) => pet.clientId))];
    expect(found.owners?.map((owner) => owner.id)).toEqual(ownerIds);
    expect(found.owners?.[0]).toEqual(await repository.getClient(ownerIds[0]!));
    const household = await repository.searchPets('Lindholm', { includeOwners: true });
    expect(household.items).toHaveLength(2);
    expect(household.owners?.map((owner) => owner.lastName)).toEqual(['Lindholm']);
    expect(await repository.searchPets('poodle', { pageSize: 2 })).not.toHaveProperty('owners');
  });

  it('keeps warning labels as typed, one active warning of a type, and switches them off and on', async () => {
    const { repository } = testRepository();
    const muzzle = { type: 'special_handling', label: 'Muzzle ok', severity: 'notice' } as const;
    const warning = await repository.addPetWarning('pet-05', muzzle);
    expect(warning).toMatchObject({ label: 'Muzzle ok', active: true, petId: 'pet-05' });
    await expect(repository.addPetWarning('pet-05', { ...muzzle, label: 'Second' })).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That active warning is already on this pet.',
    });
    expect(await repository.setPetWarningActive('pet-05', warning.id, false)).toMatchObject({ active: false });
    const again = await repository.addPetWarning('pet-05', muzzle);
    await expect(repository.setPetWarningActive('pet-05', warning.id, true)).rejects.toMatchObject({
      message: 'That active warning is already on this pet.',
    });
    expect((await repository.listAuditLog()).items.map((entry) => entry.summary)).toEqual([
      'Added Muzzle ok warning to Juniper.',
      'Cleared Muzzle ok warning.',
      'Added Muzzle ok warning to Juniper.',
    ]);
    expect(again.active).toBe(true);
    await expect(repository.setPetWarningActive('pet-05', 'warning-gone', true)).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'Pet warning was not found.',
    });
    await expect(
      repository.addPetWarning('pet-05', { type: 'grumpy' as 'other', label: 'X', severity: 'notice' }),
    ).rejects.toMatchObject({
      message: 'Warning type is not valid.',
    });
  });

  it('keeps exactly one primary photo', async () => {
    const { repository } = testRepository();
    const first = await repository.addPetPhoto('pet-05', { path: 'attachments\\pet\\pet-05\\a.jpg' });
    const second = await repository.addPetPhoto('pet-05', { path: 'attachments/pet/pet-05/b.jpg', isPrimary: true });
    expect([first.isPrimary, first.path, second.isPrimary]).toEqual([true, 'attachments/pet/pet-05/a.jpg', true]);
    expect((await repository.getPet('pet-05'))!.photos.map((photo) => photo.isPrimary)).toEqual([false, true]);
    const pet = await repository.setPrimaryPetPhoto('pet-05', first.id);
    expect(pet.photos.map((photo) => photo.isPrimary)).toEqual([true, false]);
    await expect(repository.addPetPhoto('pet-05', { path: '../outside.jpg' })).rejects.toMatchObject({
      message: "Photo path must be a safe path relative to Tolvane's data directory.",
    });
  });

  it('answers attachments without keeping any file', async () => {
    const { repository } = testRepository();
    const photo = {
      entityType: 'appointment',
      entityId: 'appointment-today-02',
      category: 'before_photo',
      sourcePath: '/tmp/a.jpg',
    } as const;
    expect(await repository.ingestAttachment(photo)).toMatchObject({
      path: `attachments/appointment/appointment-today-02/${Date.parse('2025-03-12T15:30:00.000Z')}-photo.jpg`,
      isPrimary: false,
    });
    await expect(
      repository.ingestAttachment({ ...photo, entityType: 'pet', entityId: 'pet-01' }),
    ).rejects.toMatchObject({
      message: 'Before and after photos must be attached to an appointment or grooming record.',
    });
    await expect(repository.ingestAttachment({ ...photo, entityId: 'appointment-gone' })).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That appointment no longer exists.',
    });
  });
});

describe('demo services and pricing', () => {
  const newService = {
    name: 'Paw Balm',
    category: 'Add-ons',
    description: '',
    defaultDurationMinutes: 5,
    defaultPriceCents: 600,
    taxable: true,
  };

  it('lists services by category, then name, and refuses a name already used in any category', async () => {
    const { repository } = testRepository();
    await repository.deactivateService('service-09');
    const active = await repository.listServices();
    expect(active.total).toBe(14);
    expect(active.items.slice(0, 3).map((service) => service.name)).toEqual([
      'Ear Cleaning',
      'Face Trim',
      'Sanitary Trim',
    ]);
    expect((await repository.listServices({ includeInactive: true })).total).toBe(15);
    for (const category of ['Add-ons', 'Grooming']) {
      await expect(repository.createService({ ...newService, name: 'FACE TRIM ', category })).rejects.toMatchObject({
        name: 'RepositoryError',
        message: 'A service with that name already exists.',
      });
    }
    expect(await repository.createService({ ...newService, name: 'Face Trim Deluxe' })).toMatchObject({ active: true });
    await expect(repository.updateService('service-05', { name: 'Sanitary Trim' })).rejects.toMatchObject({
      name: 'RepositoryError',
    });
    await expect(repository.createService({ ...newService, defaultDurationMinutes: 1441 })).rejects.toMatchObject({
      message: 'Default duration must be a whole number between 1 and 1440.',
    });
    await expect(
      repository.createService({ ...newService, defaultPriceCents: 922_337_203_685_478 }),
    ).rejects.toMatchObject({ message: 'One of the entered numbers is too large.' });
  });

  const rule = (change: Partial<PricingRuleInput>): PricingRuleInput => ({
    serviceId: 'service-01',
    name: 'Rule',
    priceDeltaCents: 0,
    durationDeltaMinutes: 0,
    priority: 0,
    active: true,
    ...change,
  });

  it.each([
    // pet-01 weighs 12 lb, pet-02 (a cat) 9 lb, pet-43 84 lb.
    [
      'size toy at 9 lb',
      rule({ petSize: 'toy', priceDeltaCents: -1000 }),
      'pet-02',
      true,
      { priceCents: 6200, durationMinutes: 120, matchedOn: ['size toy'] },
    ],
    [
      'size toy at 12 lb',
      rule({ petSize: 'toy', priceDeltaCents: -1000 }),
      'pet-01',
      false,
      { priceCents: 7200, durationMinutes: 120, matchedOn: [] },
    ],
    [
      'species, ignoring case',
      rule({ species: 'CAT', durationDeltaMinutes: 15 }),
      'pet-02',
      true,
      { priceCents: 7200, durationMinutes: 135, matchedOn: ['CAT'] },
    ],
    [
      'a minimum of added time',
      rule({ durationDeltaMinutes: 5, minimumAdditionalMinutes: 20 }),
      'pet-01',
      true,
      { durationMinutes: 140 },
    ],
    ['no condition at all', rule({ priceDeltaCents: 500 }), 'pet-43', true, { priceCents: 7700, matchedOn: [] }],
    [
      'breed contained',
      rule({ breed: 'pyrenees', petSize: 'large', priceDeltaCents: 2500 }),
      'pet-43',
      true,
      { priceCents: 9700, matchedOn: ['size large', 'breed pyrenees'] },
    ],
    ['a price never below zero', rule({ priceDeltaCents: -100_000 }), 'pet-01', true, { priceCents: 0 }],
  ])('quotes with a rule on %s', async (_case, input, petId, applied, expected) => {
    const { repository } = testRepository();
    const saved = await repository.savePricingRule(input);
    const quote = await repository.quoteServicePrice('service-01', petId);
    expect(quote).toMatchObject({
      serviceId: 'service-01',
      basePriceCents: 7200,
      baseDurationMinutes: 120,
      ...expected,
    });
    expect(quote.ruleId === saved.id).toBe(applied);
  });

  it('sizes pets by weight: 9 lb is toy and 9.5 lb small', async () => {
    const { repository } = testRepository();
    await repository.savePricingRule(rule({ petSize: 'small', priceDeltaCents: 100 }));
    await repository.updatePet('pet-02', { weightLbs: 9.5 });
    expect((await repository.quoteServicePrice('service-01', 'pet-02')).matchedOn).toEqual(['size small']);
    await repository.updatePet('pet-02', { weightLbs: 9 });
    expect((await repository.quoteServicePrice('service-01', 'pet-02')).matchedOn).toEqual([]);
  });

  it('lets the highest priority win, equal priorities in the order first saved, and keeps durations within a day', async () => {
    const { repository } = testRepository();
    const first = await repository.savePricingRule(rule({ name: 'First', durationDeltaMinutes: 1439, priority: 50 }));
    await repository.savePricingRule(rule({ name: 'Second', priceDeltaCents: 900, priority: 50 }));
    const low = await repository.savePricingRule(rule({ name: 'Low', priceDeltaCents: 100, priority: 0 }));
    await repository.savePricingRule({ ...rule({ name: 'First again', durationDeltaMinutes: 1439, priority: 50 }), id: first.id });
    expect(await repository.quoteServicePrice('service-01', 'pet-01')).toMatchObject({
      ruleName: 'First again',
      durationMinutes: 1440,
      priceCents: 7200,
    });
    await repository.savePricingRule({ ...rule({ name: 'Low', priceDeltaCents: 100, priority: 99 }), id: low.id });
    expect(await repository.quoteServicePrice('service-01', 'pet-01')).toMatchObject({ ruleName: 'Low', priceCents: 7300 });
    expect((await repository.listPricingRules('service-01')).map((each) => each.name)).toEqual([
      'Low',
      'First again',
      'Second',
    ]);
    await expect(repository.quoteServicePrice('service-99')).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That service is inactive and cannot be priced.',
    });
    await expect(repository.savePricingRule(rule({ durationDeltaMinutes: 1440 }))).rejects.toMatchObject({
      message: 'Duration adjustment must be between -1,439 and 1,439 minutes.',
    });
  });
});
