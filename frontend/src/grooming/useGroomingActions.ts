import { useCallback, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { useRepository } from '../repository/TolvaneProvider';
import type { GroomingDraftForm } from './groomingDraftForm';
import { draftUpdate } from './groomingDraftForm';
import type { GroomingItem } from './groomingQueue';
import type { useGroomingDraft } from './useGroomingDraft';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

export type GroomingAction = 'start' | 'save' | 'complete' | 'last';

export interface Notices {
  error?: string | undefined;
  success?: string | undefined;
}

/** Start, save, complete and "Use last groom", one at a time, each followed by a refresh. */
export function useGroomingActions(item: GroomingItem | undefined, draft: ReturnType<typeof useGroomingDraft>) {
  const { repository, refresh } = useRepository();
  const { running, run: hold } = useHeldAction<GroomingAction>();
  const [notices, setNotices] = useState<Notices>({});

  const run = useCallback(
    async (action: GroomingAction) => {
      if (item === undefined) return;
      const { id } = item.appointment;
      const form: GroomingDraftForm | undefined = draft.form;
      const pet = item.pet.name;
      await hold(async () => {
        setNotices({});
        try {
          let success: string;
          if (action === 'start') {
            await repository.startGroom(id);
            success = `Groom started for ${pet}.`;
          } else if (action === 'last') {
            draft.refill(id, await repository.useLastGroom(id));
            success = 'Last groom copied. Review before saving.';
          } else if (form === undefined) {
            return;
          } else if (action === 'save') {
            draft.refill(id, await repository.saveGroomingDraft(id, draftUpdate(form)));
            success = 'Grooming notes saved.';
          } else {
            draft.refill(id, await repository.completeGroom(id, draftUpdate(form)));
            success = `Groom completed for ${pet}. Review, then mark ready for pickup.`;
          }
          setNotices({ success });
          refresh();
        } catch (failure) {
          setNotices({ error: failureSentence(failure, saveFailedSentence) });
        }
      }, action);
    },
    [item, draft, repository, refresh, hold],
  );

  return { running, notices, setNotices, run };
}
