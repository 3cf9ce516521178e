import { useId, useState, type FormEvent } from 'react';
import { DateTimeField } from '../../components/DateTimeField';
import { FormActions } from '../../components/FormActions';
import { FormField } from '../../components/FormField';
import { InlineNotice } from '../../components/InlineNotice';
import { ModalDialog } from '../../components/ModalDialog';
import { RepeatedTimeChoice } from '../../components/RepeatedTimeChoice';
import { useSubmission } from '../../components/useSubmission';
import type { Showing } from '../../helpers/localDateTime';
import type { BlockType, Staff } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { initialBlockForm, readBlockForm, withBlockType, type BlockFormValues } from './blockForm';
import { blockTypeChoices } from './blockTypes';
import './blocks.css';

export interface BlockTimeDialogProps {
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  onClose: () => void;
  /** Receives the notice the schedule shows once the block is stored. */
  onSaved: (notice: string) => void;
}

const savedNotice = 'Blocked time added to the schedule.';
/** Records time a groomer, or the whole shop, cannot be booked. */
export function BlockTimeDialog({ groomers, onClose, onSaved }: BlockTimeDialogProps) {
  const { repository } = useRepository();
  const [values, setValues] = useState<BlockFormValues>(() => initialBlockForm());
  // The dialog closes once the block is stored, so the button stays held until then.
  const { busy: saving, error, setError, submit } = useSubmission('Tolvane could not save that block.', { keepAfterSuccess: true });
  const idPrefix = useId();
  const idOf = (field: keyof BlockFormValues) => `${idPrefix}-${field}`;
  const set = (field: Exclude<keyof BlockFormValues, 'blockType'>, value: string) =>
    setValues((current) => ({ ...current, [field]: value }));
  const change = (field: Exclude<keyof BlockFormValues, 'blockType'>) => (event: { target: { value: string } }) =>
    set(field, event.target.value);
  const choose = (field: 'fromShowing' | 'untilShowing') => (showing: Showing) => setValues((current) => ({ ...current, [field]: showing }));
  const closure = values.blockType === 'shop_closure';

  async function save(event: FormEvent) {
    event.preventDefault();
    const reading = readBlockForm(values);
    if ('error' in reading) {
      setError(reading.error);
      return;
    }
    await submit(async () => {
      await repository.createScheduleBlock(reading.input);
      onSaved(savedNotice);
    });
  }

  return (
    <ModalDialog
      title="Block time on the schedule"
      accessibleName="Add blocked time"
      onClose={onClose}
      closable={!saving}
      className="schedule-block-dialog"
    >
      <form className="schedule-block-form" noValidate onSubmit={save}>
        <div className="schedule-block-form__fields">
          <FormField label="Applies to" htmlFor={idOf('staffId')}>
            <select id={idOf('staffId')} value={values.staffId} onChange={change('staffId')} disabled={closure} autoFocus>
              <option value="">Whole shop</option>
              {groomers.map((groomer) => (
                <option key={groomer.id} value={groomer.id}>
                  {groomer.displayName}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Type" htmlFor={idOf('blockType')}>
            <select
              id={idOf('blockType')}
              value={values.blockType}
              onChange={(event) => setValues((current) => withBlockType(current, event.target.value as BlockType))}
            >
              {blockTypeChoices.map((choice) => (
                <option key={choice.value} value={choice.value}>
                  {choice.label}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Title" htmlFor={idOf('title')}>
            <input id={idOf('title')} value={values.title} onChange={change('title')} placeholder="Doctor appointment" />
          </FormField>
          <FormField label="Note" htmlFor={idOf('note')}>
            <input id={idOf('note')} value={values.note} onChange={change('note')} placeholder="Optional" />
          </FormField>
          <FormField label="From" htmlFor={idOf('from')} required>
            <DateTimeField id={idOf('from')} label="From" value={values.from} onChange={(value) => set('from', value)} required />
            <RepeatedTimeChoice value={values.from} showing={values.fromShowing} onChoose={choose('fromShowing')} />
          </FormField>
          <FormField label="Until" htmlFor={idOf('until')} required>
            <DateTimeField id={idOf('until')} label="Until" value={values.until} onChange={(value) => set('until', value)} required />
            <RepeatedTimeChoice value={values.until} showing={values.untilShowing} onChoose={choose('untilShowing')} />
          </FormField>
        </div>
        {error !== undefined && (
          <div className="schedule-block-form__error">
            <InlineNotice tone="error">{error}</InlineNotice>
          </div>
        )}
        <FormActions submitLabel="Block time" onCancel={onClose} busy={saving} placement="dialog" />
      </form>
    </ModalDialog>
  );
}
