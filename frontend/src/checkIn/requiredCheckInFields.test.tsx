// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { onDemoDay } from '../test/demoDay';
import { testRepository } from '../test/demoRepository';
import { CheckInPage } from './CheckInPage';

onDemoDay();

it('asks for an emptied pickup time or primary phone in its own sentence, and checks nothing in', async () => {
  const { repository } = testRepository();
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>
        <CheckInPage appointmentId={null} />
      </TolvaneProvider>
    </MemoryRouter>,
  );
  const queue = await screen.findByRole('complementary', { name: 'Expected arrivals' });
  // The screen first shows the next arrival; a choice made before that would be replaced by it.
  await screen.findByRole('form', { name: /^Check in / });
  fireEvent.click(within(queue).getByRole('button', { name: /Otis/ }));
  const form = await screen.findByRole('form', { name: 'Check in Otis' });
  const set = (label: string, value: string) => fireEvent.change(within(form).getByLabelText(label), { target: { value } });
  const checkIn = () => fireEvent.click(within(form).getByRole('button', { name: 'Check in Otis' }));
  const check = vi.spyOn(repository, 'checkInAppointment');

  set('Expected pickup date', '');
  set('Expected pickup time', '');
  checkIn();
  expect((await screen.findByRole('alert')).textContent).toBe('Enter the expected pickup date and time.');

  set('Expected pickup date', '03/12/2025');
  set('Expected pickup time', '4:00 PM');
  set('Primary phone', '  ');
  checkIn();
  expect((await screen.findByRole('alert')).textContent).toBe('Enter the client’s primary phone number.');
  expect(check).not.toHaveBeenCalled();
});
