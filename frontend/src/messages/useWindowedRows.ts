import { useCallback, useEffect, useState, type RefObject } from 'react';

const overscan = 6;

/**
 * The rows of a long list of equal-height rows that are inside the scrolled
 * box (and a few either side); the rest are left unrendered and stood in for
 * by padding, so thousands of rows cost what a screenful does.
 */
export function useWindowedRows(box: RefObject<HTMLElement | null>, count: number, rowHeight: number) {
  const [view, setView] = useState({ top: 0, height: 900 });

  const measure = useCallback(() => {
    const element = box.current;
    if (element !== null) setView({ top: element.scrollTop, height: element.clientHeight || 900 });
  }, [box]);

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

  const first = Math.max(0, Math.floor(view.top / rowHeight) - overscan);
  const last = Math.min(count, Math.ceil((view.top + view.height) / rowHeight) + overscan);
  return { first, last, before: first * rowHeight, after: (count - last) * rowHeight };
}
