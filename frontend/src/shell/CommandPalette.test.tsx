// @vitest-environment jsdom
import { act, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Page, SearchResult } from '../repository/records';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { RepositoryError } from '../repository/RepositoryError';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { ModalDialog } from '../components/ModalDialog';
import { CommandPalette } from './CommandPalette';

const results: SearchResult[] = [
  { id: 'c1', kind: 'client', title: 'Bella Owner', subtitle: '(555) 123-4567', route: '/clients/c1' },
  { id: 'p1', kind: 'pet', title: 'Bella', subtitle: 'Poodle', route: '/pets/p1', warningLabels: ['Bites', 'Senior'] },
  { id: 'a1', kind: 'appointment', title: 'Bella · Full groom', subtitle: 'Mar 5', route: '/grooming?appointment=a1' },
];

function page(items: SearchResult[]): Page<SearchResult> {
  return { items, page: 1, pageSize: 8, total: items.length, totalPages: items.length === 0 ? 0 : 1 };
}

function Location() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search}</output>;
}

/** The palette, opened over `under` when given (a dialog already open). */
function renderPalette(searchGlobal: (text: string, paging: unknown) => Promise<Page<SearchResult>>, under?: ReactNode) {
  const search = vi.fn(searchGlobal);
  const onClose = vi.fn();
  render(
    <MemoryRouter>
      <TolvaneProvider repository={{ searchGlobal: search } as unknown as TolvaneRepository}>
        {under}
        <CommandPalette onClose={onClose} />
        <Location />
      </TolvaneProvider>
    </MemoryRouter>,
  );
  return { search, onClose, box: screen.getByRole('combobox') };
}

/** Lets the 120 ms pause pass and the answer arrive. */
async function pause(ms = 120) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

const type = (box: HTMLElement, value: string) => fireEvent.change(box, { target: { value } });
const activeTitle = () => document.querySelector('.search-result--active .search-result__title')?.textContent;

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('CommandPalette', () => {
  it('sends one search for the last of several quick changes and lists the results', async () => {
    const { search, box } = renderPalette(async () => page(results));
    expect(screen.getByText('Find anything in Tolvane')).toBeTruthy();

    type(box, 'be');
    await pause(60);
    type(box, 'bel');
    await pause(60);
    type(box, 'bell');
    expect(search).not.toHaveBeenCalled();
    await pause();

    expect(search.mock.calls).toEqual([['bell', { pageSize: 9 }]]);
    expect(screen.getByText('3 matching records')).toBeTruthy();
    expect([...document.querySelectorAll('.search-result__kind')].map((kind) => kind.textContent)).toEqual([
      'Client',
      'Bites, Senior',
      'Appointment',
    ]);
    expect(document.querySelector('#search-p1 .search-result__icon--pet')).not.toBeNull();
  });

  it.each([
    [1583, 'First 8 matching records'],
    [8, '8 matching records'],
  ])('lists eight of %i matching pets and says how many it lists', async (matching, hint) => {
    const pets: SearchResult[] = Array.from({ length: matching }, (_, index) => ({
      id: `p${index}`,
      kind: 'pet',
      title: 'Waffles',
      subtitle: 'Beagle',
      route: `/pets/p${index}`,
    }));
    // Answers as the repository does: at most the page size asked for.
    const { box } = renderPalette(async (_text, paging) => page(pets.slice(0, (paging as { pageSize: number }).pageSize)));
    type(box, 'Waffles');
    await pause();
    expect(screen.getByText(hint)).toBeTruthy();
    expect(screen.getAllByRole('option')).toHaveLength(8);
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(box.getAttribute('aria-activedescendant')).toBe('search-p7');
  });

  it('shows the blank-query state at once when the box is cleared', async () => {
    const { box } = renderPalette(async () => page(results));
    type(box, 'bella');
    await pause();
    type(box, '   ');
    expect(screen.getByText('Find anything in Tolvane')).toBeTruthy();
    expect(screen.queryByRole('option')).toBeNull();
  });

  it('moves through the results with the arrow keys, wrapping at both ends', async () => {
    const { box } = renderPalette(async () => page(results));
    type(box, 'bella');
    await pause();
    expect(activeTitle()).toBe('Bella Owner');
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(activeTitle()).toBe('Bella · Full groom');
    expect(box.getAttribute('aria-activedescendant')).toBe('search-a1');
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(activeTitle()).toBe('Bella Owner');
    fireEvent.mouseEnter(document.getElementById('search-p1')!);
    expect(activeTitle()).toBe('Bella');
  });

  it('opens the first result on Enter and closes', async () => {
    const { box, onClose } = renderPalette(async () => page(results));
    type(box, 'bella');
    await pause();
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(screen.getByTestId('location').textContent).toBe('/clients/c1');
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('opens a clicked appointment on the grooming screen', async () => {
    const { box } = renderPalette(async () => page(results));
    type(box, 'bella');
    await pause();
    fireEvent.click(document.getElementById('search-a1')!);
    expect(screen.getByTestId('location').textContent).toBe('/grooming?appointment=a1');
  });

  it('ignores the answer to an older query', async () => {
    let answerOld!: (value: Page<SearchResult>) => void;
    const { box } = renderPalette((text) =>
      text === 'be' ? new Promise((resolve) => (answerOld = resolve)) : Promise.resolve(page([results[1]!])),
    );
    type(box, 'be');
    await pause();
    type(box, 'bel');
    await pause();
    await act(async () => answerOld(page(results)));
    expect(screen.getByText('1 matching records')).toBeTruthy();
    expect(activeTitle()).toBe('Bella');
  });

  it.each([
    ['the failure sentence', new RepositoryError('Tolvane could not save that change. No partial change was kept. Please try again.'), 'Tolvane could not save that change. No partial change was kept. Please try again.'],
    ['the fallback', 'no message', 'Search is temporarily unavailable.'],
  ])('shows %s when the search fails', async (_case, reason, sentence) => {
    const { box } = renderPalette(() => Promise.reject(reason));
    type(box, 'x');
    expect(screen.getByText('Searching…')).toBeTruthy();
    await pause();
    expect(screen.getByText('No matching records')).toBeTruthy();
    expect(screen.getByText(sentence)).toBeTruthy();
  });

  it('says so when nothing matches', async () => {
    const { box } = renderPalette(async () => page([]));
    type(box, 'zz');
    await pause();
    expect(screen.getByText('No matching records')).toBeTruthy();
    expect(screen.getByText('Try a pet name, client name, phone number, or email.')).toBeTruthy();
  });

  it('keeps Tab inside the palette, wrapping both ways', async () => {
    const { box } = renderPalette(async () => page(results));
    type(box, 'bella');
    await pause();
    const last = document.getElementById('search-a1')!;
    box.focus();
    fireEvent.keyDown(document, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
    fireEvent.keyDown(document, { key: 'Tab' });
    expect(document.activeElement).toBe(box);
  });

  it('closes alone on Escape when opened over a dialog, which keeps its place under it', async () => {
    const dialogClosed = vi.fn();
    const { onClose } = renderPalette(
      async () => page([]),
      <ModalDialog title="Add pricing rule" onClose={dialogClosed}>
        <input aria-label="Rule name" />
      </ModalDialog>,
    );
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledOnce();
    expect(dialogClosed).not.toHaveBeenCalled();
  });

  it('closes on a press outside the dialog but not inside it', async () => {
    const { onClose } = renderPalette(async () => page([]));
    fireEvent.mouseDown(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.querySelector('.command-layer')!);
    expect(onClose).toHaveBeenCalledOnce();
  });
});
