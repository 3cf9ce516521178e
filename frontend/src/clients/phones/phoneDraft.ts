import type { ClientPhone, ClientPhoneInput, Id } from '../../repository/records';

export const phoneLabelSuggestions = ['Mobile', 'Mom', 'Dad', 'Home', 'Work'] as const;

export type PhoneFlag = 'isPrimary' | 'smsEnabled' | 'pickupNotifications' | 'optedOut';

/** The number being edited: an existing number has its id. */
export interface PhoneDraft {
  id?: Id;
  label: string;
  number: string;
  isPrimary: boolean;
  smsEnabled: boolean;
  pickupNotifications: boolean;
  optedOut: boolean;
}

export const newPhoneDraft = (): PhoneDraft => ({
  label: 'Mobile',
  number: '',
  isPrimary: false,
  smsEnabled: true,
  pickupNotifications: false,
  optedOut: false,
});

export const draftOf = ({ id, label, number, isPrimary, smsEnabled, pickupNotifications, optedOut }: ClientPhone): PhoneDraft => ({
  id,
  label,
  number,
  isPrimary,
  smsEnabled,
  pickupNotifications,
  optedOut,
});

/**
 * One check box changed. A number that may not be texted gets no pickup
 * texts; asking for pickup texts makes it textable again.
 */
export function withFlag(draft: PhoneDraft, flag: PhoneFlag, on: boolean): PhoneDraft {
  const next = { ...draft, [flag]: on };
  if ((flag === 'optedOut' && on) || (flag === 'smsEnabled' && !on)) next.pickupNotifications = false;
  if (flag === 'pickupNotifications' && on) {
    next.optedOut = false;
    next.smsEnabled = true;
  }
  return next;
}

export const phoneInput = (clientId: Id, draft: PhoneDraft): ClientPhoneInput => ({ ...draft, clientId });

/** The one flag a listed number shows: the first that applies. */
export function phoneFlag(phone: Pick<ClientPhone, 'optedOut' | 'smsEnabled' | 'pickupNotifications'>) {
  if (phone.optedOut) return { text: 'Do not text', tone: 'stop' } as const;
  if (phone.smsEnabled && phone.pickupNotifications) return { text: 'Pickup texts', tone: 'on' } as const;
  if (phone.smsEnabled) return { text: 'Texts allowed', tone: 'on' } as const;
  return { text: 'No texts', tone: 'off' } as const;
}
