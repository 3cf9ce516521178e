// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import type { Client } from '../repository/records';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { ClientsPage } from './ClientsPage';
import { ShopStateProvider } from '../shell/ShopState';

describe('the new-client drawer', () => {
  it('stays open while the client is being created, so Escape loses no typing, and closes once it is saved', async () => {
    const { repository } = testRepository();
    let finishCreate = () => {};
    const create = repository.createClient;
    vi.spyOn(repository, 'createClient').mockImplementation(
      (input) => new Promise<Client>((resolve) => (finishCreate = () => void create(input).then(resolve))),
    );
    render(
      <MemoryRouter>
        <TolvaneProvider repository={repository}>
          <ShopStateProvider>
            <ClientsPage routeKey="first" startWithNewClient onOpenPet={() => undefined} />
          </ShopStateProvider>
        </TolvaneProvider>
      </MemoryRouter>,
    );
    const drawer = await screen.findByRole('dialog', { name: 'New client' });
    const type = (name: string, value: string) =>
      fireEvent.change(within(drawer).getByRole('textbox', { name: new RegExp(`^${name}`) }), { target: { value } });
    type('First name', 'Nora');
    type('Last name', 'Quill');
    type('Primary phone', '541-555-2000');
    fireEvent.click(within(drawer).getByRole('button', { name: 'Create client' }));
    expect(within(drawer).getByRole('button', { name: 'Saving…' })).toBeTruthy();

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.getByRole('dialog', { name: 'New client' })).toBe(drawer);

    await act(async () => finishCreate());
    expect(await screen.findByRole('heading', { level: 2, name: 'Nora Quill' })).toBeTruthy();
    expect(screen.queryByRole('dialog', { name: 'New client' })).toBeNull();
  });
});
