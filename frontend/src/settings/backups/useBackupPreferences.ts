import { useCallback, useEffect, useState } from 'react';

export type PreferenceState = 'saved-durable' | 'saved-session' | 'unsaved';

export const savedPreferenceState = (durable: boolean): PreferenceState => (durable ? 'saved-durable' : 'saved-session');

/**
 * The schedule and generations being edited. They follow the stored values
 * whenever those change, and count as unsaved from the first edit until a
 * save succeeds.
 */
export function useBackupPreferences(schedule: string, generations: number, durable: boolean) {
  const [scheduleValue, setScheduleValue] = useState(schedule);
  const [generationsText, setGenerationsText] = useState(String(generations));
  const [state, setState] = useState<PreferenceState>(savedPreferenceState(durable));

  useEffect(() => {
    setScheduleValue(schedule);
    setGenerationsText(String(generations));
    setState(savedPreferenceState(durable));
  }, [schedule, generations, durable]);

  const changeSchedule = useCallback((value: string) => {
    setScheduleValue(value);
    setState('unsaved');
  }, []);
  const changeGenerations = useCallback((text: string) => {
    setGenerationsText(text);
    setState('unsaved');
  }, []);

  return { schedule: scheduleValue, generationsText, state, setState, changeSchedule, changeGenerations };
}
