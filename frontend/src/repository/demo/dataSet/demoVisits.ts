// The demo shop's appointment book: six weeks of history, a busy today and
// ten days ahead, with a grooming record and a paid transaction for every
// completed visit, and four recurring-visit rules.
import { computeTaxCents } from '../../../helpers/money';
import type {
  Appointment,
  AppointmentSource,
  AppointmentStatus,
  GroomingRecord,
  Pet,
  RecurrenceRule,
  Service,
  Staff,
  Transaction,
} from '../../records';
import { plusMinutes } from '../instants';
import type { DemoClock } from './demoClock';
import { demoTaxRateBasisPoints } from './demoMenu';
import { when } from './demoPeople';

interface VisitPlan {
  id: string;
  /** The selector: it picks the pet, the groomer, the services, the half hour and the series. */
  a: number;
  /** Days from the reference day. */
  d: number;
  hour: number;
  status: AppointmentStatus;
  source?: AppointmentSource;
}

interface BookContext {
  clock: DemoClock;
  pets: readonly Pet[];
  staff: readonly Staff[];
  fullGroom: Service;
  bathAndBrush: Service;
  nailTrim: Service;
}

const pad = (n: number, width: number) => String(n).padStart(width, '0');
const groomedStatuses: readonly AppointmentStatus[] = ['completed', 'ready_for_pickup', 'in_progress'];

function makeAppointment(
  context: BookContext,
  { id, a, d, hour, status, source = 'scheduled' }: VisitPlan,
): Appointment {
  const { clock } = context;
  const pet = context.pets[a % 45]!;
  const main = a % 7 === 0 ? context.bathAndBrush : context.fullGroom;
  const lines = a % 5 === 0 ? [main, context.nailTrim] : [main];
  const minute = a % 2 === 1 ? 30 : 0;
  const startsAt = clock.dayAt(d, hour, minute);
  const groomed = groomedStatuses.includes(status);
  const finished = status === 'completed' || status === 'ready_for_pickup';
  return {
    id,
    clientId: pet.clientId,
    petId: pet.id,
    groomerId: context.staff[a % 3]!.id,
    startsAt,
    // The added nail trim does not lengthen the visit.
    endsAt: plusMinutes(startsAt, main.defaultDurationMinutes),
    status,
    source,
    services: lines.map((service, index) => ({
      id: `${id}-service-${index + 1}`,
      appointmentId: id,
      serviceId: service.id,
      serviceName: service.name,
      quantity: 1,
      durationMinutes: service.defaultDurationMinutes,
      originalPriceCents: service.defaultPriceCents,
      adjustedPriceCents: service.defaultPriceCents,
      taxable: service.taxable,
    })),
    // Check-in is ten minutes before the start, but never before the full hour.
    ...when(groomed, {
      checkedInAt: clock.dayAt(d, hour, minute === 30 ? 20 : 0),
      groomStartedAt: clock.dayAt(d, hour, minute + 10),
    }),
    ...when(finished, { groomCompletedAt: clock.dayAt(d, hour + 1, 15), readyAt: clock.dayAt(d, hour + 1, 20) }),
    ...when(status === 'completed', { completedAt: clock.dayAt(d, hour + 2) }),
    ...when(status === 'cancelled', { cancellationReason: 'Owner schedule conflict' }),
    ...when(status === 'no_show', { cancellationReason: 'No arrival or response' }),
    ...when(a % 9 === 0, { recurrenceSeriesId: `recurrence-${pad((a % 4) + 1, 2)}` }),
    createdAt: clock.dayAt(Math.min(-10, d - 21), 10),
    updatedAt: clock.now,
  };
}

function historyStatus(k: number): AppointmentStatus {
  if (k === 12) return 'no_show';
  return k % 19 === 0 ? 'cancelled' : 'completed';
}

/** One or two visits a day over the last six weeks, none on Sundays and one on Mondays. */
function historyPlans(clock: DemoClock): VisitPlan[] {
  const plans: VisitPlan[] = [];
  const id = (n: number) => `appointment-history-${pad(n, 3)}`;
  let k = 1;
  for (let d = -42; d <= -1; d += 1) {
    const weekday = clock.weekday(d);
    if (weekday === 0) continue;
    // Each visit takes its number before the counter advances and its selector after.
    const number = k;
    k += 1;
    plans.push({ id: id(number), a: k, d, hour: 9 + (k % 6), status: historyStatus(k) });
    if (weekday !== 1 && k % 2 === 0) {
      plans.push({ id: id(k), a: k + 1, d, hour: 10 + ((k + 1) % 5), status: 'completed' });
      k += 1;
    }
  }
  return plans;
}

const todayStatuses: readonly AppointmentStatus[] = [
  'completed',
  'in_progress',
  'ready_for_pickup',
  'checked_in',
  'confirmed',
  'scheduled',
  'arrived',
  'scheduled',
  'completed',
  'cancelled',
];

