import { Phone, Plus, Star, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { ConfirmationCard } from '../../components/ConfirmationCard';
import { InlineNotice } from '../../components/InlineNotice';
import type { ClientPhone, Id } from '../../repository/records';
import { RecordPanel } from '../browser/RecordScreen';
import { draftOf, newPhoneDraft, phoneFlag } from './phoneDraft';
import { PhoneEditor } from './PhoneEditor';
import { useClientPhones } from './useClientPhones';
import './phones.css';

interface ClientPhonesPanelProps {
  clientId: Id;
  clientName: string;
}

/** The numbers the shop may call or text, with their texting flags. */
export function ClientPhonesPanel({ clientId, clientName }: ClientPhonesPanelProps) {
  const { phones, editing, busy, error, edit, save, remove } = useClientPhones(clientId);
  const [removing, setRemoving] = useState<ClientPhone>();
  const list = phones.data ?? [];
  const onlyOne = list.length <= 1;

  return (
    <RecordPanel
      eyebrow="TEXTING"
      title="Phone numbers"
      aside={
        <button type="button" className="button" onClick={() => edit(newPhoneDraft())}>
          <Plus size={15} aria-hidden="true" /> Add number
        </button>
      }
    >
      {phones.loading && phones.data === undefined && <p className="record-panel__empty">Loading phone numbers…</p>}
      {phones.error !== undefined && <InlineNotice tone="error">{phones.error}</InlineNotice>}
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {phones.data !== undefined && list.length === 0 && (
        <p className="record-panel__empty">
          No phone numbers recorded yet. Add one so this client can be texted when their pet is ready.
        </p>
      )}
      {list.length > 0 && (
        <ul className="phone-list">
          {list.map((phone) => {
            const flag = phoneFlag(phone);
            return (
              <li key={phone.id}>
                <Phone size={15} aria-hidden="true" />
                <span className="phone-list__label">
                  {phone.label}
                  {phone.isPrimary && (
                    <span className="phone-list__primary">
                      <Star size={12} aria-hidden="true" /> Primary
                    </span>
                  )}
                </span>
                <a href={`tel:${phone.e164}`}>{phone.number}</a>
                <span className={`phone-flag phone-flag--${flag.tone}`}>{flag.text}</span>
                <button type="button" className="button button--quiet" onClick={() => edit(draftOf(phone))}>
                  Edit
                </button>
                <button
                  type="button"
                  className="button button--icon button--danger-quiet"
                  aria-label={`Remove ${phone.label}`}
                  disabled={busy || onlyOne}
                  onClick={() => setRemoving(phone)}
                >
                  <Trash2 size={15} aria-hidden="true" />
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {editing !== undefined && (
        <PhoneEditor
          key={editing.id ?? 'new'}
          initial={editing}
          busy={busy}
          onSave={(draft) => void save(draft)}
          onCancel={() => edit(undefined)}
        />
      )}
      {removing !== undefined && (
        <ConfirmationCard
          title={`Remove ${removing.label}?`}
          confirmLabel="Remove number"
          cancelLabel="Keep number"
          busy={busy}
          busyLabel="Removing…"
          {...(error === undefined ? {} : { error })}
          onCancel={() => setRemoving(undefined)}
          onConfirm={async () => {
            if (await remove(removing)) setRemoving(undefined);
          }}
        >
          <p>
            {removing.label} · {removing.number} will be removed from {clientName}’s phone numbers and will no longer
            be called or texted by Tolvane.
          </p>
        </ConfirmationCard>
      )}
    </RecordPanel>
  );
}
