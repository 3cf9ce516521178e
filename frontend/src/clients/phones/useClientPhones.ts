import { useState } from 'react';
import { useSubmission } from '../../components/useSubmission';
import type { ClientPhone, Id } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';
import { phoneInput, type PhoneDraft } from './phoneDraft';

/** A client's numbers with the panel's one editor, its saves and removals. */
export function useClientPhones(clientId: Id) {
  const { repository, refresh } = useRepository();
  const [reloads, setReloads] = useState(0);
  const phones = useAsyncData(() => repository.listClientPhones(clientId), [clientId, repository], [reloads]);
  const [editing, setEditing] = useState<PhoneDraft>();
  const { busy, error, setError, submit } = useSubmission();

  /** Runs one write; afterwards the list and the record are read again. True once it is stored. */
  const write = async (action: () => Promise<unknown>) =>
    (await submit(async () => {
      await action();
      setReloads((count) => count + 1);
      refresh();
    })) === true;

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
