import { CircleCheck } from 'lucide-react';
import type { FirstRunSetupResult } from './firstRunTypes';

interface CompletionViewProps {
  result: FirstRunSetupResult;
  shopName: string;
  backupSchedule: string;
}

function completionHeading(result: FirstRunSetupResult, shopName: string): string {
  if (result.launchMode === 'demo') return 'Your demo shop is ready';
  if (result.launchMode === 'import') return 'Ready to import your business data';
  return `${shopName} is ready`;
}

/** What the finished setup wrote, shown until start-up replaces the wizard with the application. */
export function CompletionView({ result, shopName, backupSchedule }: CompletionViewProps) {
  const backups = result.durable && backupSchedule !== 'disabled' ? 'Configured' : 'Awaiting native activation';
  return (
    <section className="first-run-complete settings-card" aria-labelledby="first-run-complete-title">
      <span className="settings-card__icon" aria-hidden="true">
        <CircleCheck size={20} />
      </span>
      <p className="page-eyebrow">SETUP COMPLETE</p>
      <h1 id="first-run-complete-title">{completionHeading(result, shopName)}</h1>
      <p>{result.message}</p>
      {!result.durable && (
        <div className="settings-notice settings-notice--info" role="note">
          <strong>Demo adapter</strong>
          <span>This setup is a session-only preview and was not written to a shop database.</span>
        </div>
      )}
      <dl className="first-run-summary-list">
        <div>
          <dt>Staff</dt>
          <dd>{result.staffCreated}</dd>
        </div>
        <div>
          <dt>Services</dt>
          <dd>{result.servicesCreated}</dd>
        </div>
        <div>
          <dt>Backups</dt>
          <dd>{backups}</dd>
        </div>
      </dl>
    </section>
  );
}
