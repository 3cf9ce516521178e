import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../../test/timeZone';
import { chosenInstant, proposedStart } from './proposal';

// The source visit and the proposal four weeks on lie either side of a change of clocks.
describe.each([
  {
    zone: 'America/New_York',
    source: '2025-10-14T14:30:00.000Z',
    date: '2025-11-11',
    time: '10:30',
    next: '2025-11-11T15:30:00.000Z',
  },
  {
    zone: 'Australia/Sydney',
    source: '2025-09-15T23:00:00.000Z',
    date: '2025-10-14',
    time: '09:00',
    next: '2025-10-13T22:00:00.000Z',
  },
])('the next visit proposed in $zone', ({ zone, source, date, time, next }) => {
  inTimeZone(zone);

  it('keeps the local clock time of the visit just checked out', () => {
    expect(proposedStart(source, 4)).toEqual({ date, time });
    expect(chosenInstant({ date, time })).toEqual({ instant: next });
  });
});
