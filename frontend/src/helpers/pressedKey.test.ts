import { describe, expect, it } from 'vitest';
import { isShortcut, pressedKey } from './pressedKey';

describe('pressedKey', () => {
  it.each([
    // WebKitGTK's Shift+Tab (ISO_Left_Tab).
    [{ key: 'Unidentified', code: 'Tab' }, 'Tab'],
    [{ key: 'Tab', code: 'Tab' }, 'Tab'],
    [{ key: 'Unidentified', code: 'NumpadEnter' }, 'Enter'],
    [{ key: 'Escape', code: 'Escape' }, 'Escape'],
    [{ key: 'ArrowDown', code: 'Numpad2' }, 'ArrowDown'],
    [{ key: 'Unidentified', code: 'F13' }, 'Unidentified'],
  ])('%o is %s', (event, key) => {
    expect(pressedKey(event)).toBe(key);
  });
});

describe('isShortcut', () => {
  const key = (over: Partial<KeyboardEvent>) => ({ key: 'k', code: 'KeyK', ctrlKey: false, metaKey: false, ...over });
  it.each([
    [key({ ctrlKey: true }), true],
    [key({ metaKey: true, key: 'K' }), true],
    // A Cyrillic layout: the key names the letter on the cap, the code the place.
    [key({ ctrlKey: true, key: 'л' }), true],
    [key({}), false],
    [key({ ctrlKey: true, key: 'j', code: 'KeyJ' }), false],
  ])('%o is Ctrl+K: %s', (event, expected) => {
    expect(isShortcut(event, 'k')).toBe(expected);
  });
});
