import { FlaskConical } from 'lucide-react';
import { useState } from 'react';
import { InlineNotice } from '../components/InlineNotice';
import { useRepository } from '../repository/TolvaneProvider';
import { describeCommandError } from '../runtime/commandError';
import { SettingsCardHeading } from './SettingsCardHeading';

/** The generator's code is fetched only when the demo shop is reloaded. */
async function freshDemoSeed(repository: ReturnType<typeof useRepository>['repository']) {
  const { buildDemoSeedPayload, generateDemoDataSet } = await import('../repository/demo/dataSet/generateDemoDataSet');
  const dataSet = generateDemoDataSet(new Date());
  return buildDemoSeedPayload(await repository.getShopSettings(), dataSet);
}

export function DemoDataCard({ demoMode }: { demoMode: boolean }) {
  const { repository, refresh } = useRepository();
  const [busy, setBusy] = useState(false);
  const [success, setSuccess] = useState<string>();
  const [error, setError] = useState<string>();

  if (!demoMode) {
    return (
      <section className="settings-card">
        <SettingsCardHeading
          icon={FlaskConical}
          title="Demo Mode"
          description="This Tolvane installation holds real business data, so demo controls are disabled. Use the first-run guide on a fresh installation to explore with fictional records."
        />
      </section>
    );
  }

  const run = async (action: () => Promise<unknown>, message: string) => {
    setBusy(true);
    setSuccess(undefined);
    setError(undefined);
    try {
      await action();
      setSuccess(message);
      refresh();
    } catch (reason) {
      setError(describeCommandError(reason, 'Tolvane could not complete that action.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="settings-card">
      <SettingsCardHeading
        icon={FlaskConical}
        title="Demo Mode data"
        description="Demo Mode is on. These actions only affect the fictional demo shop, never a real business database."
      />
      <div className="settings-card__actions settings-card__actions--start">
        <button
          type="button"
          className="secondary-button"
          disabled={busy}
          onClick={() =>
            void run(
              () => repository.resetDemoData(),
              'Demo shop cleared. Reload Demo Data to restore the fictional records.',
            )
          }
        >
          Reset Demo Data
        </button>
        <button
          type="button"
          className="secondary-button"
          disabled={busy}
          onClick={() =>
            void run(
              async () => repository.seedDemoShop(await freshDemoSeed(repository)),
              'Demo shop reloaded with a fresh fictional dataset.',
            )
          }
        >
          Reload Demo Data
        </button>
      </div>
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {success !== undefined && <InlineNotice tone="success">{success}</InlineNotice>}
    </section>
  );
}
