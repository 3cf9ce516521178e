// Clients and pets against the real back end: a client made on the page with a
// second number, a pet with a critical warning and a photo chosen through the
// native open dialog, and a waitlist entry from the client record, each read
// back from the shop database file (and the photo from the attachments folder).
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { addGroomers, addService, openShop } from './shopRecords.mjs';
import { queueDialogAnswers, startTestHost, storedRows } from './testHost.mjs';

/** A 1×1 PNG. */
const onePixelPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

describe('client and pet records against the native test host', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let photoDir;
  let photoPath;
  let bath;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    await addGroomers(host, [['Maya', 'Lopez']]);
    bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
    photoDir = await mkdtemp(join(tmpdir(), 'tolvane-photo-'));
    photoPath = join(photoDir, 'Nova on the table.png');
    await writeFile(photoPath, onePixelPng);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
    await page.goto(`${host.url}#/clients?action=new`);
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
    if (photoDir) await rm(photoDir, { recursive: true, force: true });
  });

  const clientRecord = () => page.getByRole('region', { name: 'Client records' });
  const petRecord = () => page.getByRole('region', { name: 'Pet records' });

  it('creates a client and gives them a second number that is not texted', async () => {
    const drawer = page.getByRole('dialog', { name: 'New client' });
    await drawer.getByLabel('First name').fill('Noor');
    await drawer.getByLabel('Last name').fill('Achebe');
    await drawer.getByLabel('Primary phone').fill('(512) 555-0101');
    await drawer.getByRole('button', { name: 'Create client' }).click();
    await drawer.waitFor({ state: 'detached' });
    await clientRecord().getByRole('heading', { level: 2, name: 'Noor Achebe' }).waitFor();

    const phones = page.getByRole('region', { name: 'Phone numbers' });
    await phones.getByRole('listitem').filter({ hasText: '(512) 555-0101' }).waitFor();
    await phones.getByRole('button', { name: 'Add number' }).click();
    await phones.getByLabel('Name this number').fill('Work');
    await phones.getByLabel('Phone number').fill('512 555 0199');
    await phones.getByRole('checkbox', { name: 'Can receive texts' }).uncheck();
    await phones.getByRole('button', { name: 'Add phone number' }).click();
    await phones.getByRole('listitem').filter({ hasText: 'Work' }).getByText('No texts', { exact: true }).waitFor();
  });

  it('adds a pet for the client, a critical warning, and a photo chosen in the native dialog', async () => {
    await page.getByRole('link', { name: 'Pets' }).click();
    await page.getByRole('button', { name: 'New Pet' }).click();
    const drawer = page.getByRole('dialog', { name: 'New pet' });
    await drawer.getByRole('combobox', { name: 'Owner' }).fill('Achebe');
    await drawer.getByRole('option', { name: /^Noor Achebe/ }).click();
    await drawer.getByLabel('Pet name').fill('Nova');
    await drawer.getByRole('textbox', { name: 'Breed', exact: true }).fill('Samoyed');
    await drawer.getByLabel('Weight (lb)').fill('48.5');
    await drawer.getByRole('button', { name: 'Create pet' }).click();
    await drawer.waitFor({ state: 'detached' });
    await petRecord().getByRole('heading', { level: 2, name: 'Nova' }).waitFor();

    await petRecord().getByRole('button', { name: 'Add warning' }).click();
    const warning = page.getByRole('dialog', { name: 'Add warning for Nova' });
    await warning.getByLabel('Warning type').selectOption({ label: 'Bite warning' });
    await warning.getByLabel('Severity').selectOption({ label: 'Critical' });
    await warning.getByLabel('Handling details').fill('Muzzle for feet.');
    await warning.getByRole('button', { name: 'Add warning', exact: true }).click();
    await warning.waitFor({ state: 'detached' });
    await petRecord().getByRole('alert').filter({ hasText: 'BITE WARNING' }).waitFor();

    await petRecord().getByRole('button', { name: 'Add photo' }).click();
    const photo = page.getByRole('dialog', { name: 'Add photo for Nova' });
    await photo.getByText("The selected photo file is copied into Tolvane's protected business-data folder.").waitFor();
    await queueDialogAnswers(host, [photoPath]);
    await photo.getByRole('button', { name: 'Choose photo file' }).click();
    // The chosen path arrives once the dialog has answered.
    await page.waitForFunction((path) => [...document.querySelectorAll('input')].some((input) => input.value === path), photoPath);
    assert.equal(await photo.getByLabel('Selected file').inputValue(), photoPath);
    await photo.getByLabel('Caption').fill('On the table');
    await photo.getByRole('checkbox', { name: 'Make this the profile photo' }).check();
    await photo.getByRole('button', { name: 'Add photo', exact: true }).click();
    await photo.waitFor({ state: 'detached' });
    await petRecord().getByRole('img', { name: 'Primary photo: On the table' }).waitFor();
  });

  it('puts the pet on the waitlist from the client record', async () => {
    await petRecord().getByRole('button', { name: 'Noor Achebe' }).click();
    await clientRecord().getByRole('heading', { level: 2, name: 'Noor Achebe' }).waitFor();
    await clientRecord().getByRole('button', { name: 'Add to waitlist' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add to waitlist' });
    await dialog.getByRole('button', { name: 'Add to waitlist' }).click();
    await dialog.getByRole('alert').getByText('Choose at least one service for the waitlist entry.').waitFor();
    await dialog.getByRole('checkbox', { name: 'Bath & Brush' }).check();
    await dialog.getByLabel('Preferred groomer').selectOption({ label: 'Maya' });
    await dialog.getByRole('checkbox', { name: 'Thursday' }).check();
    await dialog.getByLabel('Preferred start time').fill('09:00');
    await dialog.getByLabel('Preferred end time').fill('08:30');
    await dialog.getByRole('button', { name: 'Add to waitlist' }).click();
    await dialog.getByRole('alert').getByText('The preferred end time must be after the start time.').waitFor();
    await dialog.getByLabel('Preferred end time').fill('11:30');
    await dialog.getByLabel('Desired from').fill('2030-05-01');
    await dialog.getByLabel('Desired until').fill('2030-05-31');
    await dialog.getByRole('button', { name: 'Add to waitlist' }).click();
    await dialog.waitFor({ state: 'detached' });
    await clientRecord().getByText('Nova is on the waitlist.').waitFor();
  });

  it('leaves the numbers, the warning, the copied photo, the waiting entry and their audit rows in the shop', async () => {
    const phones = await storedRows(
      host,
      'SELECT p.label, p.normalized_phone AS digits, p.is_primary AS isPrimary, p.sms_enabled AS sms, ' +
        'p.pickup_notifications AS pickup, p.opted_out AS optedOut FROM client_phones p ' +
        "JOIN clients c ON c.id = p.client_id WHERE c.first_name = 'Noor' ORDER BY p.label",
    );
    assert.equal(phones.length, 2);
    assert.equal(phones.filter((phone) => phone.isPrimary === 1).length, 1);
    assert.deepEqual(
      phones.find((phone) => phone.label === 'Work'),
      { label: 'Work', digits: '5125550199', isPrimary: 0, sms: 0, pickup: 0, optedOut: 0 },
    );
    assert.equal(phones.find((phone) => phone.isPrimary === 1).digits, '5125550101');

    const warnings = await storedRows(
      host,
      'SELECT w.warning_code AS type, w.title, w.severity, w.details, w.is_active AS active FROM pet_warnings w ' +
        "JOIN pets p ON p.id = w.pet_id WHERE p.name = 'Nova'",
    );
    assert.deepEqual(warnings, [{ type: 'bite_warning', title: 'Bite warning', severity: 'critical', details: 'Muzzle for feet.', active: 1 }]);

    const [photo] = await storedRows(
      host,
      'SELECT a.relative_path AS path, a.sha256, a.byte_size AS size, a.original_filename AS name, pa.is_primary AS isPrimary, ' +
        "pa.caption FROM attachments a JOIN pet_attachments pa ON pa.attachment_id = a.id JOIN pets p ON p.id = pa.pet_id WHERE p.name = 'Nova'",
    );
    assert.deepEqual(
      { sha256: photo.sha256, size: photo.size, name: photo.name, isPrimary: photo.isPrimary, caption: photo.caption },
      { sha256: sha256(onePixelPng), size: onePixelPng.length, name: 'Nova on the table.png', isPrimary: 1, caption: 'On the table' },
    );
    const copy = await readFile(join(host.dataDir, 'attachments', photo.path));
    assert.equal(sha256(copy), photo.sha256);

    const entries = await storedRows(
      host,
      'SELECT w.status, w.preferred_start_time_local AS startTime, w.preferred_end_time_local AS endTime, ' +
        'w.desired_date_from AS desiredFrom, w.desired_date_until AS desiredUntil, g.display_name AS groomer ' +
        "FROM waitlist_entries w JOIN pets p ON p.id = w.pet_id LEFT JOIN staff g ON g.id = w.preferred_groomer_id WHERE p.name = 'Nova'",
    );
    assert.deepEqual(entries, [
      { status: 'waiting', startTime: '09:00', endTime: '11:30', desiredFrom: '2030-05-01', desiredUntil: '2030-05-31', groomer: 'Maya' },
    ]);
    const entryServices = await storedRows(
      host,
      'SELECT s.public_id AS id FROM waitlist_services ws JOIN services s ON s.id = ws.service_id',
    );
    assert.deepEqual(entryServices, [{ id: bath.id }]);

    const actions = (await storedRows(host, 'SELECT action FROM audit_log ORDER BY id')).map((row) => row.action);
    for (const action of ['client.created', 'pet.created', 'pet.warning_added', 'waitlist.created']) {
      assert.ok(actions.includes(action), `${action} in ${actions.join(', ')}`);
    }
    assert.deepEqual(problems, []);
  });
});
