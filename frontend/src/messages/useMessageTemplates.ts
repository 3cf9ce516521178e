// The screen's templates: the defaults until the shop's own arrive, and a
// template stored only after someone really edits it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { defaultMessageTemplates } from '../messaging/messageTemplates';
import { useRepository } from '../repository/TolvaneProvider';
import type { MessageType } from '../repository/records';
import { messageTypeLabel } from './messageTypeLabels';
import { isStorableTemplate, withStoredTemplates, type TemplateSet } from './shopTemplates';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

/** How long typing must pause before an edited template is stored. */
export const templateSaveDelayMs = 800;

export type TemplateLoad = 'loading' | 'loaded' | 'failed';

export interface MessageTemplates {
  templates: TemplateSet;
  load: TemplateLoad;
  /** Why the last store of an edited template failed; cleared by the next one that succeeds. */
  saveError?: string | undefined;
  /** An edit by the user: typing, an inserted field or a reset. */
  edit: (type: MessageType, body: string) => void;
}

/**
 * Opening the screen or choosing another type stores nothing. An edit is
 * stored after a pause, and only when the shop's templates had loaded (an
 * edit over the defaults would overwrite wording the user never saw) and the
 * template fills without an unknown field. Edits still waiting are stored
 * when the screen closes.
 */
export function useMessageTemplates(): MessageTemplates {
  const { repository } = useRepository();
  const [templates, setTemplates] = useState<TemplateSet>(defaultMessageTemplates);
  const [load, setLoad] = useState<TemplateLoad>('loading');
  const [saveError, setSaveError] = useState<string>();
  const pending = useRef(new Map<MessageType, string>());
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const mounted = useRef(true);

  useEffect(() => {
    let current = true;
    repository.listMessageTemplates().then(
      (stored) => {
        if (!current) return;
        setTemplates(withStoredTemplates(stored));
        setLoad('loaded');
      },
      () => {
        if (current) setLoad('failed');
      },
    );
    return () => {
      current = false;
    };
  }, [repository]);

  const storePending = useCallback(() => {
    clearTimeout(timer.current);
    const waiting = [...pending.current];
    pending.current.clear();
    for (const [type, body] of waiting) {
      repository
        .saveMessageTemplate({ messageType: type, channel: 'sms', name: messageTypeLabel(type), bodyTemplate: body, isActive: true })
        .then(
          () => mounted.current && setSaveError(undefined),
          (failure: unknown) => mounted.current && setSaveError(failureSentence(failure, saveFailedSentence)),
        );
    }
  }, [repository]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      storePending();
    };
  }, [storePending]);

  const edit = useCallback(
    (type: MessageType, body: string) => {
      setTemplates((current) => ({ ...current, [type]: body }));
      if (load !== 'loaded') return;
      if (isStorableTemplate(body)) pending.current.set(type, body);
      else pending.current.delete(type);
      clearTimeout(timer.current);
      if (pending.current.size > 0) timer.current = setTimeout(storePending, templateSaveDelayMs);
    },
    [load, storePending],
  );

  return { templates, load, saveError, edit };
}
