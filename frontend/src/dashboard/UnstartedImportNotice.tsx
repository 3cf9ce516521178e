import { useState } from 'react';
import { useSubmission } from '../components/useSubmission';
import { isUnstartedImport, unstartedImportSentence } from '../imports/unstartedImport';
import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';
import { DashboardNotice } from './DashboardNotice';

const dismissFailure = 'Tolvane could not dismiss the import that was not run. Please try again.';

/**
 * An import the window's closing kept from running, told on the home screen
 * until an import runs or the person dismisses it; nothing otherwise, and
 * nothing when the last import cannot be read.
 */
export function UnstartedImportNotice({ onNavigate }: { onNavigate: (path: string) => void }) {
  const { repository, revision } = useRepository();
  const { data: lastImport } = useAsyncData(() => repository.getLastImport(), [repository], [revision]);
  const [dismissed, setDismissed] = useState(false);
  const { busy, error, submit } = useSubmission(dismissFailure);
  if (dismissed || lastImport == null || !isUnstartedImport(lastImport)) return null;

  const dismiss = () =>
    submit(async () => {
      await repository.dismissUnstartedImport();
      setDismissed(true);
    });
  return (
    <DashboardNotice
      label="Import not run"
      sentence={unstartedImportSentence(lastImport)}
      error={error}
      actions={
        <>
          <button type="button" className="button" onClick={() => onNavigate('/settings/imports')}>
            Open import
          </button>
          <button type="button" className="button button--quiet" disabled={busy} onClick={() => void dismiss()}>
            Dismiss
          </button>
        </>
      }
    />
  );
}
