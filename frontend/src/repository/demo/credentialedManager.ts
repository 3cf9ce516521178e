// The rule that keeps staff sign-in within reach, as the desktop keeps it:
// while the shop requires staff login, an active owner/admin (the role that
// manages staff) holds a quick-login PIN or a password. Switching sign-in on,
// deactivating a member and demoting one each check it.
import type { Id } from '../records';
import { conflict, invalid } from './failures';
import type { DemoStore } from './store';

const requireLoginNeedsCredential = 'Set a PIN or password for an owner or admin before requiring staff login.';
const keepCredentialedManager =
  'Give another owner or admin a PIN or password, or turn off staff login, before this change.';

/** Whether an active owner/admin other than `leavingId` holds a PIN or a password. */
export function credentialedManagerRemains(store: DemoStore, leavingId?: Id): boolean {
  return [...store.staff.values()].some((member) => {
    const credentials = store.staffCredentials.get(member.id);
    const canSignIn = credentials !== undefined && (credentials.pin !== undefined || credentials.hasPassword);
    return member.id !== leavingId && member.active && member.role === 'owner_admin' && canSignIn;
  });
}

/** For a save that stores sign-in as required. */
export function checkSignInCanBeRequired(store: DemoStore): void {
  if (!credentialedManagerRemains(store)) throw invalid(requireLoginNeedsCredential);
}

/** For a change after which the member `leavingId` no longer counts. */
export function keepSignInReachable(store: DemoStore, leavingId: Id): void {
  if (store.settings.loginEnabled && !credentialedManagerRemains(store, leavingId))
    throw conflict(keepCredentialedManager);
}
