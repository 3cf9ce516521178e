// Clients: their checked input, search, creation, changes and archiving.
import type {
  AccountStatus,
  Address,
  Client,
  ClientSearchOptions,
  ClientWriteInput,
  ContactMethod,
  Id,
} from '../../records';
import { invalid } from '../failures';
import { withoutAbsent } from '../objects';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { compareByName, matchScore, rankByScore } from '../search';
import type { DemoStore } from '../store';
import { checkEmail, checkPhone, optionalText, requireOneOf } from '../validation';
import { refreshPhonesFromRecord } from './clientPhones';
import { clientFullName } from '../../../helpers/clientName';
import { refuseWhileVisitUnderWay } from './visitUnderWay';

const contactMethods: readonly ContactMethod[] = ['phone', 'sms', 'email', 'none'];
const accountStatuses: readonly AccountStatus[] = ['active', 'archived', 'do_not_book'];

/** The fields a client's input sets, possibly partly missing or of the wrong kind. */
export type ClientInputValues = { [K in keyof ClientWriteInput]?: unknown };

const textOf = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

function checkedAddress(value: unknown): Address {
  const address = (typeof value === 'object' && value !== null ? value : {}) as Partial<Record<keyof Address, unknown>>;
  return {
    street: textOf(address.street),
    city: textOf(address.city),
    state: textOf(address.state),
    postalCode: textOf(address.postalCode),
  };
}

/**
 * The one check of a client's contact and profile fields, on create, update and
 * check-in. A phone equal to the one `storedPhones` hold (an update's client as
 * it was) is not checked again: an update that leaves a number alone is never
 * refused for it, whatever rule it was stored under.
 */
export function checkClientInput(
  input: ClientInputValues,
  currentStatus?: AccountStatus,
  storedPhones?: Pick<Client, 'primaryPhone' | 'alternatePhone'>,
) {
  const firstName = textOf(input.firstName);
  const lastName = textOf(input.lastName);
  const preferredName = optionalText(input.preferredName);
  if (firstName === '' && lastName === '' && preferredName === undefined) {
    throw invalid("Enter the client's first name, last name, or preferred name.");
  }
  const primaryPhone = textOf(input.primaryPhone);
  const alternatePhone = optionalText(input.alternatePhone);
  const email = optionalText(input.email)?.toLowerCase();
  const address = checkedAddress(input.address);
  const preferredContactMethod = requireOneOf(input.preferredContactMethod, contactMethods, 'Preferred contact method');
  const emergencyContact = optionalText(input.emergencyContact);
  const internalNotes = optionalText(input.internalNotes);
  const accountStatus = requireOneOf(
    input.accountStatus ?? currentStatus ?? 'active',
    accountStatuses,
    'Account status',
  );
  const kept = (phone: string, stored: string | null | undefined) => storedPhones !== undefined && phone === (stored ?? '').trim();
  if (!kept(primaryPhone, storedPhones?.primaryPhone)) checkPhone(primaryPhone, true);
  if (!kept(alternatePhone ?? '', storedPhones?.alternatePhone)) checkPhone(alternatePhone ?? '', false);
  checkEmail(email);
  if (preferredContactMethod === 'email' && email === undefined) {
    throw invalid('An email address is required when email is the preferred contact method.');
  }
  return withoutAbsent({
    firstName,
    lastName,
    preferredName,
    primaryPhone,
    alternatePhone,
    email,
    address,
    preferredContactMethod,
    emergencyContact,
    internalNotes,
    accountStatus,
  });
}

export type CheckedClientFields = ReturnType<typeof checkClientInput>;

/** `current` with its profile fields replaced: fields the check left out are cleared. */
export function withClientFields(current: Client, fields: CheckedClientFields, updatedAt: string): Client {
  const { id, createdAt, lastVisitAt, nextAppointmentAt, totalVisits, lifetimeSpendCents } = current;
  return {
    id,
    ...fields,
    createdAt,
    updatedAt,
    ...withoutAbsent({ lastVisitAt, nextAppointmentAt }),
    totalVisits,
    lifetimeSpendCents,
  };
}

function searchClients(store: DemoStore, text: string, options: ClientSearchOptions | null | undefined) {
  const candidates = [...store.clients.values()].filter(
    (client) => options?.includeArchived === true || client.accountStatus !== 'archived',
  );
  const petNames = (clientId: Id) =>
    [...store.pets.values()].filter((pet) => pet.clientId === clientId).map((pet) => pet.name);
  const ranked = rankByScore(
    candidates,
    (client) =>
      matchScore(
        text,
        [
          client.firstName,
          client.lastName,
          clientFullName(client),
          `${client.lastName} ${client.firstName}`,
          client.preferredName,
          client.email,
          ...petNames(client.id),
        ],
        [client.primaryPhone, client.alternatePhone],
      ),
    compareByName,
  );
  return pageOf(ranked, options);
}

export function createClient(store: DemoStore, input: ClientInputValues): Client {
  const fields = checkClientInput(input);
  const now = store.now();
  const client: Client = {
    id: store.checkedId('client'),
    ...fields,
    createdAt: now,
    updatedAt: now,
    totalVisits: 0,
    lifetimeSpendCents: 0,
  };
  store.clients.set(client.id, client);
  refreshPhonesFromRecord(store, client);
  store.audit('client.created', 'client', client.id, `Created client ${clientFullName(client)}.`);
  return client;
}

const keptUnlessGiven = [
  'firstName',
  'lastName',
  'primaryPhone',
  'address',
  'preferredContactMethod',
  'accountStatus',
] as const;
const clearedWhenSent = ['preferredName', 'alternatePhone', 'email', 'emergencyContact', 'internalNotes'] as const;

function updateClient(store: DemoStore, clientId: Id, changes: ClientInputValues): Client {
  const current = store.client(clientId);
  const input: ClientInputValues = {};
  for (const key of keptUnlessGiven) input[key] = changes[key] ?? current[key];
  for (const key of clearedWhenSent) input[key] = key in changes ? changes[key] : current[key];
  const fields = checkClientInput(input, current.accountStatus, current);
  if (fields.accountStatus === 'archived' && current.accountStatus !== 'archived')
    refuseWhileVisitUnderWay(store, 'client', clientId);
  const client = withClientFields(current, fields, store.now());
  store.clients.set(client.id, client);
  refreshPhonesFromRecord(store, client);
  store.audit('client.updated', 'client', client.id, `Updated client ${clientFullName(client)}.`);
  return client;
}

function archiveClient(store: DemoStore, clientId: Id): Client {
  const current = store.client(clientId);
  refuseWhileVisitUnderWay(store, 'client', clientId);
  if (current.accountStatus === 'archived') return current;
  const client: Client = { ...current, accountStatus: 'archived', updatedAt: store.now() };
  store.clients.set(client.id, client);
  store.audit('client.archived', 'client', client.id, `Archived client ${clientFullName(client)}.`);
  return client;
}

export function clientOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'getClient' | 'searchClients' | 'createClient' | 'updateClient' | 'archiveClient'> {
  return {
    getClient: (clientId) => read((store) => store.clients.get(clientId) ?? null),
    searchClients: (text, options) => read((store) => searchClients(store, text, options)),
    createClient: (input) => write((store) => createClient(store, input)),
    updateClient: (clientId, changes) => write((store) => updateClient(store, clientId, changes)),
    archiveClient: (clientId) => write((store) => archiveClient(store, clientId)),
  };
}
