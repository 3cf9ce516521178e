import type { ContactMethod } from '../repository/records';

/** The words a person reads for each way a client likes to be reached, in the order the forms offer them. */
export const contactMethodLabels: Readonly<Record<ContactMethod, string>> = {
  sms: 'Text message',
  phone: 'Phone call',
  email: 'Email',
  none: 'No preference',
};

export const contactMethods = Object.keys(contactMethodLabels) as ContactMethod[];

/** A stored contact method as words; a code this page does not know is shown as it is. */
export function contactMethodLabel(method: string): string {
  return contactMethodLabels[method as ContactMethod] ?? method;
}
