// What each part of the book draws out of a loaded range, and how a visit is named.
import { appointmentStatusTable } from '../helpers/appointmentStatus';
import { clockTimeOf } from '../helpers/localDateTime';
import type { AppointmentStatus, PetWarning, ScheduleBlock } from '../repository/records';
import type { ScheduleItem } from './loadScheduleRange';
import { startsOnDay } from './scheduleRange';

/** A visit already in the shop, or over, is not moved from the grid. */
export const canMoveOnGrid = (status: AppointmentStatus) => status === 'scheduled' || status === 'confirmed';

/** The visits of one groomer's lane on the shown day. */
export function laneItems(items: readonly ScheduleItem[], groomerId: string, day: Date): ScheduleItem[] {
  return items.filter(({ appointment }) => appointment.groomerId === groomerId && startsOnDay(appointment.startsAt, day));
}

/** A lane's blocks; shop-wide blocks belong to no lane. */
export const laneBlocks = (blocks: readonly ScheduleBlock[], staffId: string) =>
  blocks.filter((block) => block.staffId === staffId);

/** The day's visits in start order, for a week column. */
export function dayItems(items: readonly ScheduleItem[], day: Date): ScheduleItem[] {
  return items
    .filter(({ appointment }) => startsOnDay(appointment.startsAt, day))
    .sort((a, b) => (a.appointment.startsAt < b.appointment.startsAt ? -1 : a.appointment.startsAt > b.appointment.startsAt ? 1 : 0));
}

export const activeWarnings = (item: ScheduleItem): PetWarning[] => item.pet?.warnings.filter(({ active }) => active) ?? [];

/** "2:00 PM Biscuit, Amelia, Arrived" ("1:45 AM EST …" in the hour the clock repeats): how a card reads to a screen reader and to tests. */
export function visitName({ appointment, pet, client }: ScheduleItem): string {
  const start = clockTimeOf(new Date(appointment.startsAt), 'h:mm a');
  return `${start} ${pet?.name ?? 'Pet'}, ${client?.firstName ?? 'client'}, ${appointmentStatusTable[appointment.status].label}`;
}

export const serviceNames = ({ appointment }: ScheduleItem) => appointment.services.map(({ serviceName }) => serviceName);
