// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { RepositoryError } from '../repository/RepositoryError';
import { createDemoFirstRunAdapter } from './demoFirstRunAdapter';
import { FirstRunWizard } from './FirstRunWizard';
import type { FirstRunAdapter, FirstRunSetupRequest, FirstRunSetupResult } from './firstRunTypes';

const continueButton = () => screen.getByRole('button', { name: 'Continue' });

/** Fills what the first steps require and moves to the services step. */
function walkToServices() {
  fireEvent.change(screen.getByRole('textbox', { name: 'Shop name' }), { target: { value: 'Bubbles & Bows' } });
  fireEvent.click(continueButton());
  fireEvent.click(continueButton());
  const owner = screen.getByRole('group', { name: 'Staff member 1' });
  fireEvent.change(within(owner).getByLabelText('First name'), { target: { value: 'Ada' } });
  fireEvent.change(within(owner).getByLabelText('Last name'), { target: { value: 'Moss' } });
  fireEvent.click(continueButton());
  expect(screen.getByText('Step 4 of 6')).toBeTruthy();
}

/** Fills what the steps require and moves to the last step. */
function walkToLastStep() {
  walkToServices();
  for (let step = 4; step <= 5; step += 1) fireEvent.click(continueButton());
  expect(screen.getByText('Step 6 of 6')).toBeTruthy();
}

function pendingAdapter() {
  let settle!: { resolve: (result: FirstRunSetupResult) => void; reject: (reason: unknown) => void };
  const adapter: FirstRunAdapter = {
    environment: 'native',
    label: 'Writing to the local Tolvane database',
    completeSetup: () => new Promise((resolve, reject) => (settle = { resolve, reject })),
  };
  return { adapter, settle: () => settle };
}

// Each case walks the whole form; a busy machine needs more than the default five seconds.
describe('the first-run wizard', () => {
  it('without an adapter previews the setup and writes nothing', async () => {
    const onComplete = vi.fn();
    render(<FirstRunWizard onComplete={onComplete} />);
    expect(screen.getByText('Demo setup adapter — no shop database is changed')).toBeTruthy();
    expect(screen.getByRole('note').textContent).toContain('Safe setup preview');
    walkToLastStep();
    fireEvent.click(screen.getByRole('button', { name: 'Start Fresh' }));

    expect(await screen.findByRole('heading', { name: 'Bubbles & Bows is ready' })).toBeTruthy();
    expect(screen.getByText('Setup preview completed for this session.')).toBeTruthy();
    expect(screen.getByText('This setup is a session-only preview and was not written to a shop database.')).toBeTruthy();
    expect(screen.getByText('Awaiting native activation')).toBeTruthy();
    expect(onComplete).toHaveBeenCalledWith(expect.objectContaining({ durable: false, staffCreated: 1, servicesCreated: 6 }));
  });

  it('hands the observer the request and calls completion before the importer', async () => {
    const requests: FirstRunSetupRequest[] = [];
    const order: string[] = [];
    render(
      <FirstRunWizard
        adapter={createDemoFirstRunAdapter({ onRequest: (request) => requests.push(request) })}
        onComplete={() => order.push('complete')}
        onImportRequested={() => order.push('import')}
      />,
    );
    walkToLastStep();
    fireEvent.click(screen.getByRole('button', { name: 'Import Existing Data' }));
    expect(await screen.findByRole('heading', { name: 'Ready to import your business data' })).toBeTruthy();
    expect(order).toEqual(['complete', 'import']);
    expect(requests.map((request) => request.launchMode)).toEqual(['import']);
  });

  it.each([
    ['the repository sentence', new RepositoryError('A service with that name already exists.'), 'A service with that name already exists.'],
    ['the fallback for a failure without a sentence', 'boom', 'Tolvane could not finish setup. Nothing was intentionally discarded.'],
  ])('while a launch runs disables the cards, and on failure shows %s and stays', async (_case, failure, sentence) => {
    const { adapter, settle } = pendingAdapter();
    const onComplete = vi.fn();
    render(<FirstRunWizard adapter={adapter} onComplete={onComplete} />);
    walkToLastStep();
    fireEvent.click(screen.getByRole('button', { name: 'Load Demo Shop' }));

    expect(screen.getByRole('button', { name: 'Loading demo…' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'Start Fresh' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'Back' })).toHaveProperty('disabled', true);

    await act(async () => settle().reject(failure));
    expect(screen.getByRole('alert').textContent).toBe(sentence);
    expect(screen.getByRole('button', { name: 'Load Demo Shop' })).toHaveProperty('disabled', false);
    expect(screen.getByText('Step 6 of 6')).toBeTruthy();
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('refuses a service named as an earlier one in other letter case, with the sentence on its row', async () => {
    const requests: FirstRunSetupRequest[] = [];
    render(<FirstRunWizard adapter={createDemoFirstRunAdapter({ onRequest: (request) => requests.push(request) })} />);
    walkToServices();
    fireEvent.click(screen.getByRole('button', { name: 'Add service' }));
    const name = screen.getByRole('textbox', { name: 'Service 16 name' });
    fireEvent.change(name, { target: { value: ' bath & BRUSH ' } });
    const sentence = 'bath & BRUSH: service 2 already has this name. Names that differ only in letter case count as the same.';
    expect(screen.getByRole('textbox', { name: 'Service 16 name', description: sentence })).toBe(name);
    expect(name.getAttribute('aria-invalid')).toBe('true');

    fireEvent.click(continueButton());
    expect(screen.getByRole('alert').textContent).toBe(sentence);
    expect(screen.getByText('Step 4 of 6')).toBeTruthy();

    fireEvent.change(name, { target: { value: 'Bath & Brush Deluxe' } });
    expect(name.getAttribute('aria-invalid')).toBeNull();
    expect(screen.getAllByText(sentence)).toHaveLength(1);
    for (let step = 4; step <= 5; step += 1) fireEvent.click(continueButton());
    expect(screen.getByText(/and 7 services are ready\.$/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Start Fresh' }));
    expect(await screen.findByRole('heading', { name: 'Bubbles & Bows is ready' })).toBeTruthy();
    expect(requests[0]!.initialServices.map((service) => service.name).slice(-2)).toEqual(['Sanitary Trim', 'Bath & Brush Deluxe']);
  });

  it('moves the focus to each new step heading and clears the sentence on the way back', () => {
    render(<FirstRunWizard />);
    expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Shop name' }));
    fireEvent.click(continueButton());
    expect(screen.getByRole('alert').textContent).toBe('Enter the shop name before continuing.');
    fireEvent.change(screen.getByRole('textbox', { name: 'Shop name' }), { target: { value: 'Bubbles & Bows' } });
    fireEvent.click(continueButton());
    expect(document.activeElement).toBe(screen.getByRole('heading', { level: 2, name: 'Set business hours' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('progressbar', { name: 'Setup progress' }).getAttribute('aria-valuenow')).toBe('2');
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(screen.getByRole('textbox', { name: 'Shop name' })).toHaveProperty('value', 'Bubbles & Bows');
  });
});
