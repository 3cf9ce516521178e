import type { Address, Id, Instant } from './common';

export type ContactMethod = 'sms' | 'phone' | 'email' | 'none';
export type AccountStatus = 'active' | 'do_not_book' | 'archived';

export interface ClientWriteInput {
  firstName: string;
  lastName: string;
  preferredName?: string | null;
  primaryPhone: string;
  alternatePhone?: string | null;
  email?: string | null;
  address: Address;
  preferredContactMethod: ContactMethod;
  emergencyContact?: string | null;
  internalNotes?: string | null;
  accountStatus?: AccountStatus;
}

/** A stored client: what the desk writes, and what the shop keeps about it. */
export interface Client extends Omit<ClientWriteInput, 'accountStatus'> {
  id: Id;
  accountStatus: AccountStatus;
  createdAt: Instant;
  updatedAt: Instant;
  lastVisitAt?: Instant | null;
  nextAppointmentAt?: Instant | null;
  totalVisits: number;
  lifetimeSpendCents: number;
}

export type ClientUpdateInput = ClientWriteInput;

export interface ClientSearchOptions {
  page?: number;
  pageSize?: number;
  includeArchived?: boolean;
}

export interface ClientPhone {
  id: Id;
  clientId: Id;
  label: string;
  number: string;
  normalized: string;
  e164: string;
  isPrimary: boolean;
  smsEnabled: boolean;
  pickupNotifications: boolean;
  optedOut: boolean;
  optedOutAt?: Instant | null;
  notes?: string | null;
  sortOrder: number;
  createdAt: Instant;
  updatedAt: Instant;
}

/** With an id it updates that number, without one it adds a number. */
export interface ClientPhoneInput {
  id?: Id;
  clientId: Id;
  label: string;
  number: string;
  isPrimary?: boolean;
  smsEnabled?: boolean;
  pickupNotifications?: boolean;
  optedOut?: boolean;
  notes?: string | null;
}
