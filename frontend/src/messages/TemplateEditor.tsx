import { RotateCcw } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import { defaultMessageTemplates, messageFields, type MessageField } from '../messaging/messageTemplates';
import type { MessageType } from '../repository/records';
import { messageTypeLabel } from './messageTypeLabels';
import type { TemplateLoad } from './useMessageTemplates';

const fieldLabels: Readonly<Record<MessageField, string>> = {
  client_first_name: 'Client first name',
  client_full_name: 'Client full name',
  pet_name: 'Pet name',
  pet_names: 'All pets in this visit',
  pet_are: 'is / are (matches the number of pets)',
  appointment_date: 'Appointment date',
  appointment_time: 'Appointment time',
  groomer_name: 'Groomer',
  shop_name: 'Shop name',
  shop_phone: 'Shop phone',
  pickup_time: 'Pickup time',
};

interface TemplateEditorProps {
  type: MessageType;
  template: string;
  onEdit: (body: string) => void;
  load: TemplateLoad;
  previewError?: string | undefined;
  saveError?: string | undefined;
}

/** The current type's template, the fields it may hold, and why it cannot be used or stored. */
export function TemplateEditor({ type, template, onEdit, load, previewError, saveError }: TemplateEditorProps) {
  // Until the shop's own templates arrive, an edit would be made over wording they are about to replace.
  const waiting = load === 'loading';
  const insert = (field: MessageField) => onEdit(`${template}${template.endsWith(' ') ? '' : ' '}{${field}}`);
  return (
    <section className="messages-section" aria-labelledby="messages-template-title">
      <header className="messages-section__header">
        <div>
          <p className="page-eyebrow">EDITABLE TEMPLATE</p>
          <h3 id="messages-template-title">Write once, preview safely</h3>
          <p>Fields are replaced as text only. Unknown fields block sending.</p>
        </div>
        <button type="button" className="button" disabled={waiting} onClick={() => onEdit(defaultMessageTemplates[type])}>
          <RotateCcw size={14} aria-hidden="true" />
          Reset template
        </button>
      </header>
      <label className="messages-field">
        <span>Template for {messageTypeLabel(type).toLowerCase()}</span>
        <textarea
          aria-label="Message template"
          rows={4}
          value={template}
          readOnly={waiting}
          onChange={(event) => onEdit(event.target.value)}
        />
      </label>
      <div className="messages-fields" role="group" aria-label="Available template fields">
        <span>Insert field</span>
        {messageFields.map((field) => (
          <button key={field} type="button" title={fieldLabels[field]} disabled={waiting} onClick={() => insert(field)}>
            {`{${field}}`}
          </button>
        ))}
      </div>
      {previewError !== undefined && (
        <p className="messages-template-error" role="alert">
          {previewError}
        </p>
      )}
      {load === 'failed' && (
        <InlineNotice tone="info">The shop’s saved templates could not be loaded, so template changes are not saved.</InlineNotice>
      )}
      {saveError !== undefined && <InlineNotice tone="error">The template was not saved: {saveError}</InlineNotice>}
    </section>
  );
}
