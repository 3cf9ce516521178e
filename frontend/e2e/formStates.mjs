// The demo shop's forms that open over a screen rather than being one: the
// new client and new pet drawers and the booking panel. The contrast walk
// measures their fields' edges and the screenshot tool takes them.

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

/** Forms that open over a screen, as `layoutScreens` lists screens. */
export const formStates = [
  { name: 'new client', route: '/clients?action=new', ready: openForm('New client') },
  { name: 'new pet', route: '/pets?action=new', ready: openForm('New pet') },
  { name: 'booking panel', route: '/schedule', ready: bookAspen },
];
