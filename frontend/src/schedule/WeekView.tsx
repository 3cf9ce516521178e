import { format, isToday } from 'date-fns';
import { AlertTriangle } from 'lucide-react';
import { memo, useMemo } from 'react';
import { clockTimeOf } from '../helpers/localDateTime';
import type { ScheduleData, ScheduleItem } from './loadScheduleRange';
import { activeWarnings, dayItems, visitName } from './scheduleItems';
import { daysOfRange, type ScheduleRange } from './scheduleRange';
import { ScheduleScroller } from './ScheduleScroller';

interface WeekViewProps {
  range: ScheduleRange;
  data?: ScheduleData | undefined;
  onSelect: (item: ScheduleItem) => void;
}

/** Seven day columns from Monday, each listing its visits in start order. */
export function WeekView({ range, data, onSelect }: WeekViewProps) {
  const columns = useMemo(
    () => daysOfRange(range).map((day) => ({ day, items: dayItems(data?.items ?? [], day) })),
    [range, data],
  );
  return (
    <ScheduleScroller>
      <div className="week-schedule">
        {columns.map(({ day, items }) => (
          <WeekColumn key={day.getTime()} day={day} items={items} onSelect={onSelect} />
        ))}
      </div>
    </ScheduleScroller>
  );
}

const WeekColumn = memo(function WeekColumn({
  day,
  items,
  onSelect,
}: {
  day: Date;
  items: readonly ScheduleItem[];
  onSelect: (item: ScheduleItem) => void;
}) {
  return (
    <section className={`week-schedule__day${isToday(day) ? ' today' : ''}`} aria-label={format(day, 'EEEE, MMMM d')}>
      <header className="week-schedule__header">
        <span>{format(day, 'EEE')}</span>
        <strong>{format(day, 'd')}</strong>
      </header>
      <div className="week-schedule__list">
        {items.map((item) => (
          <WeekAppointment key={item.appointment.id} item={item} onSelect={onSelect} />
        ))}
      </div>
    </section>
  );
});

function WeekAppointment({ item, onSelect }: { item: ScheduleItem; onSelect: (item: ScheduleItem) => void }) {
  const { appointment, pet, groomer } = item;
  return (
    <button
      type="button"
      className={`week-appointment week-appointment--${appointment.status}`}
      aria-label={visitName(item)}
      data-appointment-id={appointment.id}
      data-record-id={appointment.id}
      onClick={() => onSelect(item)}
    >
      <span className="week-appointment__time">{clockTimeOf(new Date(appointment.startsAt), 'h:mm a')}</span>
      <strong>{pet?.name ?? 'Unknown pet'}</strong>
      <span className="week-appointment__detail">
        {groomer?.displayName ?? 'Unassigned'} · {appointment.services[0]?.serviceName ?? ''}
      </span>
      {activeWarnings(item).length > 0 && <AlertTriangle size={12} aria-hidden="true" className="week-appointment__warning" />}
    </button>
  );
}
