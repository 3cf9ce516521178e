import { CircleAlert, CircleCheck, X } from 'lucide-react';

export interface BackupNoticeTexts {
  success?: string | undefined;
  error?: string | undefined;
}

interface BackupNoticesProps {
  notices: BackupNoticeTexts;
  onDismissSuccess: () => void;
}

/** The outcome of the last backup action: a dismissible status line and an alert line. */
export function BackupNotices({ notices, onDismissSuccess }: BackupNoticesProps) {
  return (
    <>
      {notices.success !== undefined && (
        <div className="settings-notice settings-notice--success" role="status">
          <CircleCheck size={17} aria-hidden="true" />
          <span>{notices.success}</span>
          <button type="button" className="settings-notice__dismiss" aria-label="Dismiss backup message" onClick={onDismissSuccess}>
            <X size={15} aria-hidden="true" />
          </button>
        </div>
      )}
      {notices.error !== undefined && (
        <p className="settings-notice settings-notice--error" role="alert">
          <CircleAlert size={17} aria-hidden="true" />
          <span>{notices.error}</span>
        </p>
      )}
    </>
  );
}
