// Everything the book shows for one range: every visit that starts in it
// (all pages), the groomers in the staff list's order, every block that
// overlaps it, and each visit's client and pet, each looked up once.
import { largestPageSize, loadAllPages } from '../repository/loadAllPages';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Appointment, Client, Pet, ScheduleBlock, Staff } from '../repository/records';
import { lookUpEach } from '../repository/lookUpEach';
import type { ScheduleRange } from './scheduleRange';

/** One visit with what the book shows beside it; any of the three may be unknown. */
export interface ScheduleItem {
  appointment: Appointment;
  client?: Client | undefined;
  pet?: Pet | undefined;
  groomer?: Staff | undefined;
}

export interface ScheduleData {
  /** In the order the repository answered: by start. */
  items: ScheduleItem[];
  /** The lanes: active staff who take appointments, in the staff list's order. */
  groomers: Staff[];
  blocks: ScheduleBlock[];
}

export async function loadScheduleRange(repository: TolvaneRepository, range: ScheduleRange): Promise<ScheduleData> {
  const startsFrom = range.start.toISOString();
  const startsBefore = range.end.toISOString();
  const [appointments, staff, blocks] = await Promise.all([
    loadAllPages((page) => repository.listAppointments({ startsFrom, startsBefore, page, pageSize: largestPageSize })),
    repository.listStaff(),
    repository.listScheduleBlocks(startsFrom, startsBefore),
  ]);
  // A failed look-up leaves its record unknown: the card still shows the visit.
  const [clients, pets] = await Promise.all([
    lookUpEach(
      appointments.map(({ clientId }) => clientId),
      (id) => repository.getClient(id).catch(() => null),
    ),
    lookUpEach(
      appointments.map(({ petId }) => petId),
      (id) => repository.getPet(id).catch(() => null),
    ),
  ]);
  const staffById = new Map(staff.map((member) => [member.id, member]));
  return {
    items: appointments.map((appointment) => ({
      appointment,
      client: clients.get(appointment.clientId),
      pet: pets.get(appointment.petId),
      groomer: appointment.groomerId == null ? undefined : staffById.get(appointment.groomerId),
    })),
    groomers: staff.filter(({ active, canTakeAppointments }) => active && canTakeAppointments),
    blocks,
  };
}
