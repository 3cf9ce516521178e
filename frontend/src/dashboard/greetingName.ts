import type { Staff } from '../repository/records';

/** The first active owner or administrator, by first name, in the staff list's order; else the whole team. */
export function greetingName(staff: readonly Staff[]): string {
  return staff.find((member) => member.active && member.role === 'owner_admin')?.firstName ?? 'team';
}

/** The greeting for the local hour of `now`: the night before dawn still counts as evening. */
export function timeOfDayGreeting(now: Date): string {
  const hour = now.getHours();
  if (hour >= 5 && hour < 12) return 'Good morning';
  if (hour >= 12 && hour < 17) return 'Good afternoon';
  return 'Good evening';
}
