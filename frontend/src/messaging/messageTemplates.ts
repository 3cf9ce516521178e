// Message templates: the placeholders a template may hold, the shop's default
// wording for each kind of message, and filling a template as plain text.
import type { MessageType } from '../repository/records';
import { SentenceError } from '../helpers/failureSentence';

export const messageFields = [
  'client_first_name',
  'client_full_name',
  'pet_name',
  'pet_names',
  'pet_are',
  'appointment_date',
  'appointment_time',
  'groomer_name',
  'shop_name',
  'shop_phone',
  'pickup_time',
] as const;

export type MessageField = (typeof messageFields)[number];
export type MessageFieldValues = Partial<Record<MessageField, string>>;

export const defaultMessageTemplates: Readonly<Record<MessageType, string>> = {
  confirmation:
    'Hi {client_first_name}, {pet_name} is confirmed for {appointment_date} at {appointment_time} with {groomer_name}. — {shop_name}',
  reminder:
    'Hi {client_first_name}, this is a reminder that {pet_name} has a grooming appointment on {appointment_date} at {appointment_time}. — {shop_name}',
  ready_for_pickup: 'Hi {client_first_name}, {pet_names} {pet_are} finished and ready for pickup at {shop_name}.',
  cancellation:
    "Hi {client_first_name}, {pet_name}'s appointment on {appointment_date} at {appointment_time} has been cancelled. Call {shop_phone} when you're ready to reschedule. — {shop_name}",
  custom: 'Hi {client_first_name}, this is {shop_name} reaching out about {pet_name}.',
};

const knownFields: ReadonlySet<string> = new Set(messageFields);
const placeholderPattern = /\{([a-z_]+)\}/g;

/**
 * The template with every placeholder replaced by its value, as text only, and
 * white space folded. A placeholder that is not a message field fails the whole
 * fill, so a typo never reaches a client. A value that ends in a full stop
 * where the template puts one ("… at {shop_name}." for "Mossgate Grooming
 * Co.") gives the sentence one stop, not two.
 */
export function fillMessageTemplate(template: string, values: MessageFieldValues): string {
  const names = [...new Set(Array.from(template.matchAll(placeholderPattern), (match) => match[1] as string))];
  const unknown = names.filter((name) => !knownFields.has(name));
  if (unknown.length > 0) {
    throw new SentenceError(`Unknown message field${unknown.length > 1 ? 's' : ''}: ${unknown.join(', ')}`);
  }
  return template
    .replace(placeholderPattern, (placeholder, name: MessageField, at: number, whole: string) => {
      const value = (values[name] ?? '').trim();
      return value.endsWith('.') && whole[at + placeholder.length] === '.' ? value.slice(0, -1) : value;
    })
    .replace(/\s{2,}/g, ' ')
    .trim();
}
