// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { ComponentProps, ReactElement } from 'react';
import { MemoryRouter } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import { PetsPage } from '../../pets/PetsPage';
import type { DemoRepository } from '../../repository/demo';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { testRepository } from '../../test/demoRepository';
import { ClientsPage } from '../ClientsPage';
import { clientFullName } from '../../helpers/clientName';
import { ShopStateProvider } from '../../shell/ShopState';
import { typingPauseMs } from '../../components/useTypingPause';

// Each render of the open record beside the list, counted through its component.
const recordRenders = vi.hoisted(() => ({ count: 0 }));

vi.mock('../ClientDetail', async (importOriginal) => {
  const original = await importOriginal<typeof import('../ClientDetail')>();
  return {
    ClientDetail: (props: ComponentProps<typeof original.ClientDetail>) => {
      recordRenders.count += 1;
      return <original.ClientDetail {...props} />;
    },
  };
});

vi.mock('../../pets/PetDetail', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../pets/PetDetail')>();
  return {
    PetDetail: (props: ComponentProps<typeof original.PetDetail>) => {
      recordRenders.count += 1;
      return <original.PetDetail {...props} />;
    },
  };
});

interface SearchScreen {
  name: string;
  page: ReactElement;
  box: string;
  results: string;
  record: string;
  typed: string;
  /** The names the repository's own first page lists for the typed text. */
  expected: (repository: DemoRepository, text: string) => Promise<string[]>;
}

const clientsPage = <ClientsPage routeKey="first" startWithNewClient={false} onOpenPet={() => undefined} />;

/** `page` over the demo shop of `repository`, as the shell holds it. */
function showPage(repository: DemoRepository, page: ReactElement) {
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>
        <ShopStateProvider>{page}</ShopStateProvider>
      </TolvaneProvider>
    </MemoryRouter>,
  );
}

const screens: SearchScreen[] = [
  {
    name: 'Clients',
    page: clientsPage,
    box: 'Search clients',
    results: 'Client search results',
    record: 'Client record',
    typed: 'Hart',
    expected: async (repository, text) =>
      (await repository.searchClients(text, { pageSize: 20 })).items.map(clientFullName),
  },
  {
    name: 'Pets',
    page: <PetsPage routeKey="first" startWithNewPet={false} onOpenClient={() => undefined} />,
    box: 'Search pets',
    results: 'Pet search results',
    record: 'Pet record',
    typed: 'Bisc',
    expected: async (repository, text) => (await repository.searchPets(text, { pageSize: 20 })).items.map((pet) => pet.name),
  },
];

describe('typing in a record search box', () => {
  it.each(screens)('narrows the $name list without rendering the open record again', async ({ page, box, results, record, typed, expected }) => {
    const { repository } = testRepository();
    const names = await expected(repository, typed);
    showPage(repository, page);
    const shown = await screen.findByRole('region', { name: record });
    const heading = within(shown).getByRole('heading', { level: 2 }).textContent;
    const rendersBefore = recordRenders.count;

    const input = screen.getByRole('searchbox', { name: box });
    for (let length = 1; length <= typed.length; length += 1) {
      fireEvent.change(input, { target: { value: typed.slice(0, length) } });
    }
    const list = screen.getByRole('region', { name: results });
    await within(list).findByText(`· Matching “${typed}”`, { exact: false });
    await waitFor(() => {
      const rows = within(list).getAllByRole('listitem').map((row) => row.textContent ?? '');
      expect(rows).toHaveLength(names.length);
      rows.forEach((row, index) => expect(row).toContain(names[index]));
    });

    expect(recordRenders.count).toBe(rendersBefore);
    expect(within(screen.getByRole('region', { name: record })).getByRole('heading', { level: 2 }).textContent).toBe(heading);
  });

  it('leaves the rows shown in place while the next key’s search runs', async () => {
    const { repository } = testRepository();
    showPage(repository, clientsPage);
    const list = await screen.findByRole('region', { name: 'Client search results' });
    const firstRow = (await within(list).findAllByRole('listitem'))[0];

    // The search for the next key is held on its way, as on a large shop.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const search = repository.searchClients.bind(repository);
    const asked = vi.spyOn(repository, 'searchClients').mockImplementation(async (text, options) => {
      if (text === 'Ha') await held;
      return search(text, options);
    });
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search clients' }), { target: { value: 'Ha' } });
    await waitFor(() => expect(asked).toHaveBeenCalledWith('Ha', expect.anything()));
    await act(async () => {});

    expect(within(list).queryByText('Finding clients…')).toBeNull();
    expect(within(list).getAllByRole('listitem')[0]).toBe(firstRow);
    // The summary still speaks for the rows shown: every client, not "matching Ha".
    const summary = within(list).getByText(/^\d[\d,]* clients?/);
    const everyClient = summary.textContent;
    expect(everyClient).toMatch(/^\d[\d,]* clients?$/);
    release();
    await within(list).findByText('· Matching “Ha”', { exact: false });
    const matching = (await search('Ha', { pageSize: 20 })).total;
    expect(summary.textContent).toBe(`${matching} ${matching === 1 ? 'client' : 'clients'} · Matching “Ha”`);
  });
});

