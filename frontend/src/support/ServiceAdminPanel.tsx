import { InlineNotice } from '../components/InlineNotice';
import type { ServiceClient } from '../runtime/serviceClient';
import { AdminSetUpForm } from './AdminSetUpForm';
import { AdminSignInForm } from './AdminSignInForm';
import { ServiceAdminConsole } from './ServiceAdminConsole';
import { useServiceAdmin } from './useServiceAdmin';

/** The technician's corner: closed behind a small button, then set-up, sign-in or the console. */
export function ServiceAdminPanel({ client }: { client: ServiceClient }) {
  const admin = useServiceAdmin(client);
  const { status, busy } = admin;

  if (!admin.open) {
    return (
      <div className="service-admin service-admin--closed">
        {admin.error !== undefined && <InlineNotice tone="error">{admin.error}</InlineNotice>}
        <button type="button" className="service-admin__opener" onClick={admin.openPanel}>
          Tolvane Service Admin
        </button>
      </div>
    );
  }

  const authenticated = status?.authenticated === true;
  return (
    <section className="service-admin support-card" aria-labelledby="service-admin-title">
      <header className="support-card__header">
        <div>
          <p className="page-eyebrow">TOLVANE OPERATOR</p>
          <h2 id="service-admin-title">Service Admin</h2>
        </div>
        {authenticated ? (
          <button type="button" className="button" disabled={busy} onClick={() => void admin.signOut()}>
            Sign out
          </button>
        ) : (
          <button type="button" className="button" onClick={admin.closePanel}>
            Close
          </button>
        )}
      </header>
      {admin.error !== undefined && <InlineNotice tone="error">{admin.error}</InlineNotice>}
      {admin.success !== undefined && <InlineNotice tone="success">{admin.success}</InlineNotice>}
      {authenticated ? (
        <ServiceAdminConsole client={client} showError={admin.reportError} />
      ) : status?.provisioned === false ? (
        <AdminSetUpForm busy={busy} onSetUp={admin.setUp} />
      ) : (
        <AdminSignInForm status={status} busy={busy} onSignIn={admin.signIn} />
      )}
    </section>
  );
}
