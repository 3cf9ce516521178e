// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { demoNow, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { GroomingPage } from './GroomingPage';

// Luna (appointment-today-04) is checked in; her owner Greta has a Mobile number that gets pickup
// texts and an Alternate one that does not.
async function showLuna() {
  const { repository } = testRepository();
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>
        <GroomingPage appointmentId="appointment-today-04" groomerId={null} />
      </TolvaneProvider>
    </MemoryRouter>,
  );
  await screen.findByRole('heading', { name: 'Luna', level: 2 });
  // The notes stay disabled until the stored draft has loaded; a groomer cannot type before then.
  await waitFor(() => expect(notes().disabled).toBe(false));
  return repository;
}

const actions = () => screen.getByRole('group', { name: 'Grooming actions' });
/** Clicks the named button once the screen shows it (after a refresh it may take a moment). */
const click = async (name: string | RegExp, inside: HTMLElement = actions()) =>
  fireEvent.click(await within(inside).findByRole('button', { name }));
const notes = () => screen.getByLabelText<HTMLTextAreaElement>('Grooming notes');

async function groomToCompletion() {
  await click('Start groom');
  await screen.findByText('Groom started for Luna.');
  await click('Complete groom');
  await screen.findByText('Groom completed for Luna. Review, then mark ready for pickup.');
  await within(actions()).findByRole('button', { name: 'Ready for pickup' });
}

async function openPickup() {
  await click('Ready for pickup');
  const drawer = await screen.findByRole('dialog', { name: 'Ready for pickup' });
  await within(drawer).findByText('Luna · Tank');
  return drawer;
}

describe('the grooming workbench', () => {
  inTimeZone('America/Chicago');
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(demoNow));
  });
  afterEach(() => vi.useRealTimers());

  it('selects the visit of a new link while the board is open', async () => {
    const { repository } = testRepository();
    const page = (appointmentId: string) => (
      <MemoryRouter>
        <TolvaneProvider repository={repository}>
          <GroomingPage appointmentId={appointmentId} groomerId={null} />
        </TolvaneProvider>
      </MemoryRouter>
    );
    const { rerender } = render(page('appointment-today-04'));
    await screen.findByRole('heading', { name: 'Luna', level: 2 });
    const other = (await repository.getPet((await repository.getAppointment('appointment-today-02'))!.petId))!;
    rerender(page('appointment-today-02'));
    await screen.findByRole('heading', { name: other.name, level: 2 });
  });

  it('keeps notes typed before Start groom, and sends them with the completed groom', async () => {
    const repository = await showLuna();
    fireEvent.change(notes(), { target: { value: 'Quiet dryer only.' } });
    await groomToCompletion();
    expect(notes().value).toBe('Quiet dryer only.');
    expect(notes().disabled).toBe(true);
    const appointment = (await repository.getAppointment('appointment-today-04'))!;
    expect((await repository.getLastGroomingRecord(appointment.petId))?.groomingNotes).toBe('Quiet dryer only.');
  });

  it('unticks the numbers a send reached and keeps the failed one for another try', async () => {
    const repository = await showLuna();
    await groomToCompletion();
    const drawer = await openPickup();
    const mobile = within(drawer).getByRole('checkbox', { name: /^Mobile/ });
    const alternate = within(drawer).getByRole('checkbox', { name: /^Alternate/ });
    expect([mobile, alternate].map((box) => (box as HTMLInputElement).checked)).toEqual([true, false]);
    fireEvent.click(alternate);
    // The alternate number is removed elsewhere while the drawer is open.
    const phones = await repository.listClientPhones((await repository.getAppointment('appointment-today-04'))!.clientId);
    await repository.deleteClientPhone(phones.find((phone) => phone.label === 'Alternate')!.id);

    await click('Send text to 2', drawer);
    expect((await within(drawer).findByRole('alert')).textContent).toBe('Sent to 1 of 2 numbers. Review the failures below.');
    const results = within(drawer).getByRole('list', { name: 'Delivery results' });
    expect(within(results).getAllByRole('listitem').map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^Mobile.*Sent$/),
      expect.stringMatching(/^Alternate.*Failed.+/),
    ]);
    expect([mobile, alternate].map((box) => (box as HTMLInputElement).checked)).toEqual([false, true]);
    // Ready already: the drawer no longer offers to mark it ready.
    await waitFor(() => expect(within(drawer).queryByRole('button', { name: 'Mark ready without text' })).toBeNull());
  });

  it("shows the messaging service's own sentence for a text that is too long", async () => {
    await showLuna();
    await groomToCompletion();
    const drawer = await openPickup();
    fireEvent.change(within(drawer).getByLabelText('Pickup message'), { target: { value: 'x'.repeat(1601) } });
    await click('Send text', drawer);
    expect((await within(drawer).findByRole('alert')).textContent).toBe('A text message must be 1600 characters or fewer.');
  });
});
