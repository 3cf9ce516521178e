// The staff editor's values and the member fields they send.
import { takesAppointments } from '../helpers/staffRoles';
import type { Staff, StaffRole, StaffWriteInput } from '../repository/records';

export interface StaffEditorValues {
  firstName: string;
  lastName: string;
  displayName: string;
  role: StaffRole;
  phone: string;
  email: string;
  color: string;
}

export const staffRoles: readonly StaffRole[] = ['owner_admin', 'receptionist', 'groomer'];

export function initialStaffEditor(member?: Staff): StaffEditorValues {
  if (member === undefined) {
    return { firstName: '', lastName: '', displayName: '', role: 'groomer', phone: '', email: '', color: '#64748B' };
  }
  return {
    firstName: member.firstName,
    lastName: member.lastName,
    displayName: member.displayName,
    role: member.role,
    phone: member.phone ?? '',
    email: member.email ?? '',
    color: member.color,
  };
}

/** Names trimmed, the first name standing in for an empty display name; blank contacts left out. */
export function staffInput(values: StaffEditorValues): StaffWriteInput & { displayName: string } {
  const firstName = values.firstName.trim();
  const phone = values.phone.trim();
  const email = values.email.trim();
  return {
    firstName,
    lastName: values.lastName.trim(),
    displayName: values.displayName.trim() === '' ? firstName : values.displayName.trim(),
    role: values.role,
    ...(phone === '' ? {} : { phone }),
    ...(email === '' ? {} : { email }),
    color: values.color,
    canTakeAppointments: takesAppointments(values.role),
  };
}
