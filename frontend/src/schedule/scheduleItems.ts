// What each part of the book draws out of a loaded range, and how a visit is named.
import { appointmentStatusTable } from '../helpers/appointmentStatus';
import { clockTimeOf } from '../helpers/localDateTime';
import type { Appointment, AppointmentStatus, PetWarning, ScheduleBlock, Staff } from '../repository/records';
import type { ScheduleItem } from './loadScheduleRange';
import { startsOnDay, type ScheduleRange } from './scheduleRange';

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

/** The item with the visit a change answered; its groomer follows the visit's, looked up among the lanes when it changed. */
export function withChangedVisit(item: ScheduleItem, appointment: Appointment, groomers: readonly Staff[]): ScheduleItem {
  const groomerId = appointment.groomerId ?? undefined;
  const groomer = groomerId === item.groomer?.id ? item.groomer : groomers.find(({ id }) => id === groomerId);
  return { ...item, appointment, groomer };
}

/**
 * What the inspector shows of the selected visit: the newer of the visit as
 * the shown range loaded it and as the inspector's own change answered it;
 * nothing while the book shows a range the visit does not start in.
 */
export function inspectedItem(
  selected: ScheduleItem | undefined,
  loadedItems: readonly ScheduleItem[] | undefined,
  range: ScheduleRange,
): ScheduleItem | undefined {
  if (selected === undefined) return undefined;
  const loaded = loadedItems?.find(({ appointment }) => appointment.id === selected.appointment.id);
  const newest = loaded && loaded.appointment.updatedAt >= selected.appointment.updatedAt ? loaded : selected;
  const startsAt = new Date(newest.appointment.startsAt);
  return startsAt >= range.start && startsAt < range.end ? newest : undefined;
}

export const activeWarnings = (item: ScheduleItem): PetWarning[] => item.pet?.warnings.filter(({ active }) => active) ?? [];

/** "2:00 PM Biscuit, Amelia, Arrived" ("1:45 AM EST …" in the hour the clock repeats): how a card reads to a screen reader and to tests. */
export function visitName({ appointment, pet, client }: ScheduleItem): string {
  const start = clockTimeOf(new Date(appointment.startsAt), 'h:mm a');
  return `${start} ${pet?.name ?? 'Pet'}, ${client?.firstName ?? 'client'}, ${appointmentStatusTable[appointment.status].label}`;
}

export const serviceNames = ({ appointment }: ScheduleItem) => appointment.services.map(({ serviceName }) => serviceName);
