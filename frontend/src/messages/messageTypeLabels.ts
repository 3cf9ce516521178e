import type { MessageType } from '../repository/records';

/** The kinds of message, in the order the screen offers them, with their labels. */
export const messageTypeChoices: ReadonlyArray<{ type: MessageType; label: string }> = [
  { type: 'confirmation', label: 'Confirmation' },
  { type: 'reminder', label: 'Reminder' },
  { type: 'ready_for_pickup', label: 'Ready for pickup' },
  { type: 'cancellation', label: 'Cancellation' },
  { type: 'custom', label: 'Custom' },
];

export const messageTypeLabel = (type: MessageType): string =>
  messageTypeChoices.find((choice) => choice.type === type)?.label ?? type;
