// A client's phone numbers. The demo builds the list from the client's two
// numbers and keeps every number it has seen; saving or removing a phone in
// the list copies the list's first two numbers back onto the client, short of
// the client's numbers the list cannot hold.
import { hasExtension, nationalDigits, toE164 } from '../../../helpers/phones';
import type { Client, ClientPhone, ClientPhoneInput, Id } from '../../records';
import { duplicate, invalid, notFound } from '../failures';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import { compareInstants } from '../instants';
import type { DemoStore } from '../store';
import { optionalText } from '../validation';

/** Primary first, then by sort order, then oldest first. */
export function phonesOf(store: DemoStore, clientId: Id): ClientPhone[] {
  return [...store.clientPhones.values()]
    .filter((phone) => phone.clientId === clientId)
    .sort(
      (left, right) =>
        Number(right.isPrimary) - Number(left.isPrimary) ||
        left.sortOrder - right.sortOrder ||
        compareInstants(left.createdAt, right.createdAt),
    );
}

/** Marks one phone primary and clears the flag on the client's others. */
function markPrimary(store: DemoStore, primary: ClientPhone): void {
  for (const phone of phonesOf(store, primary.clientId)) {
    const isPrimary = phone.id === primary.id;
    if (phone.isPrimary !== isPrimary) store.clientPhones.set(phone.id, { ...phone, isPrimary });
  }
}

/**
 * The client's numbers the list cannot hold (a local seven-digit number, one
 * with an extension): the record is their only home, so copying the list onto
 * it keeps them.
 */
function unlistedNumbers(client: Client, phones: readonly ClientPhone[]): string[] {
  return [client.primaryPhone, client.alternatePhone ?? ''].filter((number) => {
    const digits = nationalDigits(number);
    return digits !== '' && toE164(number) === undefined && !phones.some((phone) => phone.normalized === digits);
  });
}

/**
 * The ordered list's first number becomes the client's primary, the second its
 * alternate; an unlisted number of the record takes the last place instead,
 * and two of them keep both places.
 */
function copyNumbersToClient(store: DemoStore, clientId: Id): void {
  const phones = phonesOf(store, clientId);
  const client = store.clients.get(clientId);
  if (client === undefined || phones.length === 0) return;
  const unlisted = unlistedNumbers(client, phones);
  const [primaryPhone = '', alternatePhone] = [
    ...phones.slice(0, 2 - unlisted.length).map(({ number }) => number),
    ...unlisted,
  ];
  const { alternatePhone: _previous, ...rest } = client;
  const updated: Client = { ...rest, primaryPhone, updatedAt: store.now() };
  store.clients.set(clientId, alternatePhone === undefined ? updated : { ...updated, alternatePhone });
}

function makePrimary(store: DemoStore, phone: ClientPhone): void {
  markPrimary(store, phone);
  copyNumbersToClient(store, phone.clientId);
}

function keepNumber(store: DemoStore, client: Client, number: string, label: string, isPrimary: boolean): void {
  const digits = nationalDigits(number);
  const e164 = toE164(number);
  if (e164 === undefined) return;
  const now = store.now();
  const known = phonesOf(store, client.id).find((phone) => phone.normalized === digits);
  const phone: ClientPhone = known
    ? { ...known, number: number.trim(), updatedAt: now }
    : {
        id: store.newId('phone'),
        clientId: client.id,
        label,
        number: number.trim(),
        normalized: digits,
        e164,
        isPrimary,
        smsEnabled: true,
        pickupNotifications: isPrimary,
        optedOut: false,
        sortOrder: phonesOf(store, client.id).length,
        createdAt: now,
        updatedAt: now,
      };
  store.clientPhones.set(phone.id, phone);
  if (isPrimary) markPrimary(store, phone);
}

/**
 * Brings the phone list up to the client's record: the primary number as the
 * primary phone, the alternate number beside it. Nothing is removed, and the
 * record keeps the numbers it was saved with.
 */
export function refreshPhonesFromRecord(store: DemoStore, client: Client): void {
  keepNumber(store, client, client.primaryPhone, 'Mobile', true);
  if (client.alternatePhone) keepNumber(store, client, client.alternatePhone, 'Alternate', false);
}

/**
 * The phones the desk gives at check-in, as the client's record now holds them:
 * they join the list as on the client form, and a number they replaced in the
 * record stays on file but no longer receives pickup texts.
 */
