/** The one sentence the book's last action left, until dismissed or replaced. */
export function ScheduleNotice({ notice, onDismiss }: { notice?: string | undefined; onDismiss: () => void }) {
  if (notice === undefined) return null;
  return (
    <div className="schedule-notice" role="status">
      <span>{notice}</span>
      <button type="button" className="button button--quiet" onClick={onDismiss}>
        Dismiss
      </button>
    </div>
  );
}
