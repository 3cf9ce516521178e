import { FlaskConical } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import { useRepository } from '../repository/TolvaneProvider';
import { PermissionReason, usePermissionGate } from '../shell/permissionGate';
import { announceStaffAccessChange } from '../shell/staffSession';
import { SettingsCardHeading } from './SettingsCardHeading';
import { useCardAction } from './useCardAction';

type Repository = ReturnType<typeof useRepository>['repository'];

/** The generator's code is fetched only when the demo shop is reloaded. */
async function freshDemoSeed(repository: Repository) {
  const { buildDemoSeedPayload, generateDemoDataSet } = await import('../repository/demo/dataSet/generateDemoDataSet');
  const dataSet = generateDemoDataSet(new Date());
  return buildDemoSeedPayload(await repository.getShopSettings(), dataSet);
}

// No confirmation is asked: both only touch the fictional demo shop.
const demoActions: ReadonlyArray<{ label: string; action: (repository: Repository) => Promise<unknown>; message: string }> = [
  {
    label: 'Reset Demo Data',
    action: (repository) => repository.resetDemoData(),
    message: 'Demo shop cleared. Reload Demo Data to restore the fictional records.',
  },
  {
    label: 'Reload Demo Data',
    action: async (repository) => repository.seedDemoShop(await freshDemoSeed(repository)),
    message: 'Demo shop reloaded with a fresh fictional dataset.',
  },
];

export function DemoDataCard({ demoMode }: { demoMode: boolean }) {
  const { repository } = useRepository();
  const { running, success, error, run } = useCardAction<string>();
  const gate = usePermissionGate('data.manage');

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

  return (
    <section className="settings-card">
      <SettingsCardHeading
        icon={FlaskConical}
        title="Demo Mode data"
        description="Demo Mode is on. These actions only affect the fictional demo shop, never a real business database."
      />
      <div className="settings-card__actions settings-card__actions--start">
        {demoActions.map(({ label, action, message }) => (
          <button
            key={label}
            type="button"
            className="button"
            disabled={running !== undefined || gate.refused}
            aria-describedby={gate.describedBy}
            onClick={() =>
              void run(
                label,
                async () => {
                  await action(repository);
                  // Both replace the staff and switch sign-in off, which ends the session.
                  announceStaffAccessChange();
                  return message;
                },
                'Tolvane could not complete that action.',
              )
            }
          >
            {label}
          </button>
        ))}
      </div>
      <PermissionReason gate={gate} />
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {success !== undefined && <InlineNotice tone="success">{success}</InlineNotice>}
    </section>
  );
}
