// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { RepositoryError } from '../../repository/RepositoryError';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { testRepository } from '../../test/demoRepository';
import { inTimeZone } from '../../test/timeZone';
import { BookingDialog } from './BookingDialog';
import { typingPauseMs } from '../../components/useTypingPause';

const groomers = [
  { id: 'staff-jonah', displayName: 'Jonah' },
  { id: 'staff-lucia', displayName: 'Lucia' },
  { id: 'staff-maren', displayName: 'Maren' },
];
// Thursday 20 March 2025, 10:00 in Chicago: a free morning in the demo shop.
const startsAt = '2025-03-20T15:00:00.000Z';

/** The panel as a lane's slot opens it; `proposed` as " New appointment" does. */
function renderPanel(offered: typeof groomers = groomers, { proposed = false } = {}) {
  const { repository } = testRepository();
  const onBooked = vi.fn();
  const onClose = vi.fn();
  const panelWith = (lanes: typeof groomers) => (
    <TolvaneProvider repository={repository}>
      <BookingDialog
        startsAt={startsAt}
        startChosen={!proposed}
        businessHours={{}}
        proposedGroomerId="staff-maren"
        groomers={lanes}
        onClose={onClose}
        onBooked={onBooked}
      />
    </TolvaneProvider>
  );
  const { rerender } = render(panelWith(offered));
  const panel = screen.getByRole('dialog', { name: 'New appointment' });
  return { repository, onBooked, onClose, panel, offerLanes: (lanes: typeof groomers) => rerender(panelWith(lanes)) };
}

const save = (panel: HTMLElement) => fireEvent.click(within(panel).getByRole('button', { name: 'Save appointment' }));

