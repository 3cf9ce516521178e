import { useState } from 'react';
import type { DateRange } from '../repository/records';
import { presetDays, requestRange, type ReportDays, type ReportPreset } from './reportRange';

export interface ReportRangeState {
  preset: ReportPreset;
  days: ReportDays;
  /** The last range both date fields formed; kept while a field is cleared. */
  range: DateRange;
  choosePreset(preset: ReportPreset): void;
  setFrom(day: string): void;
  setThrough(day: string): void;
}

interface Choice {
  preset: ReportPreset;
  days: ReportDays;
  range: DateRange;
}

function opening(): Choice {
  const days = presetDays('month', new Date());
  return { preset: 'month', days, range: requestRange(days)! };
}

/** The chosen preset and days, and the range the report is asked for. */
export function useReportRange(): ReportRangeState {
  const [choice, setChoice] = useState(opening);

  const choose = (preset: ReportPreset, changeDays: (days: ReportDays) => ReportDays) =>
    setChoice((previous) => {
      const days = changeDays(previous.days);
      return { preset, days, range: requestRange(days) ?? previous.range };
    });

  return {
    ...choice,
    choosePreset: (preset) =>
      preset === 'custom'
        ? setChoice((previous) => ({ ...previous, preset }))
        : choose(preset, () => presetDays(preset, new Date())),
    setFrom: (from) => choose('custom', (days) => ({ ...days, from })),
    setThrough: (through) => choose('custom', (days) => ({ ...days, through })),
  };
}
