// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { ShopStateProvider } from '../shell/ShopState';
import { demoNow, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { BookingDialog } from './booking/BookingDialog';
import { SchedulePage } from './SchedulePage';

// The night of 7 November 2027 the clock in New York goes back from 2:00 AM
// EDT to 1:00 AM EST: 1:45 AM is first 05:45Z, then 06:45Z.
const secondShowing = '2027-11-07T06:45:00.000Z';
const groomers = [
  { id: 'staff-lucia', displayName: 'Lucia' },
  { id: 'staff-maren', displayName: 'Maren' },
];

describe('the hour the clock goes back', () => {
  inTimeZone('America/New_York');
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(demoNow));
  });
  afterEach(() => vi.useRealTimers());

  it('moves a visit at the second 1:45 AM to another groomer without moving its start, and to the first only when asked', async () => {
    const { repository } = testRepository();
    const visit = await repository.bookAppointment({
      clientId: (await repository.getPet('pet-30'))!.clientId,
      petId: 'pet-30',
      groomerId: 'staff-lucia',
      startsAt: secondShowing,
      durationMinutes: 60,
      services: [{ serviceId: 'service-03' }],
      source: 'scheduled',
      allowOverlap: false,
    });
    render(
      <MemoryRouter>
        <TolvaneProvider repository={repository}>
          <ShopStateProvider>
            <SchedulePage appointmentId={visit.id} onCheckIn={() => undefined} />
          </ShopStateProvider>
        </TolvaneProvider>
      </MemoryRouter>,
    );
    const form = await screen.findByRole('form', { name: 'Move or resize' });
    // The inspector names which 1:45 AM the visit is.
    expect(screen.getByText('Sun, Nov 7 · 1:45 AM EST')).toBeTruthy();
    fireEvent.change(within(form).getByRole('combobox', { name: 'Groomer' }), { target: { value: 'staff-maren' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Move appointment' }));
    await screen.findByText('Appointment rescheduled.');
    expect(await repository.getAppointment(visit.id)).toMatchObject({ startsAt: secondShowing, groomerId: 'staff-maren' });

    const showing = (label: string) => within(form).getByRole<HTMLInputElement>('radio', { name: label });
    expect(showing('1:45 AM EST').checked).toBe(true);
    expect(showing('1:45 AM EDT').checked).toBe(false);

    fireEvent.click(showing('1:45 AM EDT'));
    fireEvent.click(within(form).getByRole('button', { name: 'Move appointment' }));
    await waitFor(async () => expect((await repository.getAppointment(visit.id))?.startsAt).toBe('2027-11-07T05:45:00.000Z'));
  });

  it('books a typed 1:30 AM of that night only once the person chose which', async () => {
    const { repository } = testRepository();
    const onBooked = vi.fn();
    render(
      <TolvaneProvider repository={repository}>
        <BookingDialog startsAt="2027-11-08T14:00:00.000Z" startChosen businessHours={{}} groomers={groomers} onClose={() => undefined} onBooked={onBooked} />
      </TolvaneProvider>,
    );
    const panel = screen.getByRole('dialog', { name: 'New appointment' });
    fireEvent.click(await within(panel).findByRole('button', { name: /^Aspen Samoyed/ }));
    fireEvent.change(within(panel).getByRole('textbox', { name: 'Start date' }), { target: { value: '11/07/2027' } });
    fireEvent.change(within(panel).getByRole('textbox', { name: 'Start time' }), { target: { value: '1:30 AM' } });
    const question = 'The clock goes back on November 7, 2027, so 1:30 AM happens twice that night. Choose 1:30 AM EDT or 1:30 AM EST.';
    const choice = within(panel).getByRole('group', { name: question });
    expect(within(choice).getAllByRole<HTMLInputElement>('radio').map((radio) => radio.checked)).toEqual([false, false]);

    fireEvent.click(within(panel).getByRole('button', { name: 'Save appointment' }));
    expect((await within(panel).findByRole('alert')).textContent).toBe(question);
    expect(onBooked).not.toHaveBeenCalled();

    fireEvent.click(within(choice).getByRole('radio', { name: '1:30 AM EST' }));
    fireEvent.click(within(panel).getByRole('button', { name: 'Save appointment' }));
    await waitFor(() => expect(onBooked).toHaveBeenCalledTimes(1));
    const booked = onBooked.mock.calls[0]![0] as { id: string };
    expect((await repository.getAppointment(booked.id))?.startsAt).toBe('2027-11-07T06:30:00.000Z');
  });
});
