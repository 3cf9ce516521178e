import { Suspense } from 'react';
import { isUnstartedImport } from '../importRules/unstartedImport';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { UnstartedImport } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';
import { lazyScreen } from '../shell/lazyScreen';
import type { UnstartedImportCardProps } from './UnstartedImportCard';

// Most days there is no such import, so the card's code stays out of the
// first screen's script and is fetched beside the answer that needs it.
const UnstartedImportCard = lazyScreen<UnstartedImportCardProps>(() => import('./UnstartedImportCard').then((module) => ({ default: module.UnstartedImportCard })));

/** The last import when it was not run, once the card that tells it is in; null otherwise. */
async function unstartedImport(repository: TolvaneRepository): Promise<UnstartedImport | null> {
  const lastImport = await repository.getLastImport();
  if (lastImport == null || !isUnstartedImport(lastImport)) return null;
  await UnstartedImportCard.preload();
  return lastImport;
}

/**
 * An import the window's closing kept from running, told on the home screen
 * until an import runs or the person dismisses it; nothing otherwise, and
 * nothing when the last import cannot be read.
 */
export function UnstartedImportNotice({ onNavigate }: { onNavigate: (path: string) => void }) {
  const { repository, revision } = useRepository();
  const { data: run } = useAsyncData(() => unstartedImport(repository), [repository], [revision]);
  if (run == null) return null;
  return (
    <Suspense fallback={null}>
      <UnstartedImportCard run={run} onNavigate={onNavigate} />
    </Suspense>
  );
}
