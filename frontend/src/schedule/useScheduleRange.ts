import { useMemo } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import { loadScheduleRange } from './loadScheduleRange';
import { scheduleRange, type ScheduleView } from './scheduleRange';

/**
 * The range the view shows and its data, loaded again when the range moves
 * and after every write anywhere (the repository's revision). The previous
 * answer stays on screen while the next one loads; a failed load drops it.
 */
export function useScheduleRange(view: ScheduleView, date: Date) {
  const { repository, revision } = useRepository();
  const dayKey = date.getTime();
  const range = useMemo(() => scheduleRange(view, new Date(dayKey)), [view, dayKey]);
  const load = useAsyncData(() => loadScheduleRange(repository, range), [repository, range], [revision]);
  return { range, ...load };
}
