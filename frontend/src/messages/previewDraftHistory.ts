import type { MessageHistory, PageMessage } from '../messaging/pageMessage';

/**
 * Keeps the e-mail previews the test provider accepts as drafts: the provider
 * answers "sent", but nothing reached the client, and the history must not
 * say otherwise.
 */
export class PreviewDraftHistory implements MessageHistory {
  readonly #kept: MessageHistory;

  constructor(kept: MessageHistory) {
    this.#kept = kept;
  }

  get label(): string {
    return this.#kept.label;
  }

  get durable(): boolean {
    return this.#kept.durable;
  }

  list(): Promise<PageMessage[]> {
    return this.#kept.list();
  }

  save(record: PageMessage): Promise<void> {
    return this.#kept.save(record.status === 'sent' ? { ...record, status: 'draft', sentAt: undefined } : record);
  }
}
