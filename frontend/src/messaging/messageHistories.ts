// Where the messaging service keeps what it recorded: the page's memory for a
// session, or the shop database.
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Message } from '../repository/records';
import type { MessageHistory, PageMessage } from './pageMessage';

export class MemoryMessageHistory implements MessageHistory {
  readonly label = 'Session-only test history';
  readonly durable = false;
  readonly #records: PageMessage[] = [];

  async list(): Promise<PageMessage[]> {
    return this.#records
      .map((record) => structuredClone(record))
      .sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
  }

  async save(record: PageMessage): Promise<void> {
    const index = this.#records.findIndex((kept) => kept.id === record.id);
    if (index === -1) this.#records.push(structuredClone(record));
    else this.#records[index] = structuredClone(record);
  }
}

function toPageRecord(message: Message): PageMessage {
  return {
    id: message.id,
    clientId: message.clientId,
    petId: message.petId ?? undefined,
    appointmentId: message.appointmentId ?? undefined,
    type: message.type,
    channel: message.channel,
    recipient: message.recipient,
    body: message.body,
    status: message.status === 'cancelled' ? 'failed' : message.status,
    provider: message.provider,
    providerMessageId: message.providerMessageId ?? undefined,
    scheduledAt: message.scheduledAt ?? undefined,
    sentAt: message.sentAt ?? undefined,
    errorMessage: message.failureMessage ?? undefined,
    createdAt: message.createdAt,
  };
}

export class StoredMessageHistory implements MessageHistory {
  readonly label = 'Stored in the local Tolvane database';
  readonly durable = true;
  readonly #repository: TolvaneRepository;

  constructor(repository: TolvaneRepository) {
    this.#repository = repository;
  }

  async list(): Promise<PageMessage[]> {
    return (await this.#repository.listMessages({ pageSize: 200 })).items.map(toPageRecord);
  }

  async save(record: PageMessage): Promise<void> {
    if (record.clientId === undefined) return; // The database keeps messages of clients only.
    await this.#repository.recordMessage({
      clientId: record.clientId,
      petId: record.petId ?? null,
      appointmentId: record.appointmentId ?? null,
      messageType: record.type,
      channel: record.channel,
      recipient: record.recipient,
      body: record.body,
      provider: record.provider ?? null,
      providerMessageId: record.providerMessageId ?? null,
      failureMessage: record.errorMessage ?? null,
      status: record.status === 'queued' ? 'sent' : record.status,
    });
  }
}
