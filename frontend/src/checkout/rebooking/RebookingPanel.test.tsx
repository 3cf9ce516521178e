// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { demoNow, testRepository } from '../../test/demoRepository';
import { inTimeZone } from '../../test/timeZone';
import { RebookingPanel } from './RebookingPanel';

const dayMs = 86_400_000;

describe('RebookingPanel', () => {
  inTimeZone('America/Chicago');

  // A visit may be checked out days after it started.
  it('rebooks a visit that started days before its checkout', async () => {
    const { repository } = testRepository();
    const { items } = await repository.listAppointments({
      statuses: ['completed'],
      startsBefore: new Date(Date.parse(demoNow) - 5 * dayMs).toISOString(),
      pageSize: 200,
    });
    const source = items.at(-1)!;
    const groomers = (await repository.listStaff()).filter((member) => member.active && member.canTakeAppointments);
    const pet = (await repository.getPet(source.petId))!;
    render(
      <TolvaneProvider repository={repository}>
        <RebookingPanel sourceAppointmentId={source.id} groomers={groomers} />
      </TolvaneProvider>,
    );

    const panel = await screen.findByRole('region', { name: 'Book next appointment' });
    const localDate = (instant: string) => new Date(instant).toLocaleDateString('en-CA');
    const fourWeeksOn = new Date(source.startsAt);
    fourWeeksOn.setDate(fourWeeksOn.getDate() + 28);
    const proposed = localDate(fourWeeksOn.toISOString());
    const [year, month, day] = proposed.split('-');
    expect(within(panel).getByLabelText<HTMLInputElement>('Next appointment date').value).toBe(`${month}/${day}/${year}`);
    fireEvent.click(within(panel).getByRole('button', { name: 'Book next appointment' }));
    await screen.findByRole('region', { name: `${pet.name} is rebooked` });

    const next = await repository.listAppointments({ petId: source.petId, startsFrom: demoNow, pageSize: 200 });
    const rebooked = next.items.filter((visit) => localDate(visit.startsAt) === proposed);
    expect(rebooked.map((visit) => [visit.status, visit.groomerId, visit.services.map((line) => line.serviceId)])).toEqual([
      ['scheduled', source.groomerId, source.services.map((line) => line.serviceId)],
    ]);
  });
});
