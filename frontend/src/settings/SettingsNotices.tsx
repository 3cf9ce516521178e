import { CircleAlert, CircleCheck, X } from 'lucide-react';

interface SettingsNoticesProps {
  success?: string | undefined;
  error?: string | undefined;
  onDismissSuccess: () => void;
  onDismissError: () => void;
}

/** The page's success and error lines, each with its own "Dismiss". */
export function SettingsNotices({ success, error, onDismissSuccess, onDismissError }: SettingsNoticesProps) {
  return (
    <>
      <div role="status" className="settings-notice-slot">
        {success !== undefined && (
          <p className="settings-notice settings-notice--success">
            <CircleCheck size={17} aria-hidden="true" />
            <span>{success}</span>
            <button type="button" className="text-button" onClick={onDismissSuccess}>
              <X size={14} aria-hidden="true" />
              Dismiss
            </button>
          </p>
        )}
      </div>
      <div role="alert" className="settings-notice-slot">
        {error !== undefined && (
          <p className="settings-notice settings-notice--error">
            <CircleAlert size={17} aria-hidden="true" />
            <span>{error}</span>
            <button type="button" className="text-button" onClick={onDismissError}>
              <X size={14} aria-hidden="true" />
              Dismiss
            </button>
          </p>
        )}
      </div>
    </>
  );
}
