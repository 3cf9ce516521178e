import { AlertTriangle, Repeat } from 'lucide-react';
import { memo, type DragEvent, type MouseEvent } from 'react';
import { TruncatedText } from '../components/TruncatedText';
import { appointmentStatusTable } from '../helpers/appointmentStatus';
import { clockTimeOf } from '../helpers/localDateTime';
import { startAppointmentDrag } from './appointmentDrag';
import { cardGeometry, cardHeight, type GridWindow } from './gridGeometry';
import type { LanePlace } from './laneColumns';
import type { ScheduleItem } from './loadScheduleRange';
import { activeWarnings, canMoveOnGrid, serviceNames, visitName } from './scheduleItems';
import { useResizeHandle } from './useResizeHandle';
import { clientFullName } from '../helpers/clientName';

const showsOwnerAbove = 64;

// The lane's inner width (6 px in from each side) shared among the columns, 3 px apart.
const laneSpan = ({ column, columns }: LanePlace) => ({
  left: `calc(6px + (100% - 9px) * ${column} / ${columns})`,
  width: `calc((100% - 9px) / ${columns} - 3px)`,
});

interface ScheduleAppointmentCardProps {
  item: ScheduleItem;
  window: GridWindow;
  /** Its column among the visits it overlaps; the whole lane when absent. */
  place?: LanePlace | undefined;
  selected: boolean;
  onSelect: (item: ScheduleItem, focus?: 'length') => void;
  onResize: (item: ScheduleItem, minutes: number) => void;
}

/** One visit on a groomer's lane: opens the inspector, drags to another slot, resizes from its handle. */
export const ScheduleAppointmentCard = memo(function ScheduleAppointmentCard({
  item,
  window,
  place = { column: 0, columns: 1 },
  selected,
  onSelect,
  onResize,
}: ScheduleAppointmentCardProps) {
  const { appointment, pet, client } = item;
  const geometry = cardGeometry(window, appointment);
  const movable = canMoveOnGrid(appointment.status);
  const resize = useResizeHandle(geometry.lengthMinutes, appointment, (minutes) =>
    onResize(item, minutes),
  );
  const height = resize.liveLength === undefined ? geometry.height : cardHeight(resize.liveLength);
  const warnings = activeWarnings(item);

  const onDragStart = (event: DragEvent<HTMLDivElement>) => startAppointmentDrag(event, appointment.id);
  // A pointer press on the handle is a resize; Enter or Space on it moves the
  // keyboard to the inspector's length field instead.
  const onHandleClick = (event: MouseEvent) => {
    if (event.detail === 0) onSelect(item, 'length');
  };

  const classes = ['schedule-appointment', 'rings-inside', `schedule-appointment--${appointment.status}`, selected ? 'selected' : ''];
  return (
    <div
      className={classes.join(' ').trim()}
      style={{ top: geometry.top, height, ...laneSpan(place) }}
      draggable={movable}
      onDragStart={movable ? onDragStart : undefined}
    >
      <button
        type="button"
        className="schedule-appointment__open"
        aria-label={visitName(item)}
        data-appointment-id={appointment.id}
        data-record-id={appointment.id}
        onClick={() => onSelect(item)}
      >
        <span className="schedule-appointment__title">
          <span className="schedule-appointment__time">{clockTimeOf(new Date(appointment.startsAt), 'h:mm')}</span>
          <TruncatedText as="strong" className="schedule-appointment__pet" text={pet?.name ?? 'Unknown pet'} />
        </span>
        {/* Status and warning come second: a short card keeps its top lines only. */}
        <span className="schedule-appointment__meta">
          <TruncatedText className="schedule-appointment__status" text={appointmentStatusTable[appointment.status].shortLabel} />
          {appointment.source === 'recurring' && (
            <span title="Part of a recurring series" className="schedule-appointment__repeat">
              <Repeat size={12} aria-hidden="true" />
            </span>
          )}
          {warnings.length > 0 && (
            <span className="schedule-appointment__warning truncate" title={warnings.map(({ label }) => label).join(', ')}>
              <AlertTriangle size={11} aria-hidden="true" />
              {warnings[0]!.label}
            </span>
          )}
        </span>
        <TruncatedText className="schedule-appointment__services" text={serviceNames(item).join(' + ')} />
        {height > showsOwnerAbove && (
          <TruncatedText
            className="schedule-appointment__owner"
            text={`${client ? clientFullName(client) : ''} · ${pet?.breed ?? ''}`}
          />
        )}
      </button>
      {movable && (
        <button
          type="button"
          className="schedule-resize"
          aria-label={`Resize ${pet?.name ?? 'appointment'}`}
          onPointerDown={resize.onPointerDown}
          onClick={onHandleClick}
        />
      )}
    </div>
  );
});
