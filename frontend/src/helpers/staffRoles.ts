import type { StaffRole } from '../repository/records';

/**
 * Owners and groomers always get a groomer lane and receptionists never do:
 * the stored staff record derives it from the role, so forms show and send
 * the same instead of a choice that would not be kept.
 */
export function takesAppointments(role: StaffRole): boolean {
  return role !== 'receptionist';
}
