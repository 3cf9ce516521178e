// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useNavigate } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import { RepositoryError } from '../repository/RepositoryError';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { ShopStateProvider } from '../shell/ShopState';
import { testRepository } from '../test/demoRepository';
import PetsRoute from '../pets/PetsRoute';
import ClientsRoute from './ClientsRoute';

/** Stands in for whatever in the frame sends the desk to another address (a quick action, the palette). */
function AddressBar() {
  const navigate = useNavigate();
  return (
    <form
      aria-label="Address"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        navigate(new FormData(event.currentTarget).get('to') as string);
      }}
    >
      <input name="to" aria-label="Go to" />
    </form>
  );
}

/** The client and pet books at `path`, over the demo shop. */
function renderRecordScreens(path: string) {
  const { repository } = testRepository();
  render(
    <MemoryRouter initialEntries={[path]}>
      <TolvaneProvider repository={repository}>
        <AddressBar />
        <ShopStateProvider>
          <Routes>
            <Route path="/clients" element={<ClientsRoute />} />
            <Route path="/clients/:clientId" element={<ClientsRoute />} />
            <Route path="/pets" element={<PetsRoute />} />
            <Route path="/pets/:petId" element={<PetsRoute />} />
          </Routes>
        </ShopStateProvider>
      </TolvaneProvider>
    </MemoryRouter>,
  );
  const goTo = (to: string) => {
    fireEvent.change(screen.getByLabelText('Go to'), { target: { value: to } });
    fireEvent.submit(screen.getByRole('form', { name: 'Address' }));
  };
  return { repository, goTo };
}

describe('an address asking for a new record', () => {
  it.each([
    ['/clients/client-01', '/clients?action=new', 'New client'],
    ['/pets/pet-13', '/pets?action=new', 'New pet'],
  ])('opens the create drawer while %s is already open', async (record, address, drawerTitle) => {
    const { goTo } = renderRecordScreens(record);
    await screen.findByRole('button', { name: 'Archive' });
    expect(screen.queryByRole('dialog')).toBeNull();

    goTo(address);
    expect(await screen.findByRole('dialog', { name: drawerTitle })).toBeTruthy();

    // Closed, it stays closed until the address asks again.
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: drawerTitle })).toBeNull();
    goTo(address);
    expect(await screen.findByRole('dialog', { name: drawerTitle })).toBeTruthy();
  });
});

describe('a refused archive', () => {
  it.each([
    ['/clients/client-01', 'archiveClient', 'Archive client'],
    ['/pets/pet-13', 'archivePet', 'Archive pet'],
  ] as const)('shows its sentence inside the drawer at %s, and nothing under it', async (record, operation, confirmLabel) => {
    const { repository } = renderRecordScreens(record);
    const refusal = 'This record is in use at the front desk.';
    vi.spyOn(repository, operation).mockRejectedValue(new RepositoryError(refusal));
    fireEvent.click(await screen.findByRole('button', { name: 'Archive' }));
    const drawer = await screen.findByRole('dialog', { name: /^Archive / });
    fireEvent.click(within(drawer).getByRole('button', { name: confirmLabel }));

    expect((await within(drawer).findByRole('alert')).textContent).toBe(refusal);
    expect(screen.getAllByText(refusal)).toHaveLength(1);
    expect(within(drawer).getByRole('button', { name: confirmLabel })).toHaveProperty('disabled', false);
  });
});
