import { ConfirmationCard } from '../../components/ConfirmationCard';
import { useSubmission } from '../../components/useSubmission';
import type { WaitlistEntry } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';

interface RemoveEntryDialogProps {
  entry: WaitlistEntry;
  petName: string | undefined;
  ownerName: string | undefined;
  onRemoved: () => void;
  onCancel: () => void;
}

const removeFailed = 'Tolvane could not remove that waitlist entry.';

/**
 * Asks before an entry leaves the waitlist. The entry is closed, not deleted,
 * so the demand it recorded stays on file; a failure stays in the card.
 */
export function RemoveEntryDialog({ entry, petName, ownerName, onRemoved, onCancel }: RemoveEntryDialogProps) {
  const { repository } = useRepository();
  const { busy, error, submit } = useSubmission(removeFailed);
  const remove = () =>
    submit(async () => {
      await repository.updateWaitlistEntry(entry.id, { status: 'cancelled' });
      onRemoved();
    });

  const pet = petName ?? 'This pet';
  return (
    <ConfirmationCard
      title="Remove from waitlist?"
      confirmLabel="Remove from waitlist"
      cancelLabel="Keep on waitlist"
      busy={busy}
      busyLabel="Removing…"
      {...(error === undefined ? {} : { error })}
      onConfirm={remove}
      onCancel={onCancel}
    >
      <p>
        {pet}
        {ownerName === undefined ? '' : ` (${ownerName})`} will no longer be offered open slots. The entry stays on file as
        closed.
      </p>
    </ConfirmationCard>
  );
}
