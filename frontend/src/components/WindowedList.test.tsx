// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { WindowedList } from './WindowedList';

const names = Array.from({ length: 40 }, (_, n) => `Pet${n + 1}`);

function renderList() {
  return render(
    <WindowedList
      items={names}
      itemKey={(name) => name}
      rowHeight={50}
      className="queue"
      initialHeight={200}
      overscan={2}
      renderItem={(name) => <button type="button">{name}</button>}
    />,
  );
}

describe('WindowedList', () => {
  it('draws the rows in view and a few beyond, each with its place in the whole list', () => {
    renderList();
    const rows = screen.getAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual(names.slice(0, 6));
    expect([rows.at(-1)?.getAttribute('aria-posinset'), rows.at(-1)?.getAttribute('aria-setsize')]).toEqual(['6', '40']);
  });

  it('draws the next rows as soon as the keyboard reaches the last drawn one, before any scroll is reported', () => {
    renderList();
    for (let n = 5; n < names.length - 1; n += 1) {
      // Focus lands on the last drawn row, as Tab would put it; the box never reports a scroll.
      fireEvent.focus(screen.getByRole('button', { name: `Pet${n + 1}` }));
      expect(screen.queryByRole('button', { name: `Pet${n + 2}` })).not.toBeNull();
    }
  });
});
