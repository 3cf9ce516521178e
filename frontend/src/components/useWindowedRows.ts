import { useCallback, useEffect, useState, type RefObject } from 'react';

interface WindowOptions {
  /** The box's height until it has been measured: its usual height saves a redraw. */
  initialHeight?: number | undefined;
  /** A row to keep in view: the box scrolls to it whenever this index changes. */
  revealIndex?: number | undefined;
  /** Rows drawn beyond each edge of the view, so the keyboard can step onto the next one. */
  overscan?: number | undefined;
}

/**
 * The rows of a long list of equal-height rows that are inside the scrolled
 * box (and a few either side); the rest are left unrendered and stood in for
 * by padding, so thousands of rows cost what a screenful does.
 */
export function useWindowedRows(
  box: RefObject<HTMLElement | null>,
  count: number,
  rowHeight: number,
  { initialHeight = 900, revealIndex = -1, overscan = 6 }: WindowOptions = {},
) {
  const [view, setView] = useState({ top: 0, height: initialHeight });

  const measure = useCallback(() => {
    const element = box.current;
    if (element !== null) setView({ top: element.scrollTop, height: element.clientHeight || initialHeight });
  }, [box, initialHeight]);

  useEffect(() => {
    const element = box.current;
    if (element === null) return;
    measure();
    element.addEventListener('scroll', measure, { passive: true });
    const resizes = new ResizeObserver(measure);
    resizes.observe(element);
    return () => {
      element.removeEventListener('scroll', measure);
      resizes.disconnect();
    };
  }, [box, measure]);

  // Only when the row to reveal changes, so the reader's own scrolling is left alone.
  useEffect(() => {
    const element = box.current;
    if (element === null || revealIndex < 0) return;
    const top = revealIndex * rowHeight;
    if (top < element.scrollTop) element.scrollTop = top;
    else if (top + rowHeight > element.scrollTop + element.clientHeight) element.scrollTop = top + rowHeight - element.clientHeight;
  }, [box, revealIndex, rowHeight]);

  // The row the keyboard has just stepped onto is drawn with its neighbours at
  // once: the scroll that brings it into view is reported only a frame later,
  // and a quick run of Tab presses on a busy machine would otherwise step past
  // the last drawn row and out of the list.
  const show = useCallback(
    (index: number) =>
      setView((current) => {
        const top = index * rowHeight;
        if (top < current.top) return { ...current, top };
        if (top + rowHeight > current.top + current.height) return { ...current, top: top + rowHeight - current.height };
        return current;
      }),
    [rowHeight],
  );

  const first = Math.max(0, Math.floor(view.top / rowHeight) - overscan);
  const last = Math.min(count, Math.ceil((view.top + view.height) / rowHeight) + overscan);
  return { first, last, before: first * rowHeight, after: (count - last) * rowHeight, show };
}
