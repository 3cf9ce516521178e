// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { ShopStateProvider } from '../shell/ShopState';
import { demoNow, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { SchedulePage } from './SchedulePage';

// The demo shop of Wednesday 12 March 2025, 10:30 in Chicago (UTC−5): Jonah, Lucia and Maren take
// appointments; the day's last visit ends at 19:30, so its grid runs 08:00–20:00.
async function showSchedule(
  prepare?: (repository: ReturnType<typeof testRepository>['repository']) => Promise<void>,
  initialDialog?: 'booking',
) {
  const { repository, clock } = testRepository();
  await prepare?.(repository);
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>
        <ShopStateProvider>
          <SchedulePage appointmentId={null} initialDialog={initialDialog} onCheckIn={() => undefined} />
        </ShopStateProvider>
      </TolvaneProvider>
    </MemoryRouter>,
  );
  await screen.findByRole('region', { name: 'Maren' });
  return { repository, clock };
}

describe('the day view', () => {
  inTimeZone('America/Chicago');
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(demoNow));
  });
  afterEach(() => vi.useRealTimers());

  it('draws each groomer block in its lane, clipped to the day, and lists shop closures above the lanes', async () => {
    await showSchedule(async (repository) => {
      const staff = await repository.listStaff();
      const id = (name: string) => staff.find(({ displayName }) => displayName === name)!.id;
      for (const block of [
        { staffId: id('Jonah'), blockType: 'break', title: 'Lunch', startsAt: '2025-03-12T17:00:00.000Z', endsAt: '2025-03-12T17:45:00.000Z' },
        // Begun the day before and running into tomorrow: drawn over the whole grid.
        { staffId: id('Lucia'), blockType: 'vacation', title: 'Coast trip', startsAt: '2025-03-11T14:00:00.000Z', endsAt: '2025-03-13T23:00:00.000Z' },
        { blockType: 'shop_closure', title: 'Water main repair', startsAt: '2025-03-12T22:00:00.000Z', endsAt: '2025-03-13T01:00:00.000Z' },
        // Shop-wide, but not a closure: shown nowhere.
        { blockType: 'blocked', title: 'Deep clean', startsAt: '2025-03-12T14:00:00.000Z', endsAt: '2025-03-12T15:00:00.000Z' },
      ] as const) {
        await repository.createScheduleBlock(block);
      }
    });

    const jonah = screen.getByRole('region', { name: 'Jonah' });
    const lunch = within(jonah).getByTitle('Lunch (Mar 12, 12:00 PM – Mar 12, 12:45 PM)');
    expect(lunch.className).toBe('schedule-block schedule-block--break');
    expect(lunch.style.top).toBe(`${240 * 1.05}px`);
    expect(lunch.textContent).toBe('Lunch12:00 PM – 12:45 PM');

    const trip = within(screen.getByRole('region', { name: 'Lucia' })).getByTitle(/^Coast trip/);
    expect([trip.style.top, trip.style.height]).toEqual(['0px', `${720 * 1.05}px`]);

    expect(screen.getByText('Water main repair: Mar 12, 5:00 PM – Mar 12, 8:00 PM')).toHaveProperty('tagName', 'P');
    expect(screen.queryByTitle(/Deep clean/)).toBeNull();
  });

  it('opens the booking panel for a click on the empty grid, never for a resize let go over it', async () => {
    await showSchedule();
    const jonah = screen.getByRole('region', { name: 'Jonah' });
    const grid = jonah.querySelector<HTMLElement>('.groomer-lane__grid')!;
    // A handle dragged up past its card and let go over the grid: the browser
    // sends the click to the grid, the nearest element under both ends.
    fireEvent.pointerDown(within(jonah).getByRole('button', { name: 'Resize Ziggy' }), { button: 0, clientY: 700 });
    fireEvent.pointerMove(document, { clientY: 100 });
    fireEvent.pointerUp(grid, { clientY: 100 });
    fireEvent.click(grid, { clientY: 100 });
    await screen.findByText('Duration updated to 15 minutes.');
    expect(screen.queryByRole('dialog', { name: 'New appointment' })).toBeNull();

    fireEvent.pointerDown(grid, { button: 0, clientY: 100 });
    fireEvent.pointerUp(grid, { clientY: 100 });
    fireEvent.click(grid, { clientY: 100 });
    expect(await screen.findByRole('dialog', { name: 'New appointment' })).toBeTruthy();
  });

  it('opened from the dashboard, proposes a time from now on and gives the focus to " New appointment" on Escape', async () => {
    await showSchedule(undefined, 'booking');
    const panel = await screen.findByRole('dialog', { name: 'New appointment' });
    const proposed = within(panel).getByRole<HTMLInputElement>('textbox', { name: 'Start time' }).value;
    expect(within(panel).getByRole<HTMLInputElement>('textbox', { name: 'Start date' }).value).toBe('03/12/2025');
    // 10:30 now: a free quarter hour of the first groomer's day, not 9:00.
    const [clock = '', meridiem] = proposed.split(' ');
    const [hour = 0, minute = 0] = clock.split(':').map(Number);
    expect(((hour % 12) + (meridiem === 'PM' ? 12 : 0)) * 60 + minute).toBeGreaterThanOrEqual(10 * 60 + 30);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'New appointment' }));
  });

  it('proposes a start the whole visit fits, again for the pet’s own groomer, until the person types a time', async () => {
    const { repository } = await showSchedule();
    // A pet whose own groomer has a visit at 11:30 today, when now is 10:30: the first
    // groomer is free from 10:45, where a 120-minute visit with the pet's runs into it.
    const at1130 = await repository.listAppointments({ startsFrom: '2025-03-12T16:30:00.000Z', startsBefore: '2025-03-12T16:30:01.000Z' });
    const groomerIds = new Set(at1130.items.map(({ groomerId }) => groomerId));
    const pet = (await repository.searchPets('', { pageSize: 200 })).items.find(
      ({ preferredGroomerId, typicalServiceId }) => groomerIds.has(preferredGroomerId) && typicalServiceId != null,
    )!;
    const openPanel = async () => {
      fireEvent.click(screen.getByRole('button', { name: 'New appointment' }));
      const panel = await screen.findByRole('dialog', { name: 'New appointment' });
      return { panel, startTime: within(panel).getByRole<HTMLInputElement>('textbox', { name: 'Start time' }) };
    };

    // A time typed stays whatever else changes.
    const typed = await openPanel();
    fireEvent.change(typed.startTime, { target: { value: '6:15 PM' } });
    fireEvent.change(within(typed.panel).getByRole('combobox', { name: 'Duration' }), { target: { value: '240' } });
    fireEvent.change(within(typed.panel).getByRole('combobox', { name: 'Groomer' }), { target: { value: pet.preferredGroomerId } });
    await waitFor(() => expect(within(typed.panel).getByText(/ · 6:15 PM$/)).toBeTruthy());
    expect(typed.startTime.value).toBe('6:15 PM');
    fireEvent.click(within(typed.panel).getByRole('button', { name: 'Cancel' }));

    const { panel, startTime } = await openPanel();
    await waitFor(() => expect(startTime.value).toMatch(/^\d{1,2}:\d{2} [AP]M$/));
    // The pet's groomer's visits are held on their way, as on a large shop, and
    // Save is pressed meanwhile, with the first groomer's start still shown.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const list = repository.listAppointments.bind(repository);
    vi.spyOn(repository, 'listAppointments').mockImplementation(async (query) => {
      if (query?.groomerId === pet.preferredGroomerId) await held;
      return list(query);
    });
    fireEvent.change(within(panel).getByRole('searchbox'), { target: { value: pet.name } });
    fireEvent.click(await within(panel).findByRole('button', { name: new RegExp(`^${pet.name} `) }));
    expect(within(panel).getByRole<HTMLSelectElement>('combobox', { name: 'Groomer' }).value).toBe(pet.preferredGroomerId);
    fireEvent.click(within(panel).getByRole('button', { name: 'Save appointment' }));
    release();
    await screen.findByText('Appointment booked.');

    // Read back: the new visit meets none of the groomer's other visits.
    const days = await repository.listAppointments({ groomerId: pet.preferredGroomerId!, startsFrom: demoNow, pageSize: 200 });
    const booked = days.items.find((visit) => visit.petId === pet.id && visit.createdAt === demoNow)!;
    expect(booked.endsAt).toBe(new Date(Date.parse(booked.startsAt) + 120 * 60_000).toISOString());
    const live = days.items.filter((visit) => visit.id !== booked.id && !['cancelled', 'no_show', 'completed'].includes(visit.status));
    expect(live.filter((visit) => visit.startsAt < booked.endsAt && booked.startsAt < visit.endsAt)).toEqual([]);
  });

  it('gives the focus to the new visit’s card once it is booked', async () => {
    const { repository } = await showSchedule();
    fireEvent.click(screen.getByRole('button', { name: 'New appointment' }));
    const panel = await screen.findByRole('dialog', { name: 'New appointment' });
    fireEvent.change(within(panel).getByRole('textbox', { name: 'Start date' }), { target: { value: '03/12/2025' } });
    fireEvent.change(within(panel).getByRole('textbox', { name: 'Start time' }), { target: { value: '6:15 PM' } });
    fireEvent.click(await within(panel).findByRole('button', { name: /^Aspen Samoyed/ }));
    fireEvent.click(within(panel).getByRole('button', { name: 'Save appointment' }));

    await screen.findByText('Appointment booked.');
    await waitFor(() => expect(document.activeElement?.getAttribute('aria-label')).toMatch(/^6:15 PM Aspen, /));
    const booked = await repository.listAppointments({ petId: 'pet-30', startsFrom: '2025-03-12T23:15:00.000Z' });
    expect(booked.items[0]?.startsAt).toBe('2025-03-12T23:15:00.000Z');
  });

  it('shows a visit moved in the inspector with its stored groomer, and closes on turning to a day without it', async () => {
    const { repository, clock } = await showSchedule();
    clock.now = new Date(Date.parse(demoNow) + 60_000);
    const maren = (await repository.listStaff()).find(({ displayName }) => displayName === 'Maren')!;
    fireEvent.click(within(screen.getByRole('region', { name: 'Jonah' })).getByRole('button', { name: /^\d{1,2}:\d{2} [AP]M Ziggy,/ }));
    const inspector = screen.getByRole('complementary', { name: 'Appointment for Ziggy' });
    const shown = (term: string) => within(inspector).getByText(term, { selector: 'dt' }).nextElementSibling?.textContent;
    const form = within(inspector).getByRole('form', { name: 'Move or resize' });
    fireEvent.change(within(form).getByLabelText('Start time'), { target: { value: '21:00' } });
    fireEvent.change(within(form).getByLabelText('Groomer'), { target: { value: maren.id } });

    // The book's reload after the move is held, so only the move's own answer can say who grooms now.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const list = repository.listAppointments.bind(repository);
    vi.spyOn(repository, 'listAppointments').mockImplementation(async (query) => {
      await held;
      return list(query);
    });
    fireEvent.click(within(form).getByRole('button', { name: 'Move appointment' }));
    await screen.findByText('Appointment rescheduled.');
    await waitFor(() => expect(shown('When')).toBe('Wed, Mar 12 · 9:00 PM'));
    expect(shown('Groomer')).toBe('Maren');

    fireEvent.click(screen.getByRole('button', { name: 'Next date' }));
    expect(screen.queryByRole('complementary', { name: /^Appointment for / })).toBeNull();
    release();

    const ziggy = (await list({ startsFrom: '2025-03-13T02:00:00.000Z', startsBefore: '2025-03-13T02:00:01.000Z' })).items;
    expect(ziggy.map(({ groomerId }) => groomerId)).toEqual([maren.id]);
  });

  it('widens the grid for a 7:00 visit, and keeps an unassigned visit out of the lanes but in the week', async () => {
    await showSchedule(async (repository) => {
      for (const groomerId of [null, 'staff-maren']) {
        await repository.bookAppointment({
          clientId: 'client-01',
          petId: 'pet-01',
          groomerId,
          startsAt: '2025-03-12T12:00:00.000Z',
          durationMinutes: 45,
          source: 'scheduled',
          services: [{ serviceId: 'service-03' }],
        });
      }
    });
    const maren = screen.getByRole('region', { name: 'Maren' });
    const early = within(maren).getAllByRole('button', { name: /^7:00 AM / });
    expect(early).toHaveLength(1);
    expect(early[0]!.parentElement!.style.top).toBe('0px');
    expect(screen.getByText('7 AM')).toBeTruthy();
    const laneCounts = screen.getAllByText(/ appointments$/).map(({ textContent }) => Number.parseInt(textContent!, 10));
    expect(laneCounts.reduce((sum, count) => sum + count, 0)).toBe(11);

    fireEvent.click(screen.getByRole('button', { name: 'Week' }));
    const wednesday = await screen.findByRole('region', { name: 'Wednesday, March 12' });
    expect(within(wednesday).getAllByRole('button', { name: /^7:00 AM / })).toHaveLength(2);
    expect(wednesday.className).toContain('today');
  });
});
