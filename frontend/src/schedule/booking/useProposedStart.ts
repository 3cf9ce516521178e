// The booking panel's proposed start, worked out again whenever the groomer or
// the length changes, until the person types a time or picked a slot.
import { addDays, startOfDay } from 'date-fns';
import { loadAllPages, largestPageSize } from '../../repository/loadAllPages';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';
import type { AppointmentStatus, Id, WeeklyBusinessHours } from '../../repository/records';
import { daysLookedAhead, nextFreeStart, type BusyTime } from '../bookingProposal';

/** The statuses whose visits hold a groomer's time, as the booking's overlap rule counts them. */
const timeTaking: AppointmentStatus[] = ['scheduled', 'confirmed', 'arrived', 'checked_in', 'in_progress', 'ready_for_pickup'];

/** The groomer's visits and blocked time, and the shop's, over the days a proposal may look at. */
function useGroomerBusyTimes(groomerId: Id | undefined, origin: string) {
  const { repository, revision } = useRepository();
  return useAsyncData(
    async (): Promise<BusyTime[]> => {
      if (groomerId === undefined || groomerId === '') return [];
      const from = startOfDay(new Date(origin));
      const until = addDays(from, daysLookedAhead + 1).toISOString();
      const [visits, blocks] = await Promise.all([
        loadAllPages((page) =>
          repository.listAppointments({
            groomerId,
            statuses: timeTaking,
            startsFrom: from.toISOString(),
            startsBefore: until,
            page,
            pageSize: largestPageSize,
          }),
        ),
        repository.listScheduleBlocks(from.toISOString(), until),
      ]);
      return [...visits, ...blocks.filter(({ staffId }) => staffId == null || staffId === groomerId)].map(({ startsAt, endsAt }) => ({
        start: new Date(startsAt),
        end: new Date(endsAt),
      }));
    },
    [repository, groomerId, origin],
    [revision],
  );
}

/**
 * The start to propose from `origin` for a visit of `minutes` with the groomer,
 * once their busy times are known; undefined while they load or when the
 * person chose the start.
 */
export function useProposedStart(
  origin: string,
  proposing: boolean,
  groomerId: Id,
  minutes: number,
  hours: WeeklyBusinessHours,
): Date | undefined {
  const busy = useGroomerBusyTimes(proposing ? groomerId : undefined, origin);
  if (!proposing || busy.data === undefined || busy.loading) return undefined;
  return nextFreeStart(new Date(origin), minutes, hours, busy.data);
}