describe('BookingDialog', () => {
  inTimeZone('America/Chicago');

  it('opens on the search with the start, and refuses to save before a pet and a service are chosen', async () => {
    const { repository, panel } = renderPanel();
    const book = vi.spyOn(repository, 'bookAppointment');
    expect(within(panel).getByText('Thursday, March 20 · 10:00 AM')).toBeTruthy();
    expect(document.activeElement).toBe(within(panel).getByRole('searchbox', { name: 'Search for a client or pet' }));
    await within(panel).findByRole('button', { name: /^Aspen Samoyed .+ · phone ending \d{4} 1 warning\(s\)$/ });

    save(panel);
    expect((await within(panel).findByRole('alert')).textContent).toBe('Select a pet and at least one service.');
    expect(book).not.toHaveBeenCalled();

    fireEvent.change(within(panel).getByRole('searchbox'), { target: { value: 'zzzz' } });
    await within(panel).findByText('No matching pets. Check spelling or add a new household.');
  });

  it('finds a household by a run of its phone digits, with or without punctuation, and by its e-mail, whole or part', async () => {
    const { repository, panel } = renderPanel();
    const owner = (await repository.getClient((await repository.getPet('pet-30'))!.clientId))!;
    const digits = owner.primaryPhone.replace(/\D/g, '');
    const email = owner.email!;
    const search = within(panel).getByRole('searchbox', { name: 'Search for a client or pet' });
    for (const text of [`${digits.slice(3, 6)}-${digits.slice(6)}`, digits, email, email.slice(0, email.indexOf('@') + 1)]) {
      // Aspen is among the first pets listed for the empty text: a miss in between shows each answer is new.
      fireEvent.change(search, { target: { value: 'zzzz' } });
      await within(panel).findByText('No matching pets. Check spelling or add a new household.');
      fireEvent.change(search, { target: { value: text } });
      await within(panel).findByRole('button', { name: /^Aspen Samoyed/ });
    }
  });

  it('shows each pet’s owner, tells owners of one name apart by their phone, and says when more match than are listed', async () => {
    const { repository, panel } = renderPanel();
    for (const phone of ['(555) 201-4821', '(555) 388-0907']) {
      const owner = await repository.createClient({
        firstName: 'Dana',
        lastName: 'Quillfeather',
        primaryPhone: phone,
        address: { street: '', city: '', state: '', postalCode: '' },
        preferredContactMethod: 'sms',
      });
      for (const name of ['Bear', 'Bear', 'Bear', 'Bear', 'Bear']) {
        await repository.createPet({ clientId: owner.id, name, species: 'dog', breed: 'Newfoundland', mixedBreed: false, sex: 'male' });
      }
    }
    // The owners come with the search's own answer: a key costs one call, however many households are listed.
    const search = vi.spyOn(repository, 'searchPets');
    const lookUp = vi.spyOn(repository, 'getClient');
    fireEvent.change(within(panel).getByRole('searchbox'), { target: { value: 'quillfeather' } });
    const more = 'First 8 of 10 matching pets. Type more of the owner’s name, phone or email to narrow the list.';
    await within(panel).findByText(more);
    const list = within(panel).getByRole('list', { name: 'Matching pets' });
    expect(within(list).getAllByRole('button')).toHaveLength(8);
    expect(search).toHaveBeenCalledTimes(1);
    expect(lookUp).not.toHaveBeenCalled();
    const names = within(list)
      .getAllByRole('button')
      .map((button) => button.textContent?.trim());
    expect(new Set(names)).toEqual(
      new Set(['BBear Newfoundland Dana Quillfeather · phone ending 4821', 'BBear Newfoundland Dana Quillfeather · phone ending 0907']),
    );

    fireEvent.change(within(panel).getByRole('searchbox'), { target: { value: '201-4821' } });
    await waitFor(() => expect(within(list).getAllByRole('button')).toHaveLength(5));
    expect(within(panel).queryByText(more)).toBeNull();
  });

  it('asks for the text once typing pauses, not once a key', async () => {
    const { repository, panel } = renderPanel();
    await within(panel).findByRole('list', { name: 'Matching pets' });
    const search = vi.spyOn(repository, 'searchPets');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      for (const text of ['s', 'sa', 'sam']) {
        fireEvent.change(within(panel).getByRole('searchbox'), { target: { value: text } });
        await act(async () => {});
      }
      expect(search).not.toHaveBeenCalled();
      await act(() => vi.advanceTimersByTimeAsync(typingPauseMs));
    } finally {
      vi.useRealTimers();
    }
    await within(panel).findByRole('button', { name: /^Aspen Samoyed/ });
    expect(search.mock.calls.map(([text]) => text)).toEqual(['sam']);
  });

  it('shows the search that found the pet again on "Change pet"', async () => {
    const { panel } = renderPanel();
    fireEvent.change(within(panel).getByRole('searchbox'), { target: { value: 'samoyed' } });
    fireEvent.click(await within(panel).findByRole('button', { name: /^Aspen Samoyed/ }));
    fireEvent.click(within(panel).getByRole('button', { name: /^Aspen Samoyed · Change pet$/ }));
    expect(within(panel).getByRole<HTMLInputElement>('searchbox').value).toBe('samoyed');
    await within(panel).findByRole('button', { name: /^Aspen Samoyed/ });
  });

  it('takes the pet’s groomer and service, and after a failed repeat books the visit once and repeats it on saving again', async () => {
    const { repository, onBooked, panel } = renderPanel();
    const book = vi.spyOn(repository, 'bookAppointment');
    const repeat = vi
      .spyOn(repository, 'createRecurrence')
      .mockRejectedValueOnce(new RepositoryError('The groomer already has an appointment during this time.'));

    fireEvent.click(await within(panel).findByRole('button', { name: /^Aspen Samoyed/ }));
    expect(within(panel).getByRole<HTMLSelectElement>('combobox', { name: 'Groomer' }).value).toBe('staff-lucia');
    expect(within(panel).getByRole<HTMLInputElement>('checkbox', { name: /^Full Groom/ }).checked).toBe(true);
    expect(within(panel).getByText('DIFFICULT HANDLING')).toBeTruthy();
    fireEvent.click(await within(panel).findByRole('button', { name: 'Use Last Groom' }));
    expect(within(panel).getByRole('button', { name: 'Use Last Groom' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.change(within(panel).getByRole('combobox', { name: 'Repeat interval' }), { target: { value: '2' } });
    fireEvent.change(within(panel).getByRole('spinbutton', { name: 'Future appointments' }), { target: { value: '2' } });

    save(panel);
    await within(panel).findByText('The groomer already has an appointment during this time.');
    expect(within(panel).getByText(/^The appointment is booked\./)).toBeTruthy();
    expect(within(panel).getByRole('checkbox', { name: /^Full Groom/ }).matches(':disabled')).toBe(true);
    expect(onBooked).not.toHaveBeenCalled();

    save(panel);
    await waitFor(() => expect(onBooked).toHaveBeenCalledTimes(1));
    expect(book).toHaveBeenCalledTimes(1);
    expect(repeat).toHaveBeenCalledTimes(2);
    const bookedId = (onBooked.mock.calls[0]![0] as { id: string }).id;
    const visits = await repository.listAppointments({ petId: 'pet-30', startsFrom: startsAt });
    expect(visits.items.map((visit) => [visit.startsAt, visit.groomerId])).toEqual([
      [startsAt, 'staff-lucia'],
      ['2025-04-03T15:00:00.000Z', 'staff-lucia'],
      ['2025-04-17T15:00:00.000Z', 'staff-lucia'],
    ]);
    expect(visits.items[0]!.id).toBe(bookedId);
    expect((await repository.getGroomingDraft(bookedId))?.haircutStyle).toBeTruthy();
  });

  it('books with the proposed lane’s groomer when the lanes arrive after the panel opened', async () => {
    const { repository, onBooked, panel, offerLanes } = renderPanel([]);
    await repository.createPet({ clientId: 'client-01', name: 'Zephyr', species: 'dog', breed: 'Whippet', mixedBreed: false, sex: 'male' });
    const book = vi.spyOn(repository, 'bookAppointment');
    offerLanes(groomers);
    expect(within(panel).getByRole<HTMLSelectElement>('combobox', { name: 'Groomer' }).value).toBe('staff-maren');

    fireEvent.change(within(panel).getByRole('searchbox'), { target: { value: 'Zephyr' } });
    fireEvent.click(await within(panel).findByRole('button', { name: /^Zephyr Whippet / }));
    fireEvent.click(within(panel).getByRole('checkbox', { name: /^Nail Trim/ }));
    save(panel);
    await waitFor(() => expect(onBooked).toHaveBeenCalled());
    expect(book).toHaveBeenCalledWith(expect.objectContaining({ groomerId: 'staff-maren', services: [{ serviceId: 'service-03' }] }));
  });

  it('books at the day and time chosen in the panel, never at a proposal that has passed or a time the clock skips', async () => {
    // Proposed for 10:00 on 20 March 2025, a time long gone when the test runs.
    const { repository, onBooked, panel } = renderPanel(groomers, { proposed: true });
    const book = vi.spyOn(repository, 'bookAppointment');
    fireEvent.click(await within(panel).findByRole('button', { name: /^Aspen Samoyed/ }));
    save(panel);
    expect((await within(panel).findByRole('alert')).textContent).toBe(
      'The proposed time, 10:00 AM, has passed. Choose the day and time of the visit.',
    );

    const date = within(panel).getByRole('textbox', { name: 'Start date' });
    const time = within(panel).getByRole('textbox', { name: 'Start time' });
    fireEvent.change(date, { target: { value: '03/09/2025' } });
    fireEvent.change(time, { target: { value: '2:30 AM' } });
    save(panel);
    await within(panel).findByText(
      'The clock skips from 2:00 AM to 3:00 AM on March 9, 2025, so 2:30 AM does not happen that day. Choose another time.',
    );
    expect(book).not.toHaveBeenCalled();

    fireEvent.change(date, { target: { value: '03/21/2025' } });
    fireEvent.change(time, { target: { value: '1:45 PM' } });
    expect(within(panel).getByText('Friday, March 21 · 1:45 PM')).toBeTruthy();
    save(panel);
    await waitFor(() => expect(onBooked).toHaveBeenCalledTimes(1));
    const booked = onBooked.mock.calls[0]![0] as { id: string };
    expect((await repository.getAppointment(booked.id))?.startsAt).toBe('2025-03-21T18:45:00.000Z');
  });

  it('names the first empty field of a new household in its own sentence and creates nothing', async () => {
    const { repository, panel } = renderPanel();
    const addClient = vi.spyOn(repository, 'createClient');
    fireEvent.click(within(panel).getByRole('button', { name: 'New client & pet' }));
    const form = within(panel).getByRole('form', { name: 'New client and pet' });
    const typed: [string, string][] = [['First name', 'Nora'], ['Last name', 'Quill'], ['Phone', '555-201-7788'], ['Breed', 'Beagle']];
    for (const [label, value] of typed) {
      fireEvent.change(within(form).getByRole('textbox', { name: label }), { target: { value } });
    }
    fireEvent.click(within(form).getByRole('button', { name: 'Add and continue' }));
    expect((await within(panel).findByRole('alert')).textContent).toBe('Enter the pet’s name.');
    expect(addClient).not.toHaveBeenCalled();
  });

  it('adds the new client once: after a failed pet, "Add and continue" adds the pet to the same client', async () => {
    const { repository, panel } = renderPanel();
    const addClient = vi.spyOn(repository, 'createClient');
    const addPet = vi.spyOn(repository, 'createPet').mockRejectedValueOnce({});

    fireEvent.click(within(panel).getByRole('button', { name: 'New client & pet' }));
    const form = within(panel).getByRole('form', { name: 'New client and pet' });
    const fill = (label: string, value: string) => fireEvent.change(within(form).getByRole('textbox', { name: label }), { target: { value } });
    fill('First name', 'Nora');
    fill('Last name', 'Quill');
    fill('Phone', '555-201-7788');
    fill('Pet name', 'Pepper');
    fill('Breed', 'Beagle');
    fireEvent.submit(form);
    expect((await within(panel).findByRole('alert')).textContent).toBe('Tolvane could not create this client and pet.');
    expect(within(form).getByRole('textbox', { name: 'First name' })).toHaveProperty('disabled', true);

    fireEvent.submit(form);
    await within(panel).findByRole('button', { name: /^Pepper Beagle · Change pet$/ });
    expect(addClient).toHaveBeenCalledTimes(1);
    expect(addPet).toHaveBeenCalledTimes(2);
    const owner = await addClient.mock.results[0]!.value;
    expect(addPet.mock.calls[1]![0]).toEqual({
      clientId: owner.id,
      name: 'Pepper',
      species: 'dog',
      breed: 'Beagle',
      mixedBreed: false,
      sex: 'unknown',
    });
    expect((await repository.searchClients('Quill')).items).toHaveLength(1);
  });
});