/**
 * Types into the box as the window does, outside the test library's act():
 * the view library then schedules its own work, so an answer can land
 * between the key and the list's deferred render.
 */
function typeAsTheWindowDoes(box: HTMLElement, value: string) {
  const actEnvironment = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean | undefined };
  const wasAct = actEnvironment.IS_REACT_ACT_ENVIRONMENT;
  actEnvironment.IS_REACT_ACT_ENVIRONMENT = false;
  try {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set?.call(box, value);
    box.dispatchEvent(new Event('input', { bubbles: true }));
  } finally {
    actEnvironment.IS_REACT_ACT_ENVIRONMENT = wasAct;
  }
}

describe('an older key’s answer', () => {
  // The search for "H" answers just after the later keys are typed.
  it.each([
    { keys: ['Ha'], shown: 'Ha', olderDrawn: false },
    // Back to "H" before the list caught up: the held answer is the one to show.
    { keys: ['Ha', 'H'], shown: 'H', olderDrawn: true },
  ])('after $keys is drawn only while the box holds its text', async ({ keys, shown, olderDrawn }) => {
    const { repository } = testRepository();
    showPage(repository, clientsPage);
    const list = await screen.findByRole('region', { name: 'Client search results' });
    await within(list).findAllByRole('listitem');
    const search = repository.searchClients.bind(repository);
    const names = async (text: string) => (await search(text, { pageSize: 20 })).items.map(clientFullName);
    const olderRows = await names('H');
    expect(olderRows).not.toEqual(await names('Ha'));

    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const asked = vi.spyOn(repository, 'searchClients').mockImplementation(async (text, options) => {
      const answer = await search(text, options);
      if (text === 'H') await held;
      return answer;
    });
    const box = screen.getByRole('searchbox', { name: 'Search clients' });
    fireEvent.change(box, { target: { value: 'H' } });
    await waitFor(() => expect(asked).toHaveBeenCalledWith('H', expect.anything()));
    const drawn: string[][] = [];
    const observer = new MutationObserver(() =>
      drawn.push(within(list).queryAllByRole('listitem').map((row) => row.querySelector('strong')?.textContent ?? '')),
    );
    observer.observe(list, { childList: true, subtree: true, characterData: true });
    for (const text of keys) typeAsTheWindowDoes(box, text);
    release();
    await within(list).findByText(`· Matching “${shown}”`, { exact: false });
    await waitFor(() => expect(list.querySelector('[aria-busy="false"]')).not.toBeNull());
    observer.disconnect();

    expect(drawn.at(-1)).toEqual(await names(shown));
    expect(drawn.some((rows) => JSON.stringify(rows) === JSON.stringify(olderRows))).toBe(olderDrawn);
  });
});

describe('a word typed key by key', () => {
  it('asks for the text once typing pauses, not once a key', async () => {
    const { repository } = testRepository();
    showPage(repository, clientsPage);
    const list = await screen.findByRole('region', { name: 'Client search results' });
    await within(list).findAllByRole('listitem');
    const asked = vi.spyOn(repository, 'searchClients');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      const box = screen.getByRole('searchbox', { name: 'Search clients' });
      // Each key is drawn, with whatever the view library defers, before the next comes.
      for (const text of ['H', 'Ha', 'Har']) {
        fireEvent.change(box, { target: { value: text } });
        await act(async () => {});
      }
      expect(asked).not.toHaveBeenCalled();
      await act(() => vi.advanceTimersByTimeAsync(typingPauseMs));
    } finally {
      vi.useRealTimers();
    }
    await within(list).findByText('· Matching “Har”', { exact: false });
    expect(asked.mock.calls.map(([text]) => text)).toEqual(['Har']);
  });
});
