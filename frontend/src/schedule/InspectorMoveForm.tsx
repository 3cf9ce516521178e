import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { RepeatedTimeChoice } from '../components/RepeatedTimeChoice';
import { TimeField } from '../components/TimeField';
import type { Appointment, Staff } from '../repository/records';
import { snapMinutes } from './gridGeometry';
import { inspectorMoveValues, onVisitDay, readInspectorMove, type InspectorMove, type InspectorMoveValues } from './inspectorMove';

interface InspectorMoveFormProps {
  appointment: Appointment;
  groomers: readonly Staff[];
  busy: boolean;
  /** Rises each time the keyboard should go to the length field (Enter on a card's resize handle). */
  lengthFocusRequest: number;
  onMove: (change: InspectorMove) => void;
  /** Receives the sentence when the time or the length does not read; nothing is sent then. */
  onUnreadable: (sentence: string) => void;
}

/**
 * Moving and resizing from the keyboard: the visit's start time, groomer and
 * length, sent together as one reschedule, the same write a drag makes.
 */
export function InspectorMoveForm({ appointment, groomers, busy, lengthFocusRequest, onMove, onUnreadable }: InspectorMoveFormProps) {
  const [values, setValues] = useState(() => inspectorMoveValues(appointment.startsAt, appointment.endsAt, appointment.groomerId));
  const change = (next: Partial<InspectorMoveValues>) => setValues((current) => ({ ...current, ...next }));
  const lengthField = useRef<HTMLInputElement>(null);
  const ids = { time: useId(), groomer: useId(), length: useId() };

  useEffect(() => {
    if (lengthFocusRequest > 0) lengthField.current?.focus();
  }, [lengthFocusRequest]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const reading = readInspectorMove(appointment.startsAt, values);
    if ('error' in reading) onUnreadable(reading.error);
    else onMove(reading.move);
  };

  return (
    <form className="appointment-move-form" aria-label="Move or resize" noValidate onSubmit={submit}>
      <label htmlFor={ids.time}>Start time</label>
      <TimeField id={ids.time} required value={values.time} onChange={(time) => change({ time })} />
      <RepeatedTimeChoice value={onVisitDay(appointment.startsAt, values.time)} showing={values.showing} onChoose={(showing) => change({ showing })} />
      <label htmlFor={ids.groomer}>Groomer</label>
      <select id={ids.groomer} value={values.groomerId} onChange={(event) => change({ groomerId: event.target.value })}>
        {values.groomerId === '' && <option value="">Unassigned</option>}
        {groomers.map((groomer) => (
          <option key={groomer.id} value={groomer.id}>
            {groomer.displayName}
          </option>
        ))}
      </select>
      <label htmlFor={ids.length}>Length in minutes</label>
      <input
        id={ids.length}
        ref={lengthField}
        type="number"
        min={snapMinutes}
        max={1440}
        required
        value={values.length}
        onChange={(event) => change({ length: event.target.value })}
      />
      <button type="submit" className="button" disabled={busy}>
        Move appointment
      </button>
    </form>
  );
}
