import { History } from 'lucide-react';
import type { RefObject } from 'react';
import type { Appointment } from '../repository/records';
import { WorkflowSection } from '../visits/WorkflowSection';
import type { GroomingNoteField } from '../repository/records';
import { GroomingPhotos } from './GroomingPhotos';
import type { useGroomingDraft } from './useGroomingDraft';

interface GroomingEditorProps {
  appointment: Appointment;
  draft: ReturnType<typeof useGroomingDraft>;
  editable: boolean;
  busy: boolean;
  notesField: RefObject<HTMLTextAreaElement | null>;
  onUseLastGroom: () => void;
  onError: (sentence: string) => void;
}

type FieldSpec = [field: GroomingNoteField, label: string, lines: number, wide: boolean];

const groomFields: FieldSpec[] = [
  ['haircutStyle', 'Haircut / style', 1, true],
  ['blade', 'Blade', 1, false],
  ['guard', 'Guard', 1, false],
  ['shampoo', 'Shampoo', 1, false],
  ['products', 'Products', 1, false],
  ['coatCondition', 'Coat condition', 1, true],
];

const noteFields: FieldSpec[] = [
  ['ownerRequest', 'Owner request', 2, true],
  ['behavior', 'Behavior', 3, false],
  ['groomingNotes', 'Grooming notes', 3, false],
  ['internalNotes', 'Internal notes', 2, true],
];

export function GroomingEditor({ appointment, draft, editable, busy, notesField, onUseLastGroom, onError }: GroomingEditorProps) {
  const { form } = draft;
  const field = ([name, label, lines, wide]: FieldSpec) => {
    const props = {
      id: `grooming-${name}`,
      value: form?.[name] ?? '',
      disabled: !editable || form === undefined,
      onChange: (event: { target: { value: string } }) => draft.setField(name, event.target.value),
    };
    return (
      <div key={name} className={wide ? 'workflow-field workflow-field--wide' : 'workflow-field'}>
        <label htmlFor={props.id}>{label}</label>
        {lines === 1 ? (
          <input {...props} />
        ) : (
          <textarea rows={lines} ref={name === 'groomingNotes' ? notesField : undefined} {...props} />
        )}
      </div>
    );
  };
  return (
    <div className="grooming-editor">
      <WorkflowSection
        eyebrow="GROOM DETAILS"
        title="Cut, coat & products"
        action={
          appointment.status !== 'completed' && (
            <button type="button" className="button button--quiet" disabled={!editable || busy} onClick={onUseLastGroom}>
              <History size={14} aria-hidden="true" /> Use last groom
            </button>
          )
        }
      >
        <div className="workflow-fields workflow-fields--three">{groomFields.map(field)}</div>
      </WorkflowSection>
      <WorkflowSection eyebrow="VISIT NOTES" title="Requests, behavior & outcomes">
        <div className="workflow-fields workflow-fields--two">{noteFields.map(field)}</div>
      </WorkflowSection>
      <GroomingPhotos appointmentId={appointment.id} draft={draft} editable={editable} onError={onError} />
    </div>
  );
}