function todayPlans(): VisitPlan[] {
  return todayStatuses.map((status, t) => ({
    id: `appointment-today-${pad(t + 1, 2)}`,
    a: t + 6,
    d: 0,
    hour: 8 + t,
    status,
    source: t === 7 ? 'walk_in' : 'scheduled',
  }));
}

/** Three visits a day over the next ten days, one on the tenth. */
function futurePlans(): VisitPlan[] {
  return Array.from({ length: 28 }, (_, e) => ({
    id: `appointment-future-${pad(e + 1, 2)}`,
    a: e + 12,
    d: 1 + Math.floor(e / 3),
    hour: 9 + (e % 6),
    status: e % 4 === 0 ? 'confirmed' : 'scheduled',
    source: e % 7 === 0 ? 'recurring' : 'scheduled',
  }));
}

export function demoAppointments(context: BookContext): Appointment[] {
  return [...historyPlans(context.clock), ...todayPlans(), ...futurePlans()].map((plan) =>
    makeAppointment(context, plan),
  );
}

const linesTotal = (visit: Appointment) => visit.services.reduce((sum, line) => sum + line.adjustedPriceCents, 0);

function groomingRecord(visit: Appointment, t: number): GroomingRecord {
  return {
    id: `grooming-${pad(t + 1, 3)}`,
    appointmentId: visit.id,
    petId: visit.petId,
    ...when(visit.groomerId != null, { groomerId: visit.groomerId! }),
    performedAt: visit.groomCompletedAt ?? visit.endsAt,
    serviceSummary: visit.services.map((line) => line.serviceName).join(', '),
    priceCents: linesTotal(visit),
    haircutStyle: t % 3 === 0 ? 'Teddy bear trim; rounded face' : 'Maintain established style',
    blade: t % 3 === 0 ? '#5F body' : '#10 sanitary',
    ...when(t % 4 === 0, { guard: '1/2-inch guard comb' }),
    products: 'Detangling spray, paw balm',
    shampoo: t % 6 === 0 ? 'Oatmeal' : 'Gentle-clean',
    coatCondition: t % 8 === 0 ? 'Light matting behind ears; removed safely' : 'Good',
    behavior: t % 10 === 0 ? 'Nervous for dryer; improved with breaks' : 'Comfortable and cooperative',
    ownerRequest: 'Keep face tidy and preserve length where practical.',
    groomingNotes: 'Completed requested groom; nails and ears checked.',
    ...when(t % 9 === 0, { internalNotes: 'Allow extra 15 minutes next visit.' }),
    beforePhotoIds: [],
    afterPhotoIds: [],
  };
}

const tipsByTurn = [0, 1000, 1500, 1800] as const;

function transaction(visit: Appointment, t: number): Transaction {
  const id = `transaction-${pad(t + 1, 3)}`;
  const subtotalCents = linesTotal(visit);
  // A fixed 8.25 %, whatever the shop's rate is later set to.
  const taxCents = computeTaxCents(subtotalCents, demoTaxRateBasisPoints);
  const tipCents = tipsByTurn[t % 4]!;
  const totalCents = subtotalCents + taxCents + tipCents;
  const closedAt = visit.completedAt ?? visit.endsAt;
  return {
    id,
    appointmentId: visit.id,
    clientId: visit.clientId,
    petId: visit.petId,
    status: 'completed',
    subtotalCents,
    discountCents: 0,
    taxCents,
    tipCents,
    totalCents,
    items: visit.services.map((line, index) => ({
      id: `${id}-item-${index + 1}`,
      transactionId: id,
      kind: 'service',
      description: line.serviceName,
      quantity: 1,
      unitPriceCents: line.adjustedPriceCents,
      totalCents: line.adjustedPriceCents,
      taxable: line.taxable,
    })),
    payments: [
      {
        id: `${id}-payment-1`,
        transactionId: id,
        method: t % 4 === 0 ? 'cash' : 'credit_card',
        amountCents: totalCents,
        receivedAt: closedAt,
      },
    ],
    ...when(visit.completedAt != null, { completedAt: visit.completedAt! }),
    createdAt: visit.startsAt,
    updatedAt: closedAt,
  };
}

/** A grooming record and a paid transaction for every completed visit, in appointment order. */
export function demoVisitRecords(appointments: readonly Appointment[]) {
  const completed = appointments.filter((visit) => visit.status === 'completed');
  return {
    groomingRecords: completed.map(groomingRecord),
    transactions: completed.map(transaction),
  };
}

export function demoRecurrences(clock: DemoClock, pets: readonly Pet[], staff: readonly Staff[]): RecurrenceRule[] {
  return [2, 4, 6, 8].map((intervalWeeks, n) => {
    const pet = pets[9 * n]!;
    return {
      id: `recurrence-${pad(n + 1, 2)}`,
      clientId: pet.clientId,
      petId: pet.id,
      groomerId: staff[n % 3]!.id,
      intervalWeeks,
      occurrenceCount: 8,
      startsOn: clock.dayDate(7 + n),
      active: true,
    };
  });
}
