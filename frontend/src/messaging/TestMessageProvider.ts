import { MessagingRefusal, type DeliveryReceipt, type MessageProvider, type PageMessage } from './pageMessage';

/** Keeps every message it is handed in memory instead of delivering it. */
export class TestMessageProvider implements MessageProvider {
  readonly name = 'Tolvane Test Provider';
  readonly delivered: PageMessage[] = [];
  readonly #now: () => Date;

  constructor(now: () => Date = () => new Date()) {
    this.#now = now;
  }

  async send(message: PageMessage): Promise<DeliveryReceipt> {
    if (message.recipient.trim() === '') throw new MessagingRefusal('A message recipient is required.');
    if (message.body.trim() === '') throw new MessagingRefusal('A message cannot be empty.');
    this.delivered.push(structuredClone(message));
    return {
      messageId: message.id,
      provider: this.name,
      providerMessageId: `test-${message.id}`,
      status: message.scheduledAt ? 'queued' : 'sent',
      occurredAt: this.#now().toISOString(),
    };
  }

  reset(): void {
    this.delivered.length = 0;
  }
}
