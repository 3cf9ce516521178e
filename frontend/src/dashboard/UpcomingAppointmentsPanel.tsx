import { StatusPill } from '../components/StatusPill';
import { appointmentStatusTable } from '../helpers/appointmentStatus';
import { DashboardPanel, EmptyPanelText } from './DashboardPanel';
import { PanelLinkButton } from './PanelLinkButton';
import type { UpcomingRow } from './dashboardSummary';
import { WarningLabel } from './WarningLabel';

const columns = ['Time', 'Pet & client', 'Service', 'Groomer', 'Status'] as const;

function UpcomingAppointmentRow({ row, onOpen }: { row: UpcomingRow; onOpen: () => void }) {
  const status = appointmentStatusTable[row.status].label;
  return (
    // The time cell's button covers the whole row, so a click anywhere opens the visit.
    <div role="row" className="appointment-row">
      <span role="cell" className="appointment-row__time">
        <button
          type="button"
          className="appointment-row__open"
          aria-label={`${row.time} ${row.pet}, ${row.client}, ${status}`}
          onClick={onOpen}
        >
          {row.time}
        </button>
      </span>
      <span role="cell" className="appointment-row__pet">
        <span className="pet-avatar" aria-hidden="true">
          {row.pet.charAt(0)}
        </span>
        <span>
          <strong title={row.pet}>{row.pet}</strong>
          <span className="appointment-row__client" title={`${row.client} · ${row.breed}`}>
            {row.client} · {row.breed}
          </span>
          <WarningLabel label={row.warning} />
        </span>
      </span>
      <span role="cell">{row.service}</span>
      <span role="cell" className="appointment-row__groomer">
        <span className="mini-avatar" aria-hidden="true">
          {row.groomer.charAt(0)}
        </span>
        {row.groomer}
      </span>
      <span role="cell">
        <StatusPill status={row.status} compact />
      </span>
    </div>
  );
}

interface UpcomingAppointmentsPanelProps {
  rows: readonly UpcomingRow[];
  onNavigate: (path: string) => void;
}

/** The next arrivals, each opening its visit on the schedule. */
export function UpcomingAppointmentsPanel({ rows, onNavigate }: UpcomingAppointmentsPanelProps) {
  return (
    <DashboardPanel
      headingId="upcoming-appointments-title"
      eyebrow="FRONT DESK"
      title="Upcoming appointments"
      aside={<PanelLinkButton label="Open schedule" onClick={() => onNavigate('/schedule')} />}
    >
      {rows.length === 0 ? (
        <EmptyPanelText>No more arrivals are scheduled today.</EmptyPanelText>
      ) : (
        <div role="table" aria-label="Upcoming appointments" className="appointment-table">
          <div role="rowgroup">
            <div role="row" className="appointment-table__head">
              {columns.map((column) => (
                <span role="columnheader" key={column}>
                  {column}
                </span>
              ))}
            </div>
          </div>
          <div role="rowgroup">
            {rows.map((row) => (
              <UpcomingAppointmentRow
                key={row.id}
                row={row}
                onOpen={() => onNavigate(`/schedule?appointment=${encodeURIComponent(row.id)}`)}
              />
            ))}
          </div>
        </div>
      )}
    </DashboardPanel>
  );
}
