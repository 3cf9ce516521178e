import { Suspense } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { restoreCutShortAtStart, type RestoreCutShort } from '../runtime/restoreCutShort';
import { lazyScreen } from '../shell/lazyScreen';
import type { RestoreCutShortCardProps } from './RestoreCutShortCard';

// Told only after a start that found a restore cut short: the card's code
// stays out of the first screen's script and is fetched beside the answer
// that needs it.
const RestoreCutShortCard = lazyScreen<RestoreCutShortCardProps>(() =>
  import('./RestoreCutShortCard').then((module) => ({ default: module.RestoreCutShortCard })),
);

/** What this start found of a restore cut short, once the card that tells it is in. */
async function cutShortAtStart(): Promise<RestoreCutShort | null> {
  const cutShort = await restoreCutShortAtStart();
  if (cutShort !== null) await RestoreCutShortCard.preload();
  return cutShort;
}

/** A restore cut short before this start, told on the home screen until the person dismisses it. */
export function RestoreCutShortNotice({ onNavigate }: Pick<RestoreCutShortCardProps, 'onNavigate'>) {
  const { data: cutShort } = useAsyncData(cutShortAtStart, []);
  if (cutShort === undefined || cutShort === null) return null;
  return (
    <Suspense fallback={null}>
      <RestoreCutShortCard cutShort={cutShort} onNavigate={onNavigate} />
    </Suspense>
  );
}
