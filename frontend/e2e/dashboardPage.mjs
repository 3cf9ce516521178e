// Reads the dashboard as a person sees it: regions by name, texts with their
// white space folded.

const folded = (text) => text.replace(/\s+/g, ' ').trim();

export const metricNames = ['Appointments', 'Checked in', 'In grooming', 'Ready for pickup', 'Completed', 'Estimated revenue'];

export function dashboardRegion(page, name) {
  return page.getByRole('region', { name, exact: true });
}

export async function regionText(page, name) {
  return folded(await dashboardRegion(page, name).innerText());
}

/** Each of the six totals as "label value detail", in the page's order. */
export async function metricTexts(page) {
  const totals = dashboardRegion(page, 'Today’s shop totals');
  return Promise.all(
    metricNames.map(async (name) => folded(await totals.getByRole('group', { name, exact: true }).innerText())),
  );
}

/** The rows of the upcoming table, without its head. */
export async function upcomingRowTexts(page) {
  const body = page.getByRole('table', { name: 'Upcoming appointments' }).getByRole('rowgroup').nth(1);
  return (await body.getByRole('row').allInnerTexts()).map(folded);
}

export async function shopFloorCardTexts(page) {
  return (await dashboardRegion(page, 'On the shop floor').getByRole('button', { name: /Since/ }).allInnerTexts()).map(folded);
}
