// @vitest-environment jsdom
import { renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { demoNow, testRepository } from '../../test/demoRepository';
import { inTimeZone } from '../../test/timeZone';
import { useProposedStart } from './useProposedStart';

const minutes = 120;

describe('the booking panel’s proposed start', () => {
  inTimeZone('America/Chicago');

  it('proposes nothing for a groomer just chosen until their own visits are read, then a start their whole visit fits', async () => {
    const { repository } = testRepository();
    const { businessHours } = await repository.getShopSettings();
    // A groomer with a visit at 11:30 today (now is 10:30), and another groomer.
    const at1130 = await repository.listAppointments({ startsFrom: '2025-03-12T16:30:00.000Z', startsBefore: '2025-03-12T16:30:01.000Z' });
    const busyGroomer = at1130.items.find(({ groomerId }) => groomerId != null)!.groomerId!;
    const otherGroomer = (await repository.listAppointments({ startsFrom: demoNow, pageSize: 200 })).items.find(
      ({ groomerId }) => groomerId != null && groomerId !== busyGroomer,
    )!.groomerId!;

    const wrapper = ({ children }: { children: ReactNode }) => <TolvaneProvider repository={repository}>{children}</TolvaneProvider>;
    // Every answer of every render: the panel shows the start a render answers at once.
    const answers: (Date | undefined)[] = [];
    const pendings: boolean[] = [];
    const { result, rerender } = renderHook(
      ({ groomerId }) => {
        const answer = useProposedStart(demoNow, true, groomerId, minutes, businessHours);
        answers.push(answer.start);
        pendings.push(answer.pending);
        return answer.start;
      },
      { wrapper, initialProps: { groomerId: otherGroomer } },
    );
    await waitFor(() => expect(result.current).toBeDefined());

    // The busy groomer's visits are held on their way, as on a large shop.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const list = repository.listAppointments.bind(repository);
    vi.spyOn(repository, 'listAppointments').mockImplementation(async (query) => {
      if (query?.groomerId === busyGroomer) await held;
      return list(query);
    });
    answers.length = 0;
    pendings.length = 0;
    rerender({ groomerId: busyGroomer });
    expect(answers).toEqual(answers.map(() => undefined));
    expect(pendings).toEqual(pendings.map(() => true));

    release();
    await waitFor(() => expect(result.current).toBeDefined());
    const start = result.current!.getTime();
    const end = start + minutes * 60_000;
    const visits = await list({ groomerId: busyGroomer, startsFrom: demoNow, pageSize: 200 });
    const met = visits.items.filter(
      ({ status, startsAt, endsAt }) => !['cancelled', 'no_show', 'completed'].includes(status) && Date.parse(startsAt) < end && start < Date.parse(endsAt),
    );
    expect(met).toEqual([]);
  });
});
