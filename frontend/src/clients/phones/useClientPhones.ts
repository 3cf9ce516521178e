import { useState } from 'react';
import type { ClientPhone, Id } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';
import { phoneInput, type PhoneDraft } from './phoneDraft';
import { failureSentence, saveFailedSentence } from '../../helpers/failureSentence';

/** A client's numbers with the panel's one editor, its saves and removals. */
export function useClientPhones(clientId: Id) {
  const { repository, refresh } = useRepository();
  const [reloads, setReloads] = useState(0);
  const phones = useAsyncData(() => repository.listClientPhones(clientId), [clientId, repository], [reloads]);
  const [editing, setEditing] = useState<PhoneDraft>();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();

  /** Runs one write; afterwards the list and the record are read again. */
  async function write(action: () => Promise<unknown>): Promise<boolean> {
    setBusy(true);
    setError(undefined);
    try {
      await action();
      setReloads((count) => count + 1);
      refresh();
      return true;
    } catch (failure) {
      setError(failureSentence(failure, saveFailedSentence));
      return false;
    } finally {
      setBusy(false);
    }
  }

  return {
    phones,
    editing,
    busy,
    error,
    edit: (draft: PhoneDraft | undefined) => {
      setError(undefined);
      setEditing(draft);
    },
    save: async (draft: PhoneDraft) => {
      if (await write(() => repository.saveClientPhone(phoneInput(clientId, draft)))) setEditing(undefined);
    },
    remove: async (phone: ClientPhone) => {
      const removed = await write(() => repository.deleteClientPhone(phone.id));
      if (removed) setEditing((current) => (current?.id === phone.id ? undefined : current));
      return removed;
    },
  };
}
