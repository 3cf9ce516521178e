import { describe, expect, it } from 'vitest';
import { demoSeed, testRepository } from '../../../test/demoRepository';
import type { ClientWriteInput } from '../../records';
import { clientFullName } from '../../../helpers/clientName';

const newClient: ClientWriteInput = {
  firstName: ' Nora ',
  lastName: 'Quill',
  primaryPhone: '541-555-2000',
  email: 'Nora.Quill@Example.com',
  address: { street: ' 12 Elm Street ', city: 'Fernhaven', state: 'OR', postalCode: '97408' },
  preferredContactMethod: 'sms',
};

describe('demo clients', () => {
  it('creates a checked client with its phone and audit entry', async () => {
    const { repository } = testRepository();
    const client = await repository.createClient({ ...newClient, preferredName: '  ', alternatePhone: null });
    expect(client).toEqual({
      id: 'client-t36',
      firstName: 'Nora',
      lastName: 'Quill',
      primaryPhone: '541-555-2000',
      email: 'nora.quill@example.com',
      address: { street: '12 Elm Street', city: 'Fernhaven', state: 'OR', postalCode: '97408' },
      preferredContactMethod: 'sms',
      accountStatus: 'active',
      createdAt: '2025-03-12T15:30:00.000Z',
      updatedAt: '2025-03-12T15:30:00.000Z',
      totalVisits: 0,
      lifetimeSpendCents: 0,
    });
    expect(await repository.listClientPhones(client.id)).toMatchObject([
      { label: 'Mobile', e164: '+15415552000', isPrimary: true },
    ]);
    expect((await repository.listAuditLog()).items[0]).toMatchObject({
      action: 'client.created',
      summary: 'Created client Nora Quill.',
    });
  });

  it('takes a client known only by a preferred name', async () => {
    const { repository } = testRepository();
    const client = await repository.createClient({ ...newClient, firstName: '', lastName: '', preferredName: 'Bee' });
    expect(client).toMatchObject({ firstName: '', lastName: '', preferredName: 'Bee' });
    // Named by that name wherever the repository names it: the audit trail and the command palette.
    expect((await repository.listAuditLog()).items[0]!.summary).toBe('Created client Bee.');
    expect((await repository.searchGlobal('Bee')).items.find((hit) => hit.id === client.id)?.title).toBe('Bee');
  });

  it.each([
    [{ firstName: '', lastName: ' ', preferredName: '  ' }, "Enter the client's first name, last name, or preferred name."],
    [{ primaryPhone: '' }, 'Enter a phone number with at least 7 digits.'],
    [{ primaryPhone: '555-12' }, 'Enter a phone number with at least 7 digits.'],
    [{ alternatePhone: '12' }, 'Enter a phone number with at least 7 digits.'],
    [{ preferredContactMethod: 'pigeon' }, 'Preferred contact method is not valid.'],
    [{ accountStatus: 'paused' }, 'Account status is not valid.'],
    [{ email: 'nora@quill' }, 'Email address is not valid.'],
    [
      { email: '', preferredContactMethod: 'email' },
      'An email address is required when email is the preferred contact method.',
    ],
  ])('refuses a client with %j', async (change, sentence) => {
    const { repository } = testRepository();
    await expect(repository.createClient({ ...newClient, ...change } as ClientWriteInput)).rejects.toMatchObject({
      name: 'RepositoryError',
      message: sentence,
    });
  });

  it('saves an edit that leaves alone a phone stored under an older rule, and checks a phone that changes', async () => {
    const { repository } = testRepository(
      demoSeed((seed) => {
        const client = seed.clients.find((each) => each.id === 'client-02')!;
        client.primaryPhone = '555-12';
        client.alternatePhone = 'ext 9';
      }),
    );
    const stored = (await repository.getClient('client-02'))!;
    const edited = await repository.updateClient('client-02', { ...stored, internalNotes: 'Side gate' });
    expect(edited).toMatchObject({ primaryPhone: '555-12', alternatePhone: 'ext 9', internalNotes: 'Side gate' });
    await expect(repository.updateClient('client-02', { ...stored, primaryPhone: '555-13' })).rejects.toMatchObject({
      message: 'Enter a phone number with at least 7 digits.',
    });
  });

  it('clears an optional field sent empty and keeps one left out', async () => {
    const { repository } = testRepository();
    const { id, email: _email, ...rest } = (await repository.getClient('client-02'))!;
    const kept = await repository.updateClient(id, { ...rest, preferredContactMethod: 'sms' });
    expect(kept.email).toBe('ben.okonkwo@example.com');
    const cleared = await repository.updateClient(id, { ...rest, email: '' });
    expect(cleared).not.toHaveProperty('email');
    expect(cleared.updatedAt).toBe('2025-03-12T15:30:00.000Z');
    await expect(repository.updateClient('client-99', rest)).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'Client was not found.',
    });
  });

  it('searches names, pets and phone digits, best match first, archived clients only on request', async () => {
    const { repository } = testRepository();
    const titles = async (text: string, includeArchived = false) =>
      (await repository.searchClients(text, { includeArchived })).items.map(clientFullName);
    expect(await titles('Maple')).toEqual(['Ben Okonkwo']);
    expect(await titles('1107')).toEqual(['Hugo Sandoval']);
    expect((await titles('ha')).slice(0, 3)).toEqual(['Victor Hale', 'Quinn Harrow', 'Amelia Hartwell']);
    await repository.archiveClient('client-02');
    expect(await titles('Okonkwo')).toEqual([]);
    expect(await titles('Okonkwo', true)).toEqual(['Ben Okonkwo']);
    const everyone = await repository.searchClients('', { pageSize: 3 });
    expect([everyone.total, everyone.items.map((client) => client.lastName)]).toEqual([
      29,
      ['Ashby', 'Bramble', 'Brandt'],
    ]);
  });
});

