import { describe, expect, it } from 'vitest';
import type * as R from './records';
import { RepositoryClient } from './RepositoryClient';
import { SentenceError } from '../helpers/failureSentence';
import { RepositoryError } from './RepositoryError';

type Call = [command: string, args: Record<string, unknown>];

/** A client over a recording invoke that answers every call with `answer`. */
function recordingClient(answer: unknown = null) {
  const calls: Call[] = [];
  const client = new RepositoryClient(async (command, args) => {
    calls.push([command, args]);
    return structuredClone(answer);
  });
  return { client, calls };
}

function failingClient(reason: unknown) {
  return new RepositoryClient(() => Promise.reject(reason));
}

// Small stand-ins: the client passes records through untouched, so their content does not matter.
const record = { marker: 'record' } as never;
const storedMessage = { id: 'm1', clientId: 'c1', messageType: 'appointment_reminder', body: 'Hi' };
const importRequest: R.ImportRequest = {
  entityType: 'clients',
  sourceFileName: 'clients.csv',
  sourceSha256: 'a'.repeat(64),
  columns: [{ sourceColumn: 'First', targetField: 'client.first_name' }],
  rows: [{ sourceRow: 2, values: { 'client.first_name': 'Ann' } }],
  backupHistoryId: 7,
  optionsJson: { mode: 'strict' },
  existingRecords: 'add',
  previewRows: ['stays on the page'],
};

// [operation, the call a screen makes, the positional list on the wire, the native answer the call needs]
type Row = [string, (client: RepositoryClient) => Promise<unknown>, unknown[], unknown?];

