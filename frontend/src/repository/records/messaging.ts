import type { Id, Instant } from './common';

/** The message-type words the screens use. */
export type MessageType = 'confirmation' | 'reminder' | 'ready_for_pickup' | 'cancellation' | 'custom';
/** The words the native side stores. */
export type StoredMessageType =
  | 'appointment_confirmation'
  | 'appointment_reminder'
  | 'ready_for_pickup'
  | 'cancellation'
  | 'custom';

export type MessageChannel = 'sms' | 'email' | 'test';
export type MessageStatus = 'draft' | 'queued' | 'sent' | 'failed' | 'cancelled';

interface MessageFields {
  id: Id;
  clientId: Id;
  petId?: Id | null;
  appointmentId?: Id | null;
  channel: MessageChannel;
  provider: string;
  recipient: string;
  recipientLabel?: string | null;
  clientPhoneId?: Id | null;
  subject?: string | null;
  body: string;
  status: MessageStatus;
  scheduledAt?: Instant | null;
  sentAt?: Instant | null;
  providerMessageId?: string | null;
  failureMessage?: string | null;
  createdAt: Instant;
}

/** A message as the native side answers it. */
export interface StoredMessage extends MessageFields {
  messageType: string;
}

/** A message as the screens see it: the stored type word turned into the page word. */
export interface Message extends MessageFields {
  type: MessageType;
}

export interface MessageTemplate {
  id: Id;
  messageType: string;
  channel: MessageChannel;
  name: string;
  subjectTemplate?: string | null;
  bodyTemplate: string;
  isDefault: boolean;
  isActive: boolean;
  updatedAt: Instant;
}

export interface MessageTemplateUpdate {
  messageType: string;
  channel: MessageChannel;
  name: string;
  subjectTemplate?: string | null;
  bodyTemplate: string;
  isActive?: boolean;
}

export interface SendSmsInput {
  clientId: Id;
  clientPhoneId?: Id | null;
  recipient?: string | null;
  petId?: Id | null;
  appointmentId?: Id | null;
  messageType: string;
  body: string;
}

export interface RecordMessageInput {
  clientId: Id;
  petId?: Id | null;
  appointmentId?: Id | null;
  messageType: string;
  channel: MessageChannel;
  recipient: string;
  recipientLabel?: string | null;
  clientPhoneId?: Id | null;
  subject?: string | null;
  body: string;
  status?: MessageStatus;
  provider?: string | null;
  providerMessageId?: string | null;
  failureMessage?: string | null;
}

export interface MessageListOptions {
  page?: number;
  pageSize?: number;
  clientId?: Id;
  appointmentId?: Id;
  statuses?: MessageStatus[];
}

export interface SmsSendResult {
  message: Message;
  delivered: boolean;
  provider: string;
  failureReason?: string | null;
}

export interface StoredSmsSendResult extends Omit<SmsSendResult, 'message'> {
  message: StoredMessage;
}

export interface MessagingReadiness {
  ready: boolean;
  mode: 'live' | 'test';
  detail: string;
  requiresNetwork: boolean;
}

export interface MessagingStatus {
  activeProvider: string;
  twilioEnabled: boolean;
  twilioConfigured: boolean;
  twilioStatusDetail: string;
  accountSidHint?: string | null;
  fromNumber?: string | null;
  messagingServiceSid?: string | null;
  authTokenVariable: string;
  authTokenPresent: boolean;
}

export interface TwilioConfigurationInput {
  accountSid?: string | null;
  fromNumber?: string | null;
  messagingServiceSid?: string | null;
  authTokenVariable?: string | null;
  enabled?: boolean | null;
}
