import { useState } from 'react';
import { useSubmission } from '../components/useSubmission';
import type { Service } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';

/**
 * Deactivating (after its confirmation) and reactivating (at once). Each keeps
 * the service in view by showing all services. A failure is shown where the
 * action was taken: a refused deactivation in its confirmation, which stays
 * open; a refused reactivation in the detail panel.
 */
export function useServiceStatusActions(showAllServices: () => void) {
  const { repository, refresh } = useRepository();
  const [confirming, setConfirming] = useState(false);
  const { busy, error, setError, submit } = useSubmission();

  const run = (change: () => Promise<Service>) =>
    submit(async () => {
      await change();
      showAllServices();
      setConfirming(false);
      refresh();
    });

  return {
    confirming,
    busy,
    error,
    openConfirmation: () => {
      setError(undefined);
      setConfirming(true);
    },
    closeConfirmation: () => {
      setError(undefined);
      setConfirming(false);
    },
    deactivate: (service: Service) => run(() => repository.deactivateService(service.id)),
    reactivate: (service: Service) => run(() => repository.updateService(service.id, { active: true })),
  };
}
