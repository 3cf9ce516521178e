import { useRef, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { TimeField } from '../components/TimeField';
import { isStoredTime } from '../helpers/timeText';
import type { StaffAvailability, StaffAvailabilityInput } from '../repository/records';
import { weekdayNames } from '../helpers/weekdays';

interface HoursRowProps {
  staffId: string;
  weekday: number;
  row: StaffAvailability | undefined;
  onSave: (input: StaffAvailabilityInput) => Promise<boolean>;
  onClear: (availabilityId: string) => Promise<boolean>;
}

/**
 * One weekday of the regular hours. A time is saved when its field is left or
 * Enter is pressed, and only when it is complete and changed, so half-typed
 * times are never sent. The fields keep what was typed while the dialog is open.
 */
export function HoursRow({ staffId, weekday, row, onSave, onClear }: HoursRowProps) {
  const day = weekdayNames[weekday] ?? '';
  if (row === undefined) return <EmptyHoursRow day={day} staffId={staffId} weekday={weekday} onSave={onSave} />;
  return <StoredHoursRow key={row.id} day={day} row={row} onSave={onSave} onClear={onClear} />;
}

interface EmptyHoursRowProps {
  day: string;
  staffId: string;
  weekday: number;
  onSave: (input: StaffAvailabilityInput) => Promise<boolean>;
}

/** A day without regular hours; the stored row takes the button's place once the dialog reloads. */
function EmptyHoursRow({ day, staffId, weekday, onSave }: EmptyHoursRowProps) {
  const adding = useHeldAction({ keepAfterSuccess: true });
  const add = () =>
    adding.run(() =>
      onSave({
        staffId,
        availabilityType: 'working_hours',
        weekday,
        startsAtLocal: '08:00',
        endsAtLocal: '17:00',
        label: 'Regular hours',
      }),
    );
  return (
    <li className="availability-row">
      <span className="availability-row__day">{day}</span>
      <button type="button" className="button button--link" disabled={adding.busy} onClick={() => void add()}>
        Add hours
      </button>
    </li>
  );
}

interface StoredHoursRowProps {
  day: string;
  row: StaffAvailability;
  onSave: (input: StaffAvailabilityInput) => Promise<boolean>;
  onClear: (availabilityId: string) => Promise<boolean>;
}

function StoredHoursRow({ day, row, onSave, onClear }: StoredHoursRowProps) {
  const [start, setStart] = useState(row.startsAtLocal);
  const [end, setEnd] = useState(row.endsAtLocal);
  // Held until the reload takes the row away: a second press would delete it twice.
  const clearing = useHeldAction({ keepAfterSuccess: true });
  // The pair last stored, so a field left unchanged sends nothing.
  const stored = useRef({ start: row.startsAtLocal, end: row.endsAtLocal });

  const commit = async () => {
    if (!isStoredTime(start) || !isStoredTime(end)) return;
    if (start === stored.current.start && end === stored.current.end) return;
    const saved = await onSave({
      id: row.id,
      staffId: row.staffId,
      availabilityType: 'working_hours',
      weekday: row.weekday,
      startsAtLocal: start,
      endsAtLocal: end,
    });
    if (saved) stored.current = { start, end };
  };

  const timeField = (label: string, value: string, setValue: (text: string) => void) => (
    <TimeField label={label} value={value} onChange={setValue} onCommit={() => void commit()} />
  );

  return (
    <li className="availability-row">
      <span className="availability-row__day">{day}</span>
      <span className="availability-row__times">
        {timeField(`${day} start`, start, setStart)}
        <span aria-hidden="true">–</span>
        {timeField(`${day} end`, end, setEnd)}
      </span>
      <button type="button" className="button button--link" disabled={clearing.busy} onClick={() => void clearing.run(() => onClear(row.id))}>
        Clear
      </button>
    </li>
  );
}
