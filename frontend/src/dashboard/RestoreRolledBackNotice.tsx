import { Suspense } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { restoreRolledBackAtStart } from '../runtime/restoreRolledBack';
import { lazyScreen } from '../shell/lazyScreen';
import type { RestoreRolledBackCardProps } from './RestoreRolledBackCard';

// Told only after a start that undid a restore: the card's code stays out of
// the first screen's script and is fetched beside the answer that needs it.
const RestoreRolledBackCard = lazyScreen<RestoreRolledBackCardProps>(() =>
  import('./RestoreRolledBackCard').then((module) => ({ default: module.RestoreRolledBackCard })),
);

/** Whether this start undid a restore, once the card that tells it is in. */
async function rolledBackAtStart(): Promise<boolean> {
  const rolledBack = await restoreRolledBackAtStart();
  if (rolledBack) await RestoreRolledBackCard.preload();
  return rolledBack;
}

/** A restore cut short and undone at this start, told on the home screen until the person dismisses it. */
export function RestoreRolledBackNotice({ onNavigate }: RestoreRolledBackCardProps) {
  const { data: rolledBack } = useAsyncData(rolledBackAtStart, []);
  if (rolledBack !== true) return null;
  return (
    <Suspense fallback={null}>
      <RestoreRolledBackCard onNavigate={onNavigate} />
    </Suspense>
  );
}
