import { CircleAlert, CircleCheck, X } from 'lucide-react';

interface SettingsNoticesProps {
  success?: string | undefined;
  error?: string | undefined;
  onDismissSuccess: () => void;
  onDismissError: () => void;
}

interface NoticeProps {
  tone: 'success' | 'error';
  message: string | undefined;
  onDismiss: () => void;
}

/** One live region that holds its notice while there is one; success is a status, an error an alert. */
function Notice({ tone, message, onDismiss }: NoticeProps) {
  const Icon = tone === 'success' ? CircleCheck : CircleAlert;
  return (
    <div role={tone === 'success' ? 'status' : 'alert'} className="settings-notice-slot">
      {message !== undefined && (
        <p className={`settings-notice settings-notice--${tone}`}>
          <Icon size={17} aria-hidden="true" />
          <span>{message}</span>
          <button type="button" className="button button--quiet" onClick={onDismiss}>
            <X size={14} aria-hidden="true" />
            Dismiss
          </button>
        </p>
      )}
    </div>
  );
}

/** The page's success and error lines, each with its own "Dismiss". */
export function SettingsNotices({ success, error, onDismissSuccess, onDismissError }: SettingsNoticesProps) {
  return (
    <>
      <Notice tone="success" message={success} onDismiss={onDismissSuccess} />
      <Notice tone="error" message={error} onDismiss={onDismissError} />
    </>
  );
}
