import { useState } from 'react';
import { useSubmission } from '../components/useSubmission';
import type { Service } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';

/**
 * Deactivating (after its confirmation) and reactivating (at once). Each keeps
 * the service in view by showing all services; a failure is the detail panel's
 * error and leaves the confirmation open.
 */
export function useServiceStatusActions(showAllServices: () => void) {
  const { repository, refresh } = useRepository();
  const [confirming, setConfirming] = useState(false);
  const { busy, error, submit } = useSubmission();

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
    openConfirmation: () => setConfirming(true),
    closeConfirmation: () => setConfirming(false),
    deactivate: (service: Service) => run(() => repository.deactivateService(service.id)),
    reactivate: (service: Service) => run(() => repository.updateService(service.id, { active: true })),
  };
}
