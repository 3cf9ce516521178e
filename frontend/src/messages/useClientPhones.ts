import { useEffect, useState } from 'react';
import { pickupNotificationPhones } from '../helpers/phones';
import type { RecipientResult } from '../messaging/MessagingService';
import { untickReachedNumbers } from '../messaging/untickReachedNumbers';
import { useRepository } from '../repository/TolvaneProvider';
import type { ClientPhone, Id } from '../repository/records';
import { failureSentence } from '../helpers/failureSentence';

const noPhones: ClientPhone[] = [];
const phonesFailure = 'Tolvane could not process that message.';

/**
 * The chosen client's phones and the numbers ticked, which start as the ones
 * that get pickup texts (else the primary textable one). Reloaded with the
 * screen and for each visit chosen; an answer for a client no longer chosen is dropped.
 */
export function useClientPhones(clientId: Id | undefined, appointmentId: Id | undefined, reload: unknown) {
  const { repository } = useRepository();
  const [listed, setListed] = useState<{ clientId: Id; phones: ClientPhone[] }>();
  const [selectedIds, setSelectedIds] = useState<ReadonlySet<Id>>(new Set());
  const [error, setError] = useState<string>();

  useEffect(() => {
    if (clientId === undefined) return;
    let current = true;
    setError(undefined);
    repository.listClientPhones(clientId).then(
      (phones) => {
        if (!current) return;
        setListed({ clientId, phones });
        setSelectedIds(new Set(pickupNotificationPhones(phones).map((phone) => phone.id)));
      },
      (failure: unknown) => {
        if (!current) return;
        setListed({ clientId, phones: [] });
        setSelectedIds(new Set());
        setError(failureSentence(failure, phonesFailure));
      },
    );
    return () => {
      current = false;
    };
    // Choosing another visit of the same client starts its numbers afresh too.
  }, [repository, clientId, appointmentId, reload]);

  /** After a send: the numbers it reached are unticked. */
  const untickReached = (results: readonly RecipientResult[]) => setSelectedIds((current) => untickReachedNumbers(current, results));

  const toggle = (phoneId: Id) =>
    setSelectedIds((current) => {
      const next = new Set(current);
      if (!next.delete(phoneId)) next.add(phoneId);
      return next;
    });

  // Another client's numbers are never offered, not even while this client's load.
  const phones = listed !== undefined && listed.clientId === clientId ? listed.phones : noPhones;
  /** The ticked phones in the order of the client's list. */
  const selected = phones.filter((phone) => selectedIds.has(phone.id));
  return { phones, selectedIds, selected, toggle, untickReached, error };
}
