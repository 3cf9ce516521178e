// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { RepositoryError } from '../../repository/RepositoryError';
import type { TolvaneRepository } from '../../repository/RepositoryClient';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { testRepository } from '../../test/demoRepository';
import { PriceCheckCard } from './PriceCheckCard';
import { PricingRulesCard } from './PricingRulesCard';
import { ruleSentences } from './ruleForm';

const emptyText = /No pricing rules yet/;

// Each case renders the cards over the whole demo shop and saves through it: on a
// busy shared machine that can take longer than a unit test's usual five seconds.

function renderCards(repository: TolvaneRepository = testRepository().repository) {
  render(
    <TolvaneProvider repository={repository}>
      <PricingRulesCard />
      <PriceCheckCard />
    </TolvaneProvider>,
  );
  return repository;
}

const editor = () => screen.getByRole('dialog', { name: /pricing rule$/ });
const rulesList = () => screen.getByRole('list', { name: 'Pricing rules' });
const ruleRow = (name: string) => within(rulesList()).getByRole('listitem', { name });

function type(label: string, value: string) {
  fireEvent.change(within(editor()).getByLabelText(label), { target: { value } });
}

async function openEditorFor(serviceName: RegExp) {
  fireEvent.click(screen.getByRole('button', { name: 'Add rule' }));
  const service = within(editor()).getByRole('combobox', { name: /Service/ });
  await within(service).findByRole('option', { name: serviceName });
  const option = within(service).getByRole<HTMLOptionElement>('option', { name: serviceName });
  fireEvent.change(service, { target: { value: option.value } });
  return service;
}

async function addRule(repository: TolvaneRepository, rule: { name: string; breed: string; price: string }) {
  await openEditorFor(/^Full Groom ·/);
  type('Rule name', rule.name);
  type('Breed (partial match)', rule.breed);
  type('Price change ($)', rule.price);
  fireEvent.click(within(editor()).getByRole('button', { name: 'Save rule' }));
  await screen.findByText('Pricing rule added.');
  return repository;
}

