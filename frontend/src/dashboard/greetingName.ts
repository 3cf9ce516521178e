import type { Staff } from '../repository/records';

/** The first active owner or administrator, by first name, in the staff list's order; else the whole team. */
export function greetingName(staff: readonly Staff[]): string {
  return staff.find((member) => member.active && member.role === 'owner_admin')?.firstName ?? 'team';
}
