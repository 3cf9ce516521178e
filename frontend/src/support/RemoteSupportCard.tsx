import { InlineNotice } from '../components/InlineNotice';
import { CopyButton } from './CopyButton';
import type { useSupportOverview } from './useSupportOverview';

type SupportState = ReturnType<typeof useSupportOverview>;

function statusText({ loading, ready }: SupportState): string {
  if (loading) return 'Checking…';
  return ready ? 'Ready' : 'Not set up on this computer';
}

function detailText({ loading, ready, overview }: SupportState): string {
  if (loading) return 'Checking this computer…';
  if (ready) return 'When Tolvane support asks, start a session and read them the two codes that appear.';
  return (
    overview?.remoteSupportDetail ||
    'Remote support has not been set up on this computer yet. Call Tolvane support and they will finish it for you.'
  );
}

export function RemoteSupportCard({ support }: { support: SupportState }) {
  const { session, error, ready, starting, ending } = support;
  return (
    <section className="support-card" aria-labelledby="remote-support-title">
      <header className="support-card__header">
        <div>
          <h2 id="remote-support-title">Remote support</h2>
          <p>Tolvane support can look at this computer with you while you stay in control.</p>
        </div>
        <span className={`support-status support-status--${ready ? 'ready' : 'waiting'}`}>{statusText(support)}</span>
      </header>
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {session !== undefined ? (
        <div className="support-session">
          <p>Read these to Tolvane support. They expire when you close Tolvane.</p>
          <div className="support-session__codes">
            {(
              [
                ['Your number', session.deviceId],
                ['One-time code', session.oneTimePassword],
              ] as const
            ).map(([label, value]) => (
              <div key={label} className="support-session__code">
                <span>{label}</span>
                <code>{value}</code>
                <CopyButton value={value} />
              </div>
            ))}
          </div>
          <button type="button" className="button button--primary" disabled={ending} onClick={() => void support.endSession()}>
            Done
          </button>
        </div>
      ) : (
        <div className="support-card__body">
          <p>{detailText(support)}</p>
          <button
            type="button"
            className="button button--primary"
            disabled={!ready || starting}
            onClick={() => void support.startSession()}
          >
            {starting ? 'Starting…' : 'Allow support session'}
          </button>
        </div>
      )}
    </section>
  );
}
