// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { demoNow, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { CheckInPage } from './CheckInPage';

// Today's expected pets: Ziggy, Otis, Honey (an ALLERGY warning) and Bento.
describe('the check-in form', () => {
  inTimeZone('America/Chicago');
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(demoNow));
  });
  afterEach(() => vi.useRealTimers());

  it('asks for the warnings to be acknowledged again whenever another visit is shown', async () => {
    const { repository } = testRepository();
    render(
      <MemoryRouter>
        <TolvaneProvider repository={repository}>
          <CheckInPage appointmentId="appointment-today-07" />
        </TolvaneProvider>
      </MemoryRouter>,
    );
    const queue = await screen.findByRole('complementary', { name: 'Expected arrivals' });
    const acknowledge = () => screen.getByRole<HTMLInputElement>('checkbox', { name: 'I reviewed these warnings with the owner and the team.' });
    const submit = () => screen.getByRole<HTMLButtonElement>('button', { name: 'Check in Honey' });
    await screen.findByRole('button', { name: 'Check in Honey' });
    fireEvent.click(acknowledge());
    expect(submit().disabled).toBe(false);

    fireEvent.click(within(queue).getByRole('button', { name: /Otis/ }));
    await screen.findByRole('button', { name: 'Check in Otis' });
    fireEvent.click(within(queue).getByRole('button', { name: /Honey/ }));
    await screen.findByRole('button', { name: 'Check in Honey' });
    expect(acknowledge().checked).toBe(false);
    expect(submit().disabled).toBe(true);
  });
});
