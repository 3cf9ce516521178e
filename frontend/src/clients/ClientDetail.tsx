import { ListPlus, Pin } from 'lucide-react';
import { formatShortDate } from '../helpers/dates';
import { contactMethodLabel } from '../helpers/contactMethod';
import { formatCents } from '../helpers/money';
import { DetailList, FigureStrip, RecordPanel } from './browser/RecordScreen';
import { clientFullName, clientInitials, clientRecordName } from '../helpers/clientName';
import { ClientTransactions } from './ClientTransactions';
import { ClientVisitList } from './ClientVisitList';
import { HouseholdPets } from './HouseholdPets';
import { ClientPhonesPanel } from './phones/ClientPhonesPanel';
import type { ClientRecord } from './useClientRecord';

interface ClientDetailProps {
  record: ClientRecord;
  onEdit: () => void;
  onArchive: () => void;
  onAddToWaitlist: () => void;
  onOpenPet: (petId: string) => void;
}

const count = (value: number) => <span className="count-badge">{value}</span>;

/** One client's record: contact, household, numbers, visits, payments and notes. */
export function ClientDetail({ record, onEdit, onArchive, onAddToWaitlist, onOpenPet }: ClientDetailProps) {
  const { client, pets, visits, transactions } = record;
  const address = [client.address.street, client.address.city, client.address.state, client.address.postalCode]
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .join(', ');
  return (
    <>
      <section className="record-hero" aria-label="Client record">
        <span className="crm-avatar crm-avatar--large" aria-hidden="true">
          {clientInitials(client)}
        </span>
        <div className="record-hero__text">
          <p className="panel__eyebrow">CLIENT RECORD</p>
          <h2>{clientRecordName(client)}</h2>
          <p className="record-hero__line">
            <a href={`tel:${client.primaryPhone}`}>{client.primaryPhone}</a>
            {client.email && <a href={`mailto:${client.email}`}>{client.email}</a>}
          </p>
        </div>
        <div className="record-hero__actions">
          {client.accountStatus !== 'archived' && (
            <button type="button" className="button" onClick={onAddToWaitlist}>
              <ListPlus size={15} aria-hidden="true" /> Add to waitlist
            </button>
          )}
          <button type="button" className="button" onClick={onEdit}>
            Edit
          </button>
          {client.accountStatus !== 'archived' && (
            <button type="button" className="button button--danger-quiet" onClick={onArchive}>
              Archive
            </button>
          )}
        </div>
      </section>
      {client.accountStatus === 'do_not_book' && (
        <p className="record-alert" role="alert">
          <strong>DO NOT BOOK</strong> Review this client’s internal notes before taking action.
        </p>
      )}
      <FigureStrip
        label="Client totals"
        figures={[
          ['Pets', String(pets.length)],
          ['Total visits', String(client.totalVisits)],
          ['Lifetime spend', formatCents(client.lifetimeSpendCents)],
          ['Next appointment', formatShortDate(client.nextAppointmentAt)],
        ]}
      />
      <div className="record-columns">
        <div className="record-main">
          <RecordPanel eyebrow="HOUSEHOLD" title="Pets" aside={count(pets.length)}>
            <HouseholdPets pets={pets} onOpenPet={onOpenPet} />
          </RecordPanel>
          <ClientPhonesPanel clientId={client.id} clientName={clientFullName(client)} />
          <RecordPanel eyebrow="NEXT UP" title="Upcoming appointments" aside={count(visits.upcomingTotal)}>
            <ClientVisitList visits={visits.upcoming} pets={pets} withTime emptyLine="Nothing is booked for this household." />
          </RecordPanel>
          <RecordPanel eyebrow="VISITS" title="Appointment history">
            <ClientVisitList visits={visits.history} pets={pets} withTime={false} emptyLine="No past appointments are recorded." />
          </RecordPanel>
          <RecordPanel eyebrow="PAYMENTS" title="Transaction history">
            <ClientTransactions transactions={transactions} />
          </RecordPanel>
        </div>
        <div className="record-rail">
          <RecordPanel eyebrow="CONTACT" title="Client details">
            <DetailList
              items={[
                ['Address', address || 'No address on file'],
                ['Preferred contact', contactMethodLabel(client.preferredContactMethod)],
                ['Emergency contact', client.emergencyContact || 'Not provided'],
                ['Last visit', formatShortDate(client.lastVisitAt)],
              ]}
            />
          </RecordPanel>
          <RecordPanel eyebrow="PINNED FOR STAFF" title="Internal notes" aside={<Pin size={15} aria-hidden="true" />}>
            <p className="record-note">{client.internalNotes || 'No internal notes for this client.'}</p>
          </RecordPanel>
        </div>
      </div>
    </>
  );
}
