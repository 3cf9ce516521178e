import { TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';
import { InlineNotice } from '../components/InlineNotice';
import { PermissionReason, type PermissionGate } from '../shell/permissionGate';

interface DashboardNoticeProps {
  /** The region's name, for screen readers. */
  label: string;
  sentence: string;
  /** The buttons that act on it, Dismiss last. */
  actions: ReactNode;
  error?: string | undefined;
  /** The gate of actions a role may lack, whose reason shows beneath them. */
  gate?: PermissionGate | undefined;
}

/**
 * Something that happened while no one was at the screen (an import the
 * window's closing kept from running, a restore cut short), told at the top
 * of the home screen with what can be done about it.
 */
export function DashboardNotice({ label, sentence, actions, error, gate }: DashboardNoticeProps) {
  return (
    <section className="dashboard-notice" aria-label={label}>
      <TriangleAlert size={18} aria-hidden="true" />
      <p>{sentence}</p>
      <div className="dashboard-notice__actions">{actions}</div>
      {gate !== undefined && <PermissionReason gate={gate} />}
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
    </section>
  );
}
