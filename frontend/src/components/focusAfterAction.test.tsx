// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useRef, useState, type ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { DrawerPanel } from './DrawerPanel';
import { useHeldAction } from './useHeldAction';

type Outcome =
  | 'same'
  | 'redrawn'
  | 'redrawn for another visit'
  | 'next step'
  | 'next step of another visit'
  | 'stays disabled'
  | 'all gone'
  | 'screen moves it';

/** What the part of the screen shows once the write ended, and where the focus must be then. */
const cases: { outcome: Outcome; focused: () => HTMLElement }[] = [
  { outcome: 'same', focused: () => screen.getByRole('button', { name: 'Act' }) },
  { outcome: 'redrawn', focused: () => screen.getByRole('button', { name: 'Act' }) },
  // The same button now acts on the visit shown in its place: a key meant for the first would act on the second.
  { outcome: 'redrawn for another visit', focused: () => screen.getByRole('heading', { name: 'Grooming' }) },
  { outcome: 'next step', focused: () => screen.getByRole('button', { name: 'Ready for pickup' }) },
  // The next arrival's card is shown, but Enter on it would open another pet's form: the person moves there.
  { outcome: 'next step of another visit', focused: () => screen.getByRole('heading', { name: 'Grooming' }) },
  { outcome: 'stays disabled', focused: () => screen.getByRole('button', { name: 'Print receipt' }) },
  { outcome: 'all gone', focused: () => screen.getByRole('heading', { name: 'Grooming' }) },
  { outcome: 'screen moves it', focused: () => screen.getByRole('textbox', { name: 'Search' }) },
];

/** Resolves once the page has drawn `count` more frames. */
const animationFrames = (count: number) =>
  new Promise<void>((resolve) => {
    const next = (left: number) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(count);
  });

/** A screen with a part holding one write button, in the shell's content area. */
function ActionScreen({ outcome, finish }: { outcome: Outcome; finish: (end: () => void) => void }) {
  const [phase, setPhase] = useState<'before' | 'after' | 'reloaded'>('before');
  const search = useRef<HTMLInputElement>(null);
  const { busy, run } = useHeldAction({
    focusAfter: () => document.querySelector<HTMLElement>('.next-step'),
  });
  const act = () => {
    void run(
      () =>
        new Promise<void>((resolve) =>
          finish(() => {
            setPhase('after');
            resolve();
            // The reload that follows a write brings the next step a little later.
            setTimeout(() => setPhase('reloaded'), 30);
            if (outcome === 'screen moves it') search.current?.focus();
          }),
        ),
    );
    // As the browser does: the control disabled while its write runs loses the focus.
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  };
  const done = phase !== 'before';
  const actButton = (
    <button type="button" disabled={busy} onClick={act}>
      Act
    </button>
  );
  const parts: Record<Outcome, ReactNode> = {
    same: actButton,
    'screen moves it': actButton,
    'redrawn for another visit': actButton,
    redrawn: done ? (
      <button key="redrawn" type="button" onClick={act}>
        Act
      </button>
    ) : (
      actButton
    ),
    'next step': done ? (
      phase === 'reloaded' && (
        <button type="button" className="next-step">
          Ready for pickup
        </button>
      )
    ) : (
      actButton
    ),
    'next step of another visit': done ? (
      phase === 'reloaded' && (
        <button type="button" className="next-step" data-record-id="visit-2">
          Biscuit
        </button>
      )
    ) : (
      actButton
    ),
    'stays disabled': (
      <>
        <button type="button" disabled={busy || done} onClick={act}>
          {done ? 'Acted' : 'Act'}
        </button>
        <button type="button">Print receipt</button>
      </>
    ),
    'all gone': done ? null : actButton,
  };
  return (
    <main id="main-content">
      <h1>Grooming</h1>
      {outcome === 'screen moves it' && <input ref={search} aria-label="Search" />}
      {phase === 'reloaded' && <p>Reloaded</p>}
      {parts[outcome] !== null && (
        <section aria-label="Visit" data-record-id={outcome === 'redrawn for another visit' && done ? 'visit-2' : 'visit-1'}>
          {parts[outcome]}
        </section>
      )}
    </main>
  );
}

