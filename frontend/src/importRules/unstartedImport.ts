// An import whose window closed after its pre-import backup, told in one
// sentence wherever the page tells it: the wizard's opening line and the
// dashboard's notice. Kept apart from the wizard so the dashboard can say it
// without loading the import screen.
import type { LastImport, UnstartedImport } from '../repository/records';
import { localMomentText } from './importFormatting';

export const isUnstartedImport = (run: LastImport): run is UnstartedImport => run.backupCreatedAt !== null;

/** "The import of customers.csv was not run because Tolvane closed after its backup at 3/5/2026, 9:30 AM. …" */
export function unstartedImportSentence(run: UnstartedImport): string {
  return (
    `The import of ${run.sourceFilename} was not run because Tolvane closed after its backup at ` +
    `${localMomentText(run.backupCreatedAt)}. The shop is as the backup left it; run the import again.`
  );
}
