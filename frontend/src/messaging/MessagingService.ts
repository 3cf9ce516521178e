// The page's messaging service: texts to a client's numbers through the
// repository's `sendSms`, one number after another, and the recorded previews
// of the channels Tolvane does not deliver.
import { failureSentence } from '../helpers/failureSentence';
import { uniquePhonesByDigits } from '../helpers/phones';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Id, MessageType, MessagingReadiness, Message } from '../repository/records';
import {
  MessagingRefusal,
  type DeliveryReceipt,
  type MessageHistory,
  type MessageProvider,
  type PageMessage,
  type PageMessageChannel,
} from './pageMessage';

/** A number a text goes to; `id` is the client phone's, absent for a typed number. */
export interface TextRecipient {
  id?: Id | undefined;
  label: string;
  number: string;
  normalized: string;
}

export interface TextInput {
  clientId: Id;
  petId?: Id | undefined;
  appointmentId?: Id | undefined;
  type: MessageType;
  body: string;
}

export interface RecipientResult {
  recipient: TextRecipient;
  status: 'sent' | 'failed';
  message?: Message | undefined;
  failureReason?: string | undefined;
}

export interface TextSendOutcome {
  results: RecipientResult[];
  sent: number;
  failed: number;
  provider: string;
}

export interface PreviewInput extends TextInput {
  channel: PageMessageChannel;
  recipient: string;
  scheduledAt?: string | undefined;
}

export interface MessagingServiceOptions {
  provider: MessageProvider;
  history: MessageHistory;
  testMode: boolean;
  repository?: TolvaneRepository;
  isOnline?: () => boolean;
  now?: () => Date;
  newId?: () => string;
}

/** The repository's longest text, refused here before any number is tried. */
const longestText = 1600;
const longestPreview = 5000;

function randomMessageId(now: Date): string {
  const random = Array.from(crypto.getRandomValues(new Uint8Array(6)), (byte) => (byte % 36).toString(36)).join('');
  return `message-${now.getTime().toString(36)}-${random}`;
}

export class MessagingService {
  readonly #options: Required<Omit<MessagingServiceOptions, 'repository'>> & { repository?: TolvaneRepository };

  constructor(options: MessagingServiceOptions) {
    const now = options.now ?? (() => new Date());
    this.#options = {
      isOnline: () => typeof navigator === 'undefined' || navigator.onLine !== false,
      newId: () => randomMessageId(now()),
      ...options,
      now,
    };
  }

  get historyLabel(): string {
    return this.#options.history.label;
  }

  listHistory(): Promise<PageMessage[]> {
    return this.#options.history.list();
  }

  async messagingReadiness(): Promise<MessagingReadiness | undefined> {
    return this.#options.repository?.getMessagingReadiness();
  }

  /** One `sendSms` per distinct number, in order; a failed number never stops the rest. */
  async sendTextToRecipients(input: TextInput, recipients: readonly TextRecipient[]): Promise<TextSendOutcome> {
    const { repository } = this.#options;
    if (repository === undefined) {
      throw new MessagingRefusal('Text messaging is not available in this preview. Open Tolvane on the shop computer to send.');
    }
    const body = input.body.trim();
    if (body === '') throw new MessagingRefusal('Write a message before sending.');
    if (body.length > longestText) throw new MessagingRefusal('A text message must be 1600 characters or fewer.');
    const numbers = uniquePhonesByDigits(recipients);
    if (numbers.length === 0) throw new MessagingRefusal('Choose at least one phone number before sending.');
    const readiness = await repository.getMessagingReadiness();
    if (readiness.requiresNetwork && !this.#options.isOnline()) {
      throw new MessagingRefusal(
        'Tolvane is offline, so no text was sent. Reconnect this computer and send again — your message is still here.',
      );
    }
    const results: RecipientResult[] = [];
    for (const recipient of numbers) {
      try {
        const answer = await repository.sendSms({
          clientId: input.clientId,
          clientPhoneId: recipient.id ?? null,
          recipient: recipient.id === undefined ? recipient.number : null,
          petId: input.petId ?? null,
          appointmentId: input.appointmentId ?? null,
          messageType: input.type,
          body,
        });
        results.push({
          recipient,
          status: answer.delivered ? 'sent' : 'failed',
          message: answer.message,
          failureReason: answer.failureReason ?? undefined,
        });
      } catch (failure) {
        results.push({ recipient, status: 'failed', failureReason: failureSentence(failure, 'Tolvane could not send this text.') });
      }
    }
    const sent = results.filter((result) => result.status === 'sent').length;
    return { results, sent, failed: results.length - sent, provider: 'Tolvane messaging' };
  }

  /** Hands one message to the provider and records the outcome in the history. */
  async send(input: PreviewInput): Promise<{ record: PageMessage; receipt?: DeliveryReceipt }> {
    const { provider, history, testMode, now } = this.#options;
    const recipient = input.recipient.trim();
    const body = input.body.trim();
    if (recipient === '') throw new MessagingRefusal('Choose a recipient before sending.');
    if (body === '') throw new MessagingRefusal('Write a message before sending.');
    if (body.length > longestPreview) throw new MessagingRefusal('Messages cannot exceed 5,000 characters.');
    if (input.scheduledAt !== undefined && Date.parse(input.scheduledAt) <= now().getTime()) {
      throw new MessagingRefusal('A queued message must be scheduled in the future.');
    }
    const record: PageMessage = {
      id: this.#options.newId(),
      clientId: input.clientId,
      petId: input.petId,
      appointmentId: input.appointmentId,
      type: input.type,
      channel: testMode ? 'test' : input.channel,
      recipient,
      body,
      status: input.scheduledAt !== undefined ? 'queued' : 'draft',
      provider: provider.name,
      scheduledAt: input.scheduledAt,
      createdAt: now().toISOString(),
    };
    try {
      const receipt = await provider.send({ ...record });
      const delivered: PageMessage = {
        ...record,
        status: receipt.status,
        provider: receipt.provider,
        providerMessageId: receipt.providerMessageId,
        ...(receipt.status === 'sent' ? { sentAt: receipt.occurredAt } : {}),
        ...(receipt.status === 'failed'
          ? { errorMessage: receipt.diagnostic ?? 'The provider reported a delivery failure.' }
          : {}),
      };
      await history.save(delivered);
      return { record: delivered, receipt };
    } catch (failure) {
      const failed: PageMessage = {
        ...record,
        status: 'failed',
        errorMessage: failureSentence(failure, 'The messaging provider could not process this message.'),
      };
      await history.save(failed);
      return { record: failed };
    }
  }
}
