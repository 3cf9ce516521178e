import { useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import type { BusinessReport } from '../repository/records';
import { reportCsv } from './reportCsv';

/** Saves the named file with the CSV text; true when saved, false when the user cancelled. */
export type ReportExporter = (fileName: string, csv: string) => Promise<boolean>;

const exportFailure = 'Tolvane could not export this report.';

async function saveWithShell(fileName: string, csv: string): Promise<boolean> {
  // The file helpers stay out of the screen's code until the first export.
  const { saveTextFile } = await import('../helpers/files');
  return saveTextFile(fileName, csv, 'csv', 'CSV report');
}

function exportOutcome(saved: unknown, fileName: string): string {
  if (saved === true) return `Saved ${fileName}`;
  if (saved === false) return 'Export cancelled.';
  return exportFailure;
}

export function useReportExport(onExport: ReportExporter = saveWithShell) {
  const [notice, setNotice] = useState<string>();
  const { busy: saving, run } = useHeldAction();

  const exportReport = (report: BusinessReport, fileName: string) =>
    run(async () => {
      try {
        setNotice(exportOutcome(await onExport(fileName, reportCsv(report)), fileName));
      } catch (reason) {
        // A plain-text refusal of the shell carries no sentence meant for the user.
        setNotice(reason instanceof Error && reason.message !== '' ? reason.message : exportFailure);
      }
    });

  return { notice, saving, exportReport, dismissNotice: () => setNotice(undefined) };
}
