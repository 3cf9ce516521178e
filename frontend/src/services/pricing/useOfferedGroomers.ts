import { useMemo } from 'react';
import type { Id, Staff } from '../../repository/records';
import { useAsyncData } from '../../repository/useAsyncData';
import { useRepository } from '../../repository/TolvaneProvider';

/**
 * The staff a rule can name as groomer: active members who take appointments,
 * and the rule's own groomer even when no longer offered, so editing the rule
 * shows whom it names instead of silently keeping a hidden choice.
 */
export function useOfferedGroomers(currentGroomerId: Id | undefined): Staff[] {
  const { repository } = useRepository();
  const staff = useAsyncData(() => repository.listStaff(), [repository]);
  return useMemo(
    () =>
      (staff.data ?? []).filter(
        (member) => (member.active && member.canTakeAppointments) || member.id === currentGroomerId,
      ),
    [staff.data, currentGroomerId],
  );
}
