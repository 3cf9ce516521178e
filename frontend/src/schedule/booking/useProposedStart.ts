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

/** Busy times, with the groomer and origin they were read for. */
interface GroomerBusyTimes {
  groomerId: Id | undefined;
  origin: string;
  busy: BusyTime[];
}

/** The groomer's visits and blocked time, and the shop's, over the days a proposal may look at. */
function useGroomerBusyTimes(groomerId: Id | undefined, origin: string) {
  const { repository, revision } = useRepository();
  return useAsyncData(
    async (): Promise<GroomerBusyTimes> => {
      if (groomerId === undefined || groomerId === '') return { groomerId, origin, busy: [] };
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
      const busy = [...visits, ...blocks.filter(({ staffId }) => staffId == null || staffId === groomerId)].map(({ startsAt, endsAt }) => ({
        start: new Date(startsAt),
        end: new Date(endsAt),
      }));
      return { groomerId, origin, busy };
    },
    [repository, groomerId, origin],
    [revision],
  );
}

/** The start to propose, and whether one is still being worked out for the groomer and length asked. */
export interface ProposedStart {
  start: Date | undefined;
  /** The groomer's busy times are on their way: the start shown is not yet one this groomer has free. */
  pending: boolean;
}

/**
 * The start to propose from `origin` for a visit of `minutes` with the groomer,
 * once their busy times are known; no start while they load, when they could
 * not be read, or when the person chose the start.
 */
export function useProposedStart(
  origin: string,
  proposing: boolean,
  groomerId: Id,
  minutes: number,
  hours: WeeklyBusinessHours,
): ProposedStart {
  const asked = proposing ? groomerId : undefined;
  const loaded = useGroomerBusyTimes(asked, origin);
  // The render that changes the groomer still holds the last groomer's times,
  // which would propose a start the new groomer may not have free.
  const data = loaded.loading ? undefined : loaded.data;
  if (!proposing) return { start: undefined, pending: false };
  if (data === undefined || data.groomerId !== asked || data.origin !== origin) return { start: undefined, pending: loaded.error === undefined };
  return { start: nextFreeStart(new Date(origin), minutes, hours, data.busy), pending: false };
}
