import { useMemo } from 'react';
import { gridWindowFor } from './gridGeometry';
import { GroomerLane, type LaneHandlers } from './GroomerLane';
import type { ScheduleData } from './loadScheduleRange';
import { laneBlocks, laneItems } from './scheduleItems';
import { ScheduleScroller } from './ScheduleScroller';
import { ShopClosureBanner } from './ShopClosureBanner';
import { TimeAxis } from './TimeAxis';

interface DayViewProps extends LaneHandlers {
  day: Date;
  data?: ScheduleData | undefined;
  selectedId?: string | undefined;
}

/** One day as side-by-side groomer lanes on a shared time grid. */
export function DayView({ day, data, selectedId, ...handlers }: DayViewProps) {
  const lanes = useMemo(
    () =>
      (data?.groomers ?? []).map((groomer) => ({
        groomer,
        items: laneItems(data!.items, groomer.id, day),
        blocks: laneBlocks(data!.blocks, groomer.id),
      })),
    [data, day],
  );
  const window = useMemo(
    () => gridWindowFor(day, lanes.flatMap(({ items, blocks }) => [...items.map(({ appointment }) => appointment), ...blocks])),
    [day, lanes],
  );
  return (
    <>
      <ShopClosureBanner blocks={data?.blocks ?? []} />
      <ScheduleScroller>
        <div
          className="day-schedule"
          style={{ gridTemplateColumns: `var(--time-axis-width) repeat(${Math.max(1, lanes.length)}, minmax(var(--lane-width), 1fr))` }}
        >
          <TimeAxis window={window} />
          {lanes.map(({ groomer, items, blocks }) => (
            <GroomerLane
              key={groomer.id}
              groomer={groomer}
              items={items}
              blocks={blocks}
              window={window}
              selectedId={selectedId}
              {...handlers}
            />
          ))}
        </div>
      </ScheduleScroller>
    </>
  );
}
