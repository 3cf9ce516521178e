import type { ClientPhone } from '../repository/records';
import { asciiDigits } from './decimalDigits';

/** The digits of a text in order, those of every script as ASCII digits ("٥٤١-５５５" → "541555"). */
export function phoneDigits(text: string): string {
  return asciiDigits(text).replace(/\D/g, '');
}

/** The digits of a text; eleven digits starting with 1 lose that 1. */
export function nationalDigits(text: string): string {
  const digits = phoneDigits(text);
  return digits.length === 11 && digits.startsWith('1') ? digits.slice(1) : digits;
}

/**
 * Digits after an extension marker that follows a digit: a letter ("ext",
 * "x"), "#", "," or ";" (dial pauses), as in "(956) 555-0199 ext 7". A text
 * cannot reach an extension, whose digits would be dialled as part of the number.
 */
export function hasExtension(text: string): boolean {
  return /[0-9][^0-9]*[A-Za-z#,;][^0-9]*[0-9]/.test(asciiDigits(text));
}

/** The E.164 form ("+" and digits), or undefined when the text has none or carries an extension. */
export function toE164(text: string): string | undefined {
  if (hasExtension(text)) return undefined;
  const trimmed = text.trim();
  const digits = phoneDigits(trimmed);
  if (trimmed.startsWith('+')) return digits.length >= 7 && digits.length <= 15 ? `+${digits}` : undefined;
  if (digits.length === 10) return `+1${digits}`;
  if (digits.length >= 11 && digits.length <= 15) return `+${digits}`;
  return undefined;
}

/** Ten national digits as "(555) 123-4567"; anything else as typed, trimmed. */
export function formatPhoneForDisplay(text: string): string {
  const digits = nationalDigits(text);
  if (digits.length !== 10) return text.trim();
  return `(${digits.slice(0, 3)}) ${digits.slice(3, 6)}-${digits.slice(6)}`;
}

export type PhoneTextingProblem = 'opted_out' | 'sms_disabled' | 'unusable';

type TextablePhoneFields = Pick<ClientPhone, 'label' | 'number' | 'normalized' | 'optedOut' | 'smsEnabled'>;

export function phoneTextingProblem(phone: TextablePhoneFields): PhoneTextingProblem | undefined {
  if (phone.optedOut) return 'opted_out';
  if (!phone.smsEnabled) return 'sms_disabled';
  if (toE164(phone.normalized) === undefined) return 'unusable';
  return undefined;
}

/** The sentence for a phone's texting problem; the label is "Mobile (555-123-4567)" or the bare number. */
export function phoneTextingProblemSentence(phone: TextablePhoneFields, problem: PhoneTextingProblem): string {
  const label = phone.label.trim() === '' ? phone.number : `${phone.label} (${phone.number})`;
  if (problem === 'opted_out') return `${label} is marked do not text.`;
  if (problem === 'sms_disabled') return `Text messages are turned off for ${label}.`;
  return `${label} is not a phone number Tolvane can text.`;
}

type PickupPhoneFields = TextablePhoneFields & Pick<ClientPhone, 'pickupNotifications' | 'isPrimary'>;

/** The phones that get a pickup text by default. */
export function pickupNotificationPhones<T extends PickupPhoneFields>(phones: readonly T[]): T[] {
  const textable = phones.filter((phone) => phoneTextingProblem(phone) === undefined);
  const pickup = textable.filter((phone) => phone.pickupNotifications);
  if (pickup.length > 0) return pickup;
  const primary = textable.find((phone) => phone.isPrimary);
  if (primary !== undefined) return [primary];
  return textable.slice(0, 1);
}

/** The first phone of each national-digit value; phones without digits are dropped. */
export function uniquePhonesByDigits<T extends Pick<ClientPhone, 'number'> & { normalized?: string | null }>(
  phones: readonly T[],
): T[] {
  const seen = new Set<string>();
  return phones.filter((phone) => {
    const digits = nationalDigits(phone.normalized ? phone.normalized : phone.number);
    if (digits === '' || seen.has(digits)) return false;
    seen.add(digits);
    return true;
  });
}
