import { render } from '@testing-library/react';
import { AppRouter } from '../shell/AppRouter';
import { AppRoot } from '../start/AppRoot';
import { installFakeBridge } from './fakeBridge';

export const shopSettings = {
  shopName: 'Bubbles & Bows',
  address: { street: '1 Main St', city: 'Springfield', state: 'IL', postalCode: '62701' },
  phone: '5551234567',
  email: 'desk@example.com',
  businessHours: {},
  appearance: 'system',
  loginEnabled: false,
  demoMode: false,
  backupSchedule: 'daily',
  backupRetention: 14,
  taxRateBasisPoints: 825,
  firstRunComplete: true,
};

type OperationHandler = (args: unknown[]) => Promise<unknown>;
type CommandHandler = (args: Record<string, unknown>) => Promise<unknown>;

/**
 * Renders the whole page in desktop mode at `hash` over a fake bridge. Repository
 * operations answer from `operations` (getShopSettings defaults to a finished
 * shop); other commands from `commands`; anything else rejects like the router.
 */
export function renderApp({
  hash = '#/',
  operations = {},
  commands = {},
}: { hash?: string; operations?: Record<string, OperationHandler>; commands?: Record<string, CommandHandler> } = {}) {
  const allOperations: Record<string, OperationHandler> = { getShopSettings: async () => shopSettings, ...operations };
  const answer = async ({ operation, args }: Record<string, unknown>) => {
    const handler = allOperations[operation as string];
    if (handler === undefined) throw `The Tolvane operation '${String(operation)}' is not available in this build.`;
    return handler(args as unknown[]);
  };
  const invoke = installFakeBridge({
    ...commands,
    tolvane_repository: answer,
    // As the native side answers a batch: each call in its place, a failure as its sentence.
    tolvane_repository_batch: async ({ calls }) =>
      Promise.all(
        (calls as Record<string, unknown>[]).map((call) =>
          answer(call).then(
            (value) => ({ ok: true, value }),
            (reason: unknown) => ({ ok: false, error: reason instanceof Error ? reason.message : reason }),
          ),
        ),
      ),
  });
  window.location.hash = hash;
  const view = render(
    <AppRouter>
      <AppRoot />
    </AppRouter>,
  );
  return { invoke, view };
}

/** The operations the page sent through `tolvane_repository`, alone or in a batch, in order. */
export function repositoryCalls(invoke: ReturnType<typeof installFakeBridge>) {
  return invoke.mock.calls.flatMap(([command, args]) => {
    if (command === 'tolvane_repository') return [args];
    return command === 'tolvane_repository_batch' ? (args.calls as Record<string, unknown>[]) : [];
  });
}
