import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { resizedLength } from './gridGeometry';

/**
 * Drag-to-resize for a card's bottom handle. While the pointer is down the
 * length follows it over the whole document in quarter hours; on release the
 * last length (the drawn one if the pointer never moved) goes to `onRelease`.
 * The live length is dropped when a new load brings the stored visit
 * (`loaded`), as the refresh after every resize does, success or not.
 */
export function useResizeHandle(drawnLength: number, loaded: object, onRelease: (minutes: number) => void) {
  const [liveLength, setLiveLength] = useState<number>();
  const release = useRef(onRelease);
  release.current = onRelease;

  useEffect(() => setLiveLength(undefined), [loaded]);

  const onPointerDown = (event: ReactPointerEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    const originY = event.clientY;
    let length = drawnLength;
    const onMove = (move: PointerEvent) => {
      length = resizedLength(drawnLength, move.clientY - originY);
      setLiveLength(length);
    };
    const onUp = () => {
      document.removeEventListener('pointermove', onMove);
      document.removeEventListener('pointerup', onUp);
      setLiveLength(length);
      release.current(length);
    };
    document.addEventListener('pointermove', onMove);
    document.addEventListener('pointerup', onUp);
  };

  return { liveLength, onPointerDown };
}
