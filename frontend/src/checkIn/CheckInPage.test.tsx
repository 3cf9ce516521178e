// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RepositoryError } from '../repository/RepositoryError';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { installFakeBridge } from '../test/fakeBridge';
import { demoNow, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { CheckInPage } from './CheckInPage';

/** The check-in screen on `repository`, showing Honey's visit. */
function renderCheckIn(repository: ReturnType<typeof testRepository>['repository']) {
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>
        <CheckInPage appointmentId="appointment-today-07" />
      </TolvaneProvider>
    </MemoryRouter>,
  );
}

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
    renderCheckIn(repository);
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

  it('keeps the keyboard on "Checked in" after a check-in, where Enter checks in neither this pet again nor the next one', async () => {
    const { repository } = testRepository();
    const checkIn = vi.spyOn(repository, 'checkInAppointment');
    renderCheckIn(repository);
    const queue = await screen.findByRole('complementary', { name: 'Expected arrivals' });
    fireEvent.click(within(queue).getByRole('button', { name: /Otis/ }));
    const submit = await screen.findByRole('button', { name: 'Check in Otis' });
    submit.focus();
    fireEvent.click(submit);
    await screen.findByText('Otis is checked in and in the grooming queue.');
    const done = await screen.findByRole('button', { name: 'Checked in' });
    await waitFor(() => expect(document.activeElement).toBe(done));
    expect(done.getAttribute('aria-disabled')).toBe('true');
    // The reload has taken Otis out of the queue; the next arrival's card is shown but not given the keys.
    await waitFor(() => expect(within(queue).queryByRole('button', { name: /Otis/ })).toBeNull());
    expect(document.activeElement).toBe(done);

    fireEvent.click(done);
    fireEvent.submit(screen.getByRole('form', { name: 'Check in Otis' }));
    expect(checkIn).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('form', { name: 'Check in Otis' })).toBeTruthy();
  });

  it('opens the desktop chooser once and stores the photo once for a double press on "Add before photos"', async () => {
    const invoke = installFakeBridge({ 'plugin:dialog|open': async () => ['/home/desk/Pictures/honey-before.jpg'] });
    const { repository } = testRepository();
    const ingest = vi.spyOn(repository, 'ingestAttachment');
    renderCheckIn(repository);
    const add = await screen.findByRole('button', { name: 'Add before photos' });
    fireEvent.click(add);
    fireEvent.click(add);

    const staged = await screen.findByRole('list', { name: 'Staged before-photo references' });
    await waitFor(() => expect((add as HTMLButtonElement).disabled).toBe(false));
    expect(within(staged).getAllByRole('listitem').map((item) => item.querySelector('strong')?.textContent)).toEqual(['honey-before.jpg']);
    expect(invoke.mock.calls.filter(([command]) => command === 'plugin:dialog|open')).toHaveLength(1);
    expect(ingest).toHaveBeenCalledTimes(1);
  });

  it('lists a photo stored through the desktop chooser with the type and size of the stored copy', async () => {
    installFakeBridge({ 'plugin:dialog|open': async () => ['/home/desk/Pictures/honey-before.jpg'] });
    const { repository } = testRepository();
    const ingestDemo = repository.ingestAttachment.bind(repository);
    vi.spyOn(repository, 'ingestAttachment').mockImplementation(async (input) => ({
      ...(await ingestDemo(input)),
      mediaType: 'image/jpeg',
      byteSize: 120_000,
    }));
    renderCheckIn(repository);
    fireEvent.click(await screen.findByRole('button', { name: 'Add before photos' }));

    const staged = await screen.findByRole('list', { name: 'Staged before-photo references' });
    expect(within(staged).getByRole('listitem').querySelector('small')?.textContent).toBe('image/jpeg · 118 KB · Stored in Tolvane');
  });

  it('takes away the sentence of a failed pick once a later pick stores its photo', async () => {
    installFakeBridge({ 'plugin:dialog|open': async () => ['/home/desk/Pictures/honey-before.jpg'] });
    const { repository } = testRepository();
    const ingestDemo = repository.ingestAttachment.bind(repository);
    vi.spyOn(repository, 'ingestAttachment')
      .mockRejectedValueOnce(new RepositoryError('That file could not be read.'))
      .mockImplementation(ingestDemo);
    renderCheckIn(repository);
    const add = await screen.findByRole<HTMLButtonElement>('button', { name: 'Add before photos' });
    fireEvent.click(add);
    expect((await screen.findByRole('alert')).textContent).toBe('That file could not be read.');

    await waitFor(() => expect(add.disabled).toBe(false));
    fireEvent.click(add);
    await screen.findByRole('list', { name: 'Staged before-photo references' });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('in a browser, takes away the sentence of a refused file once a later pick stages an image', async () => {
    const { repository } = testRepository();
    renderCheckIn(repository);
    const input = await screen.findByLabelText<HTMLInputElement>('Add before photos');
    fireEvent.change(input, { target: { files: [new File(['notes'], 'notes.txt', { type: 'text/plain' })] } });
    expect((await screen.findByRole('alert')).textContent).toBe('Only image files can be staged as before photos.');

    fireEvent.change(input, { target: { files: [new File(['jpeg'], 'honey.jpg', { type: 'image/jpeg' })] } });
    await screen.findByRole('list', { name: 'Staged before-photo references' });
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
