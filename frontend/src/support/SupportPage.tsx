import { useMemo } from 'react';
import { createServiceClient, type ServiceClient } from '../runtime/serviceClient';
import { RemoteSupportCard } from './RemoteSupportCard';
import { ServiceAdminPanel } from './ServiceAdminPanel';
import { useSignOutOnLeave } from './signOutOnLeave';
import { SupportFacts } from './SupportFacts';
import './support.css';
import { useSupportOverview } from './useSupportOverview';

/** Help for the shop's staff (remote support, the version) and, behind a password, the technician's console. */
export default function SupportPage({ client: givenClient }: { client?: ServiceClient }) {
  const client = useMemo(() => givenClient ?? createServiceClient(), [givenClient]);
  const support = useSupportOverview(client);
  useSignOutOnLeave(client);

  return (
    <div className="support-page">
      <header className="support-heading">
        <p className="page-eyebrow">HELP</p>
        <h1>Support</h1>
        <p>Everything Tolvane support needs to help you, in one place.</p>
      </header>
      <RemoteSupportCard support={support} />
      <section className="support-card" aria-labelledby="your-tolvane-title">
        <header className="support-card__header">
          <div>
            <h2 id="your-tolvane-title">Your Tolvane</h2>
            <p>Support may ask you to read these out.</p>
          </div>
        </header>
        <SupportFacts facts={[['Tolvane version', support.overview?.applicationVersion ?? '—']]} />
      </section>
      <ServiceAdminPanel client={client} />
    </div>
  );
}
