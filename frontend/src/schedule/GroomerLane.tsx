import { memo, useMemo, useRef, type DragEvent, type MouseEvent, type PointerEvent } from 'react';
import type { ScheduleBlock, Staff } from '../repository/records';
import { clickStart, dropStart, gridHeight, type GridWindow } from './gridGeometry';
import type { ScheduleItem } from './loadScheduleRange';
import { appointmentDragType, readAppointmentDrag } from './appointmentDrag';
import { ScheduleAppointmentCard } from './ScheduleAppointmentCard';
import { ScheduleBlockBand } from './ScheduleBlockBand';
import { laneColumns } from './laneColumns';
import { countOf } from '../helpers/countText';
import { TruncatedText } from '../components/TruncatedText';

export interface LaneHandlers {
  onSelect: (item: ScheduleItem, focus?: 'length') => void;
  onResize: (item: ScheduleItem, minutes: number) => void;
  onDrop: (appointmentId: string, groomerId: string, startsAt: Date) => void;
  onBookAt: (groomerId: string, startsAt: Date) => void;
}

interface GroomerLaneProps extends LaneHandlers {
  groomer: Staff;
  items: readonly ScheduleItem[];
  blocks: readonly ScheduleBlock[];
  window: GridWindow;
  selectedId?: string | undefined;
}

const offsetInGrid = (event: { clientY: number; currentTarget: HTMLElement }) =>
  event.clientY - event.currentTarget.getBoundingClientRect().top;

/** One groomer's column of the day: header, hour grid, blocks and visits. */
export const GroomerLane = memo(function GroomerLane({
  groomer,
  items,
  blocks,
  window,
  selectedId,
  onSelect,
  onResize,
  onDrop,
  onBookAt,
}: GroomerLaneProps) {
  const places = useMemo(() => laneColumns(items.map(({ appointment }) => appointment)), [items]);
  // Dragging over a lane changes no state, so a drag across a busy day stays smooth.
  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    if (!event.dataTransfer.types.includes(appointmentDragType)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
  };
  // The card's top goes where its ghost's top was: the pointer less the grab offset.
  const onDropHere = (event: DragEvent<HTMLDivElement>) => {
    const drag = readAppointmentDrag(event.dataTransfer);
    if (drag === undefined) return;
    event.preventDefault();
    onDrop(drag.appointmentId, groomer.id, dropStart(window, offsetInGrid(event) - drag.grabOffset));
  };
  // Books only a click pressed and let go on the grid itself: a card's resize
  // handle dragged up and let go over the grid also sends the grid a click.
  const pressedOnGrid = useRef(false);
  const onGridPress = (event: PointerEvent<HTMLDivElement>) => {
    pressedOnGrid.current = event.target === event.currentTarget;
  };
  const onGridClick = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget || !pressedOnGrid.current) return;
    onBookAt(groomer.id, clickStart(window, offsetInGrid(event)));
  };

  return (
    <section className="groomer-lane" aria-label={groomer.displayName}>
      <header className="groomer-lane__header">
        <span className="staff-color" style={{ background: groomer.color }} aria-hidden="true" />
        <TruncatedText as="strong" text={groomer.displayName} />
        <span className="groomer-lane__count">{countOf(items.length, 'appointment')}</span>
      </header>
      <div
        className="groomer-lane__grid"
        style={{ height: gridHeight(window) }}
        onDragOver={onDragOver}
        onDrop={onDropHere}
        onPointerDownCapture={onGridPress}
        onClick={onGridClick}
      >
        {blocks.map((block) => (
          <ScheduleBlockBand key={block.id} block={block} window={window} />
        ))}
        {items.map((item) => (
          <ScheduleAppointmentCard
            key={item.appointment.id}
            item={item}
            window={window}
            place={places.get(item.appointment.id)}
            selected={item.appointment.id === selectedId}
            onSelect={onSelect}
            onResize={onResize}
          />
        ))}
      </div>
    </section>
  );
});
