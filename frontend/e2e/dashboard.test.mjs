// The dashboard against the real back end: a day booked and worked through the
// bridge, then what the page shows compared with what the database holds.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { dashboardRegion, metricNames, metricTexts, regionText, shopFloorCardTexts, upcomingRowTexts } from './dashboardPage.mjs';
import { blankAddress } from './shopRecords.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

const openHours = { open: '08:00', close: '17:00', closed: false };

// Today's local calendar, shared by this process and the browser (same time zone).
const timeZone = Intl.DateTimeFormat().resolvedOptions().timeZone;
const midnight = new Date();
midnight.setHours(0, 0, 0, 0);
/** Today (or `days` later) at `hour`:`minute` local time. */
const at = (hour, minute = 0, days = 0) =>
  new Date(midnight.getFullYear(), midnight.getMonth(), midnight.getDate() + days, hour, minute);
const isoDate = (date) =>
  `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
/** "9:05 AM", as the page writes a clock time. */
const clockTime = (instant) => {
  const date = new Date(instant);
  const hour = date.getHours() % 12 === 0 ? 12 : date.getHours() % 12;
  return `${hour}:${String(date.getMinutes()).padStart(2, '0')} ${date.getHours() < 12 ? 'AM' : 'PM'}`;
};
const dollars = (cents) => `$${(cents / 100).toLocaleString('en-US', { minimumFractionDigits: 2 })}`;

describe('the dashboard against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  const visits = {};

  const call = (operation, ...args) => callRepository(host, operation, args);

  async function book(petKey, start, groomerId, services) {
    const { client, pet } = pets[petKey];
    return call('bookAppointment', {
      clientId: client.id,
      petId: pet.id,
      groomerId,
      startsAt: start.toISOString(),
      source: 'scheduled',
      services: services.map((service) => ({ serviceId: service.id })),
    });
  }

  const pets = {};
  let nailTrim;

  before(async () => {
    host = await startTestHost();
    await call('updateShopSettings', {
      shopName: 'Bubbles & Bows',
      taxRateBasisPoints: 0,
      businessHours: Object.fromEntries(['0', '1', '2', '3', '4', '5', '6'].map((day) => [day, openHours])),
      firstRunComplete: true,
    });
    const ines = await call('createStaff', { firstName: 'Ines', lastName: 'Vale', role: 'groomer' });
    await call('createStaff', { firstName: 'Odile', lastName: 'Marsh', role: 'owner_admin' });
    const fullGroom = await call('createService', {
      name: 'Full Groom',
      category: 'Grooming',
      description: '',
      defaultDurationMinutes: 60,
      defaultPriceCents: 7200,
      taxable: true,
    });
    nailTrim = await call('createService', {
      name: 'Nail Trim',
      category: 'Quick Services',
      description: '',
      defaultDurationMinutes: 15,
      defaultPriceCents: 1800,
      taxable: true,
    });
    for (const [key, owner, name, breed, extra] of [
      ['biscuit', 'Mara', 'Biscuit', 'Poodle', {}],
      ['pepper', 'Theo', 'Pepper', 'Beagle', { vaccineInformation: 'Rabies', vaccineExpiration: isoDate(at(0, 0, 14)) }],
      ['mochi', 'Lena', 'Mochi', 'Shiba Inu', {}],
      ['waffles', 'Ravi', 'Waffles', 'Corgi', { vaccineInformation: 'Rabies', vaccineExpiration: isoDate(at(0, 0, 15)) }],
      ['olive', 'June', 'Olive', '', {}],
    ]) {
      const client = await call('createClient', {
        firstName: owner,
        lastName: 'Brook',
        primaryPhone: '555-201-3344',
        address: blankAddress,
        preferredContactMethod: 'sms',
      });
      const pet = await call('createPet', { clientId: client.id, name, species: 'dog', breed, mixedBreed: false, sex: 'female', ...extra });
      pets[key] = { client, pet };
    }
    await call('addPetWarning', pets.waffles.pet.id, { type: 'bite_warning', label: 'Bite warning', severity: 'critical' });

    visits.groomed = await book('biscuit', at(8, 30), ines.id, [fullGroom]);
    visits.checkedIn = await book('pepper', at(9, 30), ines.id, [fullGroom, nailTrim]);
    visits.paid = await book('mochi', at(10, 30), null, [fullGroom]);
    visits.upcoming = await book('waffles', at(13, 0), ines.id, [fullGroom, nailTrim]);
    visits.cancelled = await book('olive', at(15, 0), ines.id, [fullGroom]);
    visits.early = await book('olive', at(8, 0), null, [nailTrim]);
    visits.tomorrow = await book('biscuit', at(10, 0, 1), ines.id, [fullGroom]);

    await call('checkInAppointment', visits.groomed.id, {});
    await call('startGroom', visits.groomed.id);
    await call('checkInAppointment', visits.checkedIn.id, {});
    await call('checkInAppointment', visits.paid.id, {});
    await call('startGroom', visits.paid.id);
    await call('completeGroom', visits.paid.id);
    await call('markReadyForPickup', visits.paid.id);
    await call('completeCheckout', {
      appointmentId: visits.paid.id,
      charges: [],
      tipCents: 500,
      payments: [{ method: 'cash', amountCents: 7700 }],
    });
    await call('transitionAppointment', visits.cancelled.id, { status: 'cancelled', reason: 'Owner is travelling' });

    browser = await launchChromium();
    // Midday today: the shop's hours (08:00–17:00) say it is open.
    ({ page, problems } = await openShopPage(browser, { timezoneId: timeZone, now: at(12, 0) }));
    await page.goto(`${host.url}#/`);
    await page.getByRole('heading', { level: 1, name: 'Good afternoon, Odile' }).waitFor();
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const metric = async (name) => (await metricTexts(page))[metricNames.indexOf(name)];

  it('greets the owner and shows the shop open within its stored hours', async () => {
    assert.match(await regionText(page, 'Good afternoon, Odile'), /Here’s how Bubbles & Bows is moving today\. Shop is open Business hours · 8:00 AM–5:00 PM$/);
  });

  it('counts what the database holds for today', async () => {
    const today = await call('listAppointments', { startsFrom: at(0).toISOString(), startsBefore: at(0, 0, 1).toISOString(), pageSize: 200 });
    const count = (status) => today.items.filter((visit) => visit.status === status).length;
    const sales = await call('listTransactions', {
      completedFrom: at(0).toISOString(),
      completedBefore: at(0, 0, 1).toISOString(),
      statuses: ['completed'],
    });
    assert.deepEqual(
      [today.total, count('checked_in'), count('in_progress'), count('completed'), count('cancelled'), sales.total],
      [6, 1, 1, 1, 1, 1],
    );
    const billed = today.items
      .filter((visit) => !['cancelled', 'no_show'].includes(visit.status))
      .flatMap((visit) => visit.services)
      .reduce((sum, line) => sum + line.adjustedPriceCents * line.quantity, 0);
    assert.equal(sales.items[0].totalCents, 7700);

    assert.deepEqual(
      await metricTexts(page),
      [
        'Appointments 6 2 upcoming arrivals',
        'Checked in 1 Waiting or settled in',
        'In grooming 1 Active grooming visits',
        'Ready for pickup 0 Awaiting collection',
        'Completed 1 17% of today’s book',
        `Estimated revenue ${dollars(billed)} $77.00 completed`,
      ],
    );
    const share = String(Math.round((7700 / billed) * 100));
    assert.equal(
      await dashboardRegion(page, '$77.00').getByRole('progressbar', { name: 'Completed revenue' }).getAttribute('aria-valuenow'),
      share,
    );
  });

  it('lists the arrivals still to come, an early one that never came first, with the warning', async () => {
    const rows = await upcomingRowTexts(page);
    assert.deepEqual(rows, [
      '8:00 AM O Olive June Brook · Breed not recorded Nail Trim U Unassigned Scheduled',
      '1:00 PM W Waffles Ravi Brook · Corgi BITE WARNING Full Groom, Nail Trim I Ines Scheduled',
    ]);
    await page.getByRole('button', { name: '1:00 PM Waffles, Ravi Brook, Scheduled' }).click();
    await page.waitForFunction((id) => window.location.hash === `#/schedule?appointment=${id}`, visits.upcoming.id);
    await page.goBack();
    await page.getByRole('heading', { level: 1, name: 'Good afternoon, Odile' }).waitFor();
  });

  it('shows the pets in the shop since the times the database stamped', async () => {
    const groomed = await call('getAppointment', visits.groomed.id);
    const checkedIn = await call('getAppointment', visits.checkedIn.id);
    assert.deepEqual(
      await shopFloorCardTexts(page),
      [
        `B Biscuit Poodle · with Ines Since ${clockTime(groomed.groomStartedAt)} In Progress`,
        `P Pepper Beagle · with Ines Since ${clockTime(checkedIn.checkedInAt)} Checked In`,
      ],
    );
  });

  it('raises the alerts and follow-ups the stored day calls for', async () => {
    assert.equal(
      await regionText(page, 'Important alerts'),
      'NEEDS ATTENTION Important alerts 3 ' +
        '1 pet has active warnings Warnings remain visible through checkout Review schedule ' +
        '1 vaccine record is expiring Within the next 14 days Review pets ' +
        '1 cancelled appointment today Review the waitlist for a compatible pet View openings',
    );
    assert.equal(
      await regionText(page, 'Before you close'),
      'FOLLOW-UPS Before you close ' +
        'Confirm tomorrow’s arrivals 1 appointment is still unconfirmed Before close ' +
        'Review rebooking 1 completed visit today Today',
    );
  });

  it('shows a visit checked in since the page opened once it opens again: it leaves the upcoming list for the shop floor', async () => {
    await call('checkInAppointment', visits.upcoming.id, {});
    // A new visit of the page loads the summary afresh.
    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Good afternoon, Odile' }).waitFor();
    assert.equal(await metric('Checked in'), 'Checked in 2 Waiting or settled in');
    assert.equal(await dashboardRegion(page, 'On the shop floor').getByRole('button', { name: /^Waffles / }).count(), 1);
  });

  it('counts every visit of a day that fills more than one page', async () => {
    // 200 short walk-in visits at 16:00 without a groomer, on top of the six booked above for today.
    for (let n = 0; n < 200; n += 1) {
      const { client, pet } = pets[['biscuit', 'pepper', 'mochi', 'olive'][n % 4]];
      await call('bookAppointment', {
        clientId: client.id,
        petId: pet.id,
        groomerId: null,
        startsAt: at(16, 0).toISOString(),
        durationMinutes: 15,
        source: 'walk_in',
        services: [{ serviceId: nailTrim.id }],
        allowOverlap: true,
      });
    }
    const range = { startsFrom: at(0).toISOString(), startsBefore: at(0, 0, 1).toISOString(), pageSize: 200 };
    const first = await call('listAppointments', { ...range, page: 1 });
    const second = await call('listAppointments', { ...range, page: 2 });
    assert.deepEqual([first.total, first.totalPages, second.items.length], [206, 2, 6]);
    const day = [...first.items, ...second.items];
    const expected = day.filter((visit) => ['scheduled', 'confirmed', 'arrived'].includes(visit.status)).length;
    const billed = day
      .filter((visit) => !['cancelled', 'no_show'].includes(visit.status))
      .flatMap((visit) => visit.services)
      .reduce((sum, line) => sum + line.adjustedPriceCents * line.quantity, 0);

    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Good afternoon, Odile' }).waitFor();
    // Every visit still to come in is counted, though the list shows six.
    assert.ok(expected > 200);
    assert.equal(await metric('Appointments'), `Appointments 206 ${expected} upcoming arrivals`);
    assert.equal(await page.locator('.appointment-row').count(), 6);
    // The last six walk-ins are only on the second page: their nail trims count too.
    assert.equal(await metric('Estimated revenue'), `Estimated revenue ${dollars(billed)} $77.00 completed`);
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
