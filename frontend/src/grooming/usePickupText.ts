// The pickup dialog's state: the prepared message and recipients, and the two
// ways out (mark ready without a text, or send).
import { useCallback, useEffect, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import type { MessagingService, RecipientResult } from '../messaging/MessagingService';
import { preparePickupMessage } from '../messaging/preparePickupMessage';
import { untickReachedNumbers } from '../messaging/untickReachedNumbers';
import { useRepository } from '../repository/TolvaneProvider';
import type { ClientPhone } from '../repository/records';
import type { ShopFloor } from '../visits/useShopFloor';
import type { GroomingItem } from './groomingQueue';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

/** Once the pet waits for pickup, the visit's own controls are the desk's next step. */
const visitControls = () => document.querySelector('[role="group"][aria-label="Grooming actions"] button:not(:disabled)');

export function usePickupText(item: GroomingItem, floor: ShopFloor, messaging: MessagingService, onDone: (success: string) => void) {
  const { repository, refresh } = useRepository();
  const { appointment, client, pet } = item;
  const [phones, setPhones] = useState<ClientPhone[]>([]);
  const [selectedIds, setSelectedIds] = useState<ReadonlySet<string>>(new Set());
  const [petNames, setPetNames] = useState<string[]>([pet.name]);
  const [message, setMessage] = useState('');
  const [testMode, setTestMode] = useState(false);
  const [results, setResults] = useState<RecipientResult[]>([]);
  const [error, setError] = useState<string>();
  const { running, run: hold } = useHeldAction<'mark' | 'send'>({ focusAfter: visitControls });

  // Prepared once per visit; later refreshes keep the selection and the typed message.
  useEffect(() => {
    let current = true;
    preparePickupMessage(repository, { appointment, client, pet }, { appointments: floor.visits, pets: [...floor.pets.values()] }).then(
      (prepared) => {
        if (!current) return;
        setPhones(prepared.phones);
        setSelectedIds(new Set(prepared.preselected.map((phone) => phone.id)));
        setPetNames(prepared.petNames);
        setMessage(prepared.body);
      },
      (failure: unknown) => current && setError(failureSentence(failure, saveFailedSentence)),
    );
    messaging.messagingReadiness().then(
      (readiness) => current && setTestMode(readiness?.mode === 'test'),
      () => undefined, // Without the readiness the chip is simply not shown.
    );
    return () => {
      current = false;
    };
    // Keyed on the visit alone: a refresh must not reset what the desk chose or typed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [appointment.id]);

  const toggle = useCallback((phoneId: string) => {
    setSelectedIds((current) => {
      const next = new Set(current);
      if (!next.delete(phoneId)) next.add(phoneId);
      return next;
    });
  }, []);

  const markReady = () =>
    hold(async () => {
      setError(undefined);
      try {
        await repository.markReadyForPickup(appointment.id);
        refresh();
        onDone(`${pet.name} moved to the pickup queue. No text sent.`);
      } catch (failure) {
        setError(failureSentence(failure, saveFailedSentence));
      }
    }, 'mark');

  const send = async () => {
    const chosen = phones.filter((phone) => selectedIds.has(phone.id));
    if (chosen.length === 0) {
      setError('Choose at least one phone number, or mark ready without a text.');
      return;
    }
    await hold(async () => {
      setError(undefined);
      setResults([]);
      try {
        if (appointment.status !== 'ready_for_pickup') {
          await repository.markReadyForPickup(appointment.id);
          refresh();
        }
        const outcome = await messaging.sendTextToRecipients(
          { clientId: client.id, petId: pet.id, appointmentId: appointment.id, type: 'ready_for_pickup', body: message },
          chosen,
        );
        setResults(outcome.results);
        if (outcome.failed === 0) {
          onDone(outcome.sent === 1 ? `Pickup text sent for ${pet.name}.` : `Pickup text sent to ${outcome.sent} numbers for ${pet.name}.`);
          return;
        }
        setSelectedIds((current) => untickReachedNumbers(current, outcome.results));
        setError(
          outcome.sent > 0
            ? `Sent to ${outcome.sent} of ${outcome.results.length} numbers. Review the failures below.`
            : 'No text could be sent. Review the reasons below.',
        );
      } catch (failure) {
        setError(failureSentence(failure, saveFailedSentence));
      }
    }, 'send');
  };

  return { phones, selectedIds, toggle, petNames, message, setMessage, testMode, results, error, running, markReady, send };
}
