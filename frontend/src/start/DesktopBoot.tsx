import { lazy, Suspense, useEffect, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { LoadingPanel } from '../components/LoadingPanel';
import { RepositoryClient } from '../repository/RepositoryClient';
import type { ShopSettings } from '../repository/records';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { AppRoutes } from '../shell/AppRoutes';
import { StartFailurePanel } from './StartFailurePanel';
import { failureSentence } from '../helpers/failureSentence';

// A shop found ready hands the settings it was read with to the shell, which then need not wait to read them again.
type BootState =
  | { status: 'loading' }
  | { status: 'failed'; message: string }
  | { status: 'first_run' }
  | { status: 'ready'; settings?: ShopSettings };

// Fetched only for a shop that is not set up yet, with the code that writes its setup.
const NativeFirstRunWizard = lazy(() => import('../firstRun/NativeFirstRunWizard').then((module) => ({ default: module.NativeFirstRunWizard })));

const openFailureFallback = 'Tolvane could not open the shop database.';

/**
 * Start-up inside the desktop shell: the shop settings decide between the
 * first-run setup and the application. There is no retry; a failure stays
 * until the page is reloaded.
 */
export function DesktopBoot() {
  const [repository] = useState(() => new RepositoryClient());
  const [state, setState] = useState<BootState>({ status: 'loading' });
  const navigate = useNavigate();

  useEffect(() => {
    let current = true;
    repository.getShopSettings().then(
      (settings) => {
        if (current) setState(settings.firstRunComplete ? { status: 'ready', settings } : { status: 'first_run' });
      },
      (reason: unknown) => {
        if (current) setState({ status: 'failed', message: failureSentence(reason, openFailureFallback) });
      },
    );
    return () => {
      current = false;
    };
  }, [repository]);

  switch (state.status) {
    case 'loading':
      return <LoadingPanel />;
    case 'failed':
      return <StartFailurePanel message={state.message} />;
    case 'first_run':
      return (
        <Suspense fallback={<LoadingPanel />}>
          <NativeFirstRunWizard
            repository={repository}
            onComplete={() => setState({ status: 'ready' })}
            onImportRequested={() => {
              navigate('/settings/imports');
              setState({ status: 'ready' });
            }}
          />
        </Suspense>
      );
    case 'ready':
      return (
        <TolvaneProvider repository={repository}>
          <Suspense fallback={<LoadingPanel />}>
            <AppRoutes initialSettings={state.settings} />
          </Suspense>
        </TolvaneProvider>
      );
  }
}
