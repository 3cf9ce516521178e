import { useState } from 'react';
import type { Service } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

/**
 * Deactivating (after its confirmation) and reactivating (at once). Each keeps
 * the service in view by showing all services; a failure is the detail panel's
 * error and leaves the confirmation open.
 */
export function useServiceStatusActions(showAllServices: () => void) {
  const { repository, refresh } = useRepository();
  const [confirming, setConfirming] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();

  const run = async (change: () => Promise<Service>) => {
    setError(undefined);
    setBusy(true);
    try {
      await change();
      showAllServices();
      setConfirming(false);
      refresh();
    } catch (failure) {
      setError(failureSentence(failure, saveFailedSentence));
    } finally {
      setBusy(false);
    }
  };

  return {
    confirming,
    busy,
    error,
    openConfirmation: () => setConfirming(true),
    closeConfirmation: () => setConfirming(false),
    deactivate: (service: Service) => run(() => repository.deactivateService(service.id)),
    reactivate: (service: Service) => run(() => repository.updateService(service.id, { active: true })),
  };
}
