// The screens use short message-type words; the native side stores long ones.
import type { Message, MessageType, StoredMessage } from './records';

const storedWords: Record<MessageType, string> = {
  confirmation: 'appointment_confirmation',
  reminder: 'appointment_reminder',
  ready_for_pickup: 'ready_for_pickup',
  cancellation: 'cancellation',
  custom: 'custom',
};

/** The stored word of a page word; undefined for a word outside the table. */
export function toNativeMessageType(pageWord: string): string | undefined {
  return Object.hasOwn(storedWords, pageWord) ? storedWords[pageWord as MessageType] : undefined;
}

export function fromNativeMessageType(storedWord: string): MessageType {
  switch (storedWord) {
    case 'appointment_confirmation':
      return 'confirmation';
    case 'appointment_reminder':
      return 'reminder';
    case 'ready_for_pickup':
    case 'cancellation':
      return storedWord;
    default:
      return 'custom';
  }
}

/** A copy of an input whose `messageType` holds the stored word (left out when the page word is unknown). */
export function withStoredMessageType<T extends { messageType: string }>(input: T): Omit<T, 'messageType'> & { messageType?: string } {
  const { messageType, ...rest } = input;
  const stored = toNativeMessageType(messageType);
  return stored === undefined ? rest : { ...rest, messageType: stored };
}

/** A native message as the screens see it: `type` in place of `messageType`. */
export function toPageMessage(stored: StoredMessage): Message {
  const { messageType, ...rest } = stored;
  return { ...rest, type: fromNativeMessageType(messageType) };
}
