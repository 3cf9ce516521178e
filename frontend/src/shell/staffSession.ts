import type { StaffSession } from '../repository/records';
import { invokeCommand } from '../runtime/bridge';

export const ROLE_LABELS: Readonly<Record<string, string>> = {
  owner_admin: 'Owner / Admin',
  receptionist: 'Receptionist',
  groomer: 'Groomer',
};

export function roleLabel(role: string): string {
  return ROLE_LABELS[role] ?? role;
}

/** Upper-cased first letters of the first two words; "TV" when that gives nothing. */
export function initialsOf(displayName: string): string {
  const initials = displayName
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((word) => word.charAt(0))
    .join('')
    .toUpperCase();
  return initials === '' ? 'TV' : initials;
}

/** A staff session read from a native answer; anything else counts as none. */
export function readStaffSession(answer: unknown): StaffSession | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const { staffId, displayName, role, signedInAt, permissions } = answer as Record<string, unknown>;
  if (typeof staffId !== 'string' || typeof displayName !== 'string' || typeof role !== 'string') return null;
  const held = Array.isArray(permissions) ? permissions.filter((code): code is string => typeof code === 'string') : undefined;
  return { staffId, displayName, role, signedInAt: typeof signedInAt === 'string' ? signedInAt : '', permissions: held };
}

export async function fetchSessionStatus(): Promise<StaffSession | null> {
  return readStaffSession(await invokeCommand('session_status'));
}

const staffAccessEvents = new EventTarget();
const staffAccessChanged = 'staff-access-changed';

/**
 * Tells the shell that the shop settings (whether sign-in is required among
 * them) or who is signed in may have changed (a settings save, a restore, a
 * deactivation), so that it reads both again and every load that reads them
 * (ShopState.tsx) follows at once.
 */
export function announceStaffAccessChange(): void {
  staffAccessEvents.dispatchEvent(new Event(staffAccessChanged));
}

/** Calls `listener` after each announced change; answers the function that stops it. */
export function onStaffAccessChange(listener: () => void): () => void {
  staffAccessEvents.addEventListener(staffAccessChanged, listener);
  return () => staffAccessEvents.removeEventListener(staffAccessChanged, listener);
}
