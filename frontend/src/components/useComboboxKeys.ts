import { useState, type KeyboardEvent } from 'react';
import { pressedKey } from '../helpers/pressedKey';

/**
 * The keys of a search box with its results listed below it: Down and Up move
 * the highlighted result (wrapping), Enter picks the highlighted one. The focus
 * stays in the box, which names the highlighted result through
 * `aria-activedescendant`. Enter never submits the form around the box: with
 * nothing listed it does nothing.
 */
export function useComboboxKeys<Option>(options: readonly Option[], onPick: (option: Option) => void) {
  const [activeIndex, setActiveIndex] = useState(0);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const key = pressedKey(event);
    if (key === 'Enter') {
      event.preventDefault();
      const picked = options[activeIndex] ?? options[0];
      if (picked !== undefined) onPick(picked);
    } else if ((key === 'ArrowDown' || key === 'ArrowUp') && options.length > 0) {
      event.preventDefault();
      const step = key === 'ArrowDown' ? 1 : -1;
      setActiveIndex((index) => (Math.min(index, options.length - 1) + step + options.length) % options.length);
    }
  };
  return { activeIndex: Math.min(activeIndex, Math.max(options.length - 1, 0)), setActiveIndex, onKeyDown };
}
