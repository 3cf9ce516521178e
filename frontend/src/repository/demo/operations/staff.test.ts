import { describe, expect, it } from 'vitest';
import { testRepository } from '../../../test/demoRepository';

type Repository = ReturnType<typeof testRepository>['repository'];

describe('demo staff', () => {
  it('creates members with the defaults of their role', async () => {
    const { repository } = testRepository();
    const desk = await repository.createStaff({
      firstName: ' Ivy ',
      lastName: 'Moss',
      role: 'receptionist',
      phone: '  ',
      email: 'ivy@example.com',
    });
    expect(desk).toEqual({
      id: 'staff-t36',
      firstName: 'Ivy',
      lastName: 'Moss',
      displayName: 'Ivy',
      role: 'receptionist',
      email: 'ivy@example.com',
      color: '#64748B',
      active: true,
      canTakeAppointments: false,
      createdAt: '2025-03-12T15:30:00.000Z',
    });
    expect(
      (await repository.createStaff({ firstName: 'Rex', lastName: '', role: 'groomer' })).canTakeAppointments,
    ).toBe(true);
    await expect(
      repository.createStaff({ firstName: 'Al', lastName: '', role: 'manager' as 'groomer' }),
    ).rejects.toMatchObject({ message: 'Role is not valid.' });
    await expect(
      repository.createStaff({ firstName: 'Al', lastName: '', role: 'groomer', phone: '12-34' }),
    ).rejects.toMatchObject({
      message: 'Enter a phone number with at least 7 digits.',
    });
    expect((await repository.listStaff()).map((member) => member.displayName)).toEqual([
      'Devon',
      'Ivy',
      'Jonah',
      'Lucia',
      'Maren',
      'Rex',
    ]);
  });

  it('refuses an email address another member uses, in any letter case', async () => {
    const { repository } = testRepository();
    const inUse = { message: 'Another staff member already uses that email address.' };
    const ray = await repository.createStaff({
      firstName: 'Ray',
      lastName: '',
      role: 'groomer',
      email: 'Ray@Shop.Test',
    });
    const mia = await repository.createStaff({ firstName: 'Mia', lastName: '', role: 'groomer' });
    await expect(
      repository.createStaff({ firstName: 'Rae', lastName: '', role: 'groomer', email: 'ray@shop.test' }),
    ).rejects.toMatchObject(inUse);
    await expect(repository.updateStaff(mia.id, { lastName: 'Lopez', email: 'RAY@SHOP.TEST' })).rejects.toMatchObject(
      inUse,
    );
    const members = await repository.listStaff();
    expect(members.filter((member) => ['Ray', 'Rae', 'Mia'].includes(member.firstName))).toEqual([mia, ray]);

    // A member keeps their own address, and members without one do not collide.
    expect((await repository.updateStaff(ray.id, { email: 'ray@shop.test' })).email).toBe('ray@shop.test');
    const zoe = await repository.createStaff({ firstName: 'Zoe', lastName: '', role: 'groomer', email: '' });
    expect(zoe).not.toHaveProperty('email');
  });

  it('lists active members first, then by display name in any letter case', async () => {
    const { repository } = testRepository();
    await repository.createStaff({ firstName: 'Ada', lastName: 'Zuber', displayName: 'ada', role: 'groomer' });
    await repository.createStaff({ firstName: 'Émile', lastName: 'Aalto', role: 'groomer' });
    await repository.setStaffActive('staff-devon', false);
    // As the desktop compares them, only A to Z fold: É sorts after every ASCII letter.
    expect((await repository.listStaff()).map((member) => [member.displayName, member.active])).toEqual([
      ['ada', true],
      ['Jonah', true],
      ['Lucia', true],
      ['Maren', true],
      ['Émile', true],
      ['Devon', false],
    ]);
  });

  it('keeps at least one active owner/admin, whether deactivated or demoted', async () => {
    const { repository } = testRepository();
    const lastOwnerAdmin = { name: 'RepositoryError', message: 'Tolvane needs at least one active owner/admin.' };
    await expect(repository.setStaffActive('staff-maren', false)).rejects.toMatchObject(lastOwnerAdmin);
    await expect(repository.updateStaff('staff-maren', { role: 'groomer' })).rejects.toMatchObject(lastOwnerAdmin);
    expect((await repository.listStaff()).find((each) => each.id === 'staff-maren')?.role).toBe('owner_admin');
    await repository.updateStaff('staff-jonah', { role: 'owner_admin' });
    expect(await repository.setStaffActive('staff-maren', false)).toMatchObject({ active: false });
    expect((await repository.listAuditLog()).items[0]).toMatchObject({
      action: 'staff.deactivated',
      entityId: 'staff-maren',
    });
  });

  it.each([
    [
      'a PIN of three digits',
      (r: Repository) => r.setStaffPin('staff-jonah', '123'),
      'Quick-login PIN must be 4 to 8 digits.',
    ],
    [
      'a PIN with a letter',
      (r: Repository) => r.setStaffPin('staff-jonah', '12a4'),
      'Quick-login PIN must be 4 to 8 digits.',
    ],
    [
      'a short password',
      (r: Repository) => r.setStaffPassword('staff-jonah', ' short7  '),
      'Password must be between 8 and 128 characters.',
    ],
    ['a PIN for nobody', (r: Repository) => r.setStaffPin('staff-gone', '1234'), 'That staff member no longer exists.'],
  ])('refuses %s', async (_case, call, sentence) => {
    const { repository } = testRepository();
    await expect(call(repository)).rejects.toMatchObject({ message: sentence });
  });

  it('lets the role decide who takes appointments, whatever the input says', async () => {
    const { repository } = testRepository();
    const lane = async (change: Promise<{ canTakeAppointments: boolean }>) => (await change).canTakeAppointments;
    const desk = await repository.createStaff({
      firstName: 'Ivy',
      lastName: '',
      role: 'receptionist',
      canTakeAppointments: true,
    });
    expect(desk.canTakeAppointments).toBe(false);
    expect(await lane(repository.updateStaff(desk.id, { role: 'groomer', canTakeAppointments: false }))).toBe(true);
    expect(await lane(repository.updateStaff(desk.id, { role: 'receptionist' }))).toBe(false);
  });

  it('refuses a PIN another active member uses, and frees it when that member leaves', async () => {
    const { repository } = testRepository();
    const taken = 'Another active staff member already uses that quick-login PIN. Choose a different PIN.';
    await repository.setStaffPin('staff-jonah', '2468');
    await expect(repository.setStaffPin('staff-lucia', ' 2468 ')).rejects.toMatchObject({ message: taken });
    expect(await repository.setStaffPin('staff-jonah', '2468')).toBeNull();
    await repository.setStaffActive('staff-jonah', false);
    expect(await repository.setStaffPin('staff-lucia', '2468')).toBeNull();
  });

  it('records a PIN or password change and answers neither', async () => {
    const { repository } = testRepository();
    expect(await repository.setStaffPin('staff-jonah', ' 4321 ')).toBeNull();
    expect(await repository.setStaffPassword('staff-jonah', 'correct horse battery')).toBeNull();
    const audit = await repository.listAuditLog();
    expect(audit.items.map((entry) => entry.summary)).toEqual(['Staff password updated', 'Quick-login PIN updated']);
    expect(JSON.stringify([audit, await repository.getSnapshot(), await repository.listStaff()])).not.toMatch(
      /4321|horse/,
    );
  });

  it('keeps weekly availability in weekday and time order', async () => {
    const { repository } = testRepository();
    const entry = (weekday: number, startsAtLocal: string, endsAtLocal: string) =>
      repository.saveStaffAvailability({
        staffId: 'staff-lucia',
        availabilityType: 'working_hours',
        weekday,
        startsAtLocal,
        endsAtLocal,
      });
    await entry(3, '12:00', '17:00');
    const early = await entry(3, '08:00', '11:30');
    await entry(1, '09:00', '17:00');
    expect(
      (await repository.listStaffAvailability('staff-lucia')).map((each) => `${each.weekday} ${each.startsAtLocal}`),
    ).toEqual(['1 09:00', '3 08:00', '3 12:00']);
    await expect(entry(7, '08:00', '09:00')).rejects.toMatchObject({ message: 'Choose a valid weekday.' });
    await expect(entry(2, '9:00', '17:00')).rejects.toMatchObject({
      message: 'Enter availability times in HH:MM format with end after start.',
    });
    await expect(entry(2, '17:00', '17:00')).rejects.toMatchObject({
      message: 'Enter availability times in HH:MM format with end after start.',
    });
    expect(await repository.deleteStaffAvailability(early.id)).toBeNull();
    await expect(repository.deleteStaffAvailability(early.id)).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That availability entry no longer exists.',
    });
  });
});
