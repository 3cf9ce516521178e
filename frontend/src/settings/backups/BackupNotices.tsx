import { CircleAlert, CircleCheck, X } from 'lucide-react';
import { type Ref, useId } from 'react';

export interface BackupNoticeTexts {
  success?: string | undefined;
  error?: string | undefined;
}

interface BackupNoticesProps {
  notices: BackupNoticeTexts;
  onDismissSuccess: () => void;
  /** The line shown, the alert before the status: named by its sentence, it can take the focus. */
  outcomeRef?: Ref<HTMLElement>;
}

/** The outcome of the last backup action: a dismissible status line and an alert line. */
export function BackupNotices({ notices, onDismissSuccess, outcomeRef }: BackupNoticesProps) {
  const successId = useId();
  const errorId = useId();
  const failed = notices.error !== undefined;
  return (
    <>
      {notices.success !== undefined && (
        <div
          ref={failed ? undefined : (outcomeRef as Ref<HTMLDivElement>)}
          className="settings-notice settings-notice--success"
          role="status"
          tabIndex={-1}
          aria-labelledby={successId}
        >
          <CircleCheck size={17} aria-hidden="true" />
          <span id={successId}>{notices.success}</span>
          <button type="button" className="settings-notice__dismiss" aria-label="Dismiss backup message" onClick={onDismissSuccess}>
            <X size={15} aria-hidden="true" />
          </button>
        </div>
      )}
      {notices.error !== undefined && (
        <p
          ref={outcomeRef as Ref<HTMLParagraphElement>}
          className="settings-notice settings-notice--error"
          role="alert"
          tabIndex={-1}
          aria-labelledby={errorId}
        >
          <CircleAlert size={17} aria-hidden="true" />
          <span id={errorId}>{notices.error}</span>
        </p>
      )}
    </>
  );
}
