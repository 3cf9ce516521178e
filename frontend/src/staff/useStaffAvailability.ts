import { useState } from 'react';
import type { ScheduleBlock, StaffAvailability, StaffAvailabilityInput } from '../repository/records';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import { staffSaveFailed } from './staffFailure';
import { failureSentence } from '../helpers/failureSentence';

const fourteenDays = 1_209_600_000;
const ninetyDays = 7_776_000_000;

interface AvailabilityLists {
  availability: StaffAvailability[];
  blocks: ScheduleBlock[];
}

/**
 * A member's weekly availability and their time away from two weeks back to
 * ninety days ahead of each load, with the writes of the hours dialog. Every
 * write raises the shared refresh; a failure becomes the dialog's error.
 */
export function useStaffAvailability(staffId: string) {
  const { repository, revision, refresh } = useRepository();
  const lists = useAsyncData<AvailabilityLists>(async () => {
    const now = Date.now();
    const [availability, blocks] = await Promise.all([
      repository.listStaffAvailability(staffId),
      repository.listScheduleBlocks(
        new Date(now - fourteenDays).toISOString(),
        new Date(now + ninetyDays).toISOString(),
        staffId,
      ),
    ]);
    return { availability, blocks };
  }, [repository, staffId], [revision]);
  const [error, setError] = useState<string>();
  const [notice, setNotice] = useState<string>();

  /** Runs one write; true when it was stored. */
  const write = async (change: () => Promise<unknown>, success?: string): Promise<boolean> => {
    setError(undefined);
    setNotice(undefined);
    try {
      await change();
      if (success !== undefined) setNotice(success);
      refresh();
      return true;
    } catch (failure) {
      setError(failureSentence(failure, staffSaveFailed));
      return false;
    }
  };

  return {
    lists,
    error,
    notice,
    saveHours: (input: StaffAvailabilityInput) => write(() => repository.saveStaffAvailability(input)),
    clearHours: (availabilityId: string) => write(() => repository.deleteStaffAvailability(availabilityId)),
    write,
  };
}
