// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { beforeAll, describe, expect, it } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { onDemoDay } from '../test/demoDay';
import { testRepository } from '../test/demoRepository';
import { AppRoutes } from './AppRoutes';

/** Where a button that opens another screen is, and the heading of the screen it opens. */
const screenChanges: { start: string; press: () => Promise<HTMLElement>; heading: string }[] = [
  { start: '/', press: () => quickAction('Check In'), heading: 'Check in' },
  { start: '/', press: () => quickAction('Checkout'), heading: 'Checkout' },
  { start: '/', press: () => screen.findByRole('button', { name: 'Open schedule' }), heading: 'Schedule' },
  { start: '/', press: () => screen.findByRole('button', { name: 'Groomer view' }), heading: 'Grooming queue' },
  { start: '/', press: () => screen.findByRole('button', { name: 'View today’s report' }), heading: 'Reports' },
  { start: '/schedule?appointment=appointment-today-06', press: () => inspectorCheckIn(), heading: 'Check in' },
];

async function quickAction(name: string) {
  return within(await screen.findByRole('region', { name: 'Quick actions' })).getByRole('button', { name });
}

async function inspectorCheckIn() {
  const inspector = await screen.findByRole('complementary', { name: /^Appointment for / });
  return within(inspector).getByRole('button', { name: 'Check In' });
}

describe('the keyboard after a button that opens another screen', () => {
  onDemoDay();
  // Each screen's code is read once, ahead: what is timed below is the way to the new screen, not its compilation.
  beforeAll(
    () =>
      Promise.all([
        import('../checkIn/CheckInRoute'),
        import('../checkout/CheckoutRoute'),
        import('../schedule/ScheduleRoute'),
        import('../grooming/GroomingRoute'),
        import('../reports/ReportsPage'),
      ]),
    120_000,
  );

  it.each(screenChanges)('$start → "$heading": the new screen’s heading takes the focus', async ({ start, press, heading }) => {
    const { repository } = testRepository();
    render(
      <TolvaneProvider repository={repository}>
        <MemoryRouter initialEntries={[start]}>
          <AppRoutes />
        </MemoryRouter>
      </TolvaneProvider>,
    );
    const button = await press();
    button.focus();
    fireEvent.click(button);
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('heading', { level: 1, name: heading })));
    expect(document.activeElement?.getAttribute('tabindex')).toBe('-1');
  });
});
