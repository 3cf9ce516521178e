// The first-run wizard of a new shop, step by step, each with the notice it
// shows when it refuses to go on: the contrast walk measures every step and
// the screenshot tool takes them. Each step takes the page on from the one
// before it, so they run in order on one wizard.

const continueOn = (page) => page.getByRole('button', { name: 'Continue' }).click();
const stepHeading = (page, name) => page.getByRole('heading', { level: 2, name }).waitFor();
const refusal = (page, sentence) => page.getByRole('alert').getByText(sentence, { exact: false }).waitFor();

async function refuseNamelessShop(page) {
  await page.getByText('Step 1 of 6').waitFor();
  await continueOn(page);
  await refusal(page, 'Enter the shop name before continuing.');
}

async function setHours(page) {
  await page.getByLabel('Shop name').fill('Bubbles & Bows');
  await page.getByLabel('Default tax rate (%)').fill('8.25');
  await continueOn(page);
  await stepHeading(page, 'Set business hours');
}

async function refuseNamelessStaff(page) {
  await continueOn(page);
  await stepHeading(page, 'Add initial staff');
  await page.getByRole('button', { name: 'Add staff' }).click();
  await continueOn(page);
  await refusal(page, 'Every staff member needs a first and last name.');
}

async function refuseRepeatedService(page) {
  for (const [number, first, last] of [
    [1, 'Ada', 'Moss'],
    [2, 'Rhea', 'Lind'],
  ]) {
    const card = page.getByRole('group', { name: `Staff member ${number}` });
    await card.getByLabel('First name').fill(first);
    await card.getByLabel('Last name').fill(last);
  }
  await continueOn(page);
  await stepHeading(page, 'Choose initial services');
  await page.getByRole('button', { name: 'Add service' }).click();
  await page.getByLabel('Service 16 name').fill('nail trim');
  await continueOn(page);
  await page.getByLabel('Service 16 name').and(page.locator('[aria-invalid="true"]')).waitFor();
}

async function chooseBackups(page) {
  await page.getByRole('checkbox', { name: 'Use service 16', exact: true }).uncheck();
  await continueOn(page);
  await stepHeading(page, 'Choose backup preferences');
}

/** The launch cards, with the keyboard's ring on the first. */
async function chooseHowToStart(page) {
  await continueOn(page);
  await stepHeading(page, 'How would you like to start?');
  await page.getByRole('button', { name: 'Start Fresh' }).focus();
}

/** The wizard's steps in order, as `layoutScreens` lists screens (without a route: one wizard runs through them). */
export const firstRunSteps = [
  { name: 'first run shop refused', ready: refuseNamelessShop },
  { name: 'first run hours', ready: setHours },
  { name: 'first run staff refused', ready: refuseNamelessStaff },
  { name: 'first run services refused', ready: refuseRepeatedService },
  { name: 'first run backups', ready: chooseBackups },
  { name: 'first run start', ready: chooseHowToStart },
];
