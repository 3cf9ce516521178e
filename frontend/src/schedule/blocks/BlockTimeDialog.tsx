import { useId, useState, type FormEvent } from 'react';
import { FormActions } from '../../components/FormActions';
import { FormField } from '../../components/FormField';
import { InlineNotice } from '../../components/InlineNotice';
import { ModalDialog } from '../../components/ModalDialog';
import type { BlockType, Staff } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { initialBlockForm, readBlockForm, withBlockType, type BlockFormValues } from './blockForm';
import { blockTypeChoices } from './blockTypes';
import './blocks.css';
import { failureSentence } from '../../helpers/failureSentence';

export interface BlockTimeDialogProps {
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  onClose: () => void;
  /** Receives the notice the schedule shows once the block is stored. */
  onSaved: (notice: string) => void;
}

const savedNotice = 'Blocked time added to the schedule.';
const saveFailureFallback = 'Tolvane could not save that block.';

/** Records time a groomer, or the whole shop, cannot be booked. */
export function BlockTimeDialog({ groomers, onClose, onSaved }: BlockTimeDialogProps) {
  const { repository } = useRepository();
  const [values, setValues] = useState<BlockFormValues>(() => initialBlockForm());
  const [error, setError] = useState<string>();
  const [saving, setSaving] = useState(false);
  const idPrefix = useId();
  const idOf = (field: keyof BlockFormValues) => `${idPrefix}-${field}`;
  const change = (field: Exclude<keyof BlockFormValues, 'blockType'>) => (event: { target: { value: string } }) =>
    setValues((current) => ({ ...current, [field]: event.target.value }));
  const closure = values.blockType === 'shop_closure';

  async function save(event: FormEvent) {
    event.preventDefault();
    const reading = readBlockForm(values);
    if ('error' in reading) {
      setError(reading.error);
      return;
    }
    setSaving(true);
    setError(undefined);
    try {
      await repository.createScheduleBlock(reading.input);
      onSaved(savedNotice);
    } catch (failure) {
      setError(failureSentence(failure, saveFailureFallback));
      setSaving(false);
    }
  }

  return (
    <ModalDialog
      title="Block time on the schedule"
      onClose={onClose}
      closable={!saving}
      className="schedule-block-dialog"
    >
      <form className="schedule-block-form" onSubmit={save}>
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
            <input id={idOf('from')} type="datetime-local" value={values.from} onChange={change('from')} required />
          </FormField>
          <FormField label="Until" htmlFor={idOf('until')} required>
            <input id={idOf('until')} type="datetime-local" value={values.until} onChange={change('until')} required />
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
