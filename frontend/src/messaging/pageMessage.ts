import { SentenceError } from '../helpers/failureSentence';
import type { Id, MessageType } from '../repository/records';

export type PageMessageChannel = 'sms' | 'email' | 'test';
export type PageMessageStatus = 'draft' | 'queued' | 'sent' | 'failed';

/** A message as a provider delivers it and a history keeps it. */
export interface PageMessage {
  id: string;
  clientId?: Id | undefined;
  petId?: Id | undefined;
  appointmentId?: Id | undefined;
  type: MessageType;
  channel: PageMessageChannel;
  recipient: string;
  body: string;
  status: PageMessageStatus;
  provider?: string | undefined;
  providerMessageId?: string | undefined;
  scheduledAt?: string | undefined;
  sentAt?: string | undefined;
  errorMessage?: string | undefined;
  createdAt: string;
}

export interface DeliveryReceipt {
  messageId: string;
  provider: string;
  providerMessageId: string;
  status: 'queued' | 'sent' | 'failed';
  occurredAt: string;
  diagnostic?: string | undefined;
}

export interface MessageProvider {
  readonly name: string;
  send(message: PageMessage): Promise<DeliveryReceipt>;
}

export interface MessageHistory {
  readonly label: string;
  readonly durable: boolean;
  list(): Promise<PageMessage[]>;
  save(record: PageMessage): Promise<void>;
}

/** A refusal of the messaging service itself, before anything is sent; its message is the user's sentence. */
export class MessagingRefusal extends SentenceError {
  override name = 'MessagingRefusal';
}
