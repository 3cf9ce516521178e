import type { AccountStatus, Client, ClientWriteInput, ContactMethod } from '../repository/records';

export interface ClientFormValues {
  firstName: string;
  lastName: string;
  preferredName: string;
  primaryPhone: string;
  alternatePhone: string;
  email: string;
  preferredContactMethod: ContactMethod;
  emergencyContact: string;
  street: string;
  city: string;
  state: string;
  postalCode: string;
  accountStatus: AccountStatus;
  internalNotes: string;
}

/** A new client starts in the shop's own state (empty when the shop has none). */
export const newClientValues = (shopState: string): ClientFormValues => ({
  firstName: '',
  lastName: '',
  preferredName: '',
  primaryPhone: '',
  alternatePhone: '',
  email: '',
  preferredContactMethod: 'sms',
  emergencyContact: '',
  street: '',
  city: '',
  state: shopState,
  postalCode: '',
  accountStatus: 'active',
  internalNotes: '',
});

export const clientValues = (client: Client): ClientFormValues => ({
  firstName: client.firstName,
  lastName: client.lastName,
  preferredName: client.preferredName ?? '',
  primaryPhone: client.primaryPhone,
  alternatePhone: client.alternatePhone ?? '',
  email: client.email ?? '',
  preferredContactMethod: client.preferredContactMethod,
  emergencyContact: client.emergencyContact ?? '',
  street: client.address.street,
  city: client.address.city,
  state: client.address.state,
  postalCode: client.address.postalCode,
  accountStatus: client.accountStatus,
  internalNotes: client.internalNotes ?? '',
});

/** Always the whole set, each text as typed. */
export const clientInput = ({ street, city, state, postalCode, ...rest }: ClientFormValues): ClientWriteInput => ({
  ...rest,
  address: { street, city, state, postalCode },
});
