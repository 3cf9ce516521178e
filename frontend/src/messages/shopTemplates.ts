// The shop's own wording over the defaults, and which wording may be stored.
import { defaultMessageTemplates, fillMessageTemplate } from '../messaging/messageTemplates';
import { fromNativeMessageType, toNativeMessageType } from '../repository/messageTypes';
import type { MessageTemplate, MessageType } from '../repository/records';

export type TemplateSet = Readonly<Record<MessageType, string>>;

/**
 * The page's word for a template's type: the desktop lists the stored words
 * ("appointment_confirmation"), the browser's demo shop the page's own; any
 * other word is no type of this screen.
 */
function templateType(word: string): MessageType | undefined {
  if (toNativeMessageType(word) !== undefined) return word as MessageType;
  const type = fromNativeMessageType(word);
  return toNativeMessageType(type) === word ? type : undefined;
}

/** The defaults, each replaced by the shop's active, non-blank template of that type. */
export function withStoredTemplates(stored: readonly MessageTemplate[]): TemplateSet {
  const templates: Record<MessageType, string> = { ...defaultMessageTemplates };
  for (const template of stored) {
    const type = templateType(template.messageType);
    if (type !== undefined && template.isActive && template.bodyTemplate.trim() !== '') templates[type] = template.bodyTemplate;
  }
  return templates;
}

/**
 * Whether a template may be stored: not blank, and every placeholder a known
 * field. A stored template with a typo would break every text drafted from it,
 * the pickup text of the grooming screen included.
 */
export function isStorableTemplate(body: string): boolean {
  if (body.trim() === '') return false;
  try {
    fillMessageTemplate(body, {});
    return true;
  } catch {
    return false;
  }
}
