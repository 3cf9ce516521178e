// Which changes the person at the desk may make, as the native commands decide
// it: while the shop requires sign-in, a change needs a signed-in member, and
// a permission-gated one a permission their role holds. A control the person
// cannot use is shown disabled, with the sentence the command would refuse it
// with beside it, before anything is typed; the command still checks.
//
//   const gate = usePermissionGate('data.manage');
//   <button disabled={busy || gate.refused} aria-describedby={gate.describedBy}>Restore Backup</button>
//   <PermissionReason gate={gate} />
import { LockKeyhole } from 'lucide-react';
import { createContext, useContext, useId } from 'react';
import type { StaffSession } from '../repository/records';

/** The permissions controls are gated by; the native permission table names the operations of each. */
export type GatedPermission = 'data.manage' | 'settings.manage';

export interface StaffAccess {
  loginEnabled: boolean;
  session: StaffSession | null;
}

/** Given by the shell from the shop settings and the session; without it no sign-in rule is known and everything is offered. */
export const StaffAccessContext = createContext<StaffAccess>({ loginEnabled: false, session: null });

/** The sentence the native rules refuse a `permission` change with for this person; none when they may make it. */
export function permissionRefusal({ loginEnabled, session }: StaffAccess, permission: GatedPermission): string | undefined {
  if (!loginEnabled) return undefined;
  if (session === null) return 'Please sign in before making changes.';
  // Permissions the shop could not tell leave the decision to the command.
  if (session.permissions === undefined || session.permissions.includes(permission)) return undefined;
  return `Your role does not have the ${permission} permission.`;
}

export interface PermissionGate {
  refused: boolean;
  refusal: string | undefined;
  /** The reason's id while it shows, for each gated control's aria-describedby. */
  describedBy: string | undefined;
}

/** The gate of the controls that need `permission`; none at all for controls that need nothing. */
export function usePermissionGate(permission: GatedPermission | undefined): PermissionGate {
  const access = useContext(StaffAccessContext);
  const reasonId = useId();
  const refusal = permission === undefined ? undefined : permissionRefusal(access, permission);
  return { refused: refusal !== undefined, refusal, describedBy: refusal === undefined ? undefined : reasonId };
}

/** Why the gated controls beside it are off; nothing while they are on. */
export function PermissionReason({ gate }: { gate: PermissionGate }) {
  if (gate.refusal === undefined) return null;
  return (
    <p id={gate.describedBy} className="permission-reason">
      <LockKeyhole size={15} aria-hidden="true" />
      <span>{gate.refusal}</span>
    </p>
  );
}

/** An aria-describedby of a control's own description and its gate's reason, either of which may be absent. */
export const describedByBoth = (own: string | undefined, gate: PermissionGate) =>
  [own, gate.describedBy].filter((id) => id !== undefined).join(' ') || undefined;
