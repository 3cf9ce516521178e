import { useRef, type FocusEvent, type ReactNode } from 'react';
import { useWindowedRows } from './useWindowedRows';
import './windowedList.css';

interface WindowedListProps<T> {
  items: readonly T[];
  itemKey: (item: T) => string;
  /** Every row's height in pixels, the gap below it included. */
  rowHeight: number;
  /** The class of the scrolled box; its style sheet bounds its height. */
  className: string;
  initialHeight?: number | undefined;
  /** The row kept in view, such as the chosen one (-1 for none). */
  revealIndex?: number | undefined;
  overscan?: number | undefined;
  renderItem: (item: T) => ReactNode;
}

/**
 * A list in a scrolled box that draws only the rows in view. Each row says
 * where it stands in the whole list, so a screen reader counts every item.
 */
export function WindowedList<T>({ items, itemKey, rowHeight, className, initialHeight, revealIndex, overscan, renderItem }: WindowedListProps<T>) {
  const box = useRef<HTMLDivElement>(null);
  const rows = useWindowedRows(box, items.length, rowHeight, { initialHeight, revealIndex, overscan });
  const showFocusedRow = (event: FocusEvent) => {
    const row = (event.target as Element).closest('.windowed-list__row');
    if (row !== null) rows.show(Number(row.getAttribute('aria-posinset')) - 1);
  };
  return (
    <div className={className} ref={box} onFocus={showFocusedRow}>
      <ul className="windowed-list" style={{ paddingTop: rows.before, paddingBottom: rows.after }}>
        {items.slice(rows.first, rows.last).map((item, offset) => (
          <li
            key={itemKey(item)}
            className="windowed-list__row"
            style={{ height: rowHeight }}
            aria-posinset={rows.first + offset + 1}
            aria-setsize={items.length}
          >
            {renderItem(item)}
          </li>
        ))}
      </ul>
    </div>
  );
}
