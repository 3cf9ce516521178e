import { formatShortDateTime } from '../helpers/dates';
import type { Appointment, Pet } from '../repository/records';

/** The visit's timing and the pet's standing preferences, beside the editor. */
export function VisitContext({ appointment, pet }: { appointment: Appointment; pet: Pet }) {
  const cards: Array<[title: string, rows: Array<[string, string]>]> = [
    [
      'Visit timing',
      [
        ['Appointment', formatShortDateTime(appointment.startsAt)],
        ['Checked in', appointment.checkedInAt ? formatShortDateTime(appointment.checkedInAt) : 'Not recorded'],
        ['Expected pickup', appointment.expectedPickupAt ? formatShortDateTime(appointment.expectedPickupAt) : 'Ask front desk'],
      ],
    ],
    [
      'Pet preferences',
      [
        ['Groom preference', pet.groomingPreferences || 'Not recorded'],
        ['Handling', pet.handlingInstructions || 'Standard handling'],
        ['Medical', pet.medicalNotes || 'No notes recorded'],
      ],
    ],
  ];
  return (
    <div className="grooming-context">
      {cards.map(([title, rows]) => (
        <section key={title} className="workflow-card" aria-label={title}>
          <h3>{title}</h3>
          <dl className="grooming-context__rows">
            {rows.map(([term, value]) => (
              <div key={term}>
                <dt>{term}</dt>
                <dd>{value}</dd>
              </div>
            ))}
          </dl>
        </section>
      ))}
    </div>
  );
}
