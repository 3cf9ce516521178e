// Texts to clients, message templates and the message log. The demo sends
// nothing over a network: every text goes to the test provider.
import {
  formatPhoneForDisplay,
  nationalDigits,
  phoneTextingProblem,
  phoneTextingProblemSentence,
  toE164,
} from '../../../helpers/phones';
import type {
  ClientPhone,
  MessageListOptions,
  MessageTemplate,
  MessageTemplateUpdate,
  MessageType,
  MessagingReadiness,
  MessagingStatus,
  RecordMessageInput,
  SendSmsInput,
  SmsSendResult,
  TwilioConfigurationInput,
} from '../../records';
import { invalid, notFound } from '../failures';
import { withoutAbsent } from '../objects';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { compareText } from '../search';
import { newestFirst, type DemoMessage, type DemoStore } from '../store';
import { optionalText, requireText } from '../validation';
import { phonesOf } from './clientPhones';

const testProvider = 'Tolvane Test Provider';

/** The demo never turns live sending on, so it is always in test mode. */
const readiness: MessagingReadiness = {
  ready: true,
  mode: 'test',
  detail: 'Text messaging is in setup mode: messages are recorded here but not delivered.',
  requiresNetwork: false,
};

function saveTwilioConfiguration(store: DemoStore, input: TwilioConfigurationInput): MessagingStatus {
  const stored = store.twilio;
  const sid = (optionalText(input.accountSid) ?? optionalText(stored.accountSidHint)?.replace(/…$/, ''))?.trim();
  if (sid !== undefined && !sid.startsWith('AC')) throw invalid('A Twilio Account SID starts with “AC”.');
  if (input.enabled ?? stored.twilioEnabled) {
    throw invalid(
      'Live Twilio sending needs the packaged Tolvane desktop application, which holds the auth token outside the browser.',
    );
  }
  // Only a hint of the Account SID is ever kept.
  store.twilio = withoutAbsent({
    activeProvider: testProvider,
    twilioEnabled: false,
    twilioConfigured: false,
    twilioStatusDetail:
      sid === undefined
        ? 'Add your Twilio Account SID in Settings › Messages.'
        : 'Twilio settings are stored. Live sending runs from the packaged desktop application.',
    accountSidHint: sid === undefined ? undefined : `${sid.slice(0, 6)}…`,
    fromNumber: optionalText(input.fromNumber) ?? stored.fromNumber,
    messagingServiceSid: optionalText(input.messagingServiceSid) ?? stored.messagingServiceSid,
    authTokenVariable: optionalText(input.authTokenVariable) ?? stored.authTokenVariable,
    authTokenPresent: false,
  });
  return store.twilio;
}

/** The phone a text goes to: the chosen one, else the client's phone with the typed number. */
function textedPhone(store: DemoStore, input: SendSmsInput): ClientPhone | undefined {
  if (input.clientPhoneId != null) {
    const phone = store.clientPhones.get(input.clientPhoneId);
    if (phone === undefined) throw notFound('That phone number no longer exists.');
    if (phone.clientId !== input.clientId) throw invalid('That phone number belongs to a different client.');
    return phone;
  }
  const digits = nationalDigits(input.recipient ?? '');
  return phonesOf(store, input.clientId).find((phone) => digits !== '' && phone.normalized === digits);
}

function sendSms(store: DemoStore, input: SendSmsInput): SmsSendResult {
  const client = store.client(input.clientId);
  const body = typeof input.body === 'string' ? input.body.trim() : '';
  if (body === '') throw invalid('Write a message before sending.');
  if (body.length > 1600) throw invalid('A text message must be 1600 characters or fewer.');
  const phone = textedPhone(store, input);
  let recipient: string;
  if (phone !== undefined) {
    const problem = phoneTextingProblem(phone);
    if (problem !== undefined) throw invalid(phoneTextingProblemSentence(phone, problem));
    recipient = formatPhoneForDisplay(phone.number);
  } else {
    const typed = requireRecipient(input.recipient);
    if (toE164(typed) === undefined) throw invalid(`${typed} is not a phone number Tolvane can text.`);
    recipient = formatPhoneForDisplay(typed);
  }
  const now = store.now();
  const message: DemoMessage = withoutAbsent({
    id: store.newId('message'),
    clientId: client.id,
    petId: input.petId,
    appointmentId: input.appointmentId,
    clientPhoneId: phone?.id,
    type: input.messageType as MessageType,
    channel: 'sms' as const,
    recipient,
    recipientLabel: phone?.label,
    body,
    status: 'sent' as const,
    provider: testProvider,
    providerMessageId: `test-${store.newId('delivery')}`,
    sentAt: now,
    createdAt: now,
  });
  store.messages.set(message.id, message);
  store.audit('message.sent', 'message', message.id, 'Text message');
  return { message, delivered: true, provider: testProvider };
}

