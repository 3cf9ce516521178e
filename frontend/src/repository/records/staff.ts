import type { Id, Instant } from './common';

export type StaffRole = 'owner_admin' | 'receptionist' | 'groomer';

export interface Staff {
  id: Id;
  firstName: string;
  lastName: string;
  displayName: string;
  role: StaffRole;
  phone?: string | null;
  email?: string | null;
  color: string;
  active: boolean;
  canTakeAppointments: boolean;
  createdAt: Instant;
}

export interface StaffWriteInput {
  firstName: string;
  lastName: string;
  displayName?: string | null;
  role: StaffRole;
  phone?: string | null;
  email?: string | null;
  color?: string | null;
  canTakeAppointments?: boolean;
}

export type StaffUpdateInput = Partial<StaffWriteInput>;

export type AvailabilityType = 'working_hours' | 'break' | 'unavailable';

/** With an id it updates that row. */
export interface StaffAvailabilityInput {
  id?: Id;
  staffId: Id;
  availabilityType: AvailabilityType;
  weekday: number;
  startsAtLocal: string;
  endsAtLocal: string;
  label?: string | null;
}

/** One weekly row of a staff member's hours, as stored. */
export interface StaffAvailability extends StaffAvailabilityInput {
  id: Id;
}

/** The signed-in staff member, as the sign-in commands answer it. */
export interface StaffSession {
  staffId: Id;
  displayName: string;
  role: string;
  signedInAt: string;
  /** The permission codes the member's roles hold; absent when the shop could not tell. */
  permissions?: readonly string[] | undefined;
}
