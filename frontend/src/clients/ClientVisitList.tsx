import { formatShortDate, formatShortDateTime, titleCaseCode } from '../helpers/dates';
import type { Appointment, Pet } from '../repository/records';

interface ClientVisitListProps {
  visits: readonly Appointment[];
  pets: readonly Pet[];
  /** Upcoming visits show the time of day; history shows the date alone. */
  withTime: boolean;
  emptyLine: string;
}

/** Visit rows: when, which pet, which services, and the status. */
export function ClientVisitList({ visits, pets, withTime, emptyLine }: ClientVisitListProps) {
  if (visits.length === 0) return <p className="record-panel__empty">{emptyLine}</p>;
  const petName = (petId: string) => pets.find((pet) => pet.id === petId)?.name ?? 'Pet';
  return (
    <ul className="record-lines">
      {visits.map((visit) => (
        <li key={visit.id}>
          <time dateTime={visit.startsAt}>
            {withTime ? formatShortDateTime(visit.startsAt) : formatShortDate(visit.startsAt)}
          </time>
          <strong>{petName(visit.petId)}</strong>
          <span>{visit.services.map((service) => service.serviceName).join(', ')}</span>
          <span className={`crm-state crm-state--${visit.status}`}>{titleCaseCode(visit.status)}</span>
        </li>
      ))}
    </ul>
  );
}
