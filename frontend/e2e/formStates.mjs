// The demo shop's forms that open over a screen rather than being one: the
// new client and new pet drawers, the booking panel, the staff member editor
// empty and with its refusal, and the pickup drawer of a visit ready for pickup. The
// contrast walk measures their fields' edges and the screenshot tool takes them.

/** Until the form has slid and faded in: measured halfway, its colours are the fade's. */
const settled = (page) => page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'));

/** The screen's form opened from its own address, waited for by its dialog's name. */
const openForm = (dialogName) => async (page) => {
  await page.getByRole('dialog', { name: dialogName }).getByRole('textbox').first().waitFor();
  await settled(page);
};

/** The booking panel with a pet chosen, which brings its services and the pet's last groom. */
async function bookAspen(page) {
  await page.getByRole('button', { name: 'New appointment' }).click();
  const panel = page.getByRole('dialog', { name: 'New appointment' });
  await panel.getByRole('button', { name: /^Aspen Samoyed/ }).click();
  await panel.getByRole('button', { name: /Change pet$/ }).waitFor();
  await settled(page);
}

async function addStaffMember(page) {
  await page.getByRole('button', { name: 'Add staff member' }).click();
  await openForm('Add staff member')(page);
}

/** Maren's editor, refused as the shop's last Owner / Admin turned groomer. */
async function refuseLastOwner(page) {
  await page.getByRole('article', { name: 'Maren' }).getByRole('button', { name: 'Edit' }).click();
  const editor = page.getByRole('dialog', { name: 'Edit staff member' });
  await editor.getByLabel('Role').selectOption({ label: 'Groomer' });
  await editor.getByRole('button', { name: 'Save changes' }).click();
  await editor.getByRole('alert').waitFor();
  await settled(page);
}

/**
 * Clover's groom completed and the drawer that marks her ready for pickup with
 * a text to her owner (the walk's checkout has already sent Tank home).
 */
async function readyCloverForPickup(page) {
  await page.getByRole('region', { name: 'In progress' }).getByRole('button', { name: /^Clover/ }).click();
  const actions = page.getByRole('group', { name: 'Grooming actions' });
  await actions.getByRole('button', { name: 'Complete groom' }).click();
  await actions.getByRole('button', { name: 'Ready for pickup' }).click();
  await page.getByRole('dialog', { name: 'Ready for pickup' }).getByRole('button', { name: /^Send text/ }).waitFor();
  await settled(page);
}

/** Forms that open over a screen, as `layoutScreens` lists screens. */
export const formStates = [
  { name: 'new client', route: '/clients?action=new', ready: openForm('New client') },
  { name: 'new pet', route: '/pets?action=new', ready: openForm('New pet') },
  { name: 'booking panel', route: '/schedule', ready: bookAspen },
  { name: 'new staff member', route: '/staff', ready: addStaffMember },
  { name: 'staff editor', route: '/staff', ready: refuseLastOwner },
  { name: 'pickup drawer', route: '/grooming', ready: readyCloverForPickup },
];