describe('PricingRulesCard', () => {
  it('refuses a price that does not read, saves "$5" as 500 cents, edits and removes only after confirmation', async () => {
    const repository = renderCards();
    const save = vi.spyOn(repository, 'savePricingRule');
    const remove = vi.spyOn(repository, 'deletePricingRule');
    await screen.findByText(emptyText);

    const service = await openEditorFor(/^Full Groom · \$72\.00 · 120 min$/);
    expect(screen.getByRole('dialog', { name: 'Add pricing rule' })).toBe(editor());
    expect(document.activeElement).toBe(service);
    type('Rule name', 'Doodle coat');
    type('Breed (partial match)', 'doodle');
    type('Price change ($)', 'abc');
    fireEvent.click(within(editor()).getByRole('button', { name: 'Save rule' }));
    expect(within(editor()).getByText(ruleSentences.priceUnreadable)).toBeTruthy();
    expect(within(editor()).getByLabelText('Price change ($)').getAttribute('aria-invalid')).toBe('true');
    expect(save).not.toHaveBeenCalled();

    type('Price change ($)', '$5');
    fireEvent.click(within(editor()).getByRole('button', { name: 'Save rule' }));
    await screen.findByText('Pricing rule added.');
    expect(save).toHaveBeenCalledWith(expect.objectContaining({ name: 'Doodle coat', breed: 'doodle', priceDeltaCents: 500 }));
    expect(screen.queryByRole('dialog')).toBeNull();
    const added = await waitFor(() => ruleRow('Doodle coat'));
    expect(added.textContent).toContain('Full Groom · doodle');
    expect(added.textContent).toContain('+$5.00');

    fireEvent.click(within(added).getByRole('button', { name: 'Edit' }));
    expect(screen.getByRole('dialog', { name: 'Edit pricing rule' })).toBeTruthy();
    expect(within(editor()).getByLabelText<HTMLInputElement>('Price change ($)').value).toBe('5.00');
    type('Price change ($)', '-7.5');
    fireEvent.click(within(editor()).getByRole('button', { name: 'Save rule' }));
    await screen.findByText('Pricing rule updated.');
    await waitFor(() => expect(ruleRow('Doodle coat').textContent).toContain('\u2212$7.50'));

    fireEvent.click(within(ruleRow('Doodle coat')).getByRole('button', { name: 'Remove' }));
    const confirmation = screen.getByRole('dialog', { name: 'Remove “Doodle coat”?' });
    expect(confirmation.textContent).toContain('“Doodle coat” for Full Groom will be deleted');
    expect(document.activeElement).toBe(within(confirmation).getByRole('button', { name: 'Keep rule' }));
    fireEvent.click(within(confirmation).getByRole('button', { name: 'Keep rule' }));
    expect(remove).not.toHaveBeenCalled();
    expect(ruleRow('Doodle coat')).toBeTruthy();

    fireEvent.click(within(ruleRow('Doodle coat')).getByRole('button', { name: 'Remove' }));
    fireEvent.click(screen.getByRole('button', { name: 'Remove rule' }));
    await screen.findByText('Pricing rule removed.');
    expect(remove).toHaveBeenCalledOnce();
    await screen.findByText(emptyText);
  });

  it('shows why the rule list could not be read instead of the empty text', async () => {
    const { repository } = testRepository();
    vi.spyOn(repository, 'listPricingRules').mockRejectedValue(
      new RepositoryError('Tolvane could not open the shop database.'),
    );
    renderCards(repository);
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toBe('Tolvane could not open the shop database.');
    expect(screen.queryByText(emptyText)).toBeNull();
  });

  it.each([
    [new RepositoryError('Your role does not have the services.manage permission.'), 'Your role does not have the services.manage permission.'],
    [new TypeError("Cannot read properties of undefined (reading 'id')"), 'Tolvane could not save that rule.'],
    ['not an error', 'Tolvane could not save that rule.'],
  ])('keeps the editor open with the failure of a save (%s)', async (failure, sentence) => {
    const repository = renderCards();
    vi.spyOn(repository, 'savePricingRule').mockRejectedValue(failure);
    await openEditorFor(/^Nail Trim ·/);
    fireEvent.click(within(editor()).getByRole('button', { name: 'Save rule' }));
    expect((await within(editor()).findByRole('alert')).textContent).toBe(sentence);
    expect(within(editor()).getByRole('button', { name: 'Save rule' })).toHaveProperty('disabled', false);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByText(/Pricing rule added/)).toBeNull();
  });

  it('asks for the service in its own sentence, never the browser’s, and sends nothing', async () => {
    const repository = renderCards();
    const save = vi.spyOn(repository, 'savePricingRule');
    fireEvent.click(screen.getByRole('button', { name: 'Add rule' }));
    fireEvent.click(within(editor()).getByRole('button', { name: 'Save rule' }));
    const sentence = await within(editor()).findByText('Choose the service this rule applies to.');
    expect(within(editor()).getByRole('combobox', { name: /Service/ }).getAttribute('aria-describedby')).toBe(sentence.id);
    expect(save).not.toHaveBeenCalled();
  });

  it('keeps the rule and the confirmation open when the removal fails', async () => {
    const repository = await addRule(renderCards(), { name: 'Doodle coat', breed: 'doodle', price: '5' });
    vi.spyOn(repository, 'deletePricingRule').mockRejectedValue(
      new RepositoryError('That pricing rule no longer exists.'),
    );
    fireEvent.click(within(await waitFor(() => ruleRow('Doodle coat'))).getByRole('button', { name: 'Remove' }));
    fireEvent.click(screen.getByRole('button', { name: 'Remove rule' }));
    const confirmation = screen.getByRole('dialog', { name: 'Remove “Doodle coat”?' });
    expect((await within(confirmation).findByRole('alert')).textContent).toBe('That pricing rule no longer exists.');
    expect(screen.queryByText('Pricing rule removed.')).toBeNull();
    expect(ruleRow('Doodle coat')).toBeTruthy();
  });

  it('lists a rule of a deactivated service as "Unknown service", dimmed when inactive, and filters by service', async () => {
    const { repository } = testRepository();
    await repository.savePricingRule({
      serviceId: 'service-01',
      name: 'Doodle coat',
      breed: 'doodle',
      priceDeltaCents: 500,
      durationDeltaMinutes: 0,
      priority: 0,
      active: false,
    });
    await repository.deactivateService('service-01');
    renderCards(repository);
    const row = await waitFor(() => ruleRow('Doodle coat'));
    expect(row.textContent).toContain('InactiveUnknown service · doodle');
    const filter = screen.getByLabelText('Filter by service');
    expect(within(filter).queryByRole('option', { name: 'Full Groom' })).toBeNull();

    fireEvent.change(filter, { target: { value: 'service-03' } });
    await screen.findByText(emptyText);
    fireEvent.change(filter, { target: { value: '' } });
    await waitFor(() => expect(ruleRow('Doodle coat')).toBeTruthy());
  });
});

describe('PriceCheckCard', () => {
  it('quotes the base price without a pet and the rule that applies to a chosen pet', async () => {
    const repository = await addRule(renderCards(), { name: 'Doodle coat', breed: 'doodle', price: '$5' });
    const honey = (await repository.searchPets('Honey', {})).items[0]!;
    const quote = async (text: string) => waitFor(() => expect(screen.getByRole('status', { name: 'Quote' }).textContent).toBe(text));

    const service = screen.getByLabelText('Service');
    fireEvent.change(service, { target: { value: 'service-01' } });
    await quote('$72.00120 minutes');
    fireEvent.change(screen.getByLabelText('Pet (optional)'), { target: { value: honey.id } });
    await quote('$77.00120 minutes' + 'Rule: Doodle coat · matched breed doodle');
    fireEvent.change(service, { target: { value: 'service-03' } });
    await quote('$18.0015 minutes');
  });
});
