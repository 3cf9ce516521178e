import { Suspense, useEffect, useState } from 'react';
import { LoadingPanel } from '../components/LoadingPanel';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { AppRoutes } from '../shell/AppRoutes';
import { StartFailurePanel } from './StartFailurePanel';

type BootState = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; repository: TolvaneRepository };

/** Loads the in-memory demo shop: its code is fetched only here, so the desktop window never loads it. */
function loadDemoRepository(): Promise<TolvaneRepository> {
  return import('../repository/demo').then(({ DemoRepository }) => DemoRepository.demo());
}

/**
 * The page in a plain browser: a whole fictional shop in memory, generated
 * for today. Nothing native is asked for and nothing is written anywhere.
 */
export function DemoBoot() {
  const [state, setState] = useState<BootState>({ status: 'loading' });

  useEffect(() => {
    let current = true;
    loadDemoRepository().then(
      (repository) => {
        if (current) setState({ status: 'ready', repository });
      },
      () => {
        if (current) setState({ status: 'failed' });
      },
    );
    return () => {
      current = false;
    };
  }, []);

  switch (state.status) {
    case 'loading':
      return <LoadingPanel />;
    case 'failed':
      return <StartFailurePanel message="Tolvane could not open the demo shop. Please reload the page." />;
    case 'ready':
      return (
        <TolvaneProvider repository={state.repository}>
          <Suspense fallback={<LoadingPanel />}>
            <AppRoutes />
          </Suspense>
        </TolvaneProvider>
      );
  }
}
