// @vitest-environment jsdom
import { render, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { Appointment, Staff } from '../repository/records';
import { inTimeZone } from '../test/timeZone';
import { DayView } from './DayView';
import type { ScheduleItem } from './loadScheduleRange';
import { scheduleRange } from './scheduleRange';
import { WeekView } from './WeekView';

const groomer = { id: 'staff-1', displayName: 'Avery', color: '#2a9d8f' } as Staff;
const noop = () => undefined;

/** A one-hour visit of the groomer's lane. */
function visit(petName: string, startsAt: string): ScheduleItem {
  const endsAt = new Date(Date.parse(startsAt) + 3_600_000).toISOString();
  const appointment = { id: petName, startsAt, endsAt, status: 'scheduled', services: [], groomerId: groomer.id } as unknown as Appointment;
  return { appointment, pet: { name: petName, warnings: [] } as never, client: { firstName: 'Ada' } as never };
}

// New York: on 7 November 2027 the clock goes back from 2:00 AM EDT to 1:00 AM
// EST (1:45 AM is 05:45Z, then 06:45Z); on 14 March 2027 it skips from 2:00 AM
// to 3:00 AM; 10 March 2027 is an ordinary day.
const days: { name: string; date: [number, number, number]; visits: ScheduleItem[]; hours: string[]; cards: string[]; names: string[] }[] = [
  {
    name: 'the autumn night',
    date: [2027, 10, 7],
    visits: [visit('Biscuit', '2027-11-07T05:45:00.000Z'), visit('Nova', '2027-11-07T06:45:00.000Z')],
    hours: ['1 AM EDT@0px', '1 AM EST@63px', '2 AM@126px', '3 AM@189px'],
    cards: ['1:45 EDT Biscuit@47.25px', '1:45 EST Nova@110.25px'],
    names: ['1:45 AM EDT Biscuit, Ada, Scheduled', '1:45 AM EST Nova, Ada, Scheduled'],
  },
  {
    name: 'the spring day',
    date: [2027, 2, 14],
    visits: [visit('Biscuit', '2027-03-14T06:45:00.000Z'), visit('Nova', '2027-03-14T07:45:00.000Z')],
    hours: ['1 AM@0px', '3 AM@63px', '4 AM@126px', '5 AM@189px'],
    cards: ['1:45 Biscuit@47.25px', '3:45 Nova@110.25px'],
    names: ['1:45 AM Biscuit, Ada, Scheduled', '3:45 AM Nova, Ada, Scheduled'],
  },
  {
    name: 'an ordinary day',
    date: [2027, 2, 10],
    visits: [visit('Biscuit', '2027-03-10T06:45:00.000Z'), visit('Nova', '2027-03-10T07:45:00.000Z')],
    hours: ['1 AM@0px', '2 AM@63px', '3 AM@126px', '4 AM@189px'],
    cards: ['1:45 Biscuit@47.25px', '2:45 Nova@110.25px'],
    names: ['1:45 AM Biscuit, Ada, Scheduled', '2:45 AM Nova, Ada, Scheduled'],
  },
];

describe('the day grid and the week around a change of clocks', () => {
  inTimeZone('America/New_York');

  it.each(days)('on $name, draws each visit at its own instant under hours and times that tell the two 1 AMs apart', ({ date, visits, hours, cards, names }) => {
    // Local midnight in the zone of the test, which is set only once the test runs.
    const day = new Date(...date);
    const data = { groomers: [groomer], blocks: [], items: visits };
    const { container, unmount } = render(<DayView day={day} data={data} onSelect={noop} onResize={noop} onDrop={noop} onBookAt={noop} />);
    const drawn = (selector: string, text: (element: HTMLElement) => string) =>
      [...container.querySelectorAll<HTMLElement>(selector)].map((element) => `${text(element)}@${element.style.top}`);
    expect(drawn('.time-label', (label) => label.textContent ?? '').slice(0, 4)).toEqual(hours);
    const cardText = (card: HTMLElement) =>
      `${card.querySelector('.schedule-appointment__time')?.textContent} ${card.querySelector('.schedule-appointment__pet')?.textContent}`;
    expect(drawn('.schedule-appointment', cardText)).toEqual(cards);
    // The hour-long visits follow one another: the later card starts below the earlier one's end.
    const [earlier, later] = [...container.querySelectorAll<HTMLElement>('.schedule-appointment')];
    expect(parseFloat(earlier!.style.top) + parseFloat(earlier!.style.height)).toBeLessThanOrEqual(parseFloat(later!.style.top));
    expect(within(container).getAllByRole('button', { name: /Ada/ }).map((card) => card.getAttribute('aria-label'))).toEqual(names);
    unmount();

    render(<WeekView range={scheduleRange('week', day)} data={data} onSelect={noop} />);
    const week = document.querySelectorAll('.week-appointment__time');
    expect([...week].map((time) => time.textContent)).toEqual(names.map((name) => name.split(' ').slice(0, -3).join(' ')));
  });
});
