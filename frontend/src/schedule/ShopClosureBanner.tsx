import { format } from 'date-fns';
import { CalendarOff } from 'lucide-react';
import type { ScheduleBlock } from '../repository/records';

const dayAndTime = (instant: string) => format(new Date(instant), 'MMM d, h:mm a');

/** The shop's closures that touch the shown day, in one line; nothing when there are none. */
export function ShopClosureBanner({ blocks }: { blocks: readonly ScheduleBlock[] }) {
  const closures = blocks.filter((block) => block.staffId == null && block.blockType === 'shop_closure');
  if (closures.length === 0) return null;
  const text = closures
    .map((closure) => `${closure.title}: ${dayAndTime(closure.startsAt)} – ${dayAndTime(closure.endsAt)}`)
    .join(' · ');
  return (
    <p className="schedule-closure-banner" role="status">
      <CalendarOff size={16} aria-hidden="true" />
      {text}
    </p>
  );
}
