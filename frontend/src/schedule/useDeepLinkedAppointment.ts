import { startOfDay } from 'date-fns';
import { useEffect } from 'react';
import { useRepository } from '../repository/TolvaneProvider';
import type { ScheduleData, ScheduleItem } from './loadScheduleRange';

/**
 * `?appointment=<id>`: shows the day of that visit, then selects it whenever
 * a loaded range holds it, so a reload reselects it while the link stands.
 */
export function useDeepLinkedAppointment(
  appointmentId: string | null,
  data: ScheduleData | undefined,
  showDay: (day: Date) => void,
  select: (item: ScheduleItem) => void,
) {
  const { repository } = useRepository();

  useEffect(() => {
    if (appointmentId === null) return;
    let current = true;
    repository.getAppointment(appointmentId).then(
      (appointment) => {
        if (current && appointment) showDay(startOfDay(new Date(appointment.startsAt)));
      },
      () => undefined, // An unknown visit leaves the book where it is.
    );
    return () => {
      current = false;
    };
  }, [repository, appointmentId, showDay]);

  useEffect(() => {
    const item = appointmentId === null ? undefined : data?.items.find(({ appointment }) => appointment.id === appointmentId);
    if (item) select(item);
  }, [appointmentId, data, select]);
}
