// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CheckInPage } from '../checkIn/CheckInPage';
import { RebookingPanel } from '../checkout/rebooking/RebookingPanel';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { BlockTimeDialog } from '../schedule/blocks/BlockTimeDialog';
import { StaffAvailabilityDialog } from '../staff/StaffAvailabilityDialog';
import { demoNow, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';

// The night of 7 November 2027 the clock in New York goes back from 2:00 AM
// EDT to 1:00 AM EST: 1:30 AM is first 05:30Z, then 06:30Z. On 14 March 2027
// it skips from 2:00 AM to 3:00 AM.
const repeatedDay = '11/07/2027';
const question = 'The clock goes back on November 7, 2027, so 1:30 AM happens twice that night. Choose 1:30 AM EDT or 1:30 AM EST.';
const skipped = 'The clock skips from 2:00 AM to 3:00 AM on March 14, 2027, so 2:30 AM does not happen that day. Choose another time.';
const secondShowing = '2027-11-07T06:30:00.000Z';

interface TypedTimeForm {
  /** Where the form is drawn, its refusals included. */
  scope: HTMLElement;
  /** The labels of the date and the time the person types the moment into. */
  date: string;
  time: string;
  /** Fills in what else the form needs and asks it to save. */
  save: () => void;
  /** The instant the shop stored from the typed time, once it did. */
  stored: () => Promise<string | undefined>;
}

const onRepository = (repository: TolvaneRepository, page: ReactNode) =>
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>{page}</TolvaneProvider>
    </MemoryRouter>,
  );

const anyTime = ['2000-01-01T00:00:00.000Z', '2100-01-01T00:00:00.000Z'] as const;

const forms: [string, () => Promise<TypedTimeForm>][] = [
  [
    'the expected pickup at check-in',
    async () => {
      const { repository } = testRepository();
      onRepository(repository, <CheckInPage appointmentId="appointment-today-07" />);
      await screen.findByRole('button', { name: 'Check in Honey' });
      fireEvent.click(screen.getByRole('checkbox', { name: 'I reviewed these warnings with the owner and the team.' }));
      return {
        scope: document.body,
        date: 'Expected pickup date',
        time: 'Expected pickup time',
        save: () => fireEvent.click(screen.getByRole('button', { name: 'Check in Honey' })),
        stored: async () => (await repository.getAppointment('appointment-today-07'))?.expectedPickupAt ?? undefined,
      };
    },
  ],
  [
    'blocked time on the schedule',
    async () => {
      const { repository } = testRepository();
      onRepository(repository, <BlockTimeDialog groomers={[]} onSaved={() => undefined} onClose={() => undefined} />);
      const dialog = screen.getByRole('dialog', { name: 'Add blocked time' });
      return {
        scope: dialog,
        date: 'From date',
        time: 'From time',
        save: () => {
          typeMoment(dialog, 'Until date', 'Until time', repeatedDay, '2:30 AM');
          fireEvent.click(within(dialog).getByRole('button', { name: 'Block time' }));
        },
        stored: async () => (await repository.listScheduleBlocks(...anyTime))[0]?.startsAt,
      };
    },
  ],
  [
    'a groomer’s time away',
    async () => {
      const { repository } = testRepository();
      const [member] = await repository.listStaff();
      onRepository(repository, <StaffAvailabilityDialog member={member!} onClose={() => undefined} />);
      const dialog = screen.getByRole('dialog', { name: `Hours & time away · ${member!.displayName}` });
      fireEvent.click(await within(dialog).findByRole('button', { name: 'Add time away' }));
      return {
        scope: dialog,
        date: 'From date',
        time: 'From time',
        save: () => {
          typeMoment(dialog, 'Until date', 'Until time', repeatedDay, '2:30 AM');
          fireEvent.click(within(dialog).getByRole('button', { name: 'Save block' }));
        },
        stored: async () => (await repository.listScheduleBlocks(...anyTime, member!.id))[0]?.startsAt,
      };
    },
  ],
  [
    'the next visit booked at checkout',
    async () => {
      const { repository } = testRepository();
      const { items } = await repository.listAppointments({ statuses: ['completed'], startsBefore: demoNow, pageSize: 1 });
      const source = items[0]!;
      onRepository(repository, <RebookingPanel sourceAppointmentId={source.id} groomers={[]} />);
      const panel = await screen.findByRole('region', { name: 'Book next appointment' });
      return {
        scope: panel,
        date: 'Next appointment date',
        time: 'Next appointment time',
        save: () => fireEvent.click(within(panel).getByRole('button', { name: 'Book next appointment' })),
        stored: async () => {
          const next = await repository.listAppointments({ petId: source.petId, startsFrom: '2027-11-01T00:00:00.000Z', pageSize: 10 });
          return next.items[0]?.startsAt;
        },
      };
    },
  ],
];

function typeMoment(scope: HTMLElement, dateLabel: string, timeLabel: string, date: string, time: string) {
  fireEvent.change(within(scope).getByLabelText(dateLabel), { target: { value: date } });
  fireEvent.change(within(scope).getByLabelText(timeLabel), { target: { value: time } });
}

describe('a typed time the clock shows twice', () => {
  inTimeZone('America/New_York');
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(demoNow));
  });
  afterEach(() => vi.useRealTimers());

  it.each(forms)('in %s: says the skipped hour, asks which 1:30 AM, and stores the one chosen', async (_name, open) => {
    const form = await open();
    const refusal = async () => (await within(form.scope).findByRole('alert')).textContent;

    typeMoment(form.scope, form.date, form.time, '03/14/2027', '2:30 AM');
    form.save();
    expect(await refusal()).toBe(skipped);

    typeMoment(form.scope, form.date, form.time, repeatedDay, '1:30 AM');
    const choice = within(form.scope).getByRole('group', { name: question });
    const radios = within(choice).getAllByRole<HTMLInputElement>('radio');
    expect(radios.map((radio) => [radio.parentElement?.textContent, radio.checked])).toEqual([
      ['1:30 AM EDT', false],
      ['1:30 AM EST', false],
    ]);
    form.save();
    await waitFor(async () => expect(await refusal()).toBe(question));
    expect(await form.stored()).toBeUndefined();

    fireEvent.click(within(choice).getByRole('radio', { name: '1:30 AM EST' }));
    form.save();
    await waitFor(async () => expect(await form.stored()).toBe(secondShowing));
  });
});
