import { useState } from 'react';
import type { Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { announceStaffAccessChange } from '../shell/staffSession';
import { staffSaveFailed } from './staffFailure';
import { failureSentence } from '../helpers/failureSentence';

/**
 * Deactivating and reactivating a member, with no confirmation. A deactivated
 * member's sign-in ends on the desktop, so the shell reads the session again.
 */
export function useStaffActiveToggle(report: (outcome: { error?: string; success?: string }) => void) {
  const { repository, refresh } = useRepository();
  const [busyId, setBusyId] = useState<string>();

  const setActive = async (member: Staff, active: boolean) => {
    report({});
    setBusyId(member.id);
    try {
      await repository.setStaffActive(member.id, active);
      refresh();
      if (!active) announceStaffAccessChange();
      report({
        success: active ? `${member.displayName} is active again.` : `${member.displayName} was deactivated.`,
      });
    } catch (failure) {
      report({ error: failureSentence(failure, staffSaveFailed) });
    } finally {
      setBusyId(undefined);
    }
  };

  return { busyId, setActive };
}
