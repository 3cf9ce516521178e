import type { Client } from '../repository/records';

type NamedClient = Pick<Client, 'firstName' | 'lastName' | 'preferredName'>;

const joinPresent = (parts: ReadonlyArray<string | null | undefined>) =>
  parts.map((part) => part?.trim() ?? '').filter((part) => part !== '').join(' ');

/** "Rosa Delgado"; a client known only by a preferred name goes by it. */
export function clientFullName(client: NamedClient): string {
  return joinPresent([client.firstName, client.lastName]) || joinPresent([client.preferredName]);
}

/** The record's title: Rosa “Ro” Delgado when a preferred name is recorded, else the full name. */
export function clientRecordName(client: NamedClient): string {
  const preferred = client.preferredName?.trim() ?? '';
  if (preferred === '') return clientFullName(client);
  return joinPresent([client.firstName, `“${preferred}”`, client.lastName]);
}

/** "RD": the first letters of the first and last name, else of the preferred name. */
export function clientInitials(client: NamedClient): string {
  const initials = [client.firstName, client.lastName].map((name) => name.trim().charAt(0)).join('');
  return (initials || (client.preferredName?.trim().charAt(0) ?? '')).toUpperCase();
}
