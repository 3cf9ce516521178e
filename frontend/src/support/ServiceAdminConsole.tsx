import { useRepository } from '../repository/TolvaneProvider';
import type { ServiceClient } from '../runtime/serviceClient';
import { MessagingProviderCard } from './MessagingProviderCard';
import { RemoteSupportConsoleSection } from './RemoteSupportConsoleSection';
import { SupportFacts } from './SupportFacts';
import { useServiceConsole } from './useServiceConsole';

interface ServiceAdminConsoleProps {
  client: ServiceClient;
  /** Sets the panel's error text: a failure's sentence, or undefined as an action starts. */
  showError(sentence: string | undefined): void;
}

/** What a signed-in technician sees: the build, remote support and the messaging provider. */
export function ServiceAdminConsole({ client, showError }: ServiceAdminConsoleProps) {
  const { repository } = useRepository();
  const operator = useServiceConsole(client, showError);
  const { diagnostics } = operator;
  const store = diagnostics?.secretStore;

  return (
    <div className="service-admin__console">
      <section className="service-admin__section" aria-labelledby="console-installation">
        <h3 id="console-installation">Installation</h3>
        <SupportFacts
          narrowLabels
          facts={[
            [
              'Build',
              diagnostics === undefined
                ? '—'
                : `${diagnostics.applicationVersion} · schema ${diagnostics.schemaVersion} · ${diagnostics.operatingSystem}/${diagnostics.architecture}`,
            ],
            ['Credential store', store === undefined ? '—' : `${store.backend}${store.available ? '' : ' — unavailable'}`],
          ]}
        />
      </section>
      <RemoteSupportConsoleSection operator={operator} />
      <section className="service-admin__section" aria-labelledby="console-messaging">
        <h3 id="console-messaging">Messaging service</h3>
        <MessagingProviderCard repository={repository} onSaveAuthToken={client.setMessagingAuthToken} />
      </section>
    </div>
  );
}
