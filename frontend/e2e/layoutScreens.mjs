// Every screen of the frame, as the layout checks and the screenshot tool
// visit them on the demo shop: a route, and what to wait for before the
// screen counts as drawn.

/** Checkout with Tank paid in cash, left on the completed view with its receipt. */
export async function completeTankCheckout(page) {
  const form = page.getByRole('form', { name: 'Checkout for Tank' });
  await form.waitFor();
  await form.getByRole('button', { name: /^Complete .* checkout$/ }).click();
  await page.getByRole('article', { name: 'Completed receipt' }).waitFor();
}

export const layoutScreens = [
  { name: 'dashboard', route: '/', ready: (page) => page.getByRole('heading', { level: 1 }).first().waitFor() },
  { name: 'schedule', route: '/schedule', ready: (page) => page.getByRole('heading', { name: 'Schedule', level: 1 }).waitFor() },
  { name: 'clients', route: '/clients', ready: openFirstRecord('Client search results') },
  { name: 'pets', route: '/pets', ready: openFirstRecord('Pet search results') },
  { name: 'check-in', route: '/check-in', ready: (page) => page.getByRole('complementary', { name: 'Expected arrivals' }).waitFor() },
  { name: 'grooming', route: '/grooming', ready: (page) => page.getByRole('heading', { name: 'Grooming', level: 1 }).waitFor() },
  { name: 'checkout', route: '/checkout', ready: (page) => page.getByRole('form', { name: 'Checkout for Tank' }).waitFor() },
  { name: 'receipt', route: '/checkout', ready: completeTankCheckout },
  { name: 'messages', route: '/messages', ready: openFirstCandidate },
  { name: 'reports', route: '/reports', ready: (page) => page.getByRole('heading', { name: 'Reports', level: 1 }).waitFor() },
  { name: 'staff', route: '/staff', ready: (page) => page.getByRole('heading', { name: 'Staff', level: 1 }).waitFor() },
  { name: 'services', route: '/services', ready: (page) => page.getByRole('heading', { name: 'Services', level: 1 }).waitFor() },
  { name: 'settings', route: '/settings', ready: (page) => page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor() },
  { name: 'imports', route: '/settings/imports', ready: (page) => page.getByLabel('Choose CSV file').waitFor({ state: 'attached' }) },
  { name: 'support', route: '/support', ready: (page) => page.getByRole('heading', { level: 1 }).first().waitFor() },
];

/** The record screens show their first result once the search answers. */
function openFirstRecord(resultsName) {
  return (page) =>
    page.getByRole('region', { name: resultsName }).locator('button[aria-current="true"]').waitFor();
}

async function openFirstCandidate(page) {
  await page.getByRole('heading', { name: 'Messages', level: 1 }).waitFor();
  await page.getByRole('region', { name: 'Upcoming appointment recipients' }).getByRole('button').first().click();
}
