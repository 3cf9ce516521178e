import { useId, useState, type FormEvent } from 'react';
import { DateTimeField } from '../components/DateTimeField';
import { FormField } from '../components/FormField';
import { RepeatedTimeChoice } from '../components/RepeatedTimeChoice';
import { useHeldAction } from '../components/useHeldAction';
import type { ScheduleBlockInput } from '../repository/records';
import { initialTimeAway, timeAwayAddedSentence, timeAwayInput, timeAwayTypes, type TimeAwayType, type TimeAwayValues } from './timeAway';

interface TimeAwayFormProps {
  staffId: string;
  /** Stores the block and says `added` once it is; true when it was stored. */
  onSave: (input: ScheduleBlockInput, added: string) => Promise<boolean>;
  onUnreadable: (sentence: string) => void;
}

export function TimeAwayForm({ staffId, onSave, onUnreadable }: TimeAwayFormProps) {
  const [values, setValues] = useState<TimeAwayValues>(() => initialTimeAway());
  // On success the form is hidden, so the button stays held; otherwise it comes back.
  const { busy, run } = useHeldAction({ keepAfterSuccess: true });
  const id = useId();
  const field = (name: string) => `${id}-${name}`;
  const edit = (change: Partial<TimeAwayValues>) => setValues((current) => ({ ...current, ...change }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const input = timeAwayInput(values, staffId);
    if ('error' in input) return onUnreadable(input.error);
    await run(() => onSave(input, timeAwayAddedSentence(values)));
  };

  return (
    <form className="block-form" noValidate onSubmit={submit}>
      <FormField label="Type" htmlFor={field('type')}>
        <select id={field('type')} value={values.type} onChange={(event) => edit({ type: event.target.value as TimeAwayType })}>
          {timeAwayTypes.map(({ value, label }) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </FormField>
      <FormField label="Title" htmlFor={field('title')}>
        <input
          id={field('title')}
          placeholder="Summer vacation"
          value={values.title}
          onChange={(event) => edit({ title: event.target.value })}
        />
      </FormField>
      {(['from', 'until'] as const).map((end) => {
        const label = end === 'from' ? 'From' : 'Until';
        const showing = `${end}Showing` as const;
        return (
          <FormField key={end} label={label} htmlFor={field(end)}>
            <DateTimeField id={field(end)} label={label} required value={values[end]} onChange={(value) => edit({ [end]: value })} />
            <RepeatedTimeChoice value={values[end]} showing={values[showing]} onChoose={(chosen) => edit({ [showing]: chosen })} />
          </FormField>
        );
      })}
      <FormField label="Note" htmlFor={field('note')} span="full">
        <input id={field('note')} placeholder="Optional" value={values.note} onChange={(event) => edit({ note: event.target.value })} />
      </FormField>
      <div className="block-form__actions">
        <button type="submit" className="button button--primary" disabled={busy}>
          {busy ? 'Saving…' : 'Save block'}
        </button>
      </div>
    </form>
  );
}
