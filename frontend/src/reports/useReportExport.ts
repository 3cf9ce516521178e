import { useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { savedFileNotice } from '../helpers/savedFileNotice';
import type { BusinessReport } from '../repository/records';
import { reportCsv } from './reportCsv';
import { failureSentence } from '../helpers/failureSentence';

/** Saves the named file with the CSV text; answers where it went, or null when the user cancelled. */
export type ReportExporter = (fileName: string, csv: string) => Promise<string | null>;

const exportFailure = 'Tolvane could not export this report.';

async function saveWithShell(fileName: string, csv: string): Promise<string | null> {
  // The file helpers stay out of the screen's code until the first export.
  const { saveTextFile } = await import('../helpers/files');
  return saveTextFile(fileName, csv, 'csv', 'CSV report', 'Export the report as CSV');
}

function exportOutcome(saved: unknown): string {
  if (typeof saved === 'string' && saved !== '') return savedFileNotice(saved);
  if (saved === null) return 'Export cancelled.';
  return exportFailure;
}

export function useReportExport(onExport: ReportExporter = saveWithShell) {
  const [notice, setNotice] = useState<string>();
  const { busy: saving, run } = useHeldAction();

  const exportReport = (report: BusinessReport, fileName: string) =>
    run(async () => {
      try {
        setNotice(exportOutcome(await onExport(fileName, reportCsv(report))));
      } catch (reason) {
        // A plain-text refusal of the shell carries no sentence meant for the user.
        setNotice(failureSentence(reason, exportFailure));
      }
    });

  return { notice, saving, exportReport, dismissNotice: () => setNotice(undefined) };
}
