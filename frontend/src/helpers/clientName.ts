// A client's name, built here only: every screen, template and the demo
// repository's search answers print it through these. A client may be known by
// a preferred name alone, so no name here is ever left blank when one is known.
import type { Client } from '../repository/records';

type NamedClient = Pick<Client, 'firstName' | 'lastName' | 'preferredName'>;

const joinPresent = (parts: ReadonlyArray<string | null | undefined>) =>
  parts.map((part) => part?.trim() ?? '').filter((part) => part !== '').join(' ');

/** "Rosa Delgado": a person's first and last name, either left out when blank (a staff member's too). */
export function firstAndLastName(person: { firstName: string; lastName: string }): string {
  return joinPresent([person.firstName, person.lastName]);
}

/** "Rosa Delgado"; a client known only by a preferred name goes by it. */
export function clientFullName(client: NamedClient): string {
  return firstAndLastName(client) || joinPresent([client.preferredName]);
}

/** "Ro": the name a text greets the client by: the preferred name, else the first name, else the full name. */
export function clientGreetingName(client: NamedClient): string {
  return joinPresent([client.preferredName]) || joinPresent([client.firstName]) || clientFullName(client);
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
