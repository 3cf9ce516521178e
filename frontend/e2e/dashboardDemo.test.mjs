// The dashboard of the demo shop in a plain browser, on a fixed Wednesday
// afternoon in the shop's time zone: what it shows of the day, where each of
// its controls leads, the keyboard path through them, and how it looks.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { dashboardRegion, metricTexts, regionText, shopFloorCardTexts, upcomingRowTexts } from './dashboardPage.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('the dashboard in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;

  before(async () => {
    ({ page, problems } = await shop.open('/'));
    await title().waitFor();
  });

  const title = () => page.getByRole('heading', { level: 1, name: 'Good afternoon, Maren' });
  const hash = () => decodeURIComponent(new URL(page.url()).hash);

  it('heads the day with its date, the owner, the shop and its hours', async () => {
    assert.equal(
      await regionText(page, 'Good afternoon, Maren'),
      'TODAY · WEDNESDAY, MARCH 12 Good afternoon, Maren Here’s how Mossgate Grooming Co. is moving today. ' +
        'Shop is open Business hours · 8:00 AM–5:30 PM',
    );
  });

  it("shows the day's six totals", async () => {
    assert.deepEqual(
      await metricTexts(page),
      [
        'Appointments 10 4 upcoming arrivals',
        'Checked in 1 Waiting or settled in',
        'In grooming 1 Active grooming visits',
        'Ready for pickup 1 Awaiting collection',
        'Completed 2 20% of today’s book',
        // Nine billed visits: seven full grooms, two baths and a nail trim; two paid so far.
        'Estimated revenue $618.00 $162.90 completed',
      ],
    );
  });

  it('lists the upcoming arrivals with their warnings, and the pets on the shop floor since their last step', async () => {
    const table = page.getByRole('table', { name: 'Upcoming appointments' });
    const heads = await table.getByRole('columnheader').allInnerTexts();
    assert.deepEqual(heads.map((head) => head.toUpperCase()), ['TIME', 'PET & CLIENT', 'SERVICE', 'GROOMER', 'STATUS']);
    const rows = await upcomingRowTexts(page);
    assert.deepEqual(rows, [
      '12:00 PM Z Ziggy Hugo Sandoval · Cavapoo Full Groom, Nail Trim J Jonah Confirmed',
      '1:30 PM O Otis Imani Roberts · Schnauzer Full Groom L Lucia Scheduled',
      '2:00 PM H Honey Jasper Quinlan · Goldendoodle ALLERGY Full Groom M Maren Arrived',
      '3:30 PM B Bento Kira Vasquez · Corgi Full Groom J Jonah Scheduled',
    ]);

    assert.deepEqual(
      await shopFloorCardTexts(page),
      [
        'C Clover English Cocker Spaniel · with Jonah Since 9:40 AM In Progress',
        'T Tank Pit Bull Mix · with Lucia Since 11:20 AM Ready for Pickup BITE WARNING',
        'L Luna Domestic Longhair · with Maren Since 11:30 AM Checked In',
      ],
    );
  });

  it("shows the takings against the day's booked value, the alerts and the follow-ups", async () => {
    assert.equal(
      await regionText(page, '$162.90'),
      'TODAY’S REVENUE $162.90 of $618.00 2 paid visits 26% Cancelled 1 No-shows 0 View today’s report',
    );
    const bar = dashboardRegion(page, '$162.90').getByRole('progressbar', { name: 'Completed revenue' });
    assert.deepEqual(
      [await bar.getAttribute('aria-valuenow'), await bar.getAttribute('aria-valuemin'), await bar.getAttribute('aria-valuemax')],
      ['26', '0', '100'],
    );

    assert.equal(
      await regionText(page, 'Important alerts'),
      'NEEDS ATTENTION Important alerts 2 ' +
        '2 pets have active warnings Warnings remain visible through checkout Review schedule ' +
        '1 cancelled appointment today Review the waitlist for a compatible pet View openings',
    );
    assert.equal(
      await regionText(page, 'Before you close'),
      'FOLLOW-UPS Before you close ' +
        'Confirm tomorrow’s arrivals 2 appointments are still unconfirmed Before close ' +
        'Review rebooking 2 completed visits today Today',
    );
  });

  // Every control in keyboard order, with where it leads.
  const controls = [
    ['New Appointment', '#/schedule?action=new'],
    ['New Client', '#/clients?action=new'],
    ['New Pet', '#/pets?action=new'],
    ['Check In', '#/check-in'],
    ['Checkout', '#/checkout'],
    ['Search', null],
    ['Open schedule', '#/schedule'],
    ['12:00 PM Ziggy, Hugo Sandoval, Confirmed', '#/schedule?appointment=appointment-today-05'],
    ['1:30 PM Otis, Imani Roberts, Scheduled', '#/schedule?appointment=appointment-today-06'],
    ['2:00 PM Honey, Jasper Quinlan, Arrived', '#/schedule?appointment=appointment-today-07'],
    ['3:30 PM Bento, Kira Vasquez, Scheduled', '#/schedule?appointment=appointment-today-08'],
    ['Groomer view', '#/grooming'],
    [/^Clover /, '#/grooming?appointment=appointment-today-02'],
    [/^Tank /, '#/grooming?appointment=appointment-today-03'],
    [/^Luna /, '#/grooming?appointment=appointment-today-04'],
    ['View today’s report', '#/reports'],
    [/^2 pets have active warnings/, '#/schedule'],
    [/^1 cancelled appointment today/, '#/schedule?panel=waitlist'],
    [/^Confirm tomorrow’s arrivals/, '#/messages?filter=confirmations'],
    [/^Review rebooking/, '#/checkout'],
  ];
  const control = (name) => page.getByRole('button', { name, exact: typeof name === 'string' });

  it('reaches every control with Tab, in reading order', async () => {
    await control('New Appointment').focus();
    for (const [name] of controls.slice(1)) {
      await page.keyboard.press('Tab');
      assert.ok(await control(name).evaluate((element) => element === document.activeElement), `focus on ${name}`);
    }
  });

  it('leads from each control to the screen that handles it', async () => {
    for (const [name, target] of controls) {
      await page.goto(`${shop.url}#/`);
      await title().waitFor();
      await control(name).click();
      if (target === null) {
        await page.getByRole('dialog', { name: 'Search Tolvane' }).waitFor();
        await page.keyboard.press('Escape');
      } else {
        await page.waitForFunction((expected) => decodeURIComponent(window.location.hash) === expected, target);
        assert.equal(hash(), target);
      }
    }
  });

  it('opens a row from the keyboard', async () => {
    await page.goto(`${shop.url}#/`);
    await control('2:00 PM Honey, Jasper Quinlan, Arrived').focus();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.location.hash === '#/schedule?appointment=appointment-today-07');
  });

  it('looks right in the light and dark themes (screenshots at 1440×900)', async () => {
    await page.goto(`${shop.url}#/`);
    await title().waitFor();
    for (const theme of ['light', 'dark']) {
      if ((await page.evaluate(() => document.documentElement.dataset.theme)) !== theme) {
        await page.getByRole('button', { name: `Use ${theme} appearance` }).click();
      }
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), theme);
      await page.mouse.move(0, 0);
      await page.locator('#main-content').evaluate((content) => content.scrollTo(0, 0));
      await page.screenshot({ path: `${resultsDir}dashboard-${theme}.png` });
      await page.locator('#main-content').evaluate((content) => content.scrollTo(0, content.scrollHeight));
      await page.screenshot({ path: `${resultsDir}dashboard-${theme}-lower.png` });
    }
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
