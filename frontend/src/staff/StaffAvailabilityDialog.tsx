import { useState } from 'react';
import { ConfirmationCard } from '../components/ConfirmationCard';
import { InlineNotice } from '../components/InlineNotice';
import { ModalDialog } from '../components/ModalDialog';
import { useHeldAction } from '../components/useHeldAction';
import type { ScheduleBlock, Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { HoursRow } from './HoursRow';
import { regularHoursByWeekday } from './regularHours';
import { timeAwayLine } from './timeAway';
import { TimeAwayForm } from './TimeAwayForm';
import { TimeAwayList } from './TimeAwayList';
import { useStaffAvailability } from './useStaffAvailability';

interface StaffAvailabilityDialogProps {
  member: Staff;
  onClose: () => void;
}

/** A member's weekly regular hours and their time away, in one dialog. */
export function StaffAvailabilityDialog({ member, onClose }: StaffAvailabilityDialogProps) {
  const { repository } = useRepository();
  const { lists, error, notice, saveHours, clearHours, write } = useStaffAvailability(member.id);
  const [addingTimeAway, setAddingTimeAway] = useState(false);
  const [removing, setRemoving] = useState<ScheduleBlock>();
  const removal = useHeldAction();
  const [formError, setFormError] = useState<string>();
  const hours = regularHoursByWeekday(lists.data?.availability ?? []);
  const blocks = lists.data?.blocks ?? [];

  const confirmRemoval = async (block: ScheduleBlock) => {
    const removed = await removal.run(() => write(() => repository.deleteScheduleBlock(block.id)));
    // A failure stays on the card, so the removal can be tried again or kept.
    if (removed === true) setRemoving(undefined);
  };

  return (
    <ModalDialog title={`Hours & time away · ${member.displayName}`} className="staff-modal staff-availability" onClose={onClose}>
      <section className="staff-availability__section" aria-labelledby="staff-hours-heading">
        <h3 id="staff-hours-heading">Regular hours</h3>
        <p className="staff-form__hint">Days without regular hours follow the shop&apos;s business hours.</p>
        <ul className="availability-rows">
          {hours.map((row, weekday) => (
            <HoursRow
              key={row?.id ?? `day-${weekday}`}
              staffId={member.id}
              weekday={weekday}
              row={row}
              onSave={saveHours}
              onClear={clearHours}
            />
          ))}
        </ul>
      </section>
      <section className="staff-availability__section" aria-labelledby="staff-away-heading">
        <div className="availability-blocks-heading">
          <h3 id="staff-away-heading">Breaks, vacations, sick days, and overrides</h3>
          <button
            type="button"
            className="button button--link"
            aria-expanded={addingTimeAway}
            onClick={() => setAddingTimeAway((shown) => !shown)}
          >
            Add time away
          </button>
        </div>
        {addingTimeAway && (
          <TimeAwayForm
            staffId={member.id}
            onUnreadable={setFormError}
            onSave={async (input, added) => {
              setFormError(undefined);
              const stored = await write(() => repository.createScheduleBlock(input), added);
              if (stored) setAddingTimeAway(false);
              return stored;
            }}
          />
        )}
        {blocks.length === 0 && !addingTimeAway && !lists.loading && (
          <p className="staff-form__hint">No time away recorded.</p>
        )}
        <TimeAwayList blocks={blocks} onRemove={setRemoving} />
      </section>
      {(error ?? formError ?? lists.error) !== undefined && (
        <InlineNotice tone="error">{error ?? formError ?? lists.error}</InlineNotice>
      )}
      {notice !== undefined && <InlineNotice tone="success">{notice}</InlineNotice>}
      {lists.loading && (
        <p className="staff-form__hint" role="status">
          Loading schedule…
        </p>
      )}
      <footer className="modal-panel__footer">
        <button type="button" className="button button--primary" onClick={onClose}>
          Done
        </button>
      </footer>
      {removing !== undefined && (
        <ConfirmationCard
          title={`Remove ${removing.title}?`}
          confirmLabel="Remove time away"
          busy={removal.busy}
          busyLabel="Removing…"
          {...(error === undefined ? {} : { error })}
          onConfirm={() => void confirmRemoval(removing)}
          onCancel={() => setRemoving(undefined)}
        >
          <p>
            {timeAwayLine(removing)} comes off {member.displayName}&apos;s schedule.
          </p>
        </ConfirmationCard>
      )}
    </ModalDialog>
  );
}
