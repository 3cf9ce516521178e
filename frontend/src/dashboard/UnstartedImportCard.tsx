import { useState } from 'react';
import { useSubmission } from '../components/useSubmission';
import { unstartedImportSentence } from '../importRules/unstartedImport';
import type { UnstartedImport } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { usePermissionGate } from '../shell/permissionGate';
import { DashboardNotice } from './DashboardNotice';

const dismissFailure = 'Tolvane could not dismiss the import that was not run. Please try again.';

export interface UnstartedImportCardProps {
  run: UnstartedImport;
  onNavigate: (path: string) => void;
}

/** The notice of an import that was not run, with the way to it and the dismissal. */
export function UnstartedImportCard({ run, onNavigate }: UnstartedImportCardProps) {
  const { repository } = useRepository();
  const [dismissed, setDismissed] = useState(false);
  const { busy, error, submit } = useSubmission(dismissFailure);
  // Dismissing changes the shop's import record, as the import itself does.
  const dismissGate = usePermissionGate('data.manage');
  if (dismissed) return null;

  const dismiss = () =>
    submit(async () => {
      await repository.dismissUnstartedImport();
      setDismissed(true);
    });
  return (
    <DashboardNotice
      label="Import not run"
      sentence={unstartedImportSentence(run)}
      error={error}
      gate={dismissGate}
      actions={
        <>
          <button type="button" className="button" onClick={() => onNavigate('/settings/imports')}>
            Open import
          </button>
          <button
            type="button"
            className="button button--quiet"
            disabled={busy || dismissGate.refused}
            aria-describedby={dismissGate.describedBy}
            onClick={() => void dismiss()}
          >
            Dismiss
          </button>
        </>
      }
    />
  );
}