export function recordCheckInPhones(store: DemoStore, before: Client, after: Client): void {
  refreshPhonesFromRecord(store, after);
  const numbersOf = (client: Client) => [client.primaryPhone, client.alternatePhone ?? ''].map(nationalDigits);
  const kept = numbersOf(after);
  const replaced = numbersOf(before).filter((digits) => digits !== '' && !kept.includes(digits));
  for (const phone of phonesOf(store, after.id)) {
    if (phone.pickupNotifications && replaced.includes(phone.normalized)) {
      store.clientPhones.set(phone.id, { ...phone, pickupNotifications: false, updatedAt: store.now() });
    }
  }
}

const missingPhone = 'That phone number no longer exists.';

function saveClientPhone(store: DemoStore, input: ClientPhoneInput): ClientPhone {
  const client = store.client(input.clientId);
  const number = typeof input.number === 'string' ? input.number.trim() : '';
  if (hasExtension(number)) throw invalid('Enter the phone number without an extension; text messages cannot reach one.');
  const digits = nationalDigits(number);
  const e164 = toE164(digits);
  if (e164 === undefined) throw invalid('Enter a phone number with at least 10 digits.');
  const label = optionalText(input.label) ?? 'Mobile';
  if (label.length > 40) throw invalid('A phone label must be 40 characters or fewer.');
  const stored = input.id == null ? undefined : store.clientPhones.get(input.id);
  if (input.id != null && stored === undefined) throw notFound(missingPhone);
  if (stored !== undefined && stored.clientId !== client.id)
    throw invalid('That phone number belongs to a different client.');
  const others = phonesOf(store, client.id).filter((phone) => phone.id !== stored?.id);
  if (others.some((phone) => phone.normalized === digits))
    throw duplicate('This client already has that phone number.');

  const now = store.now();
  const optedOut = input.optedOut ?? stored?.optedOut ?? false;
  const smsEnabled = input.smsEnabled ?? stored?.smsEnabled ?? true;
  const isPrimary = input.isPrimary ?? stored?.isPrimary ?? false;
  const phone: ClientPhone = withoutAbsent({
    id: stored?.id ?? store.newId('phone'),
    clientId: client.id,
    label,
    number,
    normalized: digits,
    e164,
    isPrimary,
    smsEnabled,
    // Pickup texts only go to a phone that can be texted.
    pickupNotifications: (input.pickupNotifications ?? stored?.pickupNotifications ?? false) && smsEnabled && !optedOut,
    optedOut,
    optedOutAt: optedOut ? ((stored?.optedOut ? stored.optedOutAt : undefined) ?? now) : undefined,
    notes: typeof input.notes === 'string' ? optionalText(input.notes) : stored?.notes,
    sortOrder: stored?.sortOrder ?? others.length,
    createdAt: stored?.createdAt ?? now,
    updatedAt: now,
  });
  store.clientPhones.set(phone.id, phone);
  if (isPrimary || !others.some((other) => other.isPrimary)) makePrimary(store, phone);
  else copyNumbersToClient(store, client.id);
  store.audit('client_phone.saved', 'client_phone', phone.id, 'Client phone number saved');
  return store.clientPhones.get(phone.id)!;
}

function deleteClientPhone(store: DemoStore, phoneId: Id): null {
  const phone = store.clientPhones.get(phoneId);
  if (phone === undefined) throw notFound(missingPhone);
  if (phonesOf(store, phone.clientId).length <= 1) {
    throw invalid('A client needs at least one phone number. Edit this one instead.');
  }
  store.clientPhones.delete(phoneId);
  for (const message of store.messages.values()) {
    if (message.clientPhoneId !== phoneId) continue;
    const { clientPhoneId: _removed, ...rest } = message;
    store.messages.set(message.id, rest);
  }
  const [first] = phonesOf(store, phone.clientId);
  if (phone.isPrimary && first !== undefined) makePrimary(store, first);
  else copyNumbersToClient(store, phone.clientId);
  store.audit('client_phone.removed', 'client_phone', phoneId, 'Client phone number removed');
  return null;
}

export function clientPhoneOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'listClientPhones' | 'saveClientPhone' | 'deleteClientPhone'> {
  return {
    listClientPhones: (clientId) => read((store) => phonesOf(store, store.client(clientId).id)),
    saveClientPhone: (input) => write((store) => saveClientPhone(store, input)),
    deleteClientPhone: (phoneId) => write((store) => deleteClientPhone(store, phoneId)),
  };
}
