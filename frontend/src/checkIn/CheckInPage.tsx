import { Clock, UserRound } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { useShopFloor } from '../visits/useShopFloor';
import { FloorPending } from '../visits/WorkflowParts';
import { arrivalFilters } from './arrivalQueue';
import { ArrivalQueuePanel } from './ArrivalQueuePanel';
import { CheckInFormView } from './CheckInFormView';
import { useCheckIn } from './useCheckIn';
import '../visits/workflow.css';

/** The front desk's arrival screen: today's expected pets and the check-in form of the chosen one. */
export function CheckInPage({ appointmentId }: { appointmentId: string | null }) {
  const shownId = useRef(appointmentId ?? '');
  const { floor, error } = useShopFloor(arrivalFilters, shownId);
  const checkIn = useCheckIn(floor, appointmentId);
  const shownNow = checkIn.shown?.appointment.id;
  useEffect(() => {
    if (shownNow !== undefined) shownId.current = shownNow;
  }, [shownNow]);
  if (floor === undefined) return <FloorPending error={error} loadingText="Loading today’s arrivals…" />;
  const { queue, shown, form } = checkIn;
  return (
    <div className="workflow-page">
      <header className="page-heading workflow-heading">
        <div>
          <p className="page-eyebrow">FRONT DESK</p>
          <h1 id="checkin-title">Check in</h1>
          <p className="page-heading__line">Review safety notes, confirm today’s groom, and set pickup expectations.</p>
        </div>
        <span className="workflow-heading__badge">
          <Clock size={14} aria-hidden="true" /> {queue.length} expected
        </span>
      </header>
      <div className="workflow-layout">
        <ArrivalQueuePanel queue={queue} selectedId={shown?.appointment.id} onSelect={checkIn.select} />
        <div className="workflow-workspace">
          {shown !== undefined && form !== undefined ? (
            <CheckInFormView arrival={shown} form={form} checkIn={checkIn} />
          ) : (
            <div className="workflow-empty">
              <UserRound size={28} aria-hidden="true" />
              <strong>Select an arrival</strong>
              <p>Choose a pet from the queue to start check-in.</p>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