const operations: Row[] = [
  ['getSnapshot', (c) => c.getSnapshot(), []],
  ['getShopSettings', (c) => c.getShopSettings(), []],
  ['getClient', (c) => c.getClient('c1'), ['c1']],
  ['searchClients', (c) => c.searchClients('ann'), ['ann', {}]],
  ['createClient', (c) => c.createClient(record), [record]],
  ['updateClient', (c) => c.updateClient('c1', record), ['c1', record]],
  ['archiveClient', (c) => c.archiveClient('c1'), ['c1']],
  ['getPet', (c) => c.getPet('p1'), ['p1']],
  ['searchPets', (c) => c.searchPets('rex', { clientId: 'c1' }), ['rex', { clientId: 'c1' }]],
  ['createPet', (c) => c.createPet(record), [record]],
  ['updatePet', (c) => c.updatePet('p1', record), ['p1', record]],
  ['archivePet', (c) => c.archivePet('p1'), ['p1']],
  ['addPetWarning', (c) => c.addPetWarning('p1', record), ['p1', record]],
  ['setPetWarningActive', (c) => c.setPetWarningActive('p1', 'w1', false), ['p1', 'w1', false]],
  ['addPetPhoto', (c) => c.addPetPhoto('p1', record), ['p1', record]],
  ['setPrimaryPetPhoto', (c) => c.setPrimaryPetPhoto('p1', 'ph1'), ['p1', 'ph1']],
  ['ingestAttachment', (c) => c.ingestAttachment(record), [record]],
  ['getService', (c) => c.getService('s1'), ['s1']],
  ['listServices', (c) => c.listServices(), [{}]],
  ['createService', (c) => c.createService(record), [record]],
  ['updateService', (c) => c.updateService('s1', record), ['s1', record]],
  ['deactivateService', (c) => c.deactivateService('s1'), ['s1']],
  ['listStaff', (c) => c.listStaff(), []],
  ['getAppointment', (c) => c.getAppointment('a1'), ['a1']],
  ['listAppointments', (c) => c.listAppointments(), [{}]],
  [
    'findAppointmentConflicts',
    (c) => c.findAppointmentConflicts('g1', '2025-03-05T09:00:00.000Z', '2025-03-05T10:00:00.000Z'),
    ['g1', '2025-03-05T09:00:00.000Z', '2025-03-05T10:00:00.000Z', null],
  ],
  ['bookAppointment', (c) => c.bookAppointment(record), [record]],
  ['rescheduleAppointment', (c) => c.rescheduleAppointment('a1', record), ['a1', record]],
  [
    'overrideAppointmentServicePrice',
    (c) => c.overrideAppointmentServicePrice('a1', 'as1', 4500, 'Matted coat'),
    ['a1', 'as1', 4500, 'Matted coat'],
  ],
  ['transitionAppointment', (c) => c.transitionAppointment('a1', record), ['a1', record]],
  ['checkInAppointment', (c) => c.checkInAppointment('a1', record), ['a1', record]],
  ['startGroom', (c) => c.startGroom('a1'), ['a1']],
  ['markReadyForPickup', (c) => c.markReadyForPickup('a1'), ['a1']],
  ['getGroomingDraft', (c) => c.getGroomingDraft('a1'), ['a1']],
  ['useLastGroom', (c) => c.useLastGroom('a1'), ['a1']],
  ['saveGroomingDraft', (c) => c.saveGroomingDraft('a1', record), ['a1', record]],
  ['completeGroom', (c) => c.completeGroom('a1'), ['a1', null]],
  ['getLastGroomingRecord', (c) => c.getLastGroomingRecord('p1'), ['p1']],
  ['listGroomingRecords', (c) => c.listGroomingRecords('p1'), ['p1', {}]],
  ['completeCheckout', (c) => c.completeCheckout(record), [record]],
  ['getTransaction', (c) => c.getTransaction('t1'), ['t1']],
  ['listTransactions', (c) => c.listTransactions(), [{}]],
  ['getTransactionForAppointment', (c) => c.getTransactionForAppointment('a1'), ['a1']],
  ['rebookAppointment', (c) => c.rebookAppointment(record), [record]],
  ['createRecurrence', (c) => c.createRecurrence(record), [record]],
  ['updateRecurrenceSeries', (c) => c.updateRecurrenceSeries(record), [record]],
  ['searchGlobal', (c) => c.searchGlobal('bella'), ['bella', {}], []],
  ['getReports', (c) => c.getReports(record), [record]],
  ['listAuditLog', (c) => c.listAuditLog(), [{}]],
  ['updateShopSettings', (c) => c.updateShopSettings({ loginEnabled: true }), [{ loginEnabled: true }]],
  ['createStaff', (c) => c.createStaff(record), [record]],
  ['updateStaff', (c) => c.updateStaff('st1', record), ['st1', record]],
  ['setStaffActive', (c) => c.setStaffActive('st1', true), ['st1', true]],
  ['setStaffPin', (c) => c.setStaffPin('st1', '1234'), ['st1', '1234']],
  ['setStaffPassword', (c) => c.setStaffPassword('st1', 'long secret'), ['st1', 'long secret']],
  ['listStaffAvailability', (c) => c.listStaffAvailability('st1'), ['st1']],
  ['saveStaffAvailability', (c) => c.saveStaffAvailability(record), [record]],
  ['deleteStaffAvailability', (c) => c.deleteStaffAvailability('av1'), ['av1']],
  [
    'listScheduleBlocks',
    (c) => c.listScheduleBlocks('2025-03-03T00:00:00.000Z', '2025-03-10T00:00:00.000Z'),
    ['2025-03-03T00:00:00.000Z', '2025-03-10T00:00:00.000Z', null],
  ],
  ['createScheduleBlock', (c) => c.createScheduleBlock(record), [record]],
  ['deleteScheduleBlock', (c) => c.deleteScheduleBlock('b1'), ['b1']],
  ['listWaitlistEntries', (c) => c.listWaitlistEntries(), [null]],
  ['addWaitlistEntry', (c) => c.addWaitlistEntry(record), [record]],
  ['updateWaitlistEntry', (c) => c.updateWaitlistEntry('wl1', record), ['wl1', record]],
  ['bookFromWaitlist', (c) => c.bookFromWaitlist(record), [record]],
  ['listPricingRules', (c) => c.listPricingRules(), [null]],
  ['savePricingRule', (c) => c.savePricingRule(record), [record]],
  ['deletePricingRule', (c) => c.deletePricingRule('r1'), ['r1']],
  ['quoteServicePrice', (c) => c.quoteServicePrice('s1'), ['s1', null]],
  ['listClientPhones', (c) => c.listClientPhones('c1'), ['c1']],
  ['saveClientPhone', (c) => c.saveClientPhone(record), [record]],
  ['deleteClientPhone', (c) => c.deleteClientPhone('ph1'), ['ph1']],
  [
    'sendSms',
    (c) => c.sendSms({ clientId: 'c1', messageType: 'custom', body: 'Hi' }),
    [{ clientId: 'c1', messageType: 'custom', body: 'Hi' }],
    { message: storedMessage, delivered: true, provider: 'Tolvane Test Provider' },
  ],
  ['getMessagingReadiness', (c) => c.getMessagingReadiness(), []],
  ['getMessagingStatus', (c) => c.getMessagingStatus(), []],
  ['saveTwilioConfiguration', (c) => c.saveTwilioConfiguration(record), [record]],
  ['listMessageTemplates', (c) => c.listMessageTemplates(), []],
  [
    'saveMessageTemplate',
    (c) => c.saveMessageTemplate({ messageType: 'cancellation', channel: 'sms', name: 'Cancel', bodyTemplate: 'Sorry' }),
    [{ messageType: 'cancellation', channel: 'sms', name: 'Cancel', bodyTemplate: 'Sorry' }],
    { id: 't1', messageType: 'cancellation' },
  ],
  [
    'recordMessage',
    (c) => c.recordMessage({ clientId: 'c1', messageType: 'custom', channel: 'test', recipient: '555', body: 'Hi' }),
    [{ clientId: 'c1', messageType: 'custom', channel: 'test', recipient: '555', body: 'Hi' }],
    storedMessage,
  ],
  ['listMessages', (c) => c.listMessages(), [{}], { items: [], page: 1, pageSize: 50, total: 0, totalPages: 0 }],
  [
    'executeImport',
    (c) => c.executeImport(importRequest),
    [
      {
        entityType: 'clients',
        sourceFilename: 'clients.csv',
        sourceSha256: 'a'.repeat(64),
        columns: importRequest.columns,
        rows: importRequest.rows,
        backupHistoryId: 7,
        optionsJson: { mode: 'strict' },
        existingRecords: 'add',
      },
    ],
  ],
  ['getLastImport', (c) => c.getLastImport(), [], null],
  ['dismissUnstartedImport', (c) => c.dismissUnstartedImport(), [], null],
  ['exportRecords', (c) => c.exportRecords('clients'), ['clients', null, null]],
  ['seedDemoShop', (c) => c.seedDemoShop(record), [record]],
  ['resetDemoData', (c) => c.resetDemoData(), []],
];

