// A client or pet in the shop: a visit of theirs checked in, in progress or
// ready for pickup. As on the desktop, archiving either waits until it ends.
import type { AppointmentStatus, Id } from '../../records';
import { invalid } from '../failures';
import type { DemoStore } from '../store';

const underWay: readonly AppointmentStatus[] = ['checked_in', 'in_progress', 'ready_for_pickup'];

export function refuseWhileVisitUnderWay(store: DemoStore, holder: 'client' | 'pet', id: Id): void {
  const key = holder === 'client' ? 'clientId' : 'petId';
  const inShop = [...store.appointments.values()].some((visit) => visit[key] === id && underWay.includes(visit.status));
  if (inShop) throw invalid(`This ${holder} has a visit under way. Archive the ${holder} once that visit ends.`);
}