function requireRecipient(recipient: string | null | undefined): string {
  const typed = optionalText(recipient);
  if (typed === undefined) throw invalid('Choose a phone number before sending.');
  return typed;
}

function listMessageTemplates(store: DemoStore): MessageTemplate[] {
  return [...store.messageTemplates.values()].sort(
    (left, right) =>
      compareText(left.messageType, right.messageType) ||
      compareText(left.channel, right.channel) ||
      Number(right.isDefault) - Number(left.isDefault) ||
      compareText(left.name, right.name),
  );
}

function saveMessageTemplate(store: DemoStore, input: MessageTemplateUpdate): MessageTemplate {
  const stored = [...store.messageTemplates.values()].find(
    (template) => template.messageType === input.messageType && template.channel === input.channel,
  );
  const bodyTemplate = input.bodyTemplate ?? stored?.bodyTemplate ?? '';
  if (bodyTemplate.trim() === '') throw invalid('Message body cannot be empty.');
  const template: MessageTemplate = withoutAbsent({
    id: stored?.id ?? store.newId('template'),
    messageType: input.messageType,
    channel: input.channel,
    name: optionalText(input.name) ?? stored?.name ?? 'Custom template',
    subjectTemplate: input.subjectTemplate ?? stored?.subjectTemplate ?? '',
    bodyTemplate,
    isDefault: true,
    isActive: input.isActive ?? stored?.isActive ?? true,
    updatedAt: store.now(),
  });
  store.messageTemplates.set(template.id, template);
  store.audit('message_template.saved', 'message_template', template.id, 'Message template saved');
  return template;
}

function recordMessage(store: DemoStore, input: RecordMessageInput): DemoMessage {
  if (!store.clients.has(input.clientId)) throw notFound('That client no longer exists.');
  const now = store.now();
  const message: DemoMessage = withoutAbsent({
    id: store.newId('message'),
    clientId: input.clientId,
    petId: input.petId,
    appointmentId: input.appointmentId,
    clientPhoneId: input.clientPhoneId,
    type: input.messageType as MessageType,
    channel: input.channel,
    recipient: requireText(input.recipient, 'Recipient'),
    recipientLabel: optionalText(input.recipientLabel),
    body: requireText(input.body, 'Message body'),
    status: input.status ?? 'sent',
    provider: input.provider ?? 'test',
    providerMessageId: input.providerMessageId ?? `test-${store.nowMs()}`,
    failureMessage: input.failureMessage,
    // Only a sent message has a sending time: a draft or a failure was never delivered.
    sentAt: (input.status ?? 'sent') === 'sent' ? now : undefined,
    createdAt: now,
  });
  store.messages.set(message.id, message);
  store.audit('message.recorded', 'message', message.id, 'Message recorded');
  return message;
}

function listMessages(store: DemoStore, options: MessageListOptions | null | undefined) {
  const statuses = options?.statuses;
  const matches = [...store.messages.values()].filter(
    (message) =>
      (options?.clientId == null || message.clientId === options.clientId) &&
      (options?.appointmentId == null || message.appointmentId === options.appointmentId) &&
      (statuses == null || statuses.includes(message.status)),
  );
  return pageOf(
    newestFirst(matches, (message) => message.createdAt),
    options,
  );
}

export function messagingOperations({
  read,
  write,
}: DemoRunner): DemoOperations<
  | 'sendSms'
  | 'getMessagingReadiness'
  | 'getMessagingStatus'
  | 'saveTwilioConfiguration'
  | 'listMessageTemplates'
  | 'saveMessageTemplate'
  | 'recordMessage'
  | 'listMessages'
> {
  return {
    sendSms: (input) => write((store) => sendSms(store, input)),
    getMessagingReadiness: () => read(() => readiness),
    getMessagingStatus: () => read((store) => store.twilio),
    saveTwilioConfiguration: (input) => write((store) => saveTwilioConfiguration(store, input)),
    listMessageTemplates: () => read(listMessageTemplates),
    saveMessageTemplate: (input) => write((store) => saveMessageTemplate(store, input)),
    recordMessage: (input) => write((store) => recordMessage(store, input)),
    listMessages: (options) => read((store) => listMessages(store, options)),
  };
}
