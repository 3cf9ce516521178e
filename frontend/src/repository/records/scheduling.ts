import type { CalendarDate, Id, Instant } from './common';

export interface ServiceListOptions {
  page?: number;
  pageSize?: number;
  includeInactive?: boolean;
}

export interface ServiceWriteInput {
  name: string;
  category: string;
  description: string;
  defaultDurationMinutes: number;
  defaultPriceCents: number;
  taxable: boolean;
  active?: boolean;
}

/** A service on the menu, as stored. */
export interface Service extends Required<ServiceWriteInput> {
  id: Id;
  createdAt: Instant;
  updatedAt: Instant;
}

export type ServiceUpdateInput = Partial<ServiceWriteInput>;

export type AppointmentStatus =
  | 'scheduled'
  | 'confirmed'
  | 'arrived'
  | 'checked_in'
  | 'in_progress'
  | 'ready_for_pickup'
  | 'completed'
  | 'cancelled'
  | 'no_show';

export type AppointmentSource = 'scheduled' | 'walk_in' | 'waitlist' | 'recurring';

export interface AppointmentService {
  id: Id;
  appointmentId: Id;
  serviceId?: Id | null;
  serviceName: string;
  quantity: number;
  durationMinutes: number;
  originalPriceCents: number;
  adjustedPriceCents: number;
  adjustmentReason?: string | null;
  taxable: boolean;
}

export interface Appointment {
  id: Id;
  clientId: Id;
  petId: Id;
  groomerId?: Id | null;
  startsAt: Instant;
  endsAt: Instant;
  status: AppointmentStatus;
  source: AppointmentSource;
  services: AppointmentService[];
  requestedChanges?: string | null;
  checkInCoatCondition?: string | null;
  checkInMatting?: string | null;
  checkInSkinObservations?: string | null;
  checkInBehavior?: string | null;
  checkInInstructions?: string | null;
  expectedPickupAt?: Instant | null;
  checkedInAt?: Instant | null;
  groomStartedAt?: Instant | null;
  groomCompletedAt?: Instant | null;
  readyAt?: Instant | null;
  completedAt?: Instant | null;
  cancellationReason?: string | null;
  recurrenceSeriesId?: Id | null;
  notes?: string | null;
  createdAt: Instant;
  updatedAt: Instant;
}

export interface AppointmentListOptions {
  page?: number;
  pageSize?: number;
  startsFrom?: Instant;
  startsBefore?: Instant;
  clientId?: Id;
  petId?: Id;
  groomerId?: Id;
  statuses?: AppointmentStatus[];
  /** Words of the pet (name, breed) or the client (name, phones, e-mail), each of which a visit's must hold; three or more digits also find a phone. */
  search?: string;
}

export interface AppointmentServiceSelection {
  serviceId: Id;
  quantity?: number;
  durationMinutes?: number;
  priceOverrideCents?: number;
  adjustmentReason?: string;
}

export interface BookAppointmentInput {
  clientId: Id;
  petId: Id;
  groomerId?: Id | null;
  startsAt: Instant;
  durationMinutes?: number;
  source: 'scheduled' | 'walk_in';
  services: AppointmentServiceSelection[];
  notes?: string | null;
  recurrenceSeriesId?: Id | null;
  allowOverlap?: boolean;
}

export interface RescheduleAppointmentInput {
  /** Absent: the visit keeps its start. */
  startsAt?: Instant;
  groomerId?: Id | null;
  durationMinutes?: number;
  allowOverlap?: boolean;
}

export interface AppointmentTransitionInput {
  status: AppointmentStatus;
  reason?: string | null;
}

export interface RebookAppointmentInput {
  appointmentId: Id;
  startsAt: Instant;
  groomerId?: Id | null;
  allowOverlap?: boolean;
}

export interface RecurrenceRule {
  id: Id;
  clientId: Id;
  petId: Id;
  groomerId?: Id | null;
  intervalWeeks: number;
  occurrenceCount: number;
  startsOn: CalendarDate;
  endsOn?: CalendarDate | null;
  active: boolean;
}

export interface CreateRecurrenceInput {
  templateAppointmentId: Id;
  firstStartsAt: Instant;
  intervalWeeks: number;
  occurrenceCount: number;
  groomerId?: Id | null;
  allowOverlap?: boolean;
}

export interface RecurrenceCreated {
  rule: RecurrenceRule;
  appointments: Appointment[];
}

export interface UpdateRecurrenceSeriesInput {
  seriesId: Id;
  mode: 'this_and_future' | 'all';
  fromOccurrenceIndex?: number;
  cancel?: boolean;
  intervalWeeks?: number;
  occurrenceCount?: number;
}

export interface SeriesUpdateResult {
  rule: RecurrenceRule;
  cancelled: number;
  rescheduled: number;
  message: string;
}

export type BlockType = 'blocked' | 'break' | 'vacation' | 'sick' | 'override' | 'shop_closure';

export interface ScheduleBlock {
  id: Id;
  staffId?: Id | null;
  blockType: BlockType;
  title: string;
  startsAt: Instant;
  endsAt: Instant;
  notes?: string | null;
  createdAt: Instant;
}

export interface ScheduleBlockInput {
  staffId?: Id | null;
  blockType: BlockType;
  title: string;
  startsAt: Instant;
  endsAt: Instant;
  notes?: string | null;
}

export type WaitlistStatus = 'waiting' | 'contacted' | 'booked' | 'expired' | 'cancelled';

export interface WaitlistEntry {
  id: Id;
  clientId: Id;
  petId: Id;
  serviceIds: Id[];
  preferredGroomerId?: Id | null;
  preferredWeekdays: number[];
  preferredStartTime?: string | null;
  preferredEndTime?: string | null;
  desiredFrom?: CalendarDate | null;
  desiredUntil?: CalendarDate | null;
  priority: number;
  /** Absent in native answers when the entry has none. */
  notes?: string | null | undefined;
  status: WaitlistStatus;
  createdAt: Instant;
}

export interface WaitlistEntryInput {
  clientId: Id;
  petId: Id;
  serviceIds: Id[];
  preferredGroomerId?: Id | null;
  preferredWeekdays?: number[];
  preferredStartTime?: string | null;
  preferredEndTime?: string | null;
  desiredFrom?: CalendarDate | null;
  desiredUntil?: CalendarDate | null;
  priority?: number;
  notes?: string | null;
}

export interface WaitlistUpdateInput {
  /** `closed` is kept as `cancelled`; `booked` is refused (entries are booked through `bookFromWaitlist`). */
  status?: WaitlistStatus | 'closed';
  contacted?: boolean;
  notes?: string | null;
}

export interface BookFromWaitlistInput {
  entryId: Id;
  startsAt: Instant;
  groomerId?: Id | null;
  allowOverlap?: boolean;
}
