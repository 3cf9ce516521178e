// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { DemoRepository } from '../repository/demo';
import type { Appointment, AppointmentListOptions, Page } from '../repository/records';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { ShopStateProvider } from '../shell/ShopState';
import { onDemoDay } from '../test/demoDay';
import { demoSeed, testRepository } from '../test/demoRepository';
import { MessagesPage } from './MessagesPage';

onDemoDay();

function openMessages(repository: DemoRepository) {
  render(
    <TolvaneProvider repository={repository}>
      <ShopStateProvider>
        <MessagesPage />
      </ShopStateProvider>
    </TolvaneProvider>,
  );
  return screen.findByRole('region', { name: 'Upcoming appointment recipients' });
}

const typeSearch = (candidates: HTMLElement, text: string) =>
  fireEvent.change(within(candidates).getByRole('searchbox'), { target: { value: text } });

describe('searching the appointments', () => {
  it('asks the repository for the visits it finds, counts them all and reads more only on request', async () => {
    // Sixty more of Luna's visits, one a day: with the one she has, more than a screenful of the window is hers.
    const seed = demoSeed((seed) => {
      const luna = seed.pets.find((pet) => pet.name === 'Luna')!;
      const template = seed.appointments.find((visit) => visit.petId === luna.id)!;
      for (let day = 1; day <= 60; day += 1) {
        const id = `appointment-luna-${day}`;
        const startsAt = new Date(Date.parse('2025-03-12T20:00:00.000Z') + day * 86_400_000);
        seed.appointments.push({
          ...template,
          id,
          status: 'scheduled',
          startsAt: startsAt.toISOString(),
          endsAt: new Date(startsAt.getTime() + 3_600_000).toISOString(),
          services: template.services.map((line) => ({ ...line, id: `${id}-${line.id}`, appointmentId: id })),
        });
      }
    });
    const { repository } = testRepository(seed);
    const listAppointments = vi.spyOn(repository, 'listAppointments');
    const candidates = await openMessages(repository);
    typeSearch(candidates, 'luna');

    await within(candidates).findByText('Showing 50 of 61');
    expect(within(candidates).getByText('61', { selector: '.count-badge' })).toBeTruthy();
    expect(listAppointments).toHaveBeenLastCalledWith(expect.objectContaining({ search: 'luna', page: 1, pageSize: 50 }));
    fireEvent.click(within(candidates).getByRole('button', { name: 'Show more appointments' }));
    await waitFor(() => expect(within(candidates).queryByText(/^Showing/)).toBeNull());
    expect(listAppointments).toHaveBeenLastCalledWith(expect.objectContaining({ search: 'luna', page: 1, pageSize: 100 }));
    // Neither the opening nor the search read more of the window than the screen shows.
    for (const [options] of listAppointments.mock.calls) expect(options?.pageSize).toBeLessThanOrEqual(100);
    expect(listAppointments.mock.calls.filter(([options]) => options?.search === undefined)).toHaveLength(1);

    typeSearch(candidates, 'no such pet');
    await within(candidates).findByText('No matching appointments');
  });

  it('shows the answer to the newest words, whatever order the answers come in', async () => {
    const { repository } = testRepository();
    const list = repository.listAppointments.bind(repository);
    const held: Array<() => void> = [];
    // Each search's answer waits until the test lets it through.
    vi.spyOn(repository, 'listAppointments').mockImplementation(
      (options?: AppointmentListOptions) =>
        options?.search === undefined
          ? list(options)
          : new Promise<Page<Appointment>>((resolve) => held.push(() => resolve(list(options)))),
    );
    const getPet = vi.spyOn(repository, 'getPet');
    const candidates = await openMessages(repository);

    typeSearch(candidates, 'ma'); // Otis, Bruno, Mochi, Fletcher, Marley and Sage
    await waitFor(() => expect(held).toHaveLength(1));
    typeSearch(candidates, 'marley');
    await waitFor(() => expect(held).toHaveLength(2));
    expect(within(candidates).getByRole('status').textContent).toBe('Searching appointments…');

    await act(async () => held[1]!());
    await within(candidates).findByText('1', { selector: '.count-badge' });
    const lookedUp = getPet.mock.calls.length;
    await act(async () => {
      held[0]!();
      // The late answer's six pets are looked up, and every step after settles before the list is read again.
      await waitFor(() => expect(getPet.mock.calls.length).toBe(lookedUp + 6));
      await Promise.allSettled(getPet.mock.results.map(({ value }) => value));
      await new Promise((settled) => setTimeout(settled, 0));
    });
    expect(within(candidates).getByText('1', { selector: '.count-badge' })).toBeTruthy();
    expect(within(candidates).getAllByRole('button', { name: /Marley/ })).toHaveLength(1);
    expect(within(candidates).queryByRole('button', { name: /Otis/ })).toBeNull();
  });
});

// Luna's owner Greta has a Mobile number that gets pickup texts and an Alternate one.
it('unticks the numbers a text reached, so pressing Send again cannot text them twice', async () => {
  const { repository } = testRepository();
  const sendSms = vi.spyOn(repository, 'sendSms');
  const candidates = await openMessages(repository);
  typeSearch(candidates, 'Luna');
  fireEvent.click(await within(candidates).findByRole('button', { name: /Luna/ }));
  const compose = await screen.findByRole('form', { name: 'Message for Luna' });
  const ticked = () => within(compose).getAllByRole<HTMLInputElement>('checkbox').filter((number) => number.checked);
  for (const number of await within(compose).findAllByRole<HTMLInputElement>('checkbox')) if (!number.checked) fireEvent.click(number);
  expect(ticked()).toHaveLength(2);

  const send = within(compose).getByRole('button', { name: 'Send text to 2' });
  send.focus();
  fireEvent.click(send);
  await within(compose).findByText('Text sent to 2 numbers for Luna.');
  expect(sendSms).toHaveBeenCalledTimes(2);
  expect(ticked()).toEqual([]);
  expect(within(compose).getByText('Choose at least one number')).toBeTruthy();
  // The keyboard stays on the send button, unable to send, never on a message type whose Enter swaps the template.
  const unable = within(compose).getByRole('button', { name: 'Send text' });
  await waitFor(() => expect(document.activeElement).toBe(unable));
  expect(unable.getAttribute('aria-disabled')).toBe('true');
  fireEvent.click(unable);
  expect(sendSms).toHaveBeenCalledTimes(2);
  expect(within(compose).getByRole('button', { name: 'Confirmation' }).getAttribute('aria-pressed')).toBe('true');
});
