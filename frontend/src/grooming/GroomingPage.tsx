import { Scissors } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { floorGroomers, useShopFloor } from '../visits/useShopFloor';
import { FloorPending } from '../visits/WorkflowParts';
import { GroomingBoard } from './GroomingBoard';
import { buildGroomingQueue, groomingFilters } from './groomingQueue';
import { GroomingWorkbench } from './GroomingWorkbench';
import '../visits/workflow.css';
import './grooming.css';

interface GroomingPageProps {
  appointmentId: string | null;
  groomerId: string | null;
}

/** The shop floor: the board of pets in care and the workbench of the chosen one. */
export function GroomingPage({ appointmentId, groomerId: linkedGroomer }: GroomingPageProps) {
  const { floor, error } = useShopFloor(groomingFilters);
  const [groomerId, setGroomerId] = useState(linkedGroomer ?? '');
  const [selectedId, setSelectedId] = useState(appointmentId ?? '');
  // A new link while the board is open (a visit chosen in the search palette) selects its visit.
  const [linkedId, setLinkedId] = useState(appointmentId);
  if (appointmentId !== linkedId) {
    setLinkedId(appointmentId);
    setSelectedId(appointmentId ?? '');
  }
  const queue = useMemo(() => (floor === undefined ? [] : buildGroomingQueue(floor, groomerId, new Date())), [floor, groomerId]);
  const groomers = useMemo(() => floorGroomers(floor), [floor]);
  const selected = queue.find((item) => item.appointment.id === selectedId);

  // A selection outside the (filtered) board falls back to its first pet.
  useEffect(() => {
    if (floor !== undefined && selected === undefined) setSelectedId(queue[0]?.appointment.id ?? '');
  }, [floor, queue, selected]);

  if (floor === undefined) return <FloorPending error={error} loadingText="Loading the grooming queue…" />;
  return (
    <div className="workflow-page">
      <header className="page-heading workflow-heading">
        <div>
          <p className="page-eyebrow">SHOP FLOOR</p>
          <h1 id="grooming-title">Grooming queue</h1>
          <p className="page-heading__line">Everything a groomer needs for the pets in their care today.</p>
        </div>
        <label className="grooming-filter">
          Groomer
          <select aria-label="Filter grooming queue by groomer" value={groomerId} onChange={(event) => setGroomerId(event.target.value)}>
            <option value="">All groomers</option>
            {groomers.map((member) => (
              <option key={member.id} value={member.id}>
                {member.displayName}
              </option>
            ))}
          </select>
        </label>
      </header>
      <GroomingBoard queue={queue} selectedId={selected?.appointment.id} onSelect={setSelectedId} />
      {selected !== undefined ? (
        <GroomingWorkbench key={selected.appointment.id} item={selected} floor={floor} />
      ) : (
        <div className="workflow-workspace workflow-empty">
          <Scissors size={28} aria-hidden="true" />
          <strong>Select a pet from the queue</strong>
          <p>Visit details and groom controls will appear here.</p>
        </div>
      )}
    </div>
  );
}