describe('RepositoryClient operations', () => {
  it('offers exactly the 86 operations, each once', () => {
    const names = operations.map(([name]) => name);
    expect(new Set(names).size).toBe(86);
    expect(Object.keys(recordingClient().client).sort()).toEqual([...names].sort());
  });

  it.each(operations)('%s sends tolvane_repository with its positional arguments', async (operation, call, args, answer) => {
    const { client, calls } = recordingClient(answer ?? null);
    await call(client);
    expect(calls).toEqual([['tolvane_repository', { operation, args }]]);
    // The wire is JSON: every position must survive serialisation, so none may be undefined.
    expect(JSON.parse(JSON.stringify(calls[0]![1]))).toEqual({ operation, args });
  });
});

describe('RepositoryClient reshaping', () => {
  const hit = (id: string, kind: R.SearchKind): R.GlobalSearchHit => ({
    id,
    kind,
    title: `Title ${id}`,
    subtitle: `Sub ${id}`,
    active: true,
  });

  it.each([
    ['five hits at page size 8', { pageSize: 8 }, 5, { page: 1, pageSize: 8, total: 5, totalPages: 1 }],
    ['no hits', { pageSize: 8 }, 0, { page: 1, pageSize: 8, total: 0, totalPages: 0 }],
    ['a page size of 500', { pageSize: 500 }, 3, { page: 1, pageSize: 200, total: 3, totalPages: 1 }],
    ['no paging', {}, 51, { page: 1, pageSize: 50, total: 51, totalPages: 2 }],
    ['a later page', { page: 3, pageSize: 2 }, 2, { page: 3, pageSize: 2, total: 2, totalPages: 1 }],
  ])('wraps searchGlobal hits as a page: %s', async (_case, paging, hitCount, expected) => {
    const hits = Array.from({ length: hitCount }, (_, index) => hit(`h${index}`, 'client'));
    const { client, calls } = recordingClient(hits);
    const page = await client.searchGlobal('bella', paging);
    expect(calls[0]![1]).toEqual({ operation: 'searchGlobal', args: ['bella', paging] });
    expect({ ...page, items: undefined }).toEqual({ ...expected, items: undefined });
    expect(page.items).toHaveLength(hitCount);
  });

  it('routes each kind of search hit and drops its other keys', async () => {
    const { client } = recordingClient([
      { ...hit('c1', 'client'), extra: 'dropped' },
      hit('p1', 'pet'),
      hit('a1', 'appointment'),
    ]);
    const { items } = await client.searchGlobal('b');
    expect(items).toEqual([
      { id: 'c1', kind: 'client', title: 'Title c1', subtitle: 'Sub c1', route: '/clients/c1' },
      { id: 'p1', kind: 'pet', title: 'Title p1', subtitle: 'Sub p1', route: '/pets/p1' },
      { id: 'a1', kind: 'appointment', title: 'Title a1', subtitle: 'Sub a1', route: '/grooming?appointment=a1' },
    ]);
  });

  it.each([
    ['confirmation', 'appointment_confirmation'],
    ['reminder', 'appointment_reminder'],
    ['ready_for_pickup', 'ready_for_pickup'],
    ['cancellation', 'cancellation'],
    ['custom', 'custom'],
  ])('sendSms sends the page word %s as %s and reads the stored word back', async (pageWord, storedWord) => {
    const { client, calls } = recordingClient({
      message: { ...storedMessage, messageType: storedWord },
      delivered: true,
      provider: 'Tolvane Test Provider',
      failureReason: null,
    });
    const result = await client.sendSms({ clientId: 'c1', messageType: pageWord, body: 'Hi' });
    expect(calls[0]![1].args).toEqual([{ clientId: 'c1', messageType: storedWord, body: 'Hi' }]);
    expect(result).toEqual({
      message: { id: 'm1', clientId: 'c1', body: 'Hi', type: pageWord },
      delivered: true,
      provider: 'Tolvane Test Provider',
      failureReason: null,
    });
  });

  it('sends an unknown page word without a message type and reads an unknown stored word as custom', async () => {
    const { client, calls } = recordingClient({ ...storedMessage, messageType: 'appointment_followup' });
    const message = await client.recordMessage({
      clientId: 'c1',
      messageType: 'followup',
      channel: 'test',
      recipient: '555',
      body: 'Hi',
    });
    expect(calls[0]![1].args).toEqual([{ clientId: 'c1', channel: 'test', recipient: '555', body: 'Hi' }]);
    expect(message.type).toBe('custom');
    expect(message).not.toHaveProperty('messageType');
  });

  it('reshapes every listed message and keeps the page fields', async () => {
    const { client, calls } = recordingClient({
      items: [storedMessage, { ...storedMessage, id: 'm2', messageType: 'appointment_confirmation' }],
      page: 2,
      pageSize: 2,
      total: 5,
      totalPages: 3,
    });
    const page = await client.listMessages({ statuses: ['sent', 'failed'] });
    expect(calls[0]![1].args).toEqual([{ statuses: ['sent', 'failed'] }]);
    expect(page.items.map((message) => [message.id, message.type])).toEqual([
      ['m1', 'reminder'],
      ['m2', 'confirmation'],
    ]);
    expect([page.page, page.pageSize, page.total, page.totalPages]).toEqual([2, 2, 5, 3]);
  });

  it('turns a saved template type back into the page word but leaves listed templates alone', async () => {
    const template = { id: 't1', messageType: 'appointment_reminder', channel: 'sms', name: 'Reminder' };
    const { client, calls } = recordingClient(template);
    const saved = await client.saveMessageTemplate({
      messageType: 'reminder',
      channel: 'sms',
      name: 'Reminder',
      bodyTemplate: 'See you soon',
    });
    expect((calls[0]![1].args as Array<{ messageType: string }>)[0]!.messageType).toBe('appointment_reminder');
    expect(saved.messageType).toBe('reminder');

    const listing = recordingClient([template]);
    expect(await listing.client.listMessageTemplates()).toEqual([template]);
  });
});