describe('the focus after an action', () => {
  it('leaves the focus alone for a write no control started', async () => {
    let end = () => {};
    render(<ActionScreen outcome="all gone" finish={(ending) => (end = ending)} />);
    fireEvent.click(screen.getByRole('button', { name: 'Act' }));
    end();
    await screen.findByText('Reloaded');
    expect(document.activeElement).toBe(document.body);
  });
  it.each(cases)('goes where the keyboard carries on when the control that acted is $outcome', async ({ outcome, focused }) => {
    let end = () => {};
    render(<ActionScreen outcome={outcome} finish={(ending) => (end = ending)} />);
    const button = screen.getByRole('button', { name: 'Act' });
    button.focus();
    fireEvent.click(button);
    await waitFor(() => expect(document.activeElement).toBe(document.body));
    end();
    await waitFor(() => expect(document.activeElement).toBe(focused()));
    // It stays there once the reload that follows the write has drawn, and the placement has looked again.
    await screen.findByText('Reloaded');
    await animationFrames(3);
    expect(document.activeElement).toBe(focused());
  });

  it('places nothing under keys the person types while the page settles', async () => {
    render(<ReloadingScreen />);
    const button = screen.getByRole('button', { name: 'Check in Biscuit' });
    button.focus();
    fireEvent.click(button);
    // The heading holds the focus until the reload brings the next arrival, and the person types meanwhile.
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Check in' })));
    fireEvent.keyDown(document.activeElement!, { key: 'S' });
    act(() => reload());
    await screen.findByRole('button', { name: 'Pepper' });
    await animationFrames(3);
    expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Check in' }));
  });

  it('brings the field that kept the focus back into sight once a refusal is drawn above it', async () => {
    const shown = vi.spyOn(HTMLElement.prototype, 'scrollIntoView');
    render(<RefusingForm />);
    const field = screen.getByRole('textbox', { name: 'Start time' });
    field.focus();
    fireEvent.submit(field);
    await screen.findByRole('alert');
    await waitFor(() => expect(shown.mock.contexts).toContain(field));
    expect(document.activeElement).toBe(field);
    shown.mockRestore();
  });
});

let reload = () => {};

/** A check-in whose form goes once written; the reload that follows brings the next arrival when the test says. */
function ReloadingScreen() {
  const [phase, setPhase] = useState<'before' | 'written' | 'reloaded'>('before');
  const { run } = useHeldAction({ focusAfter: () => document.querySelector('.next-arrival') });
  reload = () => setPhase('reloaded');
  return (
    <main id="main-content">
      <h1>Check in</h1>
      {phase === 'reloaded' && (
        <button type="button" className="next-arrival">
          Pepper
        </button>
      )}
      {phase === 'before' && (
        <button type="button" onClick={() => void run(async () => setPhase('written'))}>
          Check in Biscuit
        </button>
      )}
    </main>
  );
}

/** A form whose own check refuses it, through a held action, with a sentence drawn above its fields. */
function RefusingForm() {
  const [sentence, setSentence] = useState<string>();
  const { run } = useHeldAction();
  return (
    <main id="main-content">
      {sentence !== undefined && <p role="alert">{sentence}</p>}
      <form
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void run(async () => setSentence('Select a pet and at least one service.'));
        }}
      >
        <input aria-label="Start time" />
      </form>
    </main>
  );
}

/** A screen whose drawer was opened from a control that is gone by the time it closes. */
function LeftScreen() {
  const [open, setOpen] = useState(false);
  const [moved, setMoved] = useState(false);
  return (
    <main id="main-content">
      <h1>{moved ? 'Clients' : 'Dashboard'}</h1>
      {moved ? (
        <button key="new" type="button">
          New Client
        </button>
      ) : (
        <button
          key="open"
          type="button"
          onClick={() => {
            setOpen(true);
            setMoved(true);
          }}
        >
          Open
        </button>
      )}
      {open && (
        <DrawerPanel title="New client" onClose={() => setOpen(false)}>
          <input aria-label="First name" autoFocus />
        </DrawerPanel>
      )}
    </main>
  );
}

it('gives the focus to the first control of the screen a dialog was opened for once its opener is gone', async () => {
  render(<LeftScreen />);
  const opener = screen.getByRole('button', { name: 'Open' });
  opener.focus();
  fireEvent.click(opener);
  expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'First name' }));
  fireEvent.keyDown(document, { key: 'Escape' });
  await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: 'New Client' })));
});

/** A set-up screen whose launch replaces it, once written, with the shop's frame and first screen. */
function LaunchScreen() {
  const [launched, setLaunched] = useState(false);
  const { busy, run } = useHeldAction();
  const launch = () => {
    void run(async () => setLaunched(true));
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  };
  return launched ? (
    <div className="app-shell">
      <nav aria-label="Sections">
        <a href="#/">Dashboard</a>
      </nav>
      <main id="main-content">
        <h1>Good morning</h1>
      </main>
    </div>
  ) : (
    <section aria-label="Set up your shop">
      <button type="button" disabled={busy} onClick={launch}>
        Start Fresh
      </button>
    </section>
  );
}

it('gives the focus to the heading of the screen a launch opened, not to the first link of the new frame', async () => {
  render(<LaunchScreen />);
  const launch = screen.getByRole('button', { name: 'Start Fresh' });
  launch.focus();
  fireEvent.click(launch);
  await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Good morning' })));
});
