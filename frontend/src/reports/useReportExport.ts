import { useState } from 'react';
import type { BusinessReport } from '../repository/records';
import { reportCsv } from './reportCsv';
import { failureSentence } from '../helpers/failureSentence';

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
  const [saving, setSaving] = useState(false);

  async function exportReport(report: BusinessReport, fileName: string) {
    setSaving(true);
    try {
      setNotice(exportOutcome(await onExport(fileName, reportCsv(report)), fileName));
    } catch (reason) {
      setNotice(failureSentence(reason, exportFailure));
    } finally {
      setSaving(false);
    }
  }

  return { notice, saving, exportReport, dismissNotice: () => setNotice(undefined) };
}