describe('RepositoryClient failures', () => {
  it.each([
    'That client no longer exists.',
    'This waitlist entry is already booked.',
    'Your role does not have the settings.manage permission.',
    'Please sign in before making changes.',
    '  Enter a valid date and time. ',
  ])('keeps the bridge\'s sentence "%s" as it came, guessing no kind from its words', async (sentence) => {
    const failure = await failingClient(new SentenceError(sentence)).archiveClient('c1').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(RepositoryError);
    expect(failure).toMatchObject({ name: 'RepositoryError', message: sentence });
    expect(failure).not.toHaveProperty('code');
  });

  it.each([
    ['a JavaScript error of the page', new TypeError("Cannot read properties of undefined (reading 'id')")],
    ['no value', undefined],
    ['an object', { error: 'x' }],
  ])('passes %s on unchanged, never as a repository sentence', async (_case, reason) => {
    const failure = await failingClient(reason).getShopSettings().catch((error: unknown) => error);
    expect(failure).toBe(reason);
  });

  it('fails reshaped operations the same way', async () => {
    await expect(failingClient(new SentenceError('Search text must be 160 characters or fewer.')).searchGlobal('x')).rejects.toMatchObject({
      message: 'Search text must be 160 characters or fewer.',
      name: 'RepositoryError',
    });
  });
});

