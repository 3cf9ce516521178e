import { memo, useMemo } from 'react';
import { WindowedList } from '../components/WindowedList';
import { TruncatedText } from '../components/TruncatedText';
import { petInitial, serviceNames } from '../visits/visitFacts';
import { PetNameWithWarning } from '../visits/WorkflowParts';
import type { QueueCardProps, QueuePanelProps } from '../visits/WorkflowQueue';
import { boardColumns, type GroomingItem } from './groomingQueue';

/** A card's drawn height (63 px) and the gap below it, as grooming.css draws them. */
const cardHeight = 71;
/** A column's scrolled box, as grooming.css bounds it. */
const columnHeight = 390;
/** Four columns share the first draw, so each draws fewer cards beyond its view. */
const overscan = 2;
const appointmentIdOf = (item: GroomingItem) => item.appointment.id;

/** Redrawn only when its own visit or its being chosen changes. */
const GroomingCard = memo(function GroomingCard({ entry: { appointment, pet, groomer }, selected, onSelect }: QueueCardProps<GroomingItem>) {
  return (
    <button
      type="button"
      className={selected ? 'grooming-pet-card grooming-pet-card--selected' : 'grooming-pet-card'}
      aria-current={selected ? 'true' : undefined}
      data-record-id={appointment.id}
      onClick={() => onSelect(appointment.id)}
    >
      <span className="pet-avatar" aria-hidden="true">
        {petInitial(pet)}
      </span>
      <span className="grooming-pet-card__text">
        <PetNameWithWarning pet={pet} />
        <TruncatedText text={`${pet.breed} · ${groomer?.displayName ?? 'Unassigned'}`} />
        <TruncatedText as="small" text={serviceNames(appointment)} />
      </span>
    </button>
  );
});

export const GroomingBoard = memo(function GroomingBoard({ queue, selectedId, onSelect }: QueuePanelProps<GroomingItem>) {
  const columns = useMemo(
    () => boardColumns.map((column) => ({ ...column, items: queue.filter((item) => item.appointment.status === column.status) })),
    [queue],
  );
  return (
    <section className="grooming-board" aria-label="Grooming status overview">
      {columns.map(({ status, label, items }) => (
        <section key={status} className={`grooming-board__column grooming-board__column--${status}`} aria-label={label}>
          <header className="grooming-board__column-header">
            <h2>{label}</h2>
            <span>{items.length}</span>
          </header>
          {items.length === 0 ? (
            <p className="grooming-board__empty">No pets</p>
          ) : (
            <WindowedList
              items={items}
              itemKey={appointmentIdOf}
              rowHeight={cardHeight}
              className="grooming-board__cards"
              initialHeight={columnHeight}
              overscan={overscan}
              revealIndex={items.findIndex((item) => item.appointment.id === selectedId)}
              renderItem={(item) => <GroomingCard entry={item} selected={item.appointment.id === selectedId} onSelect={onSelect} />}
            />
          )}
        </section>
      ))}
    </section>
  );
});