describe('demo client phones', () => {
  const phone = { clientId: 'client-03', label: 'Work', number: '541-555-3000' };

  it('refuses a second phone with the same digits, but not on another client', async () => {
    const { repository } = testRepository();
    await repository.saveClientPhone(phone);
    await expect(repository.saveClientPhone({ ...phone, number: '+1 (541) 555 3000' })).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'This client already has that phone number.',
    });
    expect(await repository.saveClientPhone({ ...phone, clientId: 'client-04' })).toMatchObject({
      clientId: 'client-04',
      normalized: '5415553000',
    });
  });

  it.each([
    [{ number: '555-3000' }, 'Enter a phone number with at least 10 digits.'],
    [{ label: 'x'.repeat(41) }, 'A phone label must be 40 characters or fewer.'],
    [{ id: 'phone-gone' }, 'That phone number no longer exists.'],
  ])('refuses a phone with %j', async (change, sentence) => {
    const { repository } = testRepository();
    await expect(repository.saveClientPhone({ ...phone, ...change })).rejects.toMatchObject({ message: sentence });
  });

  it("makes a new primary phone the client's primary number and keeps pickup texts for textable phones only", async () => {
    const { repository } = testRepository();
    const saved = await repository.saveClientPhone({
      ...phone,
      isPrimary: true,
      pickupNotifications: true,
      optedOut: true,
    });
    expect(saved).toMatchObject({
      isPrimary: true,
      pickupNotifications: false,
      optedOut: true,
      optedOutAt: '2025-03-12T15:30:00.000Z',
      sortOrder: 1,
    });
    expect(await repository.getClient('client-03')).toMatchObject({
      primaryPhone: '541-555-3000',
      alternatePhone: '(541) 555-1102',
    });
    const [first, second] = await repository.listClientPhones('client-03');
    expect([first!.id, first!.isPrimary, second!.isPrimary]).toEqual([saved.id, true, false]);
    await expect(repository.saveClientPhone({ ...phone, id: second!.id, clientId: 'client-04' })).rejects.toMatchObject(
      {
        message: 'That phone number belongs to a different client.',
      },
    );
  });

  it('hands primary to the next phone when the primary is removed, and keeps the last phone', async () => {
    const { repository } = testRepository();
    const [primary, alternate] = await repository.listClientPhones('client-01');
    await repository.deleteClientPhone(primary!.id);
    expect(await repository.listClientPhones('client-01')).toMatchObject([{ id: alternate!.id, isPrimary: true }]);
    const client = await repository.getClient('client-01');
    expect(client).toMatchObject({ primaryPhone: '(541) 410-1100' });
    expect(client).not.toHaveProperty('alternatePhone');
    await expect(repository.deleteClientPhone(alternate!.id)).rejects.toMatchObject({
      message: 'A client needs at least one phone number. Edit this one instead.',
    });
    await expect(repository.deleteClientPhone(primary!.id)).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That phone number no longer exists.',
    });
  });

  it('adds a changed primary number to the list and keeps the earlier ones', async () => {
    const { repository } = testRepository();
    const { id, ...client } = (await repository.getClient('client-07'))!;
    const updated = await repository.updateClient(id, { ...client, primaryPhone: '(541) 555-7777' });
    expect(updated.primaryPhone).toBe('(541) 555-7777');
    expect((await repository.listClientPhones(id)).map((each) => [each.number, each.isPrimary])).toEqual([
      ['(541) 555-7777', true],
      ['(541) 555-1106', false],
      ['(541) 410-1106', false],
    ]);
    expect(await repository.getClient(id)).toEqual(updated);
  });
});
