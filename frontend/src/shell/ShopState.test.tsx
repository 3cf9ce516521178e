// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Suspense } from 'react';
import { HashRouter } from 'react-router-dom';
import { describe, expect, it } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { AppRoutes } from './AppRoutes';

type DemoShop = ReturnType<typeof testRepository>['repository'];

/** The whole page in demo mode at `hash`, over a demo shop the test can read back, made ready by `prepare`. */
async function openDemoPage(hash: string, prepare: (repository: DemoShop) => Promise<unknown> = async () => {}) {
  const { repository } = testRepository();
  await prepare(repository);
  window.location.hash = hash;
  render(
    <HashRouter>
      <TolvaneProvider repository={repository}>
        <Suspense fallback={null}>
          <AppRoutes />
        </Suspense>
      </TolvaneProvider>
    </HashRouter>,
  );
  // The Settings screen is fetched on first use.
  await screen.findByRole('heading', { level: 1, name: 'Settings' });
  return repository;
}

const shopName = () => document.querySelector('.topbar__context')?.textContent;
const section = (label: string) =>
  fireEvent.click(within(screen.getByRole('navigation', { name: 'Settings sections' })).getByRole('button', { name: label }));
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const signInSwitch = () => screen.getByRole<HTMLInputElement>('switch', { name: 'Require staff login' });

describe('the shop settings the shell holds', () => {
  it('show a saved shop name in the top bar at once', async () => {
    await openDemoPage('#/settings?panel=shop');
    expect(shopName()).toBe('Mossgate Grooming Co.');
    fireEvent.change(screen.getByRole('textbox', { name: /^Shop name/ }), { target: { value: 'Wag Lab' } });
    press('Save shop information');
    await screen.findByText(/^Shop information saved\./);
    await waitFor(() => expect(shopName()).toBe('Wag Lab'));
  });

  it('follow a reloaded demo shop, which turns sign-in off, in the top bar and on the Settings screen, so no later save turns it on again', async () => {
    // The browser's demo refuses to switch sign-in on, so the shop is given it before the page opens;
    // it may only be required once an owner can sign in.
    const repository = await openDemoPage('#/settings?panel=staff', async (shop) => {
      const owner = (await shop.listStaff()).find((member) => member.role === 'owner_admin')!;
      await shop.setStaffPin(owner.id, '2468');
      await shop.updateShopSettings({ loginEnabled: true });
    });
    expect(await screen.findByRole('button', { name: 'Sign in' })).toBeTruthy();
    expect(signInSwitch().checked).toBe(true);

    section('Data');
    press('Reload Demo Data');
    await screen.findByText('Demo shop reloaded with a fresh fictional dataset.');
    expect((await repository.getShopSettings()).loginEnabled).toBe(false);
    expect(await screen.findByRole('button', { name: 'Open staff' })).toBeTruthy();
    section('Staff');
    expect(signInSwitch().checked).toBe(false);

    section('Appearance');
    fireEvent.click(screen.getByRole('radio', { name: 'Dark' }));
    press('Save appearance');
    await screen.findByText(/^Appearance preference saved\./);
    expect(await repository.getShopSettings()).toMatchObject({ appearance: 'dark', loginEnabled: false });
  });
});
