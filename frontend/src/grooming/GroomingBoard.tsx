import { memo } from 'react';
import { petInitial, serviceNames } from '../visits/visitFacts';
import { PetNameWithWarning } from '../visits/WorkflowParts';
import { boardColumns, type GroomingItem } from './groomingQueue';

interface GroomingBoardProps {
  queue: readonly GroomingItem[];
  selectedId: string | undefined;
  onSelect: (appointmentId: string) => void;
}

export const GroomingBoard = memo(function GroomingBoard({ queue, selectedId, onSelect }: GroomingBoardProps) {
  return (
    <section className="grooming-board" aria-label="Grooming status overview">
      {boardColumns.map(({ status, label }) => {
        const items = queue.filter((item) => item.appointment.status === status);
        return (
          <section key={status} className={`grooming-board__column grooming-board__column--${status}`} aria-label={label}>
            <header className="grooming-board__column-header">
              <h2>{label}</h2>
              <span>{items.length}</span>
            </header>
            {items.length === 0 ? (
              <p className="grooming-board__empty">No pets</p>
            ) : (
              items.map(({ appointment, pet, groomer }) => {
                const selected = appointment.id === selectedId;
                return (
                  <button
                    key={appointment.id}
                    type="button"
                    className={selected ? 'grooming-pet-card grooming-pet-card--selected' : 'grooming-pet-card'}
                    aria-current={selected ? 'true' : undefined}
                    onClick={() => onSelect(appointment.id)}
                  >
                    <span className="pet-avatar" aria-hidden="true">
                      {petInitial(pet)}
                    </span>
                    <span className="grooming-pet-card__text">
                      <PetNameWithWarning pet={pet} />
                      <span>
                        {pet.breed} · {groomer?.displayName ?? 'Unassigned'}
                      </span>
                      <small>{serviceNames(appointment)}</small>
                    </span>
                  </button>
                );
              })
            )}
          </section>
        );
      })}
    </section>
  );
});
